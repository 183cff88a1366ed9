#include "platform/input/KeyboardGrab.h"
#include "platform/window/EventLoop.h"
#include "platform/x11/KeyEventFilters.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11KeyboardGrab.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>

#include <chrono>
#include <thread>

namespace kovrin::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long a grab held by another client is waited for, and how often it is
// tried again meanwhile.
constexpr auto kHeldWait = std::chrono::milliseconds(250);
constexpr auto kHeldRetry = std::chrono::milliseconds(10);

// How long a release waits for the press that would make it a repeat.
constexpr int kRepeatPairWaitMs = 10;

// X keycodes are evdev codes moved up by 8.
constexpr int kKeycodeOffset = 8;

// The major opcode of XInput when the server speaks version 2 of it; -1 when not.
int XInput2Opcode(Display* dpy) {
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &first_event, &first_error)) {
        return -1;
    }
    // 2.2 asked for: raw events then come even while another client holds a grab.
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(dpy, &major, &minor) != Success || major < 2) {
        return -1;
    }
    return opcode;
}

class X11KeyboardGrab final : public KeyboardGrab {
public:
    X11KeyboardGrab(EventLoop& loop, Display* dpy, RepeatReleases repeat)
        : loop_(loop), dpy_(dpy), root_(DefaultRootWindow(dpy)) {
        const bool ask = repeat == RepeatReleases::kDroppedByServer;
        Bool supported = False;
        detectable_repeat_ = XkbSetDetectableAutoRepeat(dpy_, ask, &supported) && supported && ask;
        xi_opcode_ = XInput2Opcode(dpy_);
        watch_ = loop_.WatchFd(ConnectionNumber(dpy_), [this] { Drain(); });
    }

    ~X11KeyboardGrab() override {
        Ungrab();
        StopRaw();
        loop_.UnwatchFd(watch_);
        XCloseDisplay(dpy_);
    }

    X11KeyboardGrab(const X11KeyboardGrab&) = delete;
    X11KeyboardGrab& operator=(const X11KeyboardGrab&) = delete;

    GrabResult Grab(Handler on_key) override {
        if (!grabbed_) {
            const GrabResult result = TakeKeyboard();
            if (result != GrabResult::kTaken) {
                return result;
            }
            grabbed_ = true;
        }
        on_grab_ = std::move(on_key);
        DrainSoon();
        return GrabResult::kTaken;
    }

    void Ungrab() override {
        if (!grabbed_) {
            return;
        }
        grabbed_ = false;
        on_grab_ = nullptr;
        XUngrabKeyboard(dpy_, CurrentTime);
        XSync(dpy_, False);
        DrainSoon();
    }

    bool Grabbed() const override { return grabbed_; }

    bool WatchRaw(Handler on_key) override {
        if (xi_opcode_ < 0) {
            return false;
        }
        if (!raw_) {
            SelectRawKeys(true);
            raw_ = true;
            raw_keys_.Clear();
        }
        on_raw_ = std::move(on_key);
        DrainSoon();
        return true;
    }

    void StopRaw() override {
        if (!raw_) {
            return;
        }
        raw_ = false;
        on_raw_ = nullptr;
        SelectRawKeys(false);
        DrainSoon();
    }

    bool WatchingRaw() const override { return raw_; }

private:
    GrabResult TakeKeyboard() {
        const auto give_up = Clock::now() + kHeldWait;
        for (;;) {
            const int status =
                XGrabKeyboard(dpy_, root_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
            if (status == GrabSuccess) {
                return GrabResult::kTaken;
            }
            if (status != AlreadyGrabbed && status != GrabFrozen) {
                return GrabResult::kUnavailable;
            }
            if (Clock::now() >= give_up) {
                return GrabResult::kHeld;
            }
            std::this_thread::sleep_for(kHeldRetry);
        }
    }

    void SelectRawKeys(bool on) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        if (on) {
            XISetMask(bits, XI_RawKeyPress);
            XISetMask(bits, XI_RawKeyRelease);
        }
        XIEventMask mask{};
        mask.deviceid = XIAllMasterDevices;
        mask.mask_len = sizeof bits;
        mask.mask = bits;
        XISelectEvents(dpy_, root_, &mask, 1);
        XSync(dpy_, False);
    }

