// The macro list of the macro page: load, select, add, copy, delete and
// rename.

#include "macros/MacroPage.h"

#include "app/Language.h"
#include "keys/ProfileNames.h"
#include "macros/MacroEdits.h"
#include "services/PageControls.h"
#include "store/KeyboardDatabase.h"
#include "tessel/controls/lists/CRecordList.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/menus/MenuWnd.h"

#include <algorithm>

namespace kovrin {

using namespace Tessel;

namespace {

// Keeps the macro list box in step with the stored macros: each row shows a macro's name in the
// current language and carries its id as item data, which is how every action here finds its
// macro. Loading or selecting a row hands that id to LoadMacro and enables the page. Adding,
// copying, renaming and deleting write to the database first and change the list only when that
// succeeds, showing a notice otherwise. Recording is stopped before the list is rebuilt, and
// copy_macro_ is reset on a reload and when its macro is deleted.
constexpr int kPasteText = 32;
constexpr int kNotStored = 371;
constexpr int kCaptionKeyboard = 373;
constexpr int kNotice = 0;

} // namespace

// Returns the item data of the selected row, or 0 when there is no list or no selection; callers
// treat any id of 0 or less as no macro.
int MacroPage::SelectedMacro() const {
    DListBox* list = c_.macro_list;
    if (list == nullptr || list->GetCurSel() < 0) {
        return 0;
    }
    return list->GetItemData(list->GetCurSel());
}

// Empty when the database has no such macro, which callers use to keep the text a row already has.
std::string MacroPage::ShownName(int macro_id) {
    MacroRow row;
    if (!Context().Database().GetMacro(macro_id, row)) {
        return {};
    }
    return DisplayMacroName(row.name, LanguageId());
}

void MacroPage::LoadMacroList() {
    // Must come before the list is cleared: stopping saves the recorded steps against
    // SelectedMacro(), which reads this list's selection.
    StopRecording();
    copy_macro_ = 0;
    DListBox* list = c_.macro_list;
    if (list == nullptr) {
        return;
    }
    list->DeleteAllItems();
    shown_macro_ = 0;
    if (c_.record_list != nullptr) {
        c_.record_list->DeleteAllItems();
    }
    SetPageEnabled(false);
    std::vector<MacroRow> macros;
    Context().Database().LoadMacros(macros);
    for (const MacroRow& m : macros) {
        list->AddString(DisplayMacroName(m.name, LanguageId()), m.macro_id, 0);
    }
    // The first macro is selected and loaded; with no macros the page shows the default settings
    // and stays disabled.
    if (!macros.empty()) {
        list->SetCurSel(0);
        LoadMacro(macros.front().macro_id);
        SetPageEnabled(true);
    } else {
        ResetSettings();
    }
    list->UpdateControl(1);
}

void MacroPage::SelectMacro() {
    const int id = SelectedMacro();
    // No valid row: the page is disabled and the step list emptied, so no steps of an earlier
    // macro stay visible.
    if (id <= 0) {
        shown_macro_ = 0;
        SetPageEnabled(false);
        if (c_.record_list != nullptr) {
            c_.record_list->DeleteAllItems();
            c_.record_list->UpdateControl(1);
        }
        return;
    }
    SetPageEnabled(true);
    LoadMacro(id);
}

void MacroPage::OpenMacroMenu() {
    MWindow* owner = Context().Owner();
    // The menu offers only paste, so it opens only while a macro is marked for copying.
    if (copy_macro_ <= 0 || owner == nullptr) {
        return;
    }
    auto* menu = new MenuWnd(nullptr);
    const CPoint at = owner->ClientToScreen(owner->GetCursorPosClient());
    // The chosen command comes back to the owner as WM_MACRO_MENU_COMMAND.
    if (!menu->Create(owner, at, WM_MACRO_MENU_COMMAND, "", 30, 200, BACK_MODE_FRAME)) {
        return;
    }
    menu->AddMenu(GetText(kPasteText), static_cast<UINT>(kMacroCommandPaste));
    menu->ShowModal();
}

void MacroPage::StartRename() {
    page::StartRename(c_.macro_list);
}

// `row` is the edited row: the selection may have moved on already.
void MacroPage::FinishRename(int row) {
    DListBox* list = c_.macro_list;
    if (list == nullptr || row < 0 || row >= list->GetItemCount()) {
        return;
    }
    // Id and text come from the edited row, not from the current selection.
    const int id = list->GetItemData(row);
    const std::string text = list->GetItemText(row);
    // Restores the row to the stored name after a refused or failed rename; nothing changes when
    // the macro is no longer stored.
    const auto put_back = [&] {
        const std::string shown = ShownName(id);
        if (!shown.empty()) {
            list->ModifyItemString(row, shown);
            list->UpdateControl(1);
        }
    };
    if (const auto refusal = macros::MacroNameRefusal(text)) {
        Context().ShowMessage(GetText(refusal->message), GetText(refusal->caption), kNotice);
        put_back();
        return;
    }
    // The text is stored as typed, not passed through DisplayMacroName.
    if (!Context().Database().RenameMacro(id, text)) {
        Context().ShowMessage(GetText(kNotStored), GetText(kCaptionKeyboard), kNotice);
        put_back();
    }
}

void MacroPage::AddNewMacro() {
    DListBox* list = c_.macro_list;
    if (list == nullptr) {
        return;
    }
    // Uniqueness is checked against the names as the list shows them.
    std::vector<std::string> shown;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        shown.push_back(list->GetItemText(i));
    }
    const std::string name = UniqueName(GetText(kMacroNameText), shown);
    const int id = Context().Database().AddMacro(name);
    if (id <= 0) {
        Context().ShowMessage(GetText(kNotStored), GetText(kCaptionKeyboard), kNotice);
        return;
    }
    list->AddString(name, id, 0);
    // Selects the new row by its id, then shows its default settings.
    list->SetCurData(id);
    list->UpdateControl(1);
    LoadMacro(id);
    SetPageEnabled(true);
}

