/*
 * Builds, lays out and retranslates the macro page's controls, and routes their notifications to
 * the page's list, settings, steps and recording handlers. Build fills c_ in three groups, and a
 * pointer stays null where its control could not be made; Layout places them at fixed coordinates,
 * with only some edges following the page size; ReloadTexts rewrites labels and choice-box items
 * in the current language. OnMessage dispatches by control id in three tiers: macro-list
 * notifications, then the six macro buttons mapped to command codes, then everything else as step
 * messages. Button commands and WM_MACRO_MENU_COMMAND both end in OnCommand, which drops them
 * while a recording runs.
 */
#include "macros/MacroPage.h"

#include "app/Language.h"
#include "services/PageControls.h"
#include "services/Theme.h"
#include "tessel/controls/CArea.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/input/MEdit.h"
#include "tessel/controls/input/MTabLayout.h"
#include "tessel/controls/lists/CRecordList.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/CRadioButton.h"
#include "tessel/controls/standard/MButton.h"
#include "tessel/controls/standard/MText.h"

namespace kovrin {

using namespace Tessel;

namespace {

// One range, kMacroPanel to kRecordSave, covers every control id the page builds and answers.
constexpr ControlIdRange kIds[] = {{ids::kMacroPanel, ids::kRecordSave}};

// Pairs of control id and text id, applied on each ReloadTexts; the column labels 230 and 232
// reuse the texts of radio buttons 201 and 203.
constexpr page::TextBinding kTexts[] = {
    {197, 300}, {199, 301}, {201, 305}, {202, 306}, {203, 310}, {208, 311}, {209, 312},
    {210, 31},  {211, 26},  {212, 27},  {213, 33},  {215, 316}, {216, 317}, {217, 318},
    {218, 319}, {221, 321}, {222, 322}, {230, 305}, {232, 310}, {234, 329},
};

// Item texts of the two choice boxes.
constexpr std::array<int, 2> kMacroDeviceTexts = {302, 303};
// Array order is the combo item order, since SetItemTexts rewrites items by index.
constexpr std::array<int, 3> kMouseButtonTexts = {307, 308, 309};

// With add true the texts are appended, as at build time; with false each existing item i is
// rewritten by index instead of being added again.
template <std::size_t N>
void SetItemTexts(MComboBox* combo, const std::array<int, N>& texts, bool add) {
    if (combo == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (add) {
            combo->AddItem(GetText(texts[i]));
        } else {
            combo->SetItemText(static_cast<int>(i), GetText(texts[i]));
        }
    }
}

} // namespace

std::span<const ControlIdRange> MacroPage::ControlIds() const {
    return kIds;
}

// container_ is kept first because ReloadTexts applies its texts through it.
void MacroPage::Build(MTabLayout* container) {
    container_ = container;
    BuildListAndPanels(container);
    BuildInsertPanel(container);
    BuildSettingsAndSteps(container);
}

void MacroPage::BuildListAndPanels(MTabLayout* page) {
    c_.macro_panel = page::Panel(page, ids::kMacroPanel);
    c_.macro_list_label = page::Label(page, ids::kMacroListLabel, theme::kWhite, 16);
    c_.macro_list = page::List(page, ids::kMacroList, true);
    c_.macro_editor_label = page::Label(page, ids::kMacroEditorLabel, theme::kWhite, 16);
    c_.record_back = page::Panel(page, ids::kRecordBack);
    c_.insert_back = page::Panel(page, ids::kInsertBack);
}

void MacroPage::BuildInsertPanel(MTabLayout* page) {
    // Items are only added when the combo exists, and the first item starts selected.
    if ((c_.macro_device = page::Combo(page, ids::kMacroDevice)) != nullptr) {
        SetItemTexts(c_.macro_device, kMacroDeviceTexts, true);
        c_.macro_device->SetCurSel(0);
    }
    // Radio ids run on from kInsertKey, so index i maps to 201 + i; the first of the MACRO_EVENT
    // group starts checked.
    for (std::size_t i = 0; i < c_.insert_kinds.size(); ++i) {
        c_.insert_kinds[i] = page::Radio(page, ids::kInsertKey + static_cast<UINT>(i),
                                         "btn_radiobox.png", "MACRO_EVENT", i == 0);
    }
    c_.insert_key = page::Edit(page, ids::kInsertKeyField, "");
    // The delay field starts at "10", the same value as kDefaultDelayTime.
    c_.insert_delay = page::Edit(page, ids::kInsertDelayField, "10", 0);
    if ((c_.insert_mouse_button = page::Combo(page, ids::kInsertMouseButton, 0)) != nullptr) {
        SetItemTexts(c_.insert_mouse_button, kMouseButtonTexts, true);
        c_.insert_mouse_button->SetCurSel(0);
    }
    if ((c_.insert_button = page::Button(page, ids::kInsertButton)) != nullptr) {
        c_.insert_button->SetIconImage("icon\\icon_insert.png", 1);
    }
}

void MacroPage::BuildSettingsAndSteps(MTabLayout* page) {
    for (std::size_t i = 0; i < c_.macro_buttons.size(); ++i) {
        c_.macro_buttons[i] = page::Button(page, ids::kMacroAdd + static_cast<UINT>(i));
    }
    c_.play_times_label = page::Label(page, ids::kPlayTimesLabel);
    // The field takes digits only and at most two of them, which fits the 1 to 99 play-count
    // range.
    if ((c_.play_times = page::Edit(page, ids::kPlayTimes, "1")) != nullptr) {
        c_.play_times->SetNumberOnly(1);
        c_.play_times->SetLimitText(2);
    }
    // The DELAY_TIME radios run from kDelayRecorded; the first one starts checked.
    for (std::size_t i = 0; i < c_.delay_kinds.size(); ++i) {
        c_.delay_kinds[i] = page::Radio(page, ids::kDelayRecorded + static_cast<UINT>(i),
                                        "btn_radiobox.png", "DELAY_TIME", i == 0);
    }
    if ((c_.delay_time = page::Edit(page, ids::kDelayTime, "10")) != nullptr) {
        c_.delay_time->SetNumberOnly(1);
        c_.delay_time->SetLimitText(5);
    }
    c_.delay_label = page::Label(page, ids::kDelayLabel, theme::kGrey);
    c_.record_start = page::Button(page, ids::kRecordStart);
    if ((c_.record_stop = page::Button(page, ids::kRecordStop)) != nullptr) {
        c_.record_stop->SetVisible(0); // shown in the start button's stead while recording
    }
    c_.record_heading = page::Label(page, ids::kRecordHeading, theme::kWhite, 16);
    for (std::size_t i = 0; i < c_.record_columns.size(); ++i) {
        c_.record_columns[i] =
            page::Label(page, ids::kRecordColumnKey + static_cast<UINT>(i), theme::kGrey);
    }
    // The record list is created by its class name through page::Control and only styled when that
    // succeeds.
    if ((c_.record_list = page::Control<CRecordList>(page, "CRecordList", ids::kRecordList)) !=
        nullptr) {
        c_.record_list->SetTextColor(theme::kWhite);
    }
    // Icons follow the order of kRecordUp, kRecordDown and kRecordDelete, which record_moves uses.
    const char* move_icons[3] = {"icon\\icon_up.png", "icon\\icon_down.png",
                                 "icon\\icon_remove.png"};
    for (std::size_t i = 0; i < c_.record_moves.size(); ++i) {
        if ((c_.record_moves[i] = page::Button(page, ids::kRecordUp + static_cast<UINT>(i))) !=
            nullptr) {
            c_.record_moves[i]->SetIconImage(move_icons[i], 1);
        }
    }
    // Part of the insert panel; it has no action.
    if ((c_.button_225 = page::Button(page, ids::kNothing225, 0)) != nullptr) {
        c_.button_225->SetIconImage("icon\\icon_insert.png", 1);
    }
    c_.record_save = page::Button(page, ids::kRecordSave);
}

// Most x positions are fixed; the bottom edges follow the height and the insert panel's right edge
// follows the width. For height 700 the six macro buttons sit in two columns at x 92 and 208 and
// three rows at y 560, 604 and 648.
void MacroPage::Layout(int width, int height) {
    using page::Place;
    const int w = width;
    const int h = height;
    // Macro list.
    Place(c_.macro_panel, 80, 50, 320, h - 1);
    Place(c_.macro_list_label, 100, 60, 300, 90);
    Place(c_.macro_list, 80, 95, 320, h - 145);
    for (std::size_t i = 0; i < c_.macro_buttons.size(); ++i) {
        const int x = 92 + 116 * static_cast<int>(i % 2);
        const int y = h - 140 + 44 * static_cast<int>(i / 2);
        Place(c_.macro_buttons[i], x, y, x + 108, y + 36);
    }

    // Play settings and recording.
    Place(c_.macro_editor_label, 345, 60, 700, 90);
    Place(c_.play_times_label, 345, 100, 445, 130);
    Place(c_.play_times, 450, 100, 510, 130);
    Place(c_.delay_kinds[0], 345, 140, 530, 170);
    Place(c_.delay_kinds[1], 540, 140, 700, 170);
    Place(c_.delay_kinds[2], 710, 140, 900, 170);
    Place(c_.delay_time, 905, 140, 975, 170);
    Place(c_.delay_label, 985, 140, 1100, 170);
    Place(c_.record_start, 345, 185, 505, 221);
    Place(c_.record_stop, 515, 185, 675, 221);

    // Steps of the macro.
    Place(c_.record_back, 345, 235, 875, h - 60);
    Place(c_.record_heading, 360, 240, 860, 268);
    Place(c_.record_columns[0], 360, 270, 520, 296);
    Place(c_.record_columns[1], 540, 270, 640, 296);
    Place(c_.record_columns[2], 660, 270, 780, 296);
    Place(c_.record_list, 360, 300, 860, h - 70);
    for (std::size_t i = 0; i < c_.record_moves.size(); ++i) {
        const int x = 345 + 55 * static_cast<int>(i);
        Place(c_.record_moves[i], x, h - 52, x + 50, h - 16);
    }
    Place(c_.record_save, 755, h - 52, 875, h - 16);

    // Insert panel.
    Place(c_.insert_back, 890, 235, w - 15, h - 60);
    Place(c_.macro_device, 905, 245, w - 30, 283);
    for (std::size_t i = 0; i < c_.insert_kinds.size(); ++i) {
        const int y = 295 + 32 * static_cast<int>(i);
        Place(c_.insert_kinds[i], 905, y, w - 30, y + 26);
    }
    // The key field, the delay field and the mouse-button combo are all placed in the same slot.
    Place(c_.insert_key, 905, 397, w - 30, 427);
    Place(c_.insert_delay, 905, 397, w - 30, 427);
    Place(c_.insert_mouse_button, 905, 395, w - 30, 433);
    Place(c_.insert_button, 905, 445, 1005, 481);
    Place(c_.button_225, 1015, 445, 1115, 481);
}

// Static labels first, then combo items rewritten in place, then the macro names in the list.
void MacroPage::ReloadTexts() {
    page::ApplyTexts(container_, kTexts);
    SetItemTexts(c_.macro_device, kMacroDeviceTexts, false);
    SetItemTexts(c_.insert_mouse_button, kMouseButtonTexts, false);
    TranslateMacroNames();
}

// An existing grab is ungrabbed before its raw input is stopped.
MacroPage::~MacroPage() {
    if (grab_) {
        grab_->Ungrab();
        grab_->StopRaw();
    }
}

// A running recording is stopped before the old grab is replaced and destroyed by the move
// assignment.
void MacroPage::SetKeyboardGrab(std::unique_ptr<platform::KeyboardGrab> grab,
                                LayoutCharacter layout) {
    StopRecording();
    grab_ = std::move(grab);
    layout_ = std::move(layout);
}

LRESULT MacroPage::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    if (id == ids::kMacroList) {
        return OnListMessage(code, lParam);
    }
    // Only clicks count; the command is indexed by id - kMacroAdd, e.g. kMacroImport (211) gives
    // index 3, kMacroCommandImport.
    if (id >= ids::kMacroAdd && id <= ids::kMacroRename) {
        if (code != CN_CLICKED) {
            return 0;
        }
        constexpr int kCommands[] = {kMacroCommandAdd,    kMacroCommandDelete, kMacroCommandCopy,
                                     kMacroCommandImport, kMacroCommandExport, kMacroCommandRename};
        OnCommand(kCommands[id - ids::kMacroAdd]);
        return 1;
    }
    return OnStepsMessage(id, code);
}

