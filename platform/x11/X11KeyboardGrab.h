#pragma once
// The X11 keyboard grab with its handling of auto-repeat chosen: the server
// is asked for detectable auto-repeat (what CreateX11KeyboardGrab does), or,
// as on a server that lacks it, the grab itself drops the release the server
// sends before each repeated press.

#include "platform/input/KeyboardGrab.h"

#include <memory>

namespace kovrin::platform {

enum class RepeatReleases {
    kDroppedByServer,
    kDroppedByGrab,
};

std::unique_ptr<KeyboardGrab> CreateX11KeyboardGrab(EventLoop& loop, RepeatReleases repeat);

} // namespace kovrin::platform
