#include "platform/x11/KeyEventFilters.h"

namespace kovrin::platform {

bool IsRepeatRelease(const XKeyEvent& release, const XEvent& next) {
    return release.type == KeyRelease && next.type == KeyPress &&
           next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

std::optional<KeyInputEvent> RawKeyState::Filter(const KeyInputEvent& event) {
    if (!event.released) {
        held_.insert(event.evdev);
        return event;
    }
    if (held_.erase(event.evdev) == 0) {
        return std::nullopt;
    }
    return event;
}

} // namespace kovrin::platform
