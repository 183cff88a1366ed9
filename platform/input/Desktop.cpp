#include "platform/input/KeyboardGrab.h"

#include <cstdlib>

namespace kovrin::platform {

// True only when WAYLAND_DISPLAY is set and not empty; an empty value counts as unset.
bool OnWaylandDesktop() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display != nullptr && *display != '\0';
}

} // namespace kovrin::platform
