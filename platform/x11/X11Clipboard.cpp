// The CLIPBOARD selection: served from an unmapped window of this connection
// while we own it, and fetched from its owner with a bounded wait otherwise.

#include "platform/x11/X11Internal.h"
#include "platform/x11/X11Selection.h"

#include "base/Utf.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>
#include <climits>

namespace kovrin::platform::x11 {
namespace {

constexpr int kWaitMs = 1000;

std::string Latin1ToUtf8(const unsigned char* data, unsigned long n) {
    std::string out;
    for (unsigned long i = 0; i < n; ++i) {
        AppendUtf8(out, data[i]);
    }
    return out;
}

} // namespace

Window X11WindowSystem::ClipboardWindow() {
    if (clip_window_ == 0) {
        XSetWindowAttributes attrs{};
        attrs.event_mask = PropertyChangeMask;
        clip_window_ = XCreateWindow(dpy_, root_, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                     CopyFromParent, CWEventMask, &attrs);
    }
    return clip_window_;
}

bool X11WindowSystem::IsClipboardEvent(const XEvent& ev) const {
    return clip_window_ != 0 && ev.xany.window == clip_window_ &&
           (ev.type == SelectionRequest || ev.type == SelectionClear);
}

void X11WindowSystem::SetClipboardText(const std::string& text) {
    clip_text_ = text;
    const Window w = ClipboardWindow();
    XSetSelectionOwner(dpy_, A("CLIPBOARD"), w, CurrentTime);
    clip_owned_ = XGetSelectionOwner(dpy_, A("CLIPBOARD")) == w;
    XFlush(dpy_);
}

void X11WindowSystem::HandleClipboardEvent(XEvent& ev) {
    if (ev.type == SelectionClear) {
        if (ev.xselectionclear.selection == A("CLIPBOARD")) {
            clip_owned_ = false;
        }
        return;
    }
    AnswerTextRequest(dpy_, ev.xselectionrequest, clip_text_,
                      ev.xselectionrequest.selection == A("CLIPBOARD") && clip_owned_);
}

bool X11WindowSystem::ConvertClipboard(Atom target, std::string& out) {
    const Window w = ClipboardWindow();
    const Atom property = A("KOVRIN_CLIPBOARD");
    XDeleteProperty(dpy_, w, property);
    XConvertSelection(dpy_, A("CLIPBOARD"), target, property, w, CurrentTime);
    XFlush(dpy_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    XEvent ev;
    while (XCheckTypedWindowEvent(dpy_, w, SelectionNotify, &ev) == False) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            return false;
        }
        pollfd pfd{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&pfd, 1, static_cast<int>(std::min<long long>(left, 20)));
    }
    if (ev.xselection.property == None) {
        return false;
    }
    Atom type = 0;
    int format = 0;
    unsigned long n = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(dpy_, w, property, 0, LONG_MAX / 4, True, AnyPropertyType,
                                         &type, &format, &n, &after, &data) == Success;
    bool ok = false;
    // Transfers in pieces (INCR) are not taken: clipboard text here is short.
    if (read && data != nullptr && format == 8 && type != A("INCR")) {
        out = type == XA_STRING ? Latin1ToUtf8(data, n)
                                : std::string(reinterpret_cast<const char*>(data), n);
        ok = true;
    }
    if (data != nullptr) {
        XFree(data);
    }
    return ok;
}

std::string X11WindowSystem::GetClipboardText() {
    const Window owner = XGetSelectionOwner(dpy_, A("CLIPBOARD"));
    if (owner == None) {
        return {};
    }
    if (owner == clip_window_ && clip_owned_) {
        return clip_text_;
    }
    std::string text;
    if (ConvertClipboard(A("UTF8_STRING"), text) || ConvertClipboard(XA_STRING, text)) {
        return text;
    }
    return {};
}

} // namespace kovrin::platform::x11
