/*
 * Reads the /proc/self/exe link; readlink writes no terminator, so the string is built from the
 * length it returns.
 */
#include "platform/Files.h"

#include <climits>
#include <unistd.h>

namespace kovrin::platform {

std::string ExecutablePath() {
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) {
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

} // namespace kovrin::platform
