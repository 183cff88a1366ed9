#pragma once
// The desktop's keyboard for the macro recorder and the key-capture fields:
// a grab that takes every key of the desktop from every other client while
// it lasts, and a watch of the raw key events of every keyboard that takes
// nothing from anyone. Events are delivered on the thread that runs the
// event loop the backend was made with (the UI thread).

#include <cstdint>
#include <functional>
#include <memory>

namespace kovrin::platform {

class EventLoop;

struct KeyInputEvent {
    bool released = false;
    int evdev = 0;          // X keycode - 8
    std::uint32_t time = 0; // X server time in ms; wraps at 2^32
};

class KeyboardGrab {
public:
    enum class GrabResult {
        kTaken,       // every key comes to the handler from now on
        kHeld,        // another client holds a grab (still after ~250 ms)
        kUnavailable, // no display, or the server refused
    };
    using Handler = std::function<void(const KeyInputEvent&)>;

    virtual ~KeyboardGrab() = default;

    // Takes the keyboard. A press repeated by the server's auto-repeat comes
    // as presses without releases in between.
    virtual GrabResult Grab(Handler on_key) = 0;
    // Gives the keyboard back; returns once the server has released it.
    // Does nothing when no grab is held.
    virtual void Ungrab() = 0;
    virtual bool Grabbed() const = 0;

    // Raw key presses and releases of every keyboard (mouse buttons are not
    // reported); false when the server cannot report them.
    virtual bool WatchRaw(Handler on_key) = 0;
    virtual void StopRaw() = 0;
    virtual bool WatchingRaw() const = 0;
};

// The X11 backend: a connection of its own, watched by the loop. Null when
// no display can be opened.
std::unique_ptr<KeyboardGrab> CreateX11KeyboardGrab(EventLoop& loop);

// Whether the program runs on a Wayland desktop (through XWayland), where a
// grab sees only the keys typed into the program's own windows.
bool OnWaylandDesktop();

} // namespace kovrin::platform
