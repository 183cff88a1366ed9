#include "platform/x11/X11Selection.h"

#include "base/Utf.h"

#include <X11/Xatom.h>

#include <iterator>

namespace kovrin::platform {

std::string Utf8ToLatin1(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = NextCodePoint(text, pos);
        out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    }
    return out;
}

bool AnswerTextRequest(Display* dpy, const XSelectionRequestEvent& r, const std::string& text,
                       bool serve) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = dpy;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = None;
    // Obsolete clients name no property: the target serves as one.
    const Atom property = r.property != None ? r.property : r.target;
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    const Atom plain = XInternAtom(dpy, "text/plain;charset=utf-8", False);
    const Atom text_atom = XInternAtom(dpy, "TEXT", False);
    const Atom targets_atom = XInternAtom(dpy, "TARGETS", False);
    bool written = false;
    if (serve) {
        if (r.target == targets_atom) {
            const Atom targets[] = {targets_atom, utf8, plain, text_atom, XA_STRING};
            XChangeProperty(dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(targets),
                            static_cast<int>(std::size(targets)));
            reply.xselection.property = property;
        } else if (r.target == utf8 || r.target == plain || r.target == text_atom ||
                   r.target == XA_STRING) {
            const std::string bytes = r.target == XA_STRING ? Utf8ToLatin1(text) : text;
            XChangeProperty(dpy, r.requestor, property,
                            r.target == plain       ? plain
                            : r.target == XA_STRING ? XA_STRING
                                                    : utf8,
                            8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
            reply.xselection.property = property;
            written = true;
        }
    }
    XSendEvent(dpy, r.requestor, False, NoEventMask, &reply);
    XFlush(dpy);
    return written;
}

} // namespace kovrin::platform
