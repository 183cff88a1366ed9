#include "app/Language.h"

#include "app/IniFile.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "base/Files.h"
#include "base/Utf.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace kovrin {
namespace {

std::atomic<int> g_language_id{kDefaultLanguageId};

// A language file's texts as last read, with the identity of the file they
// were read from. File times are coarse: a file written again within the
// same tick keeps its times, so a file changed shortly before it was read
// is read again next time rather than trusted.
struct ReadTexts {
    FileIdentity identity;
    std::shared_ptr<const IniIndex> index;
    bool settled = false;
};

constexpr long long kSettleNs = 2'000'000'000;

bool SettledAt(const FileIdentity& file, long long now_ns) {
    return now_ns - file.modified_ns > kSettleNs;
}

// The texts of the file at path, read again only when the file has changed
// since; null, with the reason in error, when it cannot be read.
std::shared_ptr<const IniIndex> TextsOf(const std::string& path, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, ReadTexts> files;
    const std::optional<FileIdentity> now = IdentifyFile(path);
    std::lock_guard lock(mutex);
    if (!now) {
        files.erase(path);
        error = "there is no such file";
        return nullptr;
    }
    if (const auto it = files.find(path);
        it != files.end() && it->second.settled && it->second.identity == *now) {
        return it->second.index;
    }
    const auto bytes = ReadDataFile(path, kMaxLanguageFileBytes, &error);
    if (!bytes) {
        files.erase(path);
        return nullptr;
    }
    auto index = std::make_shared<const IniIndex>(DecodeIniBytes(*bytes));
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    const long long now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count();
    files[path] = ReadTexts{*now, index, SettledAt(*now, now_ns)};
    return index;
}

} // namespace

int LanguageId() {
    return g_language_id.load(std::memory_order_relaxed);
}

void SetLanguageId(int lcid) {
    g_language_id.store(lcid, std::memory_order_relaxed);
}

int StartLanguageId() {
    const int stored = RegReadInt("LCID");
    std::error_code ec;
    if (stored > 0 && std::filesystem::is_regular_file(LanguageFilePath(stored), ec)) {
        return stored;
    }
    return kDefaultLanguageId;
}

TextLookup LookUpLanguageText(const std::string& path, std::string_view section, int id) {
    TextLookup lookup;
    const std::shared_ptr<const IniIndex> texts = TextsOf(path, lookup.file_error);
    if (!texts) {
        return lookup;
    }
    if (const auto value = texts->Find(section, std::to_string(id))) {
        lookup.text = CutToUtf16Units(*value, kMaxTextUnits);
    }
    return lookup;
}

std::string ReadLanguageText(const std::string& path, std::string_view section, int id) {
    return LookUpLanguageText(path, section, id).text.value_or(std::string());
}

std::string GetText(std::string_view section, int id) {
    return ReadLanguageText(LanguageFilePath(LanguageId()), section, id);
}

} // namespace kovrin