// The copies of a macro named N are N - 1, N - 2 and so on, with its
// settings and its steps in the same order.
void MacroPage::CopyMacro(int macro_id) {
    DListBox* list = c_.macro_list;
    KeyboardDatabase& database = Context().Database();
    MacroRow macro;
    if (list == nullptr || macro_id <= 0 || !database.GetMacro(macro_id, macro)) {
        return;
    }
    std::vector<std::string> shown;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        shown.push_back(list->GetItemText(i));
    }
    std::vector<MacroRecordRow> records;
    database.LoadMacroRecords(macro_id, records);
    MacroRow copy = macro;
    // The base is the displayed name, and the copy is stored under that displayed form.
    copy.name = UniqueName(DisplayMacroName(macro.name, LanguageId()) + " -", shown);
    int id = 0;
    {
        // Insert and step copy share one transaction; a failure in any of the three calls sets id
        // back to 0, and the block ends the transaction before any message box opens.
        KeyboardDatabase::Transaction transaction(database);
        id = database.InsertMacro(copy);
        if (id <= 0 || !database.ReplaceMacroRecords(id, records) || !transaction.Commit()) {
            id = 0;
        }
    }
    if (id <= 0) {
        Context().ShowMessage(GetText(kNotStored), GetText(kCaptionKeyboard), kNotice);
        return;
    }
    // The copy is appended without moving the selection, so the shown macro stays the original.
    list->AddString(copy.name, id, 0);
    list->UpdateControl(1);
}

void MacroPage::DeleteMacroFromList() {
    DListBox* list = c_.macro_list;
    // Both are needed: the row to remove the item, the id to delete the stored macro.
    const int position = list != nullptr ? list->GetCurSel() : -1;
    const int id = SelectedMacro();
    if (position < 0 || id <= 0) {
        return;
    }
    if (!Context().Database().DeleteMacro(id)) {
        Context().ShowMessage(GetText(kNotStored), GetText(kCaptionKeyboard), kNotice);
        return;
    }
    if (copy_macro_ == id) {
        copy_macro_ = 0;
    }
    list->DeleteItem(position);
    // The row above takes the selection, e.g. deleting row 3 selects row 2; deleting row 0 sets
    // -1, so nothing is selected and nothing is loaded below.
    list->SetCurSel(position - 1);
    list->UpdateControl(1);
    if (c_.record_list != nullptr) {
        c_.record_list->DeleteAllItems();
        c_.record_list->UpdateControl(1);
    }
    // Key assignments are reloaded and a key-map sync is queued after every delete, whether or not
    // a key played the macro.
    Context().ReloadKeyAssignments();
    SendKeyMap();
    if (list->GetCurSel() >= 0) {
        LoadMacro(SelectedMacro());
    }
    SetPageEnabled(list->GetItemCount() > 0);
}

// The item texts in the current language, selection kept.
void MacroPage::TranslateMacroNames() {
    DListBox* list = c_.macro_list;
    if (list == nullptr) {
        return;
    }
    // Rows whose macro is not found keep their current text.
    for (int i = 0; i < list->GetItemCount(); ++i) {
        const std::string shown = ShownName(list->GetItemData(i));
        if (!shown.empty()) {
            list->ModifyItemString(i, shown);
        }
    }
    list->UpdateControl(1);
}

} // namespace kovrin
