// What an X11 window does with the events of its own window: one handler
// per kind, each turning the event into the portable events the delegate
// sees.

#include "platform/x11/X11Internal.h"

#include "base/Utf.h"

#include <algorithm>
#include <cstring>

namespace kovrin::platform::x11 {
namespace {

// Mod1 is read as Alt. Other state bits, such as Lock, Mod4 and Buttons 4 and 5, are dropped.
unsigned Modifiers(unsigned state) {
    unsigned m = 0;
    if ((state & ShiftMask) != 0) {
        m |= kModShift;
    }
    if ((state & ControlMask) != 0) {
        m |= kModControl;
    }
    if ((state & Mod1Mask) != 0) {
        m |= kModAlt;
    }
    if ((state & Button1Mask) != 0) {
        m |= kModLeft;
    }
    if ((state & Button2Mask) != 0) {
        m |= kModMiddle;
    }
    if ((state & Button3Mask) != 0) {
        m |= kModRight;
    }
    return m;
}

// Focus changes between the window and its pointer or children are not the
// window's own.
bool IsOwnFocusChange(const XFocusChangeEvent& e) {
    return e.detail != NotifyPointer && e.detail != NotifyInferior;
}

} // namespace

Event X11Window::Pointer(EventType type, int x, int y, unsigned state, Time time) const {
    Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.modifiers = Modifiers(state);
    // Server timestamps are in milliseconds. Adding one keeps a server time of zero from giving a
    // zero time_ms.
    e.time_ms = static_cast<std::uint64_t>(time) + 1;
    return e;
}

// Dispatch calls this only after the input method and the clipboard have had their chance at the
// event. Event types not listed here are ignored.
void X11Window::Handle(XEvent& ev) {
    switch (ev.type) {
    case Expose:
        OnExpose(ev.xexpose);
        break;
    case ConfigureNotify:
        OnConfigure(ev.xconfigure);
        break;
    case MapNotify:
        OnMap();
        break;
    case UnmapNotify:
        OnUnmap();
        break;
    case PropertyNotify:
        OnProperty(ev.xproperty);
        break;
    case ClientMessage:
        OnClientMessage(ev.xclient);
        break;
    case FocusIn:
        OnFocusIn(ev.xfocus);
        break;
    case FocusOut:
        OnFocusOut(ev.xfocus);
        break;
    case EnterNotify:
    case LeaveNotify:
        OnCrossing(ev.xcrossing);
        break;
    case MotionNotify:
        OnMotion(ev.xmotion);
        break;
    case ButtonPress:
    case ButtonRelease:
        OnButton(ev.xbutton);
        break;
    case KeyPress:
    case KeyRelease:
        OnKey(ev.xkey);
        break;
    default:
        break;
    }
}

void X11Window::OnExpose(const XExposeEvent& e) {
    // The origin and size become edges. An expose at (10,20) sized 30x40 invalidates
    // {10,20,40,60}.
    Invalidate({e.x, e.y, e.x + e.width, e.y + e.height});
}

void X11Window::OnConfigure(const XConfigureEvent& e) {
    int x = e.x;
    int y = e.y;
    // A synthetic ConfigureNotify from the window manager already carries root coordinates. A real
    // one is relative to the frame, so the window's origin is translated to the root.
    if (e.send_event == False) {
        // The parent's coordinates (the window manager's frame): ask for the root's.
        Window child = 0;
        XTranslateCoordinates(sys_.Dpy(), window_, sys_.Root(), 0, 0, &x, &y, &child);
    }
    const Rect r{x, y, x + e.width, y + e.height};
    // Both changes are measured before bounds_ is overwritten.
    const bool moved = r.left != bounds_.left || r.top != bounds_.top;
    const bool resized = r.Width() != bounds_.Width() || r.Height() != bounds_.Height();
    bounds_ = r;
    if (moved) {
        Deliver({.type = EventType::Moved, .x = r.left, .y = r.top});
    }
    if (resized) {
        Deliver({.type = EventType::Resized, .width = r.Width(), .height = r.Height()});
        InvalidateAll();
    }
}

void X11Window::OnMap() {
    mapped_ = true;
    minimized_ = false;
    iconify_asked_ = false;
    // Grabbing a window that is not viewable fails, so a pop-up that wants the pointer grabs it
    // only once it is mapped.
    if (Options().grab_pointer && !popup_grab_) {
        GrabForPopup();
    }
    // This completes a focus request that Activate made while the window was not yet viewable.
    if (pending_focus_) {
        pending_focus_ = false;
        XSetInputFocus(sys_.Dpy(), window_, RevertToParent, CurrentTime);
    }
    Deliver({.type = EventType::Mapped});
}

void X11Window::OnUnmap() {
    // A window that is no longer mapped cannot keep the pop-up grab, so it is released.
    if (popup_grab_) {
        XUngrabPointer(sys_.Dpy(), CurrentTime);
        popup_grab_ = false;
    }
    // Hide clears mapped_ before its UnmapNotify arrives, so only an unmap of a still-mapped
    // window, after XIconifyWindow, counts as minimised.
    if (iconify_asked_ && mapped_) {
        minimized_ = true; // the window manager took it away as asked
    }
    Deliver({.type = EventType::Unmapped});
}

void X11Window::OnProperty(const XPropertyEvent& e) {
    if (e.atom != sys_.A("WM_STATE") || e.state != PropertyNewValue) {
        return;
    }
    // ICCCM: the window manager's word on the window's state.
    constexpr long kNormalState = 1;
    constexpr long kIconicState = 3;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Up to two items of type WM_STATE are read, and only the first one, the state, is used.
    if (XGetWindowProperty(sys_.Dpy(), window_, e.atom, 0, 2, False, e.atom, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && format == 32 && count >= 1) {
        const long state = reinterpret_cast<const long*>(data)[0];
        if (state == kIconicState) {
            minimized_ = true;
        } else if (state == kNormalState) {
            // A return to normal state also ends a pending iconify request.
            minimized_ = false;
            iconify_asked_ = false;
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
}

void X11Window::OnClientMessage(const XClientMessageEvent& e) {
    if (e.message_type == sys_.A("WM_PROTOCOLS") &&
        static_cast<Atom>(e.data.l[0]) == sys_.A("WM_DELETE_WINDOW")) {
        Deliver({.type = EventType::CloseRequest});
    } else if (e.format == 32 && e.message_type == sys_.A(kShowRequestAtom)) {
        Deliver({.type = EventType::ShowRequest});
    } else if (e.format == 32 && e.message_type == sys_.A(kWindowMessageAtom)) {
        // Each value travels as 32 bits.
        Event m{.type = EventType::ForeignMessage};
        // The message id and wparam are narrowed to unsigned 32 bits, and lparam to a signed
        // 32-bit value.
        m.message = static_cast<std::uint32_t>(e.data.l[0]);
        m.wparam = static_cast<std::uint32_t>(e.data.l[1]);
        m.lparam = static_cast<std::int32_t>(e.data.l[2]);
        Deliver(m);
    }
}

void X11Window::OnFocusIn(const XFocusChangeEvent& e) {
    if (!IsOwnFocusChange(e)) {
        return;
    }
    if (xic_ != nullptr) {
        XSetICFocus(xic_);
    }
    // GotFocus is delivered only on a real change, so repeated FocusIn events produce one event.
    if (!focused_) {
        focused_ = true;
        Deliver({.type = EventType::GotFocus});
    }
}

void X11Window::OnFocusOut(const XFocusChangeEvent& e) {
    // Focus that leaves because of a keyboard grab is not counted as lost.
    if (!IsOwnFocusChange(e) || e.mode == NotifyGrab) {
        return;
    }
    if (xic_ != nullptr) {
        XUnsetICFocus(xic_);
    }
    if (focused_) {
        focused_ = false;
        Deliver({.type = EventType::LostFocus});
    }
}

void X11Window::OnCrossing(const XCrossingEvent& e) {
    // Crossings caused by grabs and ungrabs, and moves into child windows, produce no enter or
    // leave.
    if (e.mode != NotifyNormal || e.detail == NotifyInferior) {
        return;
    }
    const EventType type = e.type == EnterNotify ? EventType::MouseEnter : EventType::MouseLeave;
    Deliver(Pointer(type, e.x, e.y, e.state, e.time));
}

void X11Window::OnMotion(XMotionEvent motion) {
    Display* dpy = sys_.Dpy();
    // Only the latest of a run of motions matters.
    while (XPending(dpy) > 0) {
        XEvent next;
        XPeekEvent(dpy, &next);
        // Compression stops at the first event of another kind or window, so the order relative to
        // presses and keys is kept.
        if (next.type != MotionNotify || next.xmotion.window != window_) {
            break;
        }
        XNextEvent(dpy, &next);
        motion = next.xmotion;
    }
    if (manual_drag_) {
        // During a manual drag the window follows the pointer's root position minus the anchor,
        // and no MouseMove is delivered.
        XMoveWindow(dpy, window_, motion.x_root - drag_anchor_.x, motion.y_root - drag_anchor_.y);
        return;
    }
    Deliver(Pointer(EventType::MouseMove, motion.x, motion.y, motion.state, motion.time));
}

void X11Window::OnButton(const XButtonEvent& e) {
    const bool press = e.type == ButtonPress;
    if (manual_drag_) {
        // The drag ends on the release of button 1. All other button events during the drag are
        // swallowed.
        if (!press && e.button == Button1) {
            manual_drag_ = false;
            XUngrabPointer(sys_.Dpy(), CurrentTime);
        }
        return;
    }
    const bool outside = e.x < 0 || e.y < 0 || e.x >= bounds_.Width() || e.y >= bounds_.Height();
    // A press outside is reported as OutsidePress only while the pop-up grab is active and the
    // window has not captured the mouse. With a capture, presses go through as ordinary buttons.
    if (press && popup_grab_ && !captured_ && outside) {
        Deliver(Pointer(EventType::OutsidePress, e.x, e.y, e.state, e.time));
        return;
    }
    if (e.button == Button4 || e.button == Button5) {
        if (press) {
            Event wheel = Pointer(EventType::Wheel, e.x, e.y, e.state, e.time);
            // Button 4 is one notch up and button 5 one notch down, each 120 units, and their
            // releases are ignored.
            wheel.wheel_delta = e.button == Button4 ? 120 : -120;
            Deliver(wheel);
        }
        return;
    }
    if (e.button != Button1 && e.button != Button2 && e.button != Button3) {
        return;
    }
    Event b =
        Pointer(press ? EventType::ButtonDown : EventType::ButtonUp, e.x, e.y, e.state, e.time);
    b.button = e.button == Button1   ? MouseButton::Left
               : e.button == Button2 ? MouseButton::Middle
                                     : MouseButton::Right;
    // The state holds the buttons before this event; keep it current.
    const unsigned bit = e.button == Button1   ? kModLeft
                         : e.button == Button2 ? kModMiddle
                                               : kModRight;
    // Pressing the left button with no button bits in state yields modifiers with kModLeft set,
    // and its release yields them with kModLeft cleared.
    b.modifiers = press ? (b.modifiers | bit) : (b.modifiers & ~bit);
    Deliver(b);
}

void X11Window::OnKey(XKeyEvent& key) {
    const bool press = key.type == KeyPress;
    // Index 0 is the unshifted keysym, so vk does not depend on Shift or other modifiers.
    const unsigned vk = KeysymToVk(XLookupKeysym(&key, 0));
    // The previous state is read before it is updated. Because auto-repeat is detectable, a repeat
    // arrives as a press while the key is already down, which sets was_down.
    const bool was = sys_.IsKeyDown(vk);
    if (vk != 0) {
        sys_.NoteKeyState(vk, press);
    }
    Event e;
    e.type = press ? EventType::KeyDown : EventType::KeyUp;
    e.vk = vk;
    e.scan = key.keycode;
    e.was_down = press && was;
    e.modifiers = Modifiers(key.state);
    e.time_ms = static_cast<std::uint64_t>(key.time) + 1;
    const std::string text = press ? TypedText(key) : std::string();
    // Presses of keys with no vk produce no KeyDown, though their text can still become a Char.
    // Every release is delivered.
    if (vk != 0 || !press) {
        Deliver(e);
    }
    // Only the first byte is tested: control characters below 0x20 and DEL produce no Char event.
    if (!text.empty() && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7F) {
        Event c;
        c.type = EventType::Char;
        c.text = text;
        c.modifiers = e.modifiers;
        c.time_ms = e.time_ms;
        Deliver(c);
    }
}

std::string X11Window::TypedText(XKeyEvent& key) {
    char buf[64];
    KeySym sym = 0;
    int n = 0;
    if (xic_ != nullptr) {
        Status status = 0;
        // One byte is kept free, so n never exceeds 63.
        n = Xutf8LookupString(xic_, &key, buf, sizeof buf - 1, &sym, &status);
        // XBufferOverflow, XLookupKeySym and XLookupNone all yield no text.
        if (status != XLookupChars && status != XLookupBoth) {
            n = 0;
        }
    } else {
        n = XLookupString(&key, buf, sizeof buf - 1, &sym, nullptr);
        // Without an input context the text comes in the locale's encoding
        // (UTF-8 here), or as Latin-1 where Xlib does not convert it.
        const std::string_view raw(buf, static_cast<std::size_t>(std::max(0, n)));
        if (!IsValidUtf8(raw)) {
            std::string utf8;
            for (const char c : raw) {
                // Each byte is taken as a Latin-1 code point, so 0xE9 becomes the two bytes C3 A9.
                AppendUtf8(utf8, static_cast<unsigned char>(c));
            }
            // The converted text is cut to the buffer, which keeps at most 63 bytes.
            std::memcpy(buf, utf8.data(), std::min<std::size_t>(utf8.size(), sizeof buf - 1));
            n = static_cast<int>(std::min<std::size_t>(utf8.size(), sizeof buf - 1));
        }
    }
    return std::string(buf, static_cast<std::size_t>(std::max(0, n)));
}

} // namespace kovrin::platform::x11
