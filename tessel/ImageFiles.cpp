// Pictures read from files, shared: a file is decoded once for as long as
// anyone holds its picture, and again when the file has changed. File times
// are coarse, so a file changed in the last two seconds before it was read is
// not shared: it may change again within the same tick.

#include "base/Files.h"
#include "tessel/Image.h"

#include <chrono>
#include <mutex>
#include <unordered_map>

namespace Tessel {
namespace {

struct SharedPicture {
    kovrin::FileIdentity identity;
    std::weak_ptr<Image> image;
};

constexpr long long kSettleNs = 2'000'000'000;

bool Settled(const kovrin::FileIdentity& identity) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() -
               identity.modified_ns >
           kSettleNs;
}

std::mutex g_mutex;
std::unordered_map<std::string, SharedPicture> g_pictures;

ImagePtr Held(const std::string& path, const kovrin::FileIdentity& identity) {
    std::lock_guard lock(g_mutex);
    const auto it = g_pictures.find(path);
    if (it == g_pictures.end() || !(it->second.identity == identity)) {
        return nullptr;
    }
    return it->second.image.lock();
}

void Keep(const std::string& path, const kovrin::FileIdentity& identity, const ImagePtr& image) {
    std::lock_guard lock(g_mutex);
    // Entries of pictures nobody holds any more go at the same time.
    std::erase_if(g_pictures, [](const auto& entry) { return entry.second.image.expired(); });
    g_pictures[path] = SharedPicture{identity, image};
}

} // namespace

ImagePtr LoadImageFile(const std::string& path) {
    const std::optional<kovrin::FileIdentity> identity = kovrin::IdentifyFile(path);
    if (!identity) {
        return nullptr;
    }
    if (ImagePtr held = Held(path, *identity)) {
        return held;
    }
    const std::optional<std::string> bytes = kovrin::ReadWholeFile(path);
    if (!bytes) {
        return nullptr;
    }
    ImagePtr image = DecodeImage(*bytes);
    if (image && Settled(*identity)) {
        Keep(path, *identity, image);
    }
    return image;
}

} // namespace Tessel
