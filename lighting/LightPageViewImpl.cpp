// The lighting page's controls as its light logic works them, and the window
// behind the page as the logic reaches the store, the worker and the keyboard.

#include "app/WaitToken.h"
#include "device/DeviceTask.h"
#include "lighting/LightPage.h"
#include "store/KeyboardDatabase.h"
#include "tessel/controls/colour/CColorButton.h"
#include "tessel/controls/colour/CirclePalette.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/input/MEdit.h"
#include "tessel/controls/input/MTabLayout.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/CCheckButton.h"
#include "tessel/controls/standard/CRadioButton.h"
#include "tessel/controls/standard/MCheckBase.h"
#include "tessel/controls/standard/MSlider.h"

#include <algorithm>

namespace kovrin {

using namespace Tessel;

// The logic's notification codes and preview modes are the controls' own.
static_assert(kLightClicked == CN_CLICKED);
// If a toolkit code ever differs from the logic's constant, the build stops here instead of the
// logic silently missing notifications it compares against.
static_assert(kLightTextChanged == CN_TEXTCHANGED);
static_assert(kLightColour == CN_COLOR);
// SetPreviewMode hands the logic's mode straight to SetKeyboardCtrlMode, so these two pairs must
// stay equal for the preview to switch at all.
static_assert(kPreviewBuiltIn == KBMODE_PREVIEW);
static_assert(kPreviewPerKey == KBMODE_CUSTOM);

// Every id lookup goes through here; while container_ is null each setter below does nothing and
// each getter returns its zero value, false or empty string.
MControl* LightPage::Find(unsigned int id) const {
    return container_ != nullptr ? container_->GetControl(id) : nullptr;
}

// ---- LightPageView ----

void LightPage::Show(unsigned int id, bool shown) {
    if (MControl* c = Find(id)) {
        c->SetVisible(shown ? 1 : 0);
    }
}

// The swatch class is tried first, then the check box, then the radio button; an id of any other
// control class, or an unknown id, is ignored.
void LightPage::Check(unsigned int id, bool checked) {
    MControl* c = Find(id);
    if (auto* swatch = dynamic_cast<CColorButton*>(c)) {
        swatch->SetCheck(checked ? 1 : 0);
    } else if (auto* box = dynamic_cast<CCheckButton*>(c)) {
        box->SetCheck(checked ? 1 : 0);
    } else if (auto* radio = dynamic_cast<CRadioButton*>(c)) {
        radio->SetCheck(checked ? 1 : 0);
    }
}

// Both bounds are set before a single repaint; the slider's progress is not touched here, only by
// SetSlider.
void LightPage::SetSliderRange(unsigned int id, int min, int max) {
    if (auto* s = dynamic_cast<MSlider*>(Find(id))) {
        s->SetMinProgress(min);
        s->SetMaxProgress(max);
        s->UpdateControl(1);
    }
}

void LightPage::SetSlider(unsigned int id, int value) {
    if (auto* s = dynamic_cast<MSlider*>(Find(id))) {
        s->SetProgress(value);
        s->UpdateControl(1);
    }
}

void LightPage::SetEditText(unsigned int id, const std::string& text) {
    if (auto* e = dynamic_cast<MEdit*>(Find(id))) {
        e->SetEditText(text);
    }
}

void LightPage::SetButtonColour(unsigned int id, std::uint32_t colour) {
    if (auto* b = dynamic_cast<CColorButton*>(Find(id))) {
        b->SetColor(colour);
        b->UpdateControl(1);
    }
}

// Items are rebuilt from scratch with each item's data stored beside its text, which SelectMode
// later matches; the list ends with no selection, so SelectedMode reads 0 until a mode is chosen.
void LightPage::SetModeItems(const std::vector<LightListItem>& items) {
    if (c_.light_mode_list == nullptr) {
        return;
    }
    c_.light_mode_list->DeleteAllItems();
    for (const LightListItem& item : items) {
        c_.light_mode_list->AddString(item.text, item.data, 0);
    }
    c_.light_mode_list->SetCurSel(-1);
    c_.light_mode_list->UpdateControl(1);
}

void LightPage::SelectMode(int mode) {
    if (c_.light_mode_list == nullptr) {
        return;
    }
    // SetCurData returns a negative value when no item carries that data; then, as for 0, the
    // selection is cleared instead of keeping a stale one, e.g. mode 5 against items with data 1
    // to 4 leaves nothing selected.
    if (mode == 0 || c_.light_mode_list->SetCurData(mode) < 0) {
        c_.light_mode_list->SetCurSel(-1);
    }
    c_.light_mode_list->UpdateControl(1);
}

// Unlike the mode list, neither a selection nor a repaint is set here; SelectSlot does both.
void LightPage::SetSlotItems(const std::vector<LightListItem>& items) {
    if (c_.effect_combo == nullptr) {
        return;
    }
    c_.effect_combo->DelAllItems();
    for (const LightListItem& item : items) {
        c_.effect_combo->AddItem(item.text, item.data);
    }
}

void LightPage::SelectSlot(int index) {
    if (c_.effect_combo != nullptr) {
        c_.effect_combo->SetCurSel(index);
        c_.effect_combo->UpdateControl(1);
    }
}

// The mode is only set when it differs, so repeated calls with the current mode leave the preview
// as it is.
void LightPage::SetPreviewMode(int mode) {
    if (c_.light_view != nullptr && c_.light_view->GetKeyboardCtrlMode() != mode) {
        c_.light_view->SetKeyboardCtrlMode(mode);
    }
}

void LightPage::SetPreviewModeColour(bool colorful, std::uint32_t colour) {
    if (c_.light_view != nullptr) {
        c_.light_view->SetLightModeColor(colorful ? 1 : 0, colour);
    }
}

void LightPage::SetPreviewSpeed(int speed) {
    if (c_.light_view != nullptr) {
        c_.light_view->SetLightSpeed(speed);
    }
}

void LightPage::SetBrushColour(std::uint32_t colour) {
    if (c_.light_view != nullptr) {
        c_.light_view->SetCustomColor(colour);
    }
}

// Every key is reset to black first so keys missing from the list do not keep earlier colours; one
// Redraw follows all the key updates.
void LightPage::ShowKeyColours(const std::vector<PreviewKey>& keys) {
    if (c_.light_view == nullptr) {
        return;
    }
    c_.light_view->ResetAllItemsColor(0);
    for (const PreviewKey& key : keys) {
        c_.light_view->SetKeyColor(static_cast<std::uint32_t>(key.key_code), key.colour);
    }
    c_.light_view->Redraw();
}

// A negative GetCurSel means no row is chosen, which reads as mode 0, the view's value for none.
int LightPage::SelectedMode() const {
    return c_.light_mode_list != nullptr && c_.light_mode_list->GetCurSel() >= 0
               ? c_.light_mode_list->GetCurData()
               : 0;
}

// std::max turns the combo's -1 for no selection into slot 0.
int LightPage::SelectedSlot() const {
    return c_.effect_combo != nullptr ? std::max(0, c_.effect_combo->GetCurSel()) : 0;
}

// Swatches are checked first; any other control must be an MCheckBase to read as checked, so other
// classes and unknown ids give false.
bool LightPage::IsChecked(unsigned int id) const {
    MControl* c = Find(id);
    if (auto* swatch = dynamic_cast<CColorButton*>(c)) {
        return swatch->GetCheck() != 0;
    }
    auto* box = dynamic_cast<MCheckBase*>(c);
    return box != nullptr && box->GetCheck() != 0;
}

int LightPage::SliderValue(unsigned int id) const {
    auto* s = dynamic_cast<MSlider*>(Find(id));
    return s != nullptr ? s->GetProgress() : 0;
}

std::string LightPage::EditText(unsigned int id) const {
    auto* e = dynamic_cast<MEdit*>(Find(id));
    return e != nullptr ? e->GetEditText() : std::string();
}

// Only the low 24 bits are kept so the result is red + 256 x green + 65536 x blue with no top
// byte, e.g. 0xFF00FF00 reads as 0x00FF00.
std::uint32_t LightPage::WheelColour() const {
    return c_.colour_wheel != nullptr ? c_.colour_wheel->GetSelectColor() & 0xFFFFFF : 0;
}

// Empty when there is no preview; otherwise one entry per preview key in the preview's own order,
// colours masked to 24 bits as for the wheel.
std::vector<PreviewKey> LightPage::PreviewKeys() const {
    std::vector<PreviewKey> keys;
    if (c_.light_view == nullptr) {
        return keys;
    }
    for (const KEY_INFO& key : c_.light_view->GetKeyItems()) {
        keys.push_back({static_cast<int>(key.keyValue), key.color & 0xFFFFFF});
    }
    return keys;
}

// ---- LightPageHost ----

KeyboardDatabase& LightPage::Database() {
    return Context().Database();
}

int LightPage::DeviceType() const {
    return Context().Device().device_type;
}

int LightPage::ConnectionMode() const {
    return Context().Device().connection_mode;
}

// With a wait dialog, one fresh token is passed both to the queued task and to ShowWait, tying the
// dialog shown to this task; the task is queued before the wait is shown.
void LightPage::QueueTask(int code, bool wait_dialog) {
    if (!wait_dialog) {
        Context().QueueTask(code);
        return;
    }
    const auto token = WaitToken::Create();
    Context().QueueTask(code, token);
    Context().ShowWait(token);
}

// True while a TASK_SYNC_LIGHT task is pending in the context's queue.
bool LightPage::LightTaskWaiting() const {
    return Context().TaskWaiting(TASK_SYNC_LIGHT);
}

void LightPage::RequestLightMode() {
    Context().RequestLightMode();
}

void LightPage::PublishSelection(const LightSelection& selection) {
    Context().SetLightSelection(selection);
}

void LightPage::SendLightPreset(const LightSelection& selection) {
    Context().SendLightPreset(selection);
}

} // namespace kovrin