LRESULT MacroPage::OnListMessage(UINT code, LPARAM lParam) {
    switch (code) {
    case CN_PRESSED:
        SelectMacro();
        return 1;
    case CN_RCLICK:
        // The right click selected the row under the pointer, or none: the
        // page follows the list before the menu opens.
        if (SelectedMacro() != shown_macro_) {
            SelectMacro();
        }
        OpenMacroMenu();
        return 1;
    case CN_EDITEND:
        // lParam carries the row whose in-place edit ended.
        FinishRename(static_cast<int>(lParam));
        return 1;
    default:
        return 0;
    }
}

LRESULT MacroPage::OnStepsMessage(UINT id, UINT code) {
    // Entering the key field starts single-key capture, and ending its edit below stops it.
    if (code == CN_EDITBEGIN && id == ids::kInsertKeyField) {
        StartKeyCapture();
        return 1;
    }
    if (code == CN_EDITEND) {
        if (id == ids::kPlayTimes || id == ids::kDelayTime) {
            SavePlaySettings();
        } else if (id == ids::kInsertKeyField) {
            EndKeyCapture();
        } else if (id == ids::kRecordList && c_.record_list->GetCurSel() >= 0) {
            records_changed_ = true;
            SaveRecords();
        } else {
            return 0;
        }
        return 1;
    }
    if (code != CN_CLICKED) {
        return 0;
    }
    switch (id) {
    case ids::kDelayRecorded:
    case ids::kDelayNone:
    case ids::kDelayFixed:
        // The offset plus one maps the radios onto the stored delay types: 216 gives
        // kDelayRecorded (1) and 218 gives kDelayFixed (3).
        ShowDelayType(static_cast<int>(id - ids::kDelayRecorded) + 1);
        return 1;
    case ids::kInsertKey:
    case ids::kInsertMouse:
    case ids::kInsertDelay:
        // Insert kinds are zero-based: 201 gives 0, 202 gives 1, 203 gives 2.
        ShowInsertKind(static_cast<int>(id - ids::kInsertKey));
        return 1;
    case ids::kRecordStart:
        StartRecording();
        return 1;
    case ids::kRecordStop:
        StopRecording();
        return 1;
    case ids::kRecordUp:
        MoveRecord(-1);
        return 1;
    case ids::kRecordDown:
        MoveRecord(1);
        return 1;
    case ids::kRecordDelete:
        DeleteRecord();
        return 1;
    case ids::kRecordSave:
        records_changed_ = true;
        SaveRecords();
        return 1;
    case ids::kInsertButton:
    case ids::kNothing225:
        // They take their clicks and do nothing.
        return 1;
    default:
        return 0;
    }
}

// Commands reach the page from its buttons and, posted by its menu and
// the window, as WM_MACRO_MENU_COMMAND; the message has no way in from
// outside the process.
bool MacroPage::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    (void)wParam;
    // Any other message returns false so the window keeps handling it.
    if (msg != WM_MACRO_MENU_COMMAND) {
        return false;
    }
    OnCommand(static_cast<int>(lParam));
    *result = 1;
    return true;
}

void MacroPage::OnCommand(int command) {
    // While a recording runs, every command is dropped.
    if (capture_ == CaptureMode::kRecording) {
        return;
    }
    switch (command) {
    case kMacroCommandAdd:
        AddNewMacro();
        break;
    case kMacroCommandDelete:
        DeleteMacroFromList();
        break;
    case kMacroCommandCopy:
        // The selected macro is remembered so that a later paste copies this same macro even after
        // the selection changes.
        copy_macro_ = SelectedMacro();
        CopyMacro(copy_macro_);
        break;
    case kMacroCommandRename:
        StartRename();
        break;
    case kMacroCommandPaste:
        CopyMacro(copy_macro_);
        break;
    default:
        // Import and export are not offered yet.
        break;
    }
}

} // namespace kovrin
