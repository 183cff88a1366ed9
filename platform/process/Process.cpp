/*
 * Opens web links and exits at once; a link must be http or https with no control characters
 * before xdg-open runs detached.
 */
#include "platform/process/Process.h"

#include "platform/process/Spawn.h"

#include <unistd.h>

namespace kovrin::platform {

bool IsOpenableUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        return false;
    }
    for (const char c : url) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

bool OpenUrl(const std::string& url) {
    return IsOpenableUrl(url) && SpawnDetached({"xdg-open", url}) > 0;
}

void ExitNow(int code) {
    // _exit skips atexit handlers, static destructors and stdio flushing.
    _exit(code);
}

} // namespace kovrin::platform
