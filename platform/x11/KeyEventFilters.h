#pragma once
// The parts of the keyboard grab that judge key events by themselves, apart
// from the connection that reads them.

#include "platform/input/KeyboardGrab.h"

#include <X11/Xlib.h>

#include <optional>
#include <set>

namespace kovrin::platform {

// Without detectable auto-repeat the server repeats a held key as a release
// followed at once by a press of the same keycode at the same server time;
// such a release is not a real one.
bool IsRepeatRelease(const XKeyEvent& release, const XEvent& next);

// Raw key events pass through this before delivery: a release is passed on
// only for a key that is held (the server may report one release twice, and a
// key held before the watch began is not reported as released); every press
// is passed on, a repeated press of a held key too.
class RawKeyState {
public:
    std::optional<KeyInputEvent> Filter(const KeyInputEvent& event);
    void Clear() { held_.clear(); }

private:
    std::set<int> held_;
};

} // namespace kovrin::platform
