/*
 * Creates one X11 top-level or pop-up window for the portable NativeWindow, publishes its
 * window-manager hints, and draws pixel buffers into it. The constructor uses a 32-bit ARGB visual
 * only when alpha is requested and a compositor is running. It then creates the window and
 * registers it with the X11WindowSystem, whose Dispatch routes this window's events back through
 * Handle, attaches an input context and sets hints and title. Show, Activate and BeginMoveDrag
 * send EWMH client messages to the root when the window manager advertises support, and otherwise
 * fall back to direct Xlib requests. Present copies pixels through a reused MIT-SHM band after the
 * first frame, or through a plain XPutImage. The grab flags captured_, popup_grab_ and
 * manual_drag_ are shared with the event handlers and the destructor, which ungrabs before
 * destroying the window.
 */
#include "platform/x11/X11Internal.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace kovrin::platform::x11 {
namespace {

// Every window selects these events. AttachInputContext later adds whatever the input method asks
// for.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | FocusChangeMask |
                            PropertyChangeMask;
// The events a pointer grab reports to this window, used by both CaptureMouse and GrabForPopup.
constexpr unsigned kPointerMask =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
// The most a shared-memory band holds.
constexpr int kShmBandBytes = 256 * 1024;

// Layout of the _MOTIF_WM_HINTS property: five format-32 items, each held in a long, because Xlib
// passes format-32 property data as longs.
struct MotifHints {
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long input_mode;
    unsigned long status;
};

} // namespace

X11Window::X11Window(X11WindowSystem& system, WindowDelegate* delegate,
                     const WindowOptions& options)
    : NativeWindow(system.Loop(), delegate, options), sys_(system), bounds_(options.rect) {
    Display* dpy = sys_.Dpy();
    // Per-pixel alpha only pays off when a compositor blends it; without one
    // the window is opaque and, when asked for alpha, shaped by it instead.
    argb_ = options.alpha && sys_.ArgbVisual() != nullptr && sys_.HasCompositor();
    // Only the fields named in mask are read by the server, so every field set below must also
    // have its bit in mask.
    XSetWindowAttributes attrs{};
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWEventMask | CWBitGravity;
    // With no background the server does not clear exposed areas before the program paints them.
    attrs.background_pixmap = None;
    attrs.border_pixel = 0;
    attrs.event_mask = kEventMask;
    // On resize the server keeps the old contents at the top-left instead of discarding them,
    // until the next Present repaints.
    attrs.bit_gravity = NorthWestGravity;
    if (argb_) {
        visual_ = sys_.ArgbVisual();
        // The depth must match the ARGB visual. A window whose visual differs from its parent's
        // also needs a colormap of that visual, hence CWColormap.
        depth_ = 32;
        attrs.colormap = sys_.ArgbColormap();
        mask |= CWColormap;
    } else {
        visual_ = DefaultVisual(dpy, sys_.Screen());
        depth_ = DefaultDepth(dpy, sys_.Screen());
    }
    if (options.kind == WindowKind::Popup) {
        // Override-redirect keeps the window manager from reparenting or placing the pop-up.
        // Save-under asks the server to keep what lies beneath it.
        attrs.override_redirect = True;
        attrs.save_under = True;
        mask |= CWOverrideRedirect | CWSaveUnder;
    }
    // X rejects a zero width or height, so an empty rect still creates a 1x1 window.
    const int w = std::max(1, bounds_.Width());
    const int h = std::max(1, bounds_.Height());
    window_ =
        XCreateWindow(dpy, sys_.Root(), bounds_.left, bounds_.top, static_cast<unsigned>(w),
                      static_cast<unsigned>(h), 0, depth_, InputOutput, visual_, mask, &attrs);
    // On failure window_ stays 0, which the destructor checks and returns early.
    if (window_ == 0) {
        return;
    }
    // The graphics context is used by every XPutImage and XShmPutImage in Present.
    gc_ = XCreateGC(dpy, window_, 0, nullptr);
    // Registration comes before AttachInputContext because OpenInputMethod attaches contexts only
    // to the windows the system knows. A window made before the input method opens gets its
    // context from there.
    sys_.Register(window_, this);
    AttachInputContext();
    ApplyHints();
    SetTitle(options.title);
}

