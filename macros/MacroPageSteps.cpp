// The selected macro on the macro page: its play settings, its steps and
// the insert panel.

#include "macros/MacroPage.h"

#include "app/Language.h"
#include "app/WaitToken.h"
#include "device/DeviceTask.h"
#include "macros/MacroEdits.h"
#include "store/KeyboardDatabase.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/input/MEdit.h"
#include "tessel/controls/input/MTabLayout.h"
#include "tessel/controls/lists/CRecordList.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/CRadioButton.h"
#include "tessel/controls/standard/MButton.h"

#include <algorithm>

namespace kovrin {

using namespace Tessel;

namespace {

// Shows and edits the macro the list selects: LoadMacro fills the play settings and the step list
// from the database, and every edit is stored at once. Play settings go through SavePlaySettings
// and steps through SaveRecords; both read the target macro from the list selection, clamp values
// before writing, and skip the write when nothing changed or reload when it fails. After a stored
// change SendIfPlayed queues a key-map sync, but only when a keyboard is present and a key of the
// active profile plays that macro. SetPageEnabled and ShowInsertKind decide which controls answer.
constexpr int kNotStored = 371;
constexpr int kCaptionKeyboard = 373;
constexpr int kCaptionRecording = 370;
constexpr int kStepsNotSaved = 382;
constexpr int kNotice = 0;

// These helpers skip null control pointers, so the page works with any of the controls absent.
void Enable(MControl* c, bool on) {
    if (c != nullptr) {
        c->SetEnabled(on ? 1 : 0);
    }
}

void Show(MControl* c, bool on) {
    if (c != nullptr) {
        c->SetVisible(on ? 1 : 0);
    }
}

void ShowNumber(MEdit* edit, int value) {
    if (edit != nullptr) {
        edit->SetEditText(std::to_string(value));
    }
}

} // namespace

// Defaults: first insert kind and first delay radio, minimum play times and default delay, with
// the delay field locked as for a non-fixed type.
void MacroPage::ResetSettings() {
    if (c_.record_list != nullptr) {
        c_.record_list->DeleteAllItems();
    }
    if (c_.insert_kinds[0] != nullptr) {
        c_.insert_kinds[0]->SetCheck(1);
    }
    ShowInsertKind(0);
    if (c_.insert_key != nullptr) {
        c_.insert_key->SetEditText("");
    }
    ShowNumber(c_.play_times, macros::kMinPlayTimes);
    ShowNumber(c_.delay_time, macros::kDefaultDelayTime);
    if (c_.delay_kinds[0] != nullptr) {
        c_.delay_kinds[0]->SetCheck(1);
    }
    Enable(c_.delay_time, false);
}

void MacroPage::LoadMacro(int macro_id) {
    // Reset first, so a macro absent from the database still shows defaults and an empty step
    // list.
    ResetSettings();
    records_changed_ = false;
    shown_macro_ = macro_id;
    KeyboardDatabase& database = Context().Database();
    MacroRow macro;
    if (database.GetMacro(macro_id, macro)) {
        ShowNumber(c_.play_times, macro.play_times);
        // Radio i stands for type i + 1, as ChosenDelayType reads it back; the clamp keeps the
        // index inside the radios, e.g. a stored type above the fixed type shows as fixed.
        const int type = std::clamp(macro.delay_type, macros::kDelayRecorded, macros::kDelayFixed);
        if (c_.delay_kinds[type - 1] != nullptr) {
            c_.delay_kinds[type - 1]->SetCheck(1);
        }
        // For other types the field keeps the default from ResetSettings.
        if (type == macros::kDelayFixed) {
            Enable(c_.delay_time, true);
            ShowNumber(c_.delay_time, macro.delay_time);
        }
    }
    std::vector<MacroRecordRow> records;
    database.LoadMacroRecords(macro_id, records);
    if (c_.record_list != nullptr) {
        for (const MacroRecordRow& r : records) {
            c_.record_list->AddString(r.desc, r.type, r.value, r.delay_time);
        }
        c_.record_list->UpdateControl(1);
    }
    if (container_ != nullptr) {
        container_->UpdateControl(1);
    }
}

int MacroPage::ChosenDelayType() const {
    // The first checked radio wins; with none checked, or all null, kDelayRecorded is used.
    for (std::size_t i = 0; i < c_.delay_kinds.size(); ++i) {
        if (c_.delay_kinds[i] != nullptr && c_.delay_kinds[i]->GetCheck() != 0) {
            return static_cast<int>(i) + 1;
        }
    }
    return macros::kDelayRecorded;
}

int MacroPage::ChosenDelayTime() const {
    if (ChosenDelayType() != macros::kDelayFixed || c_.delay_time == nullptr) {
        return macros::kDefaultDelayTime;
    }
    // Only the fixed type reads the field; its text becomes a number clamped to the allowed delay
    // range.
    return macros::ClampDelay(macros::FieldNumber(c_.delay_time->GetEditText()));
}

// A radio of the delay type: the fixed time can be typed only for type 3.
// The choice is stored at once, as the play times are.
void MacroPage::ShowDelayType(int type) {
    // The field also stays locked while any capture runs.
    Enable(c_.delay_time, type == macros::kDelayFixed && capture_ == CaptureMode::kIdle);
    SavePlaySettings();
}

void MacroPage::SavePlaySettings() {
    const int id = SelectedMacro();
    if (id <= 0 || c_.play_times == nullptr) {
        return;
    }
    MacroRow row;
    row.macro_id = id;
    // Out-of-range or unreadable text is clamped, and the clamped values are written back so the
    // fields show what is stored.
    row.play_times = macros::ClampPlayTimes(macros::FieldNumber(c_.play_times->GetEditText()));
    row.delay_type = ChosenDelayType();
    row.delay_time = ChosenDelayTime();
    ShowNumber(c_.play_times, row.play_times);
    if (row.delay_type == macros::kDelayFixed) {
        ShowNumber(c_.delay_time, row.delay_time);
    }
    MacroRow stored;
    // Unchanged values cause no write and no sync.
    if (Context().Database().GetMacro(id, stored) && stored.play_times == row.play_times &&
        stored.delay_type == row.delay_type && stored.delay_time == row.delay_time) {
        return;
    }
    if (!Context().Database().UpdateMacroPlay(row)) {
        Context().ShowMessage(GetText(kNotStored), GetText(kCaptionKeyboard), kNotice);
        return;
    }
    SendIfPlayed(id);
}

void MacroPage::MoveRecord(int by) {
    CRecordList* list = c_.record_list;
    if (list == nullptr || SelectedMacro() <= 0) {
        return;
    }
    const int from = list->GetCurSel();
    const int to = from + by;
    // A move past either end swaps nothing, e.g. by = -1 on row 0 gives to = -1; the list is still
    // saved.
    if (from >= 0 && to >= 0 && to < list->GetItemCount()) {
        list->SwapItem(from, to);
        list->SetCurSel(to);
    }
    list->UpdateControl(1);
    records_changed_ = true;
    SaveRecords();
}

void MacroPage::DeleteRecord() {
    CRecordList* list = c_.record_list;
    if (list == nullptr || SelectedMacro() <= 0) {
        return;
    }
    const int at = list->GetCurSel();
    if (at < 0) {
        return;
    }
    list->DeleteItem(at);
    // The row that moves up into the deleted place becomes selected; after deleting the last row
    // no row is selected.
    if (at < list->GetItemCount()) {
        list->SetCurSel(at);
    }
    list->UpdateControl(1);
    records_changed_ = true;
    SaveRecords();
}

// The list's steps replace the stored ones in one go; when that fails the
// old steps stay stored and are shown again.
bool MacroPage::SaveRecords() {
    const int id = SelectedMacro();
    if (id <= 0 || c_.record_list == nullptr) {
        return false;
    }
    std::vector<MacroRecordRow> rows;
    // Rows are rebuilt in display order, and delays are clamped again before storing.
    for (const RecordItem& item : c_.record_list->GetRecordItems()) {
        MacroRecordRow row;
        row.type = item.type;
        row.value = item.value;
        row.delay_time = macros::ClampDelay(item.delay);
        row.desc = item.text;
        rows.push_back(std::move(row));
    }
    if (!Context().Database().ReplaceMacroRecords(id, rows)) {
        Context().ShowMessage(GetText(kStepsNotSaved), GetText(kCaptionRecording), kNotice);
        // The reload shows the stored steps again and clears records_changed_.
        LoadMacro(id);
        return false;
    }
    records_changed_ = false;
    SendIfPlayed(id);
    return true;
}

void MacroPage::ShowInsertKind(int kind) {
    // Kind 0 shows the key field, 1 the mouse button, 2 the delay; any other value hides all
    // three.
    Show(c_.insert_key, kind == 0);
    Show(c_.insert_mouse_button, kind == 1);
    Show(c_.insert_delay, kind == 2);
    if (container_ != nullptr) {
        container_->UpdateControl(1);
    }
}

// Everything that works on the selected macro; adding and importing work
// without one.
void MacroPage::SetPageEnabled(bool enabled) {
    for (std::size_t i = 0; i < c_.macro_buttons.size(); ++i) {
        const UINT id = ids::kMacroAdd + static_cast<UINT>(i);
        // Add and import keep their state; every other macro button follows enabled, its id being
        // its index plus kMacroAdd.
        if (id != ids::kMacroAdd && id != ids::kMacroImport) {
            Enable(c_.macro_buttons[i], enabled);
        }
    }
    Enable(c_.play_times, enabled);
    for (CRadioButton* r : c_.delay_kinds) {
        Enable(r, enabled);
    }
    // Even on an enabled page the delay field opens only for the fixed type.
    Enable(c_.delay_time, enabled && ChosenDelayType() == macros::kDelayFixed);
    Enable(c_.record_start, enabled);
    for (MButton* b : c_.record_moves) {
        Enable(b, enabled);
    }
    Enable(c_.record_list, enabled);
    Enable(c_.record_save, enabled);
    for (CRadioButton* r : c_.insert_kinds) {
        Enable(r, enabled);
    }
    Enable(c_.insert_key, enabled);
    Enable(c_.insert_delay, enabled);
    Enable(c_.insert_mouse_button, enabled);
    Enable(c_.macro_device, enabled);
    if (container_ != nullptr) {
        container_->UpdateControl(1);
    }
}

// A change to a macro a key of the current profile plays reaches the
// keyboard now, not with some later key map.
void MacroPage::SendIfPlayed(int macro_id) {
    // Without a keyboard the sync after plugging it in sends everything.
    if (!Context().Device().device_present) {
        return;
    }
    KeyboardDatabase& database = Context().Database();
    std::vector<KeyAssignment> rows;
    // Only the active profile's assignments are searched; a match needs the macro function type
    // with this macro's id as value.
    database.LoadKeyAssignments(database.GetActiveProfile(), 0, rows);
    const bool played = std::any_of(rows.begin(), rows.end(), [&](const KeyAssignment& r) {
        return r.macro_type == KeyboardDatabase::kMacroFunctionType && r.macro_value == macro_id;
    });
    if (played) {
        SendKeyMap();
    }
}

void MacroPage::SendKeyMap() {
    // One token ties the queued sync task to the wait display.
    const auto token = WaitToken::Create();
    Context().QueueTask(TASK_SYNC_KEYS, token);
    Context().ShowWait(token);
}

} // namespace kovrin
