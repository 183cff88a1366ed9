// Pasting a key's text: on an X server of the test's own, a small client
// with the focus converts CLIPBOARD when Ctrl+V reaches it, as editors do;
// it must receive the exact text, and the clipboard must be empty afterwards
// even when another program held text on it before.

#include "platform/x11/TextPaste.h"
#include "tests/platform/PrivateDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <optional>
#include <string>

namespace shell_test {
namespace {

using kovrin::platform::PasteOutcome;

// What the client does on Ctrl+V: asks for the clipboard on the key press or
// the key release, does nothing, or puts something of its own on the
// clipboard (as a program copying at that moment would).
enum class Ask { OnKeyPress, OnKeyRelease, Never, TakeOver };

class PasteTarget {
public:
    explicit PasteTarget(Ask ask) : ask_(ask), dpy_(XOpenDisplay(nullptr)) {
        if (dpy_ == nullptr) {
            return;
        }
        XSetWindowAttributes attrs{};
        attrs.event_mask = KeyPressMask | KeyReleaseMask | StructureNotifyMask;
        window_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), 10, 10, 200, 100, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWEventMask, &attrs);
        XMapWindow(dpy_, window_);
        XEvent ev;
        do {
            XWindowEvent(dpy_, window_, StructureNotifyMask, &ev);
        } while (ev.type != MapNotify);
        XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
        XSync(dpy_, False);
    }
    ~PasteTarget() {
        if (dpy_ != nullptr) {
            XCloseDisplay(dpy_);
        }
    }
    PasteTarget(const PasteTarget&) = delete;
    PasteTarget& operator=(const PasteTarget&) = delete;

    bool Ok() const { return dpy_ != nullptr; }
    bool OwnsClipboard() const {
        return XGetSelectionOwner(dpy_, XInternAtom(dpy_, "CLIPBOARD", False)) == window_;
    }
    const std::optional<std::string>& Received() const { return received_; }

    // Handles what arrived, waiting up to ms for more.
    void Pump(int ms) {
        XSync(dpy_, False);
        pollfd pfd{ConnectionNumber(dpy_), POLLIN, 0};
        if (XPending(dpy_) == 0) {
            poll(&pfd, 1, ms);
        }
        while (XPending(dpy_) > 0) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
            Handle(ev);
        }
    }

private:
    void Handle(XEvent& ev) {
        const bool press = ev.type == KeyPress;
        const bool ctrl_v = (press || ev.type == KeyRelease) &&
                            (ev.xkey.state & ControlMask) != 0 &&
                            XLookupKeysym(&ev.xkey, 0) == XK_v;
        if (ctrl_v && press && ask_ == Ask::TakeOver) {
            XSetSelectionOwner(dpy_, XInternAtom(dpy_, "CLIPBOARD", False), window_, ev.xkey.time);
        } else if (ctrl_v && ask_ == (press ? Ask::OnKeyPress : Ask::OnKeyRelease)) {
            XConvertSelection(dpy_, XInternAtom(dpy_, "CLIPBOARD", False),
                              XInternAtom(dpy_, "UTF8_STRING", False),
                              XInternAtom(dpy_, "PASTED", False), window_, ev.xkey.time);
        } else if (ev.type == SelectionNotify && ev.xselection.property != None) {
            Atom type = 0;
            int format = 0;
            unsigned long n = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(dpy_, window_, ev.xselection.property, 0, LONG_MAX / 4, True,
                                   AnyPropertyType, &type, &format, &n, &after, &data) == Success &&
                data != nullptr) {
                received_ = std::string(reinterpret_cast<const char*>(data), n);
                XFree(data);
            }
        }
    }

    Ask ask_;
    Display* dpy_;
    Window window_ = 0;
    std::optional<std::string> received_;
};

// Runs a shell command; its standard output and exit status.
std::pair<std::string, int> Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {"", -1};
    }
    char chunk[256];
    while (const std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) {
        out.append(chunk, n);
    }
    const int status = pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(PasteTextTest, FocusedClientReceivesTheTextAndTheClipboardIsEmptyAfterwards) {
    if (!HaveDisplay()) {
        GTEST_SKIP() << "no DISPLAY";
    }
    if (Shell("command -v xclip").second != 0) {
        GTEST_SKIP() << "xclip is not installed (scripts/deps.sh installs it)";
    }
    const std::string text = "h\xc3\xa9llo w\xc3\xb6rld";
    const struct {
        const char* what;
        Ask ask;
        PasteOutcome outcome;
        std::optional<std::string> received;
    } cases[] = {
        {"client asks on the key press", Ask::OnKeyPress, PasteOutcome::Fetched, text},
        {"client asks after the keys were released", Ask::OnKeyRelease, PasteOutcome::Fetched,
         text},
        {"client never asks", Ask::Never, PasteOutcome::NotFetched, std::nullopt},
        {"client takes the clipboard meanwhile", Ask::TakeOver, PasteOutcome::Taken, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateDesktop desktop({});
        ASSERT_TRUE(desktop.Ok()) << desktop.Error();
        // Another program's text on the clipboard before (xclip stays in the
        // background serving it until it loses the clipboard).
        ASSERT_EQ(Shell("printf before | xclip -selection clipboard -i >/dev/null 2>&1").second, 0);
        ASSERT_EQ(Shell("xclip -o -selection clipboard"), std::make_pair(std::string("before"), 0));
        PasteTarget target(c.ask);
        ASSERT_TRUE(target.Ok());

        auto paste = kovrin::platform::PasteText(text);
        while (paste.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            target.Pump(10);
        }
        target.Pump(0);

        EXPECT_EQ(paste.get(), c.outcome);
        EXPECT_EQ(target.Received(), c.received);
        if (c.ask == Ask::TakeOver) {
            // What another program put there meanwhile is left alone.
            EXPECT_TRUE(target.OwnsClipboard());
        } else {
            EXPECT_NE(Shell("xclip -o -selection clipboard 2>/dev/null").second, 0);
        }
    }
}

TEST(PasteTextTest, TextBeyondOneRequestIsRefused) {
    if (!HaveDisplay()) {
        GTEST_SKIP() << "no DISPLAY";
    }
    PrivateDesktop desktop({});
    ASSERT_TRUE(desktop.Ok()) << desktop.Error();
    EXPECT_EQ(kovrin::platform::PasteTextNow(std::string(std::size_t{65} << 20, 'x')),
              PasteOutcome::TooLong);
}

TEST(PasteTextTest, WithoutADisplayNothingIsPasted) {
    const char* old = std::getenv("DISPLAY");
    const std::optional<std::string> saved =
        old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    unsetenv("DISPLAY");
    EXPECT_EQ(kovrin::platform::PasteTextNow("x"), PasteOutcome::NoDisplay);
    if (saved) {
        setenv("DISPLAY", saved->c_str(), 1);
    }
}

} // namespace
} // namespace shell_test
