// The other process's side: plain Xlib on a connection of its own.

#include "platform/instance/InstanceLock.h"
#include "platform/instance/InstanceWindow.h"
#include "platform/x11/X11Internal.h"

#include <X11/Xatom.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace kovrin::platform {
namespace {

using x11::kShowRequestAtom;
using x11::kWindowMessageAtom;

// Windows may go away while we look at them; their errors are expected.
int IgnoreErrors(Display*, XErrorEvent*) {
    // Returning 0 lets Xlib carry on instead of ending the process on the error.
    return 0;
}

class Connection {
public:
    explicit Connection(std::string* error) {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0') {
            if (error != nullptr) {
                *error = "DISPLAY is not set";
            }
            return;
        }
        // A null name makes Xlib open the display named by DISPLAY, which is checked just above.
        dpy_ = XOpenDisplay(nullptr);
        if (dpy_ == nullptr) {
            if (error != nullptr) {
                *error = std::string("cannot open display ") + name;
            }
            return;
        }
        // Xlib keeps one error handler per process, so the previous handler is put back when the
        // connection closes.
        old_handler_ = XSetErrorHandler(IgnoreErrors);
    }
    ~Connection() {
        if (dpy_ != nullptr) {
            // Flushing first lets any late errors from this connection reach the ignoring handler
            // before it is replaced.
            XSync(dpy_, False);
            XCloseDisplay(dpy_);
            XSetErrorHandler(old_handler_);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* Dpy() const { return dpy_; }

private:
    Display* dpy_ = nullptr;
    XErrorHandler old_handler_ = nullptr;
};

// The 32-bit items of a property, empty when it is absent or of another type.
std::vector<long> Longs(Display* dpy, Window w, Atom property, Atom type, long max_items) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    // max_items counts 32-bit items; Xlib hands format-32 data back as an array of long, so the
    // items are copied as longs.
    if (XGetWindowProperty(dpy, w, property, 0, max_items, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && actual == type && format == 32) {
        const auto* v = reinterpret_cast<const long*>(data);
        out.assign(v, v + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return out;
}

// Whose marked windows count: the process holding the instance lock, on
// this machine. Any client may set the marker on any window.
struct Holder {
    long pid = 0;
    std::string host;
};

std::string ClientMachine(Display* dpy, Window w) {
    XTextProperty text{};
    if (XGetWMClientMachine(dpy, w, &text) == 0 || text.value == nullptr) {
        return {};
    }
    std::string host;
    // Only 8-bit text is taken; other formats give an empty host that never matches.
    if (text.format == 8) {
        host.assign(reinterpret_cast<const char*>(text.value), text.nitems);
    }
    XFree(text.value);
    return host;
}

bool Marked(Display* dpy, Window w, Atom marker, const Holder& holder) {
    const std::vector<long> v = Longs(dpy, w, marker, XA_CARDINAL, 1);
    // The marker must hold exactly 1, and the window must also carry the lock holder's pid and the
    // same machine name, since any client may set the marker.
    if (v.size() != 1 || v[0] != 1) {
        return false;
    }
    const std::vector<long> pid =
        Longs(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 1);
    return pid.size() == 1 && pid[0] == holder.pid && ClientMachine(dpy, w) == holder.host;
}

// Top-level windows are children of the root; a window manager puts each in a
// frame (sometimes two deep), so look a few levels down.
Window Walk(Display* dpy, Window w, Atom marker, const Holder& holder, int depth) {
    Window root_ret = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(dpy, w, &root_ret, &parent, &children, &count) == 0) {
        return 0;
    }
    // The children are copied out so the Xlib list can be freed before recursing.
    std::vector<Window> list(children, children + count);
    if (children != nullptr) {
        XFree(children);
    }
    // Topmost first.
    std::reverse(list.begin(), list.end());
    // Every window of one level is checked before any is descended into, so a shallow match wins
    // over a deeper one.
    for (Window c : list) {
        if (Marked(dpy, c, marker, holder)) {
            return c;
        }
    }
    // Depth 3 from the root reaches its children, grandchildren and great-grandchildren.
    if (depth > 1) {
        for (Window c : list) {
            if (Window found = Walk(dpy, c, marker, holder, depth - 1); found != 0) {
                return found;
            }
        }
    }
    return 0;
}

Window Find(Display* dpy, const std::string& name) {
    // An atom nobody has made cannot name a property of any window.
    const Atom marker = XInternAtom(dpy, InstanceMarkerName(name).c_str(), True);
    if (marker == None) {
        return 0;
    }
    // No holder means no live owner, so no window counts even if an old marker remains.
    Holder holder;
    holder.pid = InstanceLock::HolderPid(name);
    char host[256] = {};
    // The buffer is zeroed and one byte less is passed, so the name stays terminated even when
    // cut.
    if (holder.pid == 0 || gethostname(host, sizeof host - 1) != 0) {
        return 0;
    }
    holder.host = host;
    const Window root = DefaultRootWindow(dpy);
    // The window manager's list of managed windows, when it keeps one.
    const Atom client_list = XInternAtom(dpy, "_NET_CLIENT_LIST", False);
    // Managed windows are tried first; an empty list, as with no window manager, falls through to
    // the tree walk.
    for (long w : Longs(dpy, root, client_list, XA_WINDOW, 65536)) {
        if (Marked(dpy, static_cast<Window>(w), marker, holder)) {
            return static_cast<Window>(w);
        }
    }
    return Walk(dpy, root, marker, holder, 3);
}

Window FindWaiting(Display* dpy, const std::string& name, unsigned wait_ms) {
    using Clock = std::chrono::steady_clock;
    // Example: wait_ms 200 tries about five times, 50 ms apart, and 0 tries once.
    const auto end = Clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        if (Window w = Find(dpy, name); w != 0) {
            return w;
        }
        if (Clock::now() >= end) {
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool WmSupports(Display* dpy, const char* what) {
    const Window root = DefaultRootWindow(dpy);
    // Without a supporting-WM check window on the root, the _NET_SUPPORTED list is not trusted.
    if (Longs(dpy, root, XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 1)
            .empty()) {
        return false;
    }
    const auto atom = static_cast<long>(XInternAtom(dpy, what, False));
    // Up to 4096 atoms are read; an atom past that counts as unsupported.
    const std::vector<long> supported =
        Longs(dpy, root, XInternAtom(dpy, "_NET_SUPPORTED", False), XA_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), atom) != supported.end();
}

void SendClientMessage(Display* dpy, Window w, const char* type, long l0, long l1, long l2) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, type, False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    // No event mask: the event goes to the client that created the window.
    XSendEvent(dpy, w, False, NoEventMask, &ev);
}

} // namespace

std::string InstanceMarkerName(const std::string& name) {
    // Example: name "main" gives the atom name _KOVRIN_INSTANCE_main.
    return "_KOVRIN_INSTANCE_" + name;
}

unsigned long FindMarkedWindow(const std::string& name) {
    Connection c(nullptr);
    // Also 0 when no display opens, since the error text is dropped.
    return c.Dpy() != nullptr ? Find(c.Dpy(), name) : 0;
}

ReachResult RaiseMarkedWindow(const std::string& name, unsigned wait_ms, std::string* error) {
    Connection c(error);
    Display* dpy = c.Dpy();
    if (dpy == nullptr) {
        return ReachResult::NoDisplay;
    }
    // The owner may still be starting, so the search is repeated until wait_ms runs out.
    const Window w = FindWaiting(dpy, name, wait_ms);
    if (w == 0) {
        if (error != nullptr) {
            *error = "no window is marked for " + name;
        }
        return ReachResult::NotFound;
    }
    // The owner shows itself, keeping its own idea of its state...
    SendClientMessage(dpy, w, kShowRequestAtom, 0, 0, 0);
    // ...and the window comes up from here as well.
    XMapRaised(dpy, w);
    // A window manager that handles _NET_ACTIVE_WINDOW is asked to activate the window; the
    // request goes to the root with the substructure masks, as EWMH requires.
    if (WmSupports(dpy, "_NET_ACTIVE_WINDOW")) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 2; // on the user's behalf, like a pager
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, DefaultRootWindow(dpy), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    } else {
        XRaiseWindow(dpy, w);
        // Syncing lets the map and raise take effect before map_state is read; focusing a window
        // that is not viewable would raise an X error.
        XSync(dpy, False);
        XWindowAttributes attrs{};
        if (XGetWindowAttributes(dpy, w, &attrs) != 0 && attrs.map_state == IsViewable) {
            XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
        }
    }
    // Flushes the queued requests before the connection closes.
    XSync(dpy, False);
    return ReachResult::Done;
}

ReachResult SendMarkedWindowMessage(const std::string& name, unsigned message, std::uint32_t wparam,
                                    std::int32_t lparam, std::string* error) {
    Connection c(error);
    Display* dpy = c.Dpy();
    if (dpy == nullptr) {
        return ReachResult::NoDisplay;
    }
    // Unlike raising, a message goes only to a window present now, with no waiting.
    const Window w = Find(dpy, name);
    if (w == 0) {
        if (error != nullptr) {
            *error = "no window is marked for " + name;
        }
        return ReachResult::NotFound;
    }
    // The message and both parameters travel in data.l[0..2], and lparam keeps its sign.
    SendClientMessage(dpy, w, kWindowMessageAtom, static_cast<long>(message),
                      static_cast<long>(wparam), static_cast<long>(lparam));
    XSync(dpy, False);
    return ReachResult::Done;
}

} // namespace kovrin::platform
