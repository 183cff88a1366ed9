/*
 * Starts an Xvfb server on a display it reports through -displayfd, adds openbox and trayer when
 * Parts asks, and points DISPLAY there while the object lives. The constructor stops at the first
 * failure with error_ set and ok_ false, and leaves whatever it already started for the destructor
 * to stop. The query helpers all use the one connection dpy_, which is opened after the server
 * reports its number. A process-wide error handler swallows X errors from the moment before that
 * connection opens until the destructor restores the previous handler.
 */
#include "tests/platform/PrivateDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <vector>

namespace shell_test {
namespace {

// The handler in place before the constructor's XSetErrorHandler; the destructor restores it only
// when handler_set_ is true.
XErrorHandler g_old_handler = nullptr;

// Windows of other clients may go at any time.
int IgnoreErrors(Display*, XErrorEvent*) {
    // Returning instead of exiting, as Xlib's default handler does, lets a request on a vanished
    // window simply fail, so the queries below return their failure values (0, an empty Frame,
    // nothing).
    return 0;
}

// Tries each PATH entry in order and returns the first executable match; "/usr/bin:/bin" is used
// when PATH is unset.
std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    // The <= lets a trailing empty entry count: for "/a:", it tries "/a/name" and then "/name". On
    // the last entry find gives npos, min clamps it to size, and at becomes size+1, which ends the
    // loop.
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string candidate = dirs.substr(at, end - at) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        at = end + 1;
    }
    return std::nullopt;
}

// Up to 400 polls 25 ms apart, about ten seconds, plus a final check so that a condition met
// during the last sleep still counts.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

void Stop(std::unique_ptr<Child>& child) {
    if (child) {
        // Asked to end, the server removes its lock file and socket.
        child->Kill(SIGTERM);
        child->Wait(5000);
        // Resetting leaves the pointer null, so a second Stop, or one on a program never started,
        // does nothing.
        child.reset();
    }
}

} // namespace

PrivateDesktop::PrivateDesktop(Parts parts) {
    // paths is filled in this order, Xvfb then openbox then trayer, and next consumes it in the
    // same order below, so both places must change together.
    std::vector<std::string> needed = {"Xvfb"};
    if (parts.window_manager) {
        needed.push_back("openbox");
    }
    if (parts.tray) {
        needed.push_back("trayer");
    }
    std::vector<std::string> paths;
    for (const std::string& n : needed) {
        const auto p = FindProgram(n);
        if (!p) {
            error_ = n + " is not installed (scripts/deps.sh installs it)";
            return;
        }
        paths.push_back(*p);
    }
    // The server writes the display it took to standard output.
    server_ = std::make_unique<Child>(std::vector<std::string>{paths[0], "-screen", "0",
                                                               "1280x800x24", "-nolisten", "tcp",
                                                               "-noreset", "-displayfd", "1"});
    // A missing or empty line means no display number arrived in time.
    const auto number = server_->ReadLine(10000);
    if (!number || number->empty()) {
        error_ = "Xvfb did not start";
        return;
    }
    // Saved before DISPLAY is overwritten so the destructor can restore it, or unset it when there
    // was none.
    if (const char* old = std::getenv("DISPLAY")) {
        old_display_ = old;
    }
    const std::string display = ":" + *number;
    setenv("DISPLAY", display.c_str(), 1);
    g_old_handler = XSetErrorHandler(IgnoreErrors);
    handler_set_ = true;
    dpy_ = XOpenDisplay(display.c_str());
    if (dpy_ == nullptr) {
        error_ = "cannot open " + display;
        return;
    }
    std::size_t next = 1;
    if (parts.window_manager) {
        openbox_ = std::make_unique<Child>(std::vector<std::string>{paths[next++]});
        if (!WaitFor([&] { return HasWindowManager(); })) {
            error_ = "openbox did not start";
            return;
        }
    }
    if (parts.tray) {
        trayer_ = std::make_unique<Child>(
            std::vector<std::string>{paths[next++], "--edge", "bottom", "--align", "right",
                                     "--widthtype", "pixel", "--width", "200", "--height", "32"});
        // The tray counts as running once some client owns the system-tray selection for the
        // screen.
        if (!WaitFor([&] { return TrayOwner() != 0; })) {
            error_ = "trayer did not start";
            return;
        }
    }
    ok_ = true;
}

