/*
 * Keeps the device name in one mutex-guarded global, which SetDeviceName replaces only after
 * IsSafeFolderName accepts the new name.
 */
#include "app/DeviceName.h"

#include "base/Files.h"

#include <mutex>

namespace kovrin {
namespace {

std::mutex g_mutex;
std::string g_name(kDefaultDeviceName);

} // namespace

std::string DeviceName() {
    std::lock_guard lock(g_mutex);
    return g_name;
}

bool SetDeviceName(std::string_view name) {
    if (!IsSafeFolderName(name)) {
        return false;
    }
    std::lock_guard lock(g_mutex);
    g_name = name;
    return true;
}

} // namespace kovrin
