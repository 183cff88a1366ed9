// The pages inside the main window: building them into their containers,
// routing to them, what they may ask of the window, and the worker's page
// reloads handed on to them.

#include "app/WaitToken.h"
#include "device/LightCommands.h"
#include "keys/KeyPage.h"
#include "lighting/LightPage.h"
#include "macros/MacroPage.h"
#include "mainwindow/KeyboardDlg.h"
#include "services/CUIMessageBox.h"
#include "settings/SettingsPage.h"
#include "tessel/controls/input/MTabCtrl.h"

namespace kovrin {

using namespace Tessel;

void KeyboardDlg::InitPages() {
    // Containers by tab index: the macro tab shows container 53, the
    // lighting tab container 52.
    const struct {
        Page* page;
        std::size_t container;
    } pages_in_tabs[] = {
        {keys_.get(), 1}, {macros_.get(), 3}, {lighting_.get(), 2}, {settings_.get(), 4}};
    for (const auto& p : pages_in_tabs) {
        p.page->Build(pages[p.container]);
        router_.AddPage(*p.page);
    }
    const struct {
        UINT message;
        Page* page;
    } messages[] = {{WM_KEY_ACTION, keys_.get()},           {WM_KEY_MENU_COMMAND, keys_.get()},
                    {WM_PROFILE_MENU_COMMAND, keys_.get()}, {WM_MACRO_MENU_COMMAND, macros_.get()},
                    {WM_KEYHOOK_EVENT, macros_.get()},      {WM_INPUT, macros_.get()}};
    for (const auto& m : messages) {
        router_.AddMessage(m.message, *m.page);
    }
    if (options_.keyboard_grab) {
        macros_->SetKeyboardGrab(options_.keyboard_grab(), options_.key_layout);
    }
}

// ---- PageContext ----

void KeyboardDlg::QueueTask(int code, std::shared_ptr<WaitToken> wait) {
    if (worker_) {
        worker_->Queue(code, std::move(wait));
    } else if (wait) {
        wait->Finish();
    }
}

void KeyboardDlg::QueueKeySync(int key_code, std::shared_ptr<WaitToken> wait) {
    if (worker_) {
        worker_->QueueKeySync(key_code, std::move(wait));
    } else if (wait) {
        wait->Finish();
    }
}

bool KeyboardDlg::TaskWaiting(int code) const {
    return worker_ && worker_->Tasks().Waiting(code);
}

void KeyboardDlg::RequestLightMode() {
    if (worker_) {
        worker_->RequestLightMode();
    }
}

void KeyboardDlg::SetLightSelection(const LightSelection& selection) {
    std::lock_guard lock(device_mutex_);
    selection_.light = selection;
}

// Only to the keyboard the loaded layout is for; the transport takes the
// report between two of the worker's.
void KeyboardDlg::SendLightPreset(const LightSelection& selection) {
    const std::shared_ptr<const KeyboardLayout> layout = layout_.Get();
    if (!shown_.device_present || !shown_.model_matched || !layout) {
        return;
    }
    kovrin::SendLightPreset(CommandContext{devices_, database_, layout}, selection,
                            layout->device_type);
}

void KeyboardDlg::LanguageChanged() {
    ReloadTexts();
}

void KeyboardDlg::ShowWait(const std::shared_ptr<WaitToken>& token) {
    wait_slot_.Show(this, token);
}

int KeyboardDlg::ShowMessage(const std::string& message, const std::string& caption, int type) {
    // A box waits for the user's keys: a recording gives the keyboard back.
    macros_->StopRecording();
    return CUIMessageBox::Show(message, this, caption, type);
}

void KeyboardDlg::SetKeyProfile(int profile) {
    {
        std::lock_guard lock(device_mutex_);
        selection_.keys.profile = profile;
        selection_.keys.fn_layer = 0;
    }
    // The lighting page follows the profile list.
    if (profile != 0 && lighting_ && lighting_->Profile() != profile) {
        lighting_->LoadLightPage(profile);
    }
}

void KeyboardDlg::ReloadKeyAssignments() {
    keys_->LoadKeyPage();
}

void KeyboardDlg::SetTabsEnabled(bool enabled) {
    if (tabs != nullptr) {
        tabs->SetEnabled(enabled ? 1 : 0);
        tabs->UpdateControl(1);
    }
}

// ---- Worker reloads: run by the pages on the UI thread ----

// The worker waits: the macros it uploads next are the ones the page shows.
void KeyboardDlg::ReloadMacroPage() {
    RunOnUiAndWait([this] { macros_->ReloadMacroPage(); });
}

// The key map the worker sends next is the one these load, so it waits.
void KeyboardDlg::ReloadProfileList() {
    RunOnUiAndWait([this] { keys_->ReloadProfileList(); });
}

void KeyboardDlg::ReloadKeyPage() {
    RunOnUiAndWait([this] { keys_->ReloadKeyPage(); });
}

void KeyboardDlg::ReloadLightingPage(LightingReload how) {
    PostUi([this, how] { lighting_->ReloadLightingPage(how); });
}

void KeyboardDlg::ReloadMusicLayers() {
    PostUi([this] { lighting_->ReloadMusicLayers(); });
}

void KeyboardDlg::StartVisualizer() {
    lighting_->StartVisualizer();
}

std::optional<std::vector<KeyColour>> KeyboardDlg::LiveKeyColours() {
    return lighting_->LiveKeyColours();
}

void KeyboardDlg::KeysSynced(const KeySyncReport& report) {
    PostUi([this, report] { keys_->KeysSynced(report); });
}

void KeyboardDlg::TaskEnded(const TaskResult& result) {
    if (!result.Ok()) {
        PostUi([this, result] { router_.TaskFailed(result); });
    }
}

} // namespace kovrin