// Clients stop first and the connection closes while the server still runs; DISPLAY is restored
// last.
PrivateDesktop::~PrivateDesktop() {
    Stop(trayer_);
    Stop(openbox_);
    if (dpy_ != nullptr) {
        XCloseDisplay(dpy_);
    }
    Stop(server_);
    if (handler_set_) {
        XSetErrorHandler(g_old_handler);
    }
    if (old_display_) {
        setenv("DISPLAY", old_display_->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

// openbox sets the root's _NET_SUPPORTING_WM_CHECK to one window once it manages the screen; data
// is freed whether or not it matched.
bool PrivateDesktop::HasWindowManager() const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(dpy_, DefaultRootWindow(dpy_),
                           XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

unsigned long PrivateDesktop::TrayOwner() const {
    char name[40];
    // For screen 0, this gives "_NET_SYSTEM_TRAY_S0".
    std::snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", DefaultScreen(dpy_));
    return XGetSelectionOwner(dpy_, XInternAtom(dpy_, name, False));
}

unsigned long PrivateDesktop::FindNamed(const std::string& name) const {
    return FindNamedBelow(DefaultRootWindow(dpy_), name);
}

// Depth first: each level copies and frees its own child list before recursing, and a matching
// window is returned before its children are searched.
unsigned long PrivateDesktop::FindNamedBelow(unsigned long parent, const std::string& name) const {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned n = 0;
    if (XQueryTree(dpy_, parent, &root, &up, &children, &n) == 0) {
        return 0;
    }
    const std::vector<Window> list(children, children + n);
    if (children != nullptr) {
        XFree(children);
    }
    for (const Window w : list) {
        char* title = nullptr;
        const bool match = XFetchName(dpy_, w, &title) != 0 && title != nullptr && title == name;
        if (title != nullptr) {
            XFree(title);
        }
        if (match) {
            return w;
        }
        if (const unsigned long below = FindNamedBelow(w, name); below != 0) {
            return below;
        }
    }
    return 0;
}

// Translating the window's origin to the root gives its screen position; if either request fails,
// the Frame is all zeros.
PrivateDesktop::Frame PrivateDesktop::FrameOf(unsigned long window) const {
    XWindowAttributes a{};
    Window child = 0;
    int x = 0;
    int y = 0;
    if (XGetWindowAttributes(dpy_, window, &a) == 0 ||
        !XTranslateCoordinates(dpy_, window, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child)) {
        return {};
    }
    return {x, y, a.width, a.height};
}

bool PrivateDesktop::Viewable(unsigned long window) const {
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy_, window, &a) != 0 && a.map_state == IsViewable;
}

std::optional<long> PrivateDesktop::WmState(unsigned long window) const {
    const Atom wm_state = XInternAtom(dpy_, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<long> state;
    // Xlib hands back format-32 items as longs, hence the cast; the first item is the state.
    if (XGetWindowProperty(dpy_, window, wm_state, 0, 2, False, wm_state, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && count >= 1 && format == 32) {
        state = reinterpret_cast<const long*>(data)[0];
    }
    if (data != nullptr) {
        XFree(data);
    }
    return state;
}

std::uint32_t PrivateDesktop::ScreenPixel(int x, int y) const {
    XImage* image = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        // This value has bits above 0xFFFFFF set, so no masked pixel can equal it.
        return 0xDEADDEAD;
    }
    // Keeps the low 24 bits, which hold the colour on the 24-bit screen the constructor requests.
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}

} // namespace shell_test
