/*
 * A dialog that binds one key to either a macro or a shortcut, chosen by the mode it is built
 * with, and stores the binding. CreateOver creates and centres the window, and the framework's
 * InitUI builds the controls and ends with FillChoices. Clicks reach OnMessage, which closes the
 * dialog or runs Confirm. Confirm checks the choice and saves it as the key's assignment.
 */
#include "keys/CustomKeyDlg.h"

#include "app/Language.h"
#include "keys/KeyEdits.h"
#include "keys/KeyFunctions.h"
#include "keys/ProfileNames.h"
#include "services/CUIMessageBox.h"
#include "store/KeyboardDatabase.h"
#include "tessel/controls/CArea.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/standard/CImageButton.h"
#include "tessel/controls/standard/MButton.h"
#include "tessel/controls/standard/MText.h"

namespace kovrin {

using namespace Tessel;

namespace {

// Text ids looked up through GetText.
constexpr int kMacroText = 206;
constexpr int kShortcutText = 209;
constexpr int kFunctionLabel = 204;
constexpr int kConfirmText = 22;
constexpr int kCloseTip = 1;
constexpr int kNotStored = 371;
constexpr int kCaptionKeyboard = 373;
constexpr COLORREF kPanelColour = 7884812;

} // namespace

CustomKeyDlg::CustomKeyDlg(KeyboardDatabase& database, int key_code, int profile, int mode)
    : database_(database), key_code_(key_code), profile_(profile), mode_(mode) {}

// Returns false when the window cannot be created. Otherwise the window is sized kWidth by kHeight
// and centred over the owner.
bool CustomKeyDlg::CreateOver(MWindow* owner) {
    if (Create(owner, "CustomKeyDlg", 0, WS_EX_TOOLWINDOW, CRect(0, 0, kWidth, kHeight)) ==
        nullptr) {
        return false;
    }
    CenterWindow(owner);
    return true;
}

// Each control is created with a checked cast. If a control is missing, the dialog shows without
// it. FillChoices runs last because it looks up the choice box by id.
void CustomKeyDlg::InitUI(CRect client) {
    const int w = client.Width();
    const int h = client.Height();
    if (auto* back = dynamic_cast<CArea*>(CreateControl("CArea", 30, client, "", 1, 1))) {
        back->SetTransparent(50, 50, kPanelColour);
    }
    const std::string mode_text = GetText(mode_ == kTypeMacro ? kMacroText : kShortcutText);
    if (auto* title = dynamic_cast<MText*>(
            CreateControl("MText", kTitleId, CRect(60, 15, w - 60, 45), mode_text.c_str(), 1, 1))) {
        title->SetFontWidth(16);
        title->SetAlignment(1, 4);
    }
    if (auto* close = dynamic_cast<CImageButton*>(
            CreateControl("CImageButton", kCloseId, CRect(w - 45, 10, w - 15, 40), "", 1, 1))) {
        close->SetImage("main_sysbtn_close.png", 4);
        close->SetTooltip(GetText(kCloseTip).c_str());
    }
    if (auto* inner = dynamic_cast<CArea*>(
            CreateControl("CArea", 33, CRect(20, 55, w - 20, h - 70), "", 1, 1))) {
        inner->SetTransparent(30, 30, kPanelColour);
    }
    const std::string key_name(KeyCodeName(key_code_));
    if (auto* name = dynamic_cast<MText*>(CreateControl(
            "MText", kKeyNameId, CRect(40, 70, w - 40, 110), key_name.c_str(), 1, 1))) {
        name->SetFontWidth(20);
        name->SetAlignment(1, 4);
    }
    CreateControl("MText", 35, CRect(60, 130, 200, 160), GetText(kFunctionLabel).c_str(), 1, 1);
    // The kind box holds only the dialog's own mode, so the kind cannot be changed here.
    if (auto* kind = dynamic_cast<MComboBox*>(
            CreateControl("MComboBox", kKindId, CRect(210, 130, 420, 160), "", 1, 1))) {
        kind->SetBackImage("img_combobox.png");
        kind->AddItem(mode_text, mode_);
        kind->SetCurSel(0);
    }
    if (auto* choice = dynamic_cast<MComboBox*>(
            CreateControl("MComboBox", kChoiceId, CRect(210, 180, 420, 210), "", 1, 1))) {
        choice->SetBackImage("img_combobox.png");
    }
    if (auto* ok = dynamic_cast<MButton*>(
            CreateControl("MButton", kConfirmId, CRect(w / 2 - 60, h - 55, w / 2 + 60, h - 20),
                          GetText(kConfirmText).c_str(), 1, 1))) {
        ok->SetImage("btn_apply.png", 4);
    }
    FillChoices();
}

// The list is rebuilt on each call. Item data is a macro id or a shortcut number
// 1..kShortcutCount. An empty macro list leaves no selection.
void CustomKeyDlg::FillChoices() {
    auto* choice = dynamic_cast<MComboBox*>(GetControl(kChoiceId));
    if (choice == nullptr) {
        return;
    }
    choice->DelAllItems();
    if (mode_ == kTypeMacro) {
        std::vector<MacroRow> macros;
        database_.LoadMacros(macros);
        for (const MacroRow& m : macros) {
            choice->AddItem(DisplayMacroName(m.name, LanguageId()), m.macro_id);
        }
    } else {
        for (int n = 1; n <= kShortcutCount; ++n) {
            choice->AddItem(GetText(ShortcutText(n)), n);
        }
    }
    choice->SetVisible(1);
    if (choice->GetCount() > 0) {
        choice->SetCurSel(0);
    }
}

// Returns 1 only for a click on close or confirm, and 0 for everything else.
LRESULT CustomKeyDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
    if (code != CN_CLICKED) {
        return 0;
    }
    if (id == kCloseId) {
        DoCancel();
        return 1;
    }
    if (id == kConfirmId) {
        Confirm();
        return 1;
    }
    return 0;
}

// With no selection, value is 0. That binding is refused as not stored, and the dialog is
// cancelled.
void CustomKeyDlg::Confirm() {
    auto* choice = dynamic_cast<MComboBox*>(GetControl(kChoiceId));
    const int selected = choice != nullptr ? choice->GetCurSel() : -1;
    const int value = selected >= 0 ? static_cast<int>(choice->GetItemData(selected)) : 0;
    const std::string shown = selected >= 0 ? choice->GetItemText(selected) : std::string();
    if (mode_ == kTypeMacro) {
        const int actions = value > 0 ? database_.CountMacroActions(value) : 0;
        // An empty-macro refusal keeps the dialog open so another macro can be chosen. A store
        // failure instead closes it.
        if (const auto refusal = keys::EmptyMacroRefusal(actions)) {
            CUIMessageBox::Show(GetText(refusal->message), this, GetText(refusal->caption), 0);
            return;
        }
    }
    // The binding always goes to fn layer 0 and keeps the shown text as its description.
    KeyAssignment a;
    a.profile = profile_;
    a.fn_layer = 0;
    a.key_code = key_code_;
    a.macro_type = mode_;
    a.macro_value = value;
    a.macro_desc = shown;
    if (value <= 0 || database_.SaveKeyAssignment(a) <= 0) {
        CUIMessageBox::Show(GetText(kNotStored), this, GetText(kCaptionKeyboard), 0);
        DoCancel();
        return;
    }
    DoOK();
}

} // namespace kovrin
