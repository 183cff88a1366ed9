#pragma once
// A desktop of the test's own: an X server on a free display with, as asked,
// a window manager (openbox) and an XEmbed system tray (trayer), the
// programs users have. DISPLAY points to it while it lives, so that windows,
// tray icons and child processes the test starts land there; the shared
// server of the test run is left alone.

#include "tests/platform/ShellTestSupport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct _XDisplay;

namespace shell_test {

class PrivateDesktop {
public:
    struct Parts {
        bool window_manager = false;
        bool tray = false;
    };

    // Not Ok() when it could not start; Error() says why (a program missing).
    explicit PrivateDesktop(Parts parts);
    ~PrivateDesktop(); // everything it started ends; DISPLAY is as before
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    ::_XDisplay* Dpy() const { return dpy_; }

    bool HasWindowManager() const;
    unsigned long TrayOwner() const;

    // A window anywhere on the screen with that name (WM_NAME); 0 when none.
    unsigned long FindNamed(const std::string& name) const;
    struct Frame {
        int x = 0; // on the screen
        int y = 0;
        int width = 0;
        int height = 0;
    };
    Frame FrameOf(unsigned long window) const;
    bool Viewable(unsigned long window) const;
    // WM_STATE's state (1 normal, 3 iconic), as the window manager keeps it;
    // nothing when unset.
    std::optional<long> WmState(unsigned long window) const;
    // The screen's pixel as 0xRRGGBB.
    std::uint32_t ScreenPixel(int x, int y) const;

private:
    unsigned long FindNamedBelow(unsigned long parent, const std::string& name) const;

    std::unique_ptr<Child> server_;
    std::unique_ptr<Child> openbox_;
    std::unique_ptr<Child> trayer_;
    ::_XDisplay* dpy_ = nullptr;
    std::optional<std::string> old_display_;
    std::string error_;
    bool ok_ = false;
    bool handler_set_ = false;
};

} // namespace shell_test
