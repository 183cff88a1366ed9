#include "platform/x11/X11Errors.h"

#include <X11/Xlib.h>

#include <mutex>

namespace kovrin::platform {
namespace {

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

void KeepXErrorsFromEndingTheProcess() {
    static std::once_flag once;
    std::call_once(once, [] {
        const XErrorHandler previous = XSetErrorHandler(nullptr);
        const XErrorHandler standard = XSetErrorHandler(nullptr);
        XSetErrorHandler(previous == standard ? IgnoreErrors : previous);
    });
}

} // namespace kovrin::platform
