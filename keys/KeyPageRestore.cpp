// The data side of the settings page's two restore commands.

#include "keys/KeyPage.h"

#include "app/Language.h"
#include "app/WaitToken.h"
#include "device/DeviceTask.h"
#include "store/KeyboardDatabase.h"

namespace kovrin {

bool KeyPage::RestoreProfileKeys() {
    constexpr int kNotStored = 371;
    constexpr int kCaptionKeyboard = 373;
    // Deletes every stored key of the current profile on all layers; the view and keyboard are
    // refreshed only on success.
    if (!Context().Database().DeleteProfileKeys(profile_)) {
        Context().ShowMessage(GetText(kNotStored), GetText(kCaptionKeyboard), 0);
        return false;
    }
    LoadKeyPage();
    SendKeyMap();
    return true;
}

bool KeyPage::RestoreDatabase(const std::string& data_folder, const std::string& model) {
    if (!Context().Database().RestoreDatabase(data_folder, model)) {
        // On failure nothing is queued and no message is shown.
        return false;
    }
    const auto token = WaitToken::Create();
    // The restore task is waited on like the page's syncs, so a report that arrives meanwhile
    // shows after the dialog closes.
    Context().QueueTask(TASK_RESTORE, token);
    WaitFor(token);
    return true;
}

} // namespace kovrin