void X11Window::AttachInputContext() {
    if (xic_ != nullptr || window_ == 0) {
        return;
    }
    xic_ = sys_.CreateIc(window_);
    if (xic_ == nullptr) {
        return;
    }
    long filter = 0;
    // The input method reports which events it must filter. Adding them to the selected mask lets
    // XFilterEvent in Dispatch receive them.
    XGetICValues(xic_, XNFilterEvents, &filter, nullptr);
    XSelectInput(sys_.Dpy(), window_, kEventMask | filter);
    // Focus may have arrived before the context existed, so the context is told now.
    if (focused_) {
        XSetICFocus(xic_);
    }
}

X11Window::~X11Window() {
    if (window_ == 0) {
        return;
    }
    Display* dpy = sys_.Dpy();
    // Any grab held by this window is released before the window is destroyed.
    if (captured_ || popup_grab_ || manual_drag_) {
        XUngrabPointer(dpy, CurrentTime);
    }
    DestroyShm();
    if (xic_ != nullptr) {
        XDestroyIC(xic_);
    }
    // Unregistering before XDestroyWindow means Dispatch cannot route a later event to this object
    // while it is being torn down.
    sys_.Unregister(window_);
    XFreeGC(dpy, gc_);
    XDestroyWindow(dpy, window_);
    // The flush sends the destroy requests even if the program makes no further X calls.
    XFlush(dpy);
}

