#pragma once
// The effects of key actions on this desktop: programs and files started
// without a shell, addresses handed to xdg-open, texts pasted into the
// focused X window. The profile switch is the caller's.

#include "keys/KeyAction.h"

namespace kovrin::keys {

// launch: platform::Launch; open_url: platform::OpenUrl; paste: starts
// platform::PasteText and returns at once (true when started);
// switch_profile: the caller's function.
KeyActionEffects SystemKeyActionEffects(std::function<bool(int profile)> switch_profile);

} // namespace kovrin::keys