    // A reply wait may have read events into Xlib's queue, where the loop's
    // poll() cannot see them.
    void DrainSoon() {
        if (XQLength(dpy_) > 0) {
            loop_.Post([this, alive = std::weak_ptr<bool>(alive_)] {
                if (!alive.expired()) {
                    Drain();
                }
            });
        }
    }

    void Drain() {
        const std::weak_ptr<bool> alive = alive_;
        while (XPending(dpy_) > 0) {
            XEvent event;
            XNextEvent(dpy_, &event);
            Dispatch(event);
            if (alive.expired()) {
                return; // a handler ended this object
            }
        }
    }

    void Dispatch(XEvent& event) {
        if (event.type == KeyPress || event.type == KeyRelease) {
            if (grabbed_ && !IsQueuedRepeatRelease(event.xkey)) {
                Call(on_grab_, KeyInputEvent{event.type == KeyRelease,
                                             static_cast<int>(event.xkey.keycode) - kKeycodeOffset,
                                             static_cast<std::uint32_t>(event.xkey.time)});
            }
            return;
        }
        if (event.type == GenericEvent && event.xcookie.extension == xi_opcode_) {
            if (const auto key = ReadRawKey(event.xcookie); key && raw_) {
                if (const auto passed = raw_keys_.Filter(*key)) {
                    Call(on_raw_, *passed);
                }
            }
        }
    }

    // Only where the server cannot drop them itself. The server sends a
    // repeat's release and press together, yet they may arrive in two reads:
    // a release with nothing after it waits a moment for its press. This
    // holds the UI thread up to kRepeatPairWait once per real release.
    bool IsQueuedRepeatRelease(const XKeyEvent& key) {
        if (detectable_repeat_ || key.type != KeyRelease) {
            return false;
        }
        if (XEventsQueued(dpy_, QueuedAfterReading) == 0) {
            pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
            if (poll(&fd, 1, kRepeatPairWaitMs) <= 0 ||
                XEventsQueued(dpy_, QueuedAfterReading) == 0) {
                return false;
            }
        }
        XEvent next;
        XPeekEvent(dpy_, &next);
        return IsRepeatRelease(key, next);
    }

    std::optional<KeyInputEvent> ReadRawKey(XGenericEventCookie& cookie) {
        if (!XGetEventData(dpy_, &cookie)) {
            return std::nullopt;
        }
        std::optional<KeyInputEvent> key;
        if (cookie.evtype == XI_RawKeyPress || cookie.evtype == XI_RawKeyRelease) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
            key = KeyInputEvent{cookie.evtype == XI_RawKeyRelease, raw->detail - kKeycodeOffset,
                                static_cast<std::uint32_t>(raw->time)};
        }
        XFreeEventData(dpy_, &cookie);
        return key;
    }

    // The handler is copied: it may replace itself, ungrab, or end this object.
    static void Call(const Handler& handler, const KeyInputEvent& key) {
        if (handler) {
            const Handler copy = handler;
            copy(key);
        }
    }

    EventLoop& loop_;
    Display* const dpy_;
    const Window root_;
    EventLoop::WatchId watch_ = 0;
    bool detectable_repeat_ = false;
    int xi_opcode_ = -1;
    bool grabbed_ = false;
    bool raw_ = false;
    Handler on_grab_;
    Handler on_raw_;
    RawKeyState raw_keys_;
    const std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<KeyboardGrab> CreateX11KeyboardGrab(EventLoop& loop, RepeatReleases repeat) {
    KeepXErrorsFromEndingTheProcess();
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        return nullptr;
    }
    return std::make_unique<X11KeyboardGrab>(loop, dpy, repeat);
}

std::unique_ptr<KeyboardGrab> CreateX11KeyboardGrab(EventLoop& loop) {
    return CreateX11KeyboardGrab(loop, RepeatReleases::kDroppedByServer);
}

} // namespace kovrin::platform
