// The keys of the key page: what the view and the picker show for the
// current profile, and the changes made from the view, the picker and the
// key menu.

#include "keys/KeyPage.h"

#include "app/Language.h"
#include "app/WaitToken.h"
#include "device/DeviceTask.h"
#include "keys/CustomKeyDlg.h"
#include "keys/KeyEdits.h"
#include "keys/KeyFunctions.h"
#include "keys/ProfileNames.h"
#include "store/KeyboardDatabase.h"
#include "tessel/MWindow.h"
#include "tessel/controls/keyboard/KeyFuncControl.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/menus/MenuWnd.h"

#include <algorithm>

namespace kovrin {

using namespace Tessel;

namespace {

using keys::kFixedKey;
// Message and caption text numbers, the same numbers KeyPageProfiles.cpp uses; kNotice is the
// style passed with every message.
constexpr int kNotStored = 371;
constexpr int kNoFreeSlot = 372;
constexpr int kCaptionKeyboard = 373;
constexpr int kNoAnswer = 374;
constexpr int kNotice = 0;

struct MenuEntry {
    int text;
    int command;
};
// Menu order is restore, macro, shortcut, disable; each choice comes back as WM_KEY_MENU_COMMAND
// with its command in lParam.
constexpr MenuEntry kKeyMenu[] = {
    {201, kMenuRestoreKey}, {206, kMenuMacroKey}, {209, kMenuShortcutKey}, {202, kMenuDisableKey}};

} // namespace

void KeyPage::LoadKeyPage() {
    if (c_.key_picker != nullptr) {
        // Clearing the picker first means the picker shows no function even when there is no view
        // to fill.
        c_.key_picker->SetItemCheckByItemData(0, 0, 0);
    }
    KeyboardCtrl* view = c_.key_view;
    if (view == nullptr) {
        return;
    }
    view->ResetAllItemCheck();
    view->ResetTipKey();
    std::vector<KeyAssignment> rows;
    // If the load fails, rows stays empty and the view shows no assigned keys.
    Context().Database().LoadKeyAssignments(profile_, kEditedLayer, rows);
    for (const KeyAssignment& row : rows) {
        ShowAssignment(row);
    }
    view->Redraw();
}

// Callers have already checked key_view. Every stored row gets its mark, but only kinds with a
// non-zero tip title get a tip.
void KeyPage::ShowAssignment(const KeyAssignment& row) {
    KeyboardCtrl* view = c_.key_view;
    const auto key = static_cast<std::uint32_t>(row.key_code);
    view->SetKeyCheck(key, 1);
    if (const int title = TipTitleText(row.macro_type); title != 0) {
        view->SetTipKey(key, GetText(title), TipText(row));
    }
}

// A macro's tip names the macro as it is called now; the stored desc serves
// when the macro is gone.
std::string KeyPage::TipText(const KeyAssignment& row) {
    if (row.macro_type == kTypeMacro) {
        MacroRow macro;
        if (Context().Database().GetMacro(row.macro_value, macro)) {
            return DisplayMacroName(macro.name, LanguageId());
        }
        return DisplayMacroName(row.macro_desc, LanguageId());
    }
    return TipDescription(row);
}

void KeyPage::SelectKey(bool open_menu) {
    if (c_.key_picker != nullptr) {
        c_.key_picker->SetItemCheckByItemData(0, 0, 0);
    }
    if (c_.key_view == nullptr) {
        return;
    }
    // Stored even when it is 0 or less, so later menu commands and picker clicks see that no key
    // is chosen.
    selected_key_ = static_cast<int>(c_.key_view->GetCurrentKeyValue());
    if (selected_key_ <= 0) {
        return;
    }
    // The fixed key is refused before its stored row is read or the menu opens.
    if (selected_key_ == kFixedKey) {
        RefuseFixedKey();
        return;
    }
    KeyAssignment row;
    // Only type 2 rows check a picker item here, while ApplyKeyAssignment also checks items for
    // type 12.
    if (Context().Database().GetKeyAssignment(profile_, kEditedLayer, selected_key_, row) &&
        row.macro_type == kTypeKeyFunction && c_.key_picker != nullptr) {
        c_.key_picker->SetItemCheckByItemData(row.macro_value, row.macro_value2, row.macro_value3);
    }
    if (open_menu) {
        ShowKeyMenu();
    }
}

void KeyPage::RefuseFixedKey() {
    // Drops the selection so the fixed key does not look chosen after the refusal.
    c_.key_view->SetSelectItem(-1);
    c_.key_view->Redraw();
    ShowRefusal(*keys::FixedKeyRefusal(kFixedKey));
}

void KeyPage::ShowKeyMenu() {
    MWindow* owner = Context().Owner();
    if (owner == nullptr) {
        return;
    }
    // The menu opens at the cursor, and OnKeyMenuCommand handles the choice; kMenuRestoreKey
    // shares the value 606 with kMenuRenameProfile, and only the message kind tells them apart.
    auto* menu = new MenuWnd(nullptr);
    const CPoint at = owner->ClientToScreen(owner->GetCursorPosClient());
    if (!menu->Create(owner, at, WM_KEY_MENU_COMMAND, "", 30, 200, BACK_MODE_FRAME)) {
        return;
    }
    for (const MenuEntry& e : kKeyMenu) {
        menu->AddMenu(GetText(e.text), static_cast<UINT>(e.command));
    }
    menu->ShowModal();
}

void KeyPage::OnKeyMenuCommand(int command) {
    // Acts on the key SelectKey stored; no key or the fixed key ignores the command.
    if (selected_key_ <= 0 || selected_key_ == kFixedKey) {
        return;
    }
    switch (command) {
    // Restoring is never limited, but disabling counts against the function-slot limit.
    case kMenuRestoreKey:
        ApplyKeyAssignment(DefaultAssignment());
        break;
    case kMenuDisableKey:
        if (!WithinFunctionLimit()) {
            return;
        }
        ApplyKeyAssignment(DisabledAssignment());
        break;
    case kMenuMacroKey:
    case kMenuShortcutKey:
        // The dialog stores and sends by itself, so this returns before the picker is cleared.
        OpenCustomKeyDialog(command == kMenuMacroKey ? kTypeMacro : kTypeShortcut);
        return;
    default:
        return;
    }
    if (c_.key_picker != nullptr) {
        c_.key_picker->SetItemCheckByItemData(0, 0, 0);
    }
}

void KeyPage::AssignPickerFunction() {
    if (selected_key_ <= 0 || c_.key_picker == nullptr) {
        return; // no key chosen: key 0 would be the keyboard's free-slot marker
    }
    if (selected_key_ == kFixedKey) {
        RefuseFixedKey();
        return;
    }
    // The limit is checked before the picker item is read, so a refused change reads nothing.
    if (!WithinFunctionLimit()) {
        return;
    }
    int unused = 0;
    int code = 0;
    int value2 = 0;
    int value3 = 0;
    std::string label;
    // A failed read or a code of 0 or less means no item was chosen.
    if (!c_.key_picker->GetCurItemData(unused, code, value2, value3, label) || code <= 0) {
        return;
    }
    // PickerAssignment sets the kind from the code: for example, code 520 is stored as type 12 and
    // code 30 as type 2; the picker's extra values are carried over.
    KeyAssignment a = PickerAssignment(code, label);
    a.macro_value2 = value2;
    a.macro_value3 = value3;
    ApplyKeyAssignment(a);
}

// Counts the function-slot assignments of the layer, the selected key
// included; at the limit the change is refused with its message.
bool KeyPage::WithinFunctionLimit() {
    return Allowed(keys::FunctionLimitRefusal(LayerRows()));
}

bool KeyPage::WithinMacroLimit() {
    return Allowed(keys::MacroLimitRefusal(LayerRows()));
}

std::vector<KeyAssignment> KeyPage::LayerRows() {
    std::vector<KeyAssignment> rows;
    Context().Database().LoadKeyAssignments(profile_, kEditedLayer, rows);
    return rows;
}

bool KeyPage::Allowed(const std::optional<keys::EditRefusal>& refusal) {
    if (refusal) {
        ShowRefusal(*refusal);
    }
    return !refusal;
}

void KeyPage::ShowRefusal(const keys::EditRefusal& refusal) {
    Context().ShowMessage(GetText(refusal.message), GetText(refusal.caption), kNotice);
}

void KeyPage::ApplyKeyAssignment(KeyAssignment a) {
    // Profile, layer and key are always set here, so callers may build assignments with them left
    // at 0.
    a.profile = profile_;
    a.fn_layer = kEditedLayer;
    a.key_code = selected_key_;
    // There are three outcomes: kSaveFailed, 0, or any other value.
    const int stored = Context().Database().SaveKeyAssignment(a);
    if (stored == KeyboardDatabase::kSaveFailed) {
        // The view shows what the store holds; the keyboard keeps it too.
        LoadKeyPage();
        Context().ShowMessage(GetText(kNotStored), GetText(kCaptionKeyboard), kNotice);
        return;
    }
    KeyboardCtrl* view = c_.key_view;
    const auto key = static_cast<std::uint32_t>(selected_key_);
    if (stored == 0) {
        // A result of 0 leaves the key unmarked: tip, mark, selection and picker check are
        // cleared.
        view->SetTipKey(key, "", "");
        view->SetKeyCheck(key, 0);
        view->SetSelectItem(-1);
        if (c_.key_picker != nullptr) {
            c_.key_picker->SetItemCheckByItemData(0, 0, 0);
        }
    } else {
        // Any other result shows the assignment just saved, and the picker checks its item for
        // type 2 and type 12.
        ShowAssignment(a);
        if ((a.macro_type == kTypeKeyFunction || a.macro_type == kTypeHighCode) &&
            c_.key_picker != nullptr) {
            c_.key_picker->SetItemCheckByItemData(a.macro_value, a.macro_value2, a.macro_value3);
        }
    }
    view->Redraw();
    // Sent in both cases, so the keyboard also gets a key that was returned to its default.
    SendKey(selected_key_);
}

void KeyPage::OpenCustomKeyDialog(int type) {
    // Macros and shortcuts are both counted against the macro limit before the dialog opens.
    if (!WithinMacroLimit()) {
        return;
    }
    CustomKeyDlg dialog(Context().Database(), selected_key_, profile_, type);
    if (!dialog.CreateOver(Context().Owner())) {
        return;
    }
    // Only a result of 1 counts as saved; the dialog has written the row, so the page is reloaded
    // from the store before sending.
    if (dialog.ShowModal() != 1) {
        return;
    }
    LoadKeyPage();
    SendKey(selected_key_);
}

// A key with a program-side function was pressed: `id` is its
// t_key_otherdata row. Refused actions do nothing.
void KeyPage::RunKeyAction(int id) {
    KeyboardDatabase& database = Context().Database();
    KeyOtherRow row;
    std::optional<KeyOtherRow> found;
    // A missing row is passed on as nullopt, and DecideKeyAction chooses what that means.
    if (database.GetKeyOther(id, row)) {
        found = row;
    }
    // A profile counts as existing when its name can be read from the store.
    const auto exists = [&database](int profile) {
        std::string name;
        return database.GetProfileName(profile, name);
    };
    keys::RunKeyAction(keys::DecideKeyAction(found, exists), action_effects_);
}

// Type 11: the keys of that profile are shown and sent from now on; the
// active mark and the keyboard stay as they are.
bool KeyPage::SwitchToProfile(int profile) {
    // An id that is not in the list is refused with false, and nothing changes.
    if (c_.profile_list == nullptr || c_.profile_list->FindItemData(profile) < 0) {
        return false;
    }
    c_.profile_list->SetCurData(profile);
    c_.profile_list->UpdateControl(1);
    SetProfile(profile);
    LoadKeyPage();
    return true;
}

void KeyPage::SendKey(int key_code) {
    // The same token goes to the queued sync and to the wait dialog that waits on it.
    const auto token = WaitToken::Create();
    Context().QueueKeySync(key_code, token);
    WaitFor(token);
}

void KeyPage::WaitFor(const std::shared_ptr<WaitToken>& token) {
    // While the dialog is open, a report that arrives through KeysSynced is only kept; it is shown
    // here once the dialog has closed.
    waiting_ = true;
    Context().ShowWait(token);
    waiting_ = false;
    ShowSyncReport();
}

void KeyPage::KeysSynced(const KeySyncReport& report) {
    // Only the latest report is kept; with no wait of this page open, it is shown at once.
    sync_report_ = report;
    if (!waiting_) {
        ShowSyncReport();
    }
}

// Once the wait dialog of the sync has closed.
void KeyPage::ShowSyncReport() {
    if (!sync_report_) {
        return;
    }
    // Copied and cleared before anything is shown, so each report is shown once.
    const KeySyncReport report = *sync_report_;
    sync_report_.reset();
    int message = 0;
    // A family B keyboard whose slot table was not read, or a stopped macro upload, gives the
    // no-answer message; that takes precedence over keys not sent, and a clean report shows
    // nothing.
    if ((report.family == DeviceFamily::kB && !report.slot_table_read) ||
        report.macro_upload_stopped) {
        message = kNoAnswer;
    } else if (!report.not_sent.empty()) {
        message = kNoFreeSlot;
    }
    if (message != 0) {
        Context().ShowMessage(GetText(message), GetText(kCaptionKeyboard), kNotice);
    }
}

} // namespace kovrin
