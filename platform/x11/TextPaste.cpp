#include "platform/x11/TextPaste.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11Selection.h"

#include "base/Utf.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace kovrin::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kKeyHold = std::chrono::milliseconds(100);
constexpr auto kFetchWait = std::chrono::seconds(1);
// Used when the keymap lacks the keysym (evdev Ctrl_L 29 and V 47 + 8).
constexpr KeyCode kFallbackControl = 37;
constexpr KeyCode kFallbackV = 55;

KeyCode KeyCodeOf(Display* dpy, KeySym sym, KeyCode fallback) {
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    return code != 0 ? code : fallback;
}

class Paste {
public:
    Paste(Display* dpy, const std::string& text) : dpy_(dpy), text_(text) {
        clipboard_ = Intern("CLIPBOARD");
        XSetWindowAttributes attrs{};
        attrs.event_mask = PropertyChangeMask;
        window_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), -10, -10, 1, 1, 0, CopyFromParent,
                                InputOnly, CopyFromParent, CWEventMask, &attrs);
    }
    ~Paste() { XDestroyWindow(dpy_, window_); }
    Paste(const Paste&) = delete;
    Paste& operator=(const Paste&) = delete;

    PasteOutcome Run() {
        time_ = ServerTime();
        XSetSelectionOwner(dpy_, clipboard_, window_, time_);
        if (XGetSelectionOwner(dpy_, clipboard_) != window_) {
            return PasteOutcome::NotOwner;
        }
        const KeyCode control = KeyCodeOf(dpy_, XK_Control_L, kFallbackControl);
        const KeyCode v = KeyCodeOf(dpy_, XK_v, kFallbackV);
        XTestFakeKeyEvent(dpy_, control, True, CurrentTime);
        XTestFakeKeyEvent(dpy_, v, True, CurrentTime);
        XFlush(dpy_);
        ServeUntil(Clock::now() + kKeyHold, false);
        XTestFakeKeyEvent(dpy_, v, False, CurrentTime);
        XTestFakeKeyEvent(dpy_, control, False, CurrentTime);
        XFlush(dpy_);
        ServeUntil(Clock::now() + kFetchWait, true);
        if (!lost_) {
            XSetSelectionOwner(dpy_, clipboard_, None, time_);
        }
        XSync(dpy_, False);
        return fetched_ ? PasteOutcome::Fetched
               : lost_  ? PasteOutcome::Taken
                        : PasteOutcome::NotFetched;
    }

private:
    Atom Intern(const char* name) { return XInternAtom(dpy_, name, False); }

    // A timestamp from the server, as owning a selection asks for.
    Time ServerTime() {
        XChangeProperty(dpy_, window_, Intern("KOVRIN_PASTE_TIME"), XA_STRING, 8, PropModeAppend,
                        nullptr, 0);
        XEvent ev;
        XWindowEvent(dpy_, window_, PropertyChangeMask, &ev);
        return ev.xproperty.time;
    }

    // Answers requests until the time is up, the clipboard was lost, or (when
    // asked) the text was fetched.
    void ServeUntil(Clock::time_point end, bool until_fetched) {
        while (!lost_ && !(until_fetched && fetched_)) {
            while (XPending(dpy_) > 0 && !lost_) {
                XEvent ev;
                XNextEvent(dpy_, &ev);
                Handle(ev);
            }
            if (lost_ || (until_fetched && fetched_)) {
                return;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) {
                return;
            }
            pollfd pfd{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&pfd, 1, static_cast<int>(left));
        }
    }

    void Handle(XEvent& ev) {
        if (ev.type == SelectionClear && ev.xselectionclear.selection == clipboard_) {
            lost_ = true;
        } else if (ev.type == SelectionRequest) {
            Answer(ev.xselectionrequest);
        }
    }

    void Answer(const XSelectionRequestEvent& r) {
        const bool in_time = r.time == CurrentTime || r.time >= time_;
        if (AnswerTextRequest(dpy_, r, text_,
                              r.selection == clipboard_ && r.owner == window_ && in_time)) {
            fetched_ = true;
        }
    }

    Display* dpy_;
    const std::string& text_;
    Atom clipboard_ = None;
    Window window_ = 0;
    Time time_ = CurrentTime;
    bool fetched_ = false;
    bool lost_ = false;
};

// The largest text one property change of this server takes, with room for
// the request's own fields.
std::size_t LargestText(Display* dpy) {
    long units = XExtendedMaxRequestSize(dpy);
    if (units == 0) {
        units = XMaxRequestSize(dpy);
    }
    return static_cast<std::size_t>(units) * 4 - 64;
}

std::mutex g_paste_order;

} // namespace

PasteOutcome PasteTextNow(const std::string& text) {
    KeepXErrorsFromEndingTheProcess();
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        return PasteOutcome::NoDisplay;
    }
    PasteOutcome outcome = PasteOutcome::NoXTest;
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (text.size() > LargestText(dpy)) {
        outcome = PasteOutcome::TooLong;
    } else if (XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor)) {
        outcome = Paste(dpy, text).Run();
    }
    XCloseDisplay(dpy);
    return outcome;
}

std::future<PasteOutcome> PasteText(std::string text) {
    std::promise<PasteOutcome> promise;
    std::future<PasteOutcome> result = promise.get_future();
    std::thread([text = std::move(text), promise = std::move(promise)]() mutable {
        const std::lock_guard<std::mutex> order(g_paste_order);
        promise.set_value(PasteTextNow(text));
    }).detach();
    return result;
}

std::string_view PasteOutcomeText(PasteOutcome outcome) {
    switch (outcome) {
    case PasteOutcome::Fetched:
        return "pasted";
    case PasteOutcome::NotFetched:
        return "no program asked for the text";
    case PasteOutcome::Taken:
        return "another program took the clipboard";
    case PasteOutcome::TooLong:
        return "the text is too long to paste";
    case PasteOutcome::NoDisplay:
        return "no X display";
    case PasteOutcome::NoXTest:
        return "the X server cannot inject keys (XTEST)";
    case PasteOutcome::NotOwner:
        return "the clipboard could not be taken";
    }
    return "";
}

} // namespace kovrin::platform
