#include "keys/KeyActionSystem.h"

#include "platform/process/Process.h"
#include "platform/process/Spawn.h"
#include "platform/x11/TextPaste.h"

namespace kovrin::keys {

KeyActionEffects SystemKeyActionEffects(std::function<bool(int profile)> switch_profile) {
    KeyActionEffects effects;
    effects.launch = platform::Launch;
    effects.open_url = platform::OpenUrl;
    // The paste takes up to a second on a thread of its own; the caller's
    // thread does not wait for it.
    effects.paste = [](const std::string& text) {
        platform::PasteText(text);
        return true;
    };
    effects.switch_profile = std::move(switch_profile);
    return effects;
}

} // namespace kovrin::keys
