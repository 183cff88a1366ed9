// The profile list of the key page: load, add, delete, rename and select.

#include "keys/KeyPage.h"

#include "app/Language.h"
#include "app/WaitToken.h"
#include "device/DeviceTask.h"
#include "keys/KeyEdits.h"
#include "keys/ProfileNames.h"
#include "services/PageControls.h"
#include "store/KeyboardDatabase.h"
#include "tessel/controls/keyboard/KeyFuncControl.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/CImageButton.h"

#include <algorithm>

namespace kovrin {

using namespace Tessel;

namespace {

// Message style 4 is used for the delete question, and only an answer of 1 goes on with the
// deletion.
constexpr int kDeleteQuestion = 290;
constexpr int kDeleteCaption = 291;
constexpr int kNotStored = 371;
constexpr int kCaptionKeyboard = 373;
constexpr int kNoProfiles = 375;
constexpr int kQuestion = 4;
constexpr int kNotice = 0;

} // namespace

void KeyPage::LoadProfileList() {
    DListBox* list = c_.profile_list;
    if (list == nullptr) {
        return;
    }
    KeyboardDatabase& database = Context().Database();
    list->DeleteAllItems();
    std::vector<ProfileRow> profiles;
    database.LoadProfiles(profiles);
    // Default profiles are made only when the store holds none, and then the profiles are loaded
    // again.
    if (profiles.empty() && EnsureDefaultProfiles(database)) {
        database.LoadProfiles(profiles);
    }
    for (const ProfileRow& p : profiles) {
        list->AddString(DisplayProfileName(p.name, LanguageId()), p.profile_id, 0);
    }
    if (profiles.empty()) {
        // Nothing to show keys of: the page stays disabled.
        SetProfile(0);
        ShowPageEnabled(false);
        Context().ShowMessage(GetText(kNoProfiles), GetText(kCaptionKeyboard), kNotice);
        return;
    }
    ShowPageEnabled(true);
    int current = database.GetActiveProfile();
    // An active profile of 0, or one missing from the list, falls back to the first row, which is
    // written back as active so the store and the list agree.
    if (current == 0 || list->FindItemData(current) < 0) {
        current = list->GetItemData(0);
        database.SetActiveProfile(current);
    }
    list->SetCurData(current);
    SetProfile(current);
    // Loading the list shows the keys but does not send the key map.
    LoadKeyPage();
}

void KeyPage::AddProfile() {
    DListBox* list = c_.profile_list;
    if (list == nullptr) {
        return;
    }
    // The refusal is decided from the current number of rows.
    if (!Allowed(keys::AddProfileRefusal(list->GetItemCount()))) {
        return;
    }
    std::vector<std::string> shown;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        shown.push_back(list->GetItemText(i));
    }
    // The name is made unique against the names as displayed, not the stored ones.
    const std::string name = UniqueName(GetText(kProfileNameText), shown);
    const int id = Context().Database().AddProfile({.name = name});
    // An id of 0 or less means nothing was stored, and the list is left as it was.
    if (id <= 0) {
        Context().ShowMessage(GetText(kNotStored), GetText(kCaptionKeyboard), kNotice);
        return;
    }
    // The new profile is appended, selected and made current, but it is not stored as the active
    // profile here.
    list->AddString(name, id, 0);
    list->SetCurData(id);
    list->UpdateControl(1);
    SetProfile(id);
    LoadKeyPage();
    SendKeyMap();
}

