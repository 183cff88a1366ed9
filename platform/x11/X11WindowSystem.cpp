/*
 * Owns the X display connection and the state every window shares: cached atoms and cursors,
 * extension and visual availability, the input method, and the map from X window ids to X11Window
 * objects. The constructor probes the shared-memory and shape extensions and a 32-bit TrueColor
 * visual, then registers itself as the event loop's source. Dispatch drains the queue, handing
 * each event in turn to the input method, the keymap refresh, clipboard handling, or the owning
 * window's Handle. The input method opens from a zero-delay timer once a window first presents,
 * and each registered window then attaches its input context. CreateX11WindowSystem opens the
 * display named by DISPLAY and hands it over, and the destructor closes it.
 */
#include "platform/x11/X11Internal.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <clocale>
#include <cstdio>

namespace kovrin::platform {
namespace x11 {
namespace {

// Errors from requests on windows that went away meanwhile are expected; the
// default handler would end the process.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

X11WindowSystem::X11WindowSystem(EventLoop& loop, Display* display)
    : WindowSystem(loop), dpy_(display), screen_(DefaultScreen(display)),
      root_(RootWindow(display, DefaultScreen(display))) {
    // The handler is process-wide, so errors from every request on any display are ignored from
    // here on.
    XSetErrorHandler(IgnoreErrors);
    Bool supported = False;
    // With detectable auto-repeat, a held key gives repeated presses without releases in between,
    // which OnKey relies on for was_down.
    XkbSetDetectableAutoRepeat(dpy_, True, &supported);

    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    has_shm_ = XShmQueryVersion(dpy_, &major, &minor, &pixmaps) == True;
    // Only the first character is checked, so any value starting with '1' turns shared memory off.
    if (const char* no_shm = std::getenv("KOVRIN_NO_XSHM"); no_shm != nullptr && *no_shm == '1') {
        has_shm_ = false;
    }
    int event_base = 0;
    int error_base = 0;
    has_shape_ = XShapeQueryExtension(dpy_, &event_base, &error_base) == True;

    XVisualInfo info;
    if (XMatchVisualInfo(dpy_, screen_, 32, TrueColor, &info) != 0) {
        argb_visual_ = info.visual;
        // Windows that use the ARGB visual need a colormap of that visual, so one is made here and
        // shared by all of them.
        argb_colormap_ = XCreateColormap(dpy_, root_, argb_visual_, AllocNone);
    }

    // Text input through the input method of the locale (UTF-8 text).
    if (std::setlocale(LC_CTYPE, nullptr) == nullptr ||
        std::string(std::setlocale(LC_CTYPE, nullptr)) == "C") {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    loop.SetSource(this);
}

X11WindowSystem::~X11WindowSystem() {
    // The loop source and the timer are removed only when destruction happens on the loop thread.
    if (Loop().IsLoopThread()) {
        Loop().SetSource(nullptr);
        if (im_timer_ != 0) {
            Loop().CancelTimer(im_timer_);
        }
    }
    for (auto& [shape, cursor] : cursors_) {
        XFreeCursor(dpy_, cursor);
    }
    if (argb_colormap_ != 0) {
        XFreeColormap(dpy_, argb_colormap_);
    }
    if (xim_ != nullptr) {
        XCloseIM(xim_);
    }
    if (clip_window_ != 0) {
        XDestroyWindow(dpy_, clip_window_);
    }
    XCloseDisplay(dpy_);
}

Atom X11WindowSystem::A(const char* name) const {
    auto it = atoms_.find(name);
    if (it != atoms_.end()) {
        return it->second;
    }
    // Passing False for only_if_exists means the name is always interned, and each name costs one
    // server round trip at most.
    const Atom a = XInternAtom(dpy_, name, False);
    atoms_[name] = a;
    return a;
}

bool X11WindowSystem::HasCompositor() const {
    char name[32];
    // A compositor owns the selection _NET_WM_CM_S followed by the screen number, for instance
    // _NET_WM_CM_S0. The result is not cached, so each call asks the server.
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", screen_);
    return XGetSelectionOwner(dpy_, A(name)) != 0;
}

bool X11WindowSystem::WmSupports(Atom atom) const {
    // Only a running window manager (announced by _NET_SUPPORTING_WM_CHECK)
    // acts on the requests listed in _NET_SUPPORTED.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, root_, A("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) != Success ||
        data == nullptr || count == 0) {
        if (data != nullptr) {
            XFree(data);
        }
        return false;
    }
    XFree(data);
    data = nullptr;
    bool found = false;
    // Up to 4096 supported atoms are read, and the atom is found by linear search.
    if (XGetWindowProperty(dpy_, root_, A("_NET_SUPPORTED"), 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        found = std::find(atoms, atoms + count, atom) != atoms + count;
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

Cursor X11WindowSystem::CursorFor(CursorKind shape) {
    auto it = cursors_.find(shape);
    if (it != cursors_.end()) {
        return it->second;
    }
    // A shape the switch does not list falls back to the left pointer. Each cursor is created once
    // and freed in the destructor.
    unsigned glyph = XC_left_ptr;
    switch (shape) {
    case CursorKind::Arrow:
        glyph = XC_left_ptr;
        break;
    case CursorKind::Wait:
        glyph = XC_watch;
        break;
    case CursorKind::Cross:
        glyph = XC_crosshair;
        break;
    case CursorKind::SizeWE:
        glyph = XC_sb_h_double_arrow;
        break;
    case CursorKind::SizeNS:
        glyph = XC_sb_v_double_arrow;
        break;
    case CursorKind::Hand:
        glyph = XC_hand2;
        break;
    case CursorKind::Help:
        glyph = XC_question_arrow;
        break;
    }
    const Cursor c = XCreateFontCursor(dpy_, glyph);
    cursors_[shape] = c;
    return c;
}

void X11WindowSystem::OpenInputMethodSoon() {
    if (im_tried_ || im_timer_ != 0) {
        return;
    }
    // The zero-delay timer runs on a later loop turn instead of inside Present. im_timer_ keeps at
    // most one timer pending.
    im_timer_ = Loop().AddTimer(0, false, [this] {
        im_timer_ = 0;
        OpenInputMethod();
    });
}

void X11WindowSystem::OpenInputMethod() {
    if (im_tried_) {
        return;
    }
    // The flag is set before trying, so a failed open is never retried.
    im_tried_ = true;
    const char* no_im = std::getenv("KOVRIN_NO_XIM");
    const bool wanted = no_im == nullptr || std::string(no_im) != "1";
    if (wanted && XSupportsLocale()) {
        // An empty modifier string uses the method named by the XMODIFIERS environment variable.
        // If that fails, @im=none falls back to Xlib's built-in method.
        XSetLocaleModifiers("");
        xim_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
        if (xim_ == nullptr) {
            XSetLocaleModifiers("@im=none");
            xim_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
        }
    }
    // Windows created before this point get their context here, and later ones get it in their
    // constructor.
    for (auto& [id, window] : windows_) {
        window->AttachInputContext();
    }
}

XIC X11WindowSystem::CreateIc(Window w) const {
    if (xim_ == nullptr) {
        return nullptr;
    }
    // The program draws no preedit or status area, so only committed text reaches TypedText.
    return XCreateIC(xim_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w,
                     XNFocusWindow, w, nullptr);
}

X11Window* X11WindowSystem::Find(Window w) const {
    auto it = windows_.find(w);
    return it == windows_.end() ? nullptr : it->second;
}

std::unique_ptr<NativeWindow> X11WindowSystem::CreateWindow(const WindowOptions& options,
                                                            WindowDelegate* delegate) {
    auto w = std::make_unique<X11Window>(*this, delegate, options);
    // A window whose creation failed is destroyed here, and the caller receives null.
    if (!w->Valid()) {
        return nullptr;
    }
    return w;
}

Rect X11WindowSystem::WorkArea(Point near) const {
    // The whole screen is the answer if neither RandR nor the window manager says otherwise.
    Rect area{0, 0, DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_)};
    // The monitor that holds the point (or the nearest one).
    int count = 0;
    if (XRRMonitorInfo* monitors = XRRGetMonitors(dpy_, root_, True, &count); monitors != nullptr) {
        long best = -1;
        for (int i = 0; i < count; ++i) {
            const Rect m{monitors[i].x, monitors[i].y, monitors[i].x + monitors[i].width,
                         monitors[i].y + monitors[i].height};
            // This is the distance from the point to the monitor's edges, zero when inside. With a
            // monitor spanning x from 0 to 1920, x = 2000 gives dx = 81.
            const long dx = near.x < m.left     ? m.left - near.x
                            : near.x >= m.right ? near.x - m.right + 1
                                                : 0;
            const long dy = near.y < m.top       ? m.top - near.y
                            : near.y >= m.bottom ? near.y - m.bottom + 1
                                                 : 0;
            const long d = dx * dx + dy * dy;
            // On equal distances the first monitor listed wins.
            if (best < 0 || d < best) {
                best = d;
                area = m;
            }
        }
        XRRFreeMonitors(monitors);
    }
    // Less the panels, as the window manager publishes them.
    Atom type = 0;
    int format = 0;
    unsigned long n = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Only the first four values, the work area of the first desktop, are read.
    if (XGetWindowProperty(dpy_, root_, A("_NET_WORKAREA"), 0, 4, False, XA_CARDINAL, &type,
                           &format, &n, &after, &data) == Success &&
        data != nullptr && n >= 4 && format == 32) {
        const auto* v = reinterpret_cast<const long*>(data);
        const Rect work{static_cast<int>(v[0]), static_cast<int>(v[1]),
                        static_cast<int>(v[0] + v[2]), static_cast<int>(v[1] + v[3])};
        const Rect both = IntersectRect(area, work);
        // When the work area does not overlap the chosen monitor, the monitor's full rectangle is
        // kept.
        if (!both.Empty()) {
            area = both;
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return area;
}

Point X11WindowSystem::CursorPosition() const {
    Window root_ret = 0;
    Window child = 0;
    int rx = 0;
    int ry = 0;
    int wx = 0;
    int wy = 0;
    unsigned mask = 0;
    XQueryPointer(dpy_, root_, &root_ret, &child, &rx, &ry, &wx, &wy, &mask);
    // Coordinates are relative to the root. The return value of XQueryPointer is not checked.
    return {rx, ry};
}

void X11WindowSystem::Dispatch() {
    while (XPending(dpy_) > 0) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        // The input method sees every event first, and keys it consumes, for example while
        // composing, go no further.
        if (XFilterEvent(&ev, None) == True) {
            continue;
        }
        if (ev.type == MappingNotify) {
            // The key map changed (another layout, or a tool that types
            // characters the layout lacks): look keys up in the new one.
            XRefreshKeyboardMapping(&ev.xmapping);
            continue;
        }
        if (IsClipboardEvent(ev)) {
            HandleClipboardEvent(ev);
            continue;
        }
        // Events for windows this system does not know are dropped.
        if (X11Window* w = Find(ev.xany.window)) {
            w->Handle(ev);
        }
    }
}

} // namespace x11

std::unique_ptr<WindowSystem> CreateX11WindowSystem(EventLoop& loop, std::string* error) {
    const char* name = std::getenv("DISPLAY");
    // An unset or empty DISPLAY fails early with its own message. XOpenDisplay(nullptr) reads the
    // same variable.
    if (name == nullptr || *name == '\0') {
        if (error != nullptr) {
            *error = "DISPLAY is not set";
        }
        return nullptr;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        if (error != nullptr) {
            *error = std::string("cannot open display ") + name;
        }
        return nullptr;
    }
    return std::make_unique<x11::X11WindowSystem>(loop, dpy);
}

} // namespace kovrin::platform