void X11Window::ApplyHints() {
    Display* dpy = sys_.Dpy();
    const WindowOptions& o = Options();
    if (o.kind == WindowKind::Popup) {
        return; // the window manager never sees popups
    }
    MotifHints motif{2, 0, 0, 0, 0}; // decorations given, none
    // The count 5 is in items of format 32, matching the five fields of MotifHints.
    XChangeProperty(dpy, window_, sys_.A("_MOTIF_WM_HINTS"), sys_.A("_MOTIF_WM_HINTS"), 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&motif), 5);
    Atom protocols[] = {sys_.A("WM_DELETE_WINDOW")};
    XSetWMProtocols(dpy, window_, protocols, 1);

    XSizeHints size{};
    // USPosition marks the position as user-specified, which window managers generally honour, so
    // bounds_ is kept.
    size.flags = PPosition | USPosition | PSize;
    size.x = bounds_.left;
    size.y = bounds_.top;
    size.width = bounds_.Width();
    size.height = bounds_.Height();
    XSetWMNormalHints(dpy, window_, &size);

    XClassHint cls{const_cast<char*>("kovrin"), const_cast<char*>("Kovrin")};
    XSetClassHint(dpy, window_, &cls);
    // Held as a long because format-32 property data is read from longs.
    const long pid = getpid();
    XChangeProperty(dpy, window_, sys_.A("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // The process id means something only together with the machine.
    char host[256] = {};
    // Passing one less than the zero-filled buffer guarantees a terminating NUL even when the host
    // name is truncated.
    if (gethostname(host, sizeof host - 1) == 0) {
        XChangeProperty(dpy, window_, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(host),
                        static_cast<int>(std::strlen(host)));
    }

    Atom type = sys_.A(o.kind == WindowKind::Dialog ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                                    : "_NET_WM_WINDOW_TYPE_NORMAL");
    XChangeProperty(dpy, window_, sys_.A("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    if (o.owner != nullptr) {
        const Window owner = o.owner->Id();
        // The transient-for hint lets the window manager keep this window tied to and above its
        // owner.
        XSetTransientForHint(dpy, window_, owner);
    }
    std::vector<Atom> states;
    if (o.topmost) {
        states.push_back(sys_.A("_NET_WM_STATE_ABOVE"));
    }
    if (o.tool) {
        states.push_back(sys_.A("_NET_WM_STATE_SKIP_TASKBAR"));
        states.push_back(sys_.A("_NET_WM_STATE_SKIP_PAGER"));
    }
    // The state list is written as a whole. A window with neither topmost nor tool sets no
    // _NET_WM_STATE at all.
    if (!states.empty()) {
        XChangeProperty(dpy, window_, sys_.A("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(states.data()),
                        static_cast<int>(states.size()));
    }
}

void X11Window::SetTitle(const std::string& title) {
    Display* dpy = sys_.Dpy();
    // _NET_WM_NAME carries the UTF-8 title for EWMH window managers. XStoreName also sets the
    // older WM_NAME for the rest.
    XChangeProperty(dpy, window_, sys_.A("_NET_WM_NAME"), sys_.A("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XStoreName(dpy, window_, title.c_str());
}

void X11Window::SetIcon(const std::vector<IconImage>& sizes) {
    // _NET_WM_ICON: width, height, then the pixels, each as a long.
    std::vector<long> data;
    for (const IconImage& icon : sizes) {
        // Images whose pixel count does not equal width times height are skipped rather than
        // written truncated.
        if (icon.width <= 0 || icon.height <= 0 ||
            icon.argb.size() != static_cast<std::size_t>(icon.width) * icon.height) {
            continue;
        }
        data.push_back(icon.width);
        data.push_back(icon.height);
        for (std::uint32_t px : icon.argb) {
            // Each pixel is widened to a long because format-32 data is passed as longs. A 16x16
            // icon adds 2 + 256 = 258 entries.
            data.push_back(static_cast<long>(px));
        }
    }
    // When no image was usable the property is removed, so the window manager drops any old icon.
    if (data.empty()) {
        XDeleteProperty(sys_.Dpy(), window_, sys_.A("_NET_WM_ICON"));
        return;
    }
    XChangeProperty(sys_.Dpy(), window_, sys_.A("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void X11Window::Show(ShowCommand command) {
    Display* dpy = sys_.Dpy();
    switch (command) {
    case ShowCommand::Hide:
        // The grab is dropped so the pointer is not left grabbed by a window that can no longer be
        // seen.
        if (popup_grab_ || captured_) {
            XUngrabPointer(dpy, CurrentTime);
            popup_grab_ = false;
            captured_ = false;
        }
        XUnmapWindow(dpy, window_);
        if (Options().kind != WindowKind::Popup) {
            // Withdraw so the window manager forgets it until shown again.
            XEvent ev{};
            // ICCCM withdrawal is the real unmap followed by a synthetic UnmapNotify sent to the
            // root.
            ev.xunmap.type = UnmapNotify;
            ev.xunmap.event = sys_.Root();
            ev.xunmap.window = window_;
            XSendEvent(dpy, sys_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &ev);
        }
        mapped_ = false;
        break;
    case ShowCommand::Minimize:
        // Only a window manager iconifies; the window counts as minimised
        // once it has (WM_STATE or the unmap say so), and stays live without one.
        XIconifyWindow(dpy, window_, sys_.Screen());
        // OnUnmap uses this flag to tell an unmap caused by iconifying from other unmaps.
        iconify_asked_ = true;
        break;
    case ShowCommand::Show:
    case ShowCommand::Restore:
    case ShowCommand::Maximize:
    case ShowCommand::ShowNoActivate:
        // Maximize is handled exactly like Show here: the window is mapped and moved, and no
        // maximised state is requested.
        minimized_ = false;
        XMapRaised(dpy, window_);
        // Without a window manager nobody else sets the position.
        XMoveWindow(dpy, window_, bounds_.left, bounds_.top);
        mapped_ = true;
        InvalidateAll();
        // Pop-ups are never activated, so showing one leaves focus with the window that opened it.
        if (command != ShowCommand::ShowNoActivate && Options().kind != WindowKind::Popup) {
            Activate();
        }
        break;
    }
    XFlush(dpy);
}

void X11Window::Raise() {
    XRaiseWindow(sys_.Dpy(), window_);
}

void X11Window::Activate() {
    Display* dpy = sys_.Dpy();
    // When the window manager handles activation, the request goes to it and this window does not
    // raise or focus itself.
    if (sys_.WmSupports(sys_.A("_NET_ACTIVE_WINDOW"))) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = window_;
        ev.xclient.message_type = sys_.A("_NET_ACTIVE_WINDOW");
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 1; // from an application
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, sys_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        return;
    }
    XRaiseWindow(dpy, window_);
    XWindowAttributes attrs{};
    // XSetInputFocus fails on a window that is not viewable. Focus is then deferred until OnMap
    // sees the window mapped.
    if (XGetWindowAttributes(dpy, window_, &attrs) != 0 && attrs.map_state == IsViewable) {
        XSetInputFocus(dpy, window_, RevertToParent, CurrentTime);
    } else {
        pending_focus_ = true;
    }
}

void X11Window::SetBounds(const Rect& r) {
    // The change is measured against the old bounds_, so it must be computed before bounds_ is
    // overwritten.
    const bool resized = r.Width() != bounds_.Width() || r.Height() != bounds_.Height();
    bounds_ = r;
    XMoveResizeWindow(sys_.Dpy(), window_, r.left, r.top,
                      static_cast<unsigned>(std::max(1, r.Width())),
                      static_cast<unsigned>(std::max(1, r.Height())));
    // No Moved event is sent here. Because bounds_ already holds r, the ConfigureNotify that
    // follows reports a move only if the window manager placed the window elsewhere.
    if (resized) {
        Event e{.type = EventType::Resized, .width = r.Width(), .height = r.Height()};
        Deliver(e);
        InvalidateAll();
    }
}

void X11Window::SetCursor(CursorKind shape) {
    // Cursors are cached per shape in the window system, and redefining the same one is skipped.
    if (shape == cursor_) {
        return;
    }
    cursor_ = shape;
    XDefineCursor(sys_.Dpy(), window_, sys_.CursorFor(shape));
}

bool X11Window::CaptureMouse() {
    if (popup_grab_) {
        captured_ = true; // the popup's grab already routes everything here
        return true;
    }
    const int r = XGrabPointer(sys_.Dpy(), window_, False, kPointerMask, GrabModeAsync,
                               GrabModeAsync, None, None, CurrentTime);
    // If the grab fails, for instance because another client holds the pointer, captured_ stays
    // false and the caller sees false.
    captured_ = r == GrabSuccess;
    return captured_;
}

void X11Window::ReleaseMouse() {
    if (!captured_) {
        return;
    }
    captured_ = false;
    // While a pop-up grab is active it stays in place, and only the capture flag drops.
    if (popup_grab_) {
        return;
    }
    XUngrabPointer(sys_.Dpy(), CurrentTime);
    XFlush(sys_.Dpy());
}

void X11Window::GrabForPopup() {
    // Every press comes here, also one on another window of this program
    // (its owner), so that it counts as outside and closes the pop-up.
    const int r = XGrabPointer(sys_.Dpy(), window_, False, kPointerMask, GrabModeAsync,
                               GrabModeAsync, None, None, CurrentTime);
    popup_grab_ = r == GrabSuccess;
}

void X11Window::BeginMoveDrag(Point p) {
    Display* dpy = sys_.Dpy();
    // The window manager cannot grab the pointer for the move while this client holds it, so any
    // grab is released first.
    XUngrabPointer(dpy, CurrentTime);
    captured_ = false;
    if (sys_.WmSupports(sys_.A("_NET_WM_MOVERESIZE"))) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = window_;
        ev.xclient.message_type = sys_.A("_NET_WM_MOVERESIZE");
        ev.xclient.format = 32;
        // p is in root coordinates, the same space the window manager and the manual drag both
        // use.
        ev.xclient.data.l[0] = p.x;
        ev.xclient.data.l[1] = p.y;
        ev.xclient.data.l[2] = 8; // move
        ev.xclient.data.l[3] = Button1;
        // Source indication 1 marks the request as coming from a normal application.
        ev.xclient.data.l[4] = 1;
        XSendEvent(dpy, sys_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(dpy);
        return;
    }
    // No window manager: follow the pointer ourselves until the release.
    if (XGrabPointer(dpy, window_, False, ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime) == GrabSuccess) {
        manual_drag_ = true;
        // The anchor is the press point relative to the window's corner. With a press at (500,300)
        // and the window at (400,250) it is (100,50), so motion to (520,310) moves the window to
        // (420,260).
        drag_anchor_ = {p.x - bounds_.left, p.y - bounds_.top};
    }
}

bool X11Window::EnsureShm(int width, int height) {
    // A segment of the requested size is reused as it is. Any other size is rebuilt from scratch.
    if (shm_image_ != nullptr && shm_image_->width == width && shm_image_->height == height) {
        return true;
    }
    DestroyShm();
    Display* dpy = sys_.Dpy();
    shm_image_ =
        XShmCreateImage(dpy, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &shm_,
                        static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Present copies 4 bytes per pixel, so only 32-bit-per-pixel layouts are accepted.
    if (shm_image_ == nullptr || shm_image_->bits_per_pixel != 32) {
        DestroyShm();
        return false;
    }
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(shm_image_->bytes_per_line) * height,
                        IPC_CREAT | 0600);
    if (shm_.shmid < 0) {
        DestroyShm();
        return false;
    }
    shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_image_->data = shm_.shmaddr;
    shm_.readOnly = False;
    const bool attached =
        shm_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(dpy, &shm_) == True;
    // The XSync makes the server process the attach, or fail it, before the segment is marked for
    // removal.
    XSync(dpy, False);
    // Marked for removal now; it goes when both sides have detached.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (shm_.shmaddr != reinterpret_cast<char*>(-1)) {
            shmdt(shm_.shmaddr);
        }
        shm_.shmaddr = nullptr;
        // data is cleared before XDestroyImage so that call does not free the shared memory.
        shm_image_->data = nullptr;
        XDestroyImage(shm_image_);
        shm_image_ = nullptr;
        return false;
    }
    return true;
}

void X11Window::DestroyShm() {
    if (shm_image_ == nullptr) {
        return;
    }
    Display* dpy = sys_.Dpy();
    if (shm_.shmaddr != nullptr) {
        // The server detaches first and XSync waits for it, so the segment is never unmapped
        // locally while the server might still read it.
        XShmDetach(dpy, &shm_);
        XSync(dpy, False);
        shmdt(shm_.shmaddr);
    }
    shm_image_->data = nullptr;
    XDestroyImage(shm_image_);
    shm_image_ = nullptr;
    // Resetting shm_ clears shmaddr, so a second DestroyShm does nothing.
    shm_ = {};
}

void X11Window::Present(const PixelView& picture, const Rect& area) {
    // Only the part of area that lies inside the picture is drawn. If nothing overlaps, nothing is
    // sent.
    const Rect clip = IntersectRect(area, {0, 0, picture.width, picture.height});
    if (clip.Empty()) {
        return;
    }
    Display* dpy = sys_.Dpy();
    // Shaping applies only to opaque windows. When the window is not layered, a mask set earlier
    // is removed so the window becomes rectangular again.
    if (!argb_ && sys_.HasShape()) {
        if (IsLayered()) {
            ShapeFromAlpha(picture);
        } else if (shape_applied_) {
            XShapeCombineMask(dpy, window_, ShapeBounding, 0, 0, None, ShapeSet);
            shape_applied_ = false;
        }
    }
    // The first frame always goes through XPutImage, and shared memory is used only from the
    // second frame on.
    const bool shared = first_frame_sent_ && sys_.HasShm();
    first_frame_sent_ = true;
    // The input method opens only after a window has something to show. Later calls return at
    // once.
    sys_.OpenInputMethodSoon();
    // The shared segment holds a band of rows, not the whole window: larger
    // areas go through it band by band, so the process keeps a small segment
    // beside its back buffer instead of a second copy of the window.
    const int band_rows =
        std::max(1, std::min(picture.height, kShmBandBytes / std::max(1, picture.width * 4)));
    // The band spans the full picture width, so the segment is rebuilt only when the width or band
    // height changes.
    if (shared && EnsureShm(picture.width, band_rows)) {
        const int stride = shm_image_->bytes_per_line;
        for (int top = clip.top; top < clip.bottom; top += band_rows) {
            const int rows = std::min(band_rows, clip.bottom - top);
            for (int y = 0; y < rows; ++y) {
                // Only the clipped columns are copied, into the same columns of band row y. Each
                // band row maps to picture row top + y.
                std::memcpy(shm_image_->data + static_cast<std::size_t>(y) * stride +
                                static_cast<std::size_t>(clip.left) * 4,
                            picture.pixels +
                                static_cast<std::size_t>(top + y) * picture.stride_pixels +
                                clip.left,
                            static_cast<std::size_t>(clip.Width()) * 4);
            }
            // The source is row 0 of the band, and the destination starts at picture row top.
            XShmPutImage(dpy, window_, gc_, shm_image_, clip.left, 0, clip.left, top,
                         static_cast<unsigned>(clip.Width()), static_cast<unsigned>(rows), False);
            // The segment is reused by the next band: wait until the server has read it.
            XSync(dpy, False);
        }
        return;
    }
    // The fallback wraps the caller's pixels without copying them, using stride_pixels * 4 bytes
    // per line.
    XImage* image =
        XCreateImage(dpy, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                     reinterpret_cast<char*>(const_cast<std::uint32_t*>(picture.pixels)),
                     static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height),
                     32, picture.stride_pixels * 4);
    if (image == nullptr) {
        return;
    }
    // This declares the buffer's byte order, so the server converts it if its own order differs.
    image->byte_order = LSBFirst;
    XPutImage(dpy, window_, gc_, image, clip.left, clip.top, clip.left, clip.top,
              static_cast<unsigned>(clip.Width()), static_cast<unsigned>(clip.Height()));
    // data is cleared so XDestroyImage frees only the XImage and never the caller's buffer.
    image->data = nullptr;
    XDestroyImage(image);
    XFlush(dpy);
}

void X11Window::ShapeFromAlpha(const PixelView& picture) {
    // Without a compositor, fully transparent pixels are cut out of the window.
    const int w = picture.width;
    const int h = picture.height;
    // Bitmap rows are padded to whole bytes, so a width of 10 takes 2 bytes per row.
    const int row_bytes = (w + 7) / 8;
    std::vector<char> bits(static_cast<std::size_t>(row_bytes) * h, 0);
    bool any_clear = false;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row =
            picture.pixels + static_cast<std::size_t>(y) * picture.stride_pixels;
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) != 0) {
                // Pixel x sets bit x % 8 of byte x / 8, least significant first, which is the bit
                // order XCreateBitmapFromData reads.
                bits[static_cast<std::size_t>(y) * row_bytes + x / 8] |=
                    static_cast<char>(1 << (x % 8));
            } else {
                any_clear = true;
            }
        }
    }
    // A fully opaque picture changes nothing when no mask is in place. Once a mask exists, an
    // opaque frame replaces it with an all-set mask.
    if (!any_clear && !shape_applied_) {
        return;
    }
    Display* dpy = sys_.Dpy();
    Pixmap mask = XCreateBitmapFromData(dpy, window_, bits.data(), static_cast<unsigned>(w),
                                        static_cast<unsigned>(h));
    XShapeCombineMask(dpy, window_, ShapeBounding, 0, 0, mask, ShapeSet);
    XFreePixmap(dpy, mask);
    shape_applied_ = true;
}

} // namespace kovrin::platform::x11