void KeyPage::DeleteProfile() {
    DListBox* list = c_.profile_list;
    // Deleting needs a count that allows it and a selected row.
    if (list == nullptr || !keys::CanDeleteProfile(list->GetItemCount()) || list->GetCurSel() < 0) {
        return;
    }
    if (Context().ShowMessage(GetText(kDeleteQuestion), GetText(kDeleteCaption), kQuestion) != 1) {
        return;
    }
    const int position = list->GetCurSel();
    // The store is changed first; the list loses the row only if that succeeded.
    if (!Context().Database().DeleteProfile(list->GetItemData(position))) {
        Context().ShowMessage(GetText(kNotStored), GetText(kCaptionKeyboard), kNotice);
        return;
    }
    list->DeleteItem(position);
    // The row above takes the selection; after the first row, the new first.
    list->SetCurSel(std::max(position - 1, 0));
    list->UpdateControl(1);
    // The new selection becomes current; the store's active profile is not changed here.
    SetProfile(list->GetItemData(list->GetCurSel()));
    LoadKeyPage();
    SendKeyMap();
}

void KeyPage::StartRename() {
    page::StartRename(c_.profile_list);
}

// `row` is the edited row: the selection may have moved on already.
void KeyPage::FinishRename(int row) {
    DListBox* list = c_.profile_list;
    if (list == nullptr || row < 0 || row >= list->GetItemCount()) {
        return;
    }
    KeyboardDatabase& database = Context().Database();
    const int id = list->GetItemData(row);
    const std::string text = list->GetItemText(row);
    // Puts the stored name back in the row; if that read fails, the edited text stays shown.
    const auto put_back = [&] {
        std::string stored;
        if (database.GetProfileName(id, stored)) {
            list->ModifyItemString(row, DisplayProfileName(stored, LanguageId()));
            list->UpdateControl(1);
        }
    };
    // The raw edited text is checked, and a refused name is replaced by the stored one.
    if (!Allowed(keys::ProfileNameRefusal(text))) {
        put_back();
        return;
    }
    if (!database.RenameProfile(id, text)) {
        Context().ShowMessage(GetText(kNotStored), GetText(kCaptionKeyboard), kNotice);
        put_back();
    }
}

void KeyPage::SelectProfile() {
    DListBox* list = c_.profile_list;
    if (list == nullptr) {
        return;
    }
    const int row = list->GetCurSel();
    if (c_.key_view != nullptr) {
        // With no row selected, the key view is disabled and nothing else changes.
        c_.key_view->SetEnabled(row >= 0 ? 1 : 0);
    }
    if (row < 0) {
        return;
    }
    const int id = list->GetItemData(row);
    SetProfile(id);
    // Unlike adding, deleting or a profile-switch key, a click in the list also stores the profile
    // as active.
    Context().Database().SetActiveProfile(id);
    LoadKeyPage();
    SendKeyMap();
}

void KeyPage::ShowPageEnabled(bool enabled) {
    const int on = enabled ? 1 : 0;
    for (CImageButton* b : c_.profile_buttons) {
        if (b != nullptr) {
            b->SetEnabled(on);
        }
    }
    if (c_.key_view != nullptr) {
        c_.key_view->SetEnabled(on);
    }
    if (c_.key_picker != nullptr) {
        c_.key_picker->SetEnabled(on);
    }
}

void KeyPage::SendKeyMap() {
    const auto token = WaitToken::Create();
    // The whole key map of the profile is synced, not a single key.
    Context().QueueTask(TASK_SYNC_KEYS, token);
    WaitFor(token);
}

void KeyPage::SetProfile(int profile) {
    profile_ = profile;
    // The page and the context both hold the current profile, so keep them in step by changing it
    // only here.
    Context().SetKeyProfile(profile);
}

// The item texts in the current language, selection and profile kept.
void KeyPage::TranslateProfileNames() {
    DListBox* list = c_.profile_list;
    if (list == nullptr) {
        return;
    }
    KeyboardDatabase& database = Context().Database();
    // Only texts are replaced; item data and the selection stay, so the current profile is
    // unaffected.
    for (int i = 0; i < list->GetItemCount(); ++i) {
        std::string stored;
        if (database.GetProfileName(list->GetItemData(i), stored)) {
            list->ModifyItemString(i, DisplayProfileName(stored, LanguageId()));
        }
    }
    list->UpdateControl(1);
}

} // namespace kovrin
