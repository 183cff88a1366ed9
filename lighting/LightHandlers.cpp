// What the lighting page's controls do when the user works them: each reads
// the mode's row, changes it, stores it and queues what sends it.

#include "device/DeviceTask.h"
#include "lighting/LightController.h"
#include "lighting/LightControllerDetail.h"
#include "store/KeyboardDatabase.h"

#include <algorithm>

namespace kovrin {

using namespace light_detail;

namespace {

// The default colours 117 to 125: black, the seven presets, black.
std::uint32_t DefaultColour(unsigned int id) {
    // Offsets 0 and 8 are black, and so is any id below the first, whose unsigned difference wraps
    // to a large number. For example offset 3 gives kPresetColours[2].
    const unsigned int i = id - ids::kDefaultColourFirst;
    return i >= 1 && i <= 7 ? kPresetColours[i - 1] : 0;
}

// The leading decimal number of a box ("" and text without digits are 0),
// saturated far beyond the 0 to 255 of the boxes.
long long BoxNumber(const std::string& text) {
    // For example "-12ab" gives -12, "300" gives 300, and "abc" or "-" gives 0.
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    i += negative ? 1 : 0;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The cap at 1,000,000 keeps a long run of digits from overflowing.
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1'000'000);
    }
    return negative ? -value : value;
}

bool InRange(unsigned int id, unsigned int first, unsigned int last) {
    return id >= first && id <= last;
}

} // namespace

bool LightController::OnCommand(unsigned int id, unsigned int code) {
    // The page's controls are either within the range from the mode list to the last default
    // swatch, or among the area swatches.
    const bool ours = InRange(id, ids::kLightModeList, ids::kDefaultColourFirst + 8) ||
                      InRange(id, ids::kAreaFirst, ids::kAreaLast);
    // While the page writes its own controls, their notifications are claimed but not acted on.
    if (!ours || updating_ > 0) {
        return ours;
    }
    // Any wheel notification updates the editor; only a click stores the colour.
    if (id == ids::kColourWheel) {
        ShowEditorColour(view_.WheelColour());
        if (code == kLightClicked) {
            PickColour(view_.WheelColour(), true);
        }
        return true;
    }
    // The boxes act on text changes. Every control below acts only on clicks.
    if (InRange(id, ids::kRedEdit, ids::kRedEdit + 2)) {
        if (code == kLightTextChanged) {
            OnEditorBox(id);
        }
        return true;
    }
    if (code != kLightClicked) {
        return true;
    }
    if (id == ids::kLightModeList) {
        OnModeChosen();
    } else if (id == ids::kLightView) {
        OnPaint();
    } else if (id == ids::kEffectCombo) {
        OnSlot();
    } else if (id == ids::kMulticolour) {
        OnMulticolour();
    } else if (InRange(id, ids::kRedSlider, ids::kRedSlider + 2)) {
        OnEditorSlider(id);
    } else if (InRange(id, ids::kDefaultColourFirst, ids::kDefaultColourFirst + 8)) {
        // A default swatch is shown in the editor, then stored with multi-colour cleared.
        ShowEditorColour(DefaultColour(id));
        PickColour(DefaultColour(id), true);
    } else if (InRange(id, ids::kAreaFirst, ids::kAreaLast)) {
        OnAreaSwatch(id);
    } else if (id == ids::kBrightness || id == ids::kSpeed ||
               InRange(id, ids::kDirectionLeft, ids::kDirectionDown) ||
               InRange(id, ids::kPresetFirst, ids::kPresetFirst + 7) ||
               InRange(id, ids::kPresetOffFirst, ids::kPresetOffFirst + 7)) {
        // OnParameter tells these ids apart only by comparing them with kDirectionDown and
        // kPresetFirst + 7. So direction ids must lie below the preset ids, and preset ids below
        // the preset-off ids.
        OnParameter(id);
    }
    return true;
}

void LightController::QueueLight(LightQueue how) {
    // kWaitWhenIdle adds no task while a TASK_SYNC_LIGHT is still waiting, so repeated slider
    // notifications queue only one. kNone stores without queuing.
    if (how == LightQueue::kNone ||
        (how == LightQueue::kWaitWhenIdle && host_.LightTaskWaiting())) {
        return;
    }
    host_.QueueTask(TASK_SYNC_LIGHT, how != LightQueue::kNoWait);
}

// The row is read fresh from the store, not from listed_.
std::optional<LightRow> LightController::CurrentRow() {
    LightRow row;
    if (mode_ == 0 || !host_.Database().GetLight(profile_, mode_, row)) {
        return std::nullopt;
    }
    return row;
}

void LightController::Store(LightRow& row, LightQueue how) {
    // Nothing is queued when the store write fails.
    if (host_.Database().UpdateLight(profile_, mode_, row)) {
        QueueLight(how);
    }
}

void LightController::OnModeChosen() {
    const int chosen = view_.SelectedMode();
    ShowLightMode();
    // ShowLightMode can fail and leave the previous mode_. Only a mode that really became current
    // is sent.
    if (chosen == 0 || mode_ != chosen) {
        return;
    }
    // Built-in music and screen modes are selected and stored but not sent here.
    if (!PerKey() && (functions_ & (LF_MUSIC | LF_SCREEN)) != 0) {
        return;
    }
    host_.RequestLightMode();
    QueueLight(LightQueue::kWait);
}

void LightController::OnParameter(unsigned int id) {
    std::optional<LightRow> row = CurrentRow();
    if (!row) {
        return;
    }
    if (id == ids::kBrightness) {
        // Slider values are clamped into range before they are stored.
        row->brightness = std::clamp(view_.SliderValue(id), 1, BrightnessMax());
    } else if (id == ids::kSpeed) {
        row->speed = std::clamp(view_.SliderValue(id), 1, SpeedMax());
        view_.SetPreviewSpeed(row->speed);
    } else if (id <= ids::kDirectionDown) {
        row->direction = DirectionValue(id, host_.DeviceType());
    } else if (id <= ids::kPresetFirst + 7) {
        // The preset buttons' offsets 0 to 7 become the colour index directly.
        row->colorindex = static_cast<int>(id - ids::kPresetFirst);
    } else {
        row->colorindex = static_cast<int>(id - ids::kPresetOffFirst);
    }
    Store(*row, LightQueue::kWaitWhenIdle);
}

void LightController::OnMulticolour() {
    std::optional<LightRow> row = CurrentRow();
    if (!row) {
        return;
    }
    row->colorful = view_.IsChecked(ids::kMulticolour) ? 1 : 0;
    {
        Updating updating(*this);
        // Unticking multi-colour also resets the mode's colour to red in the same write.
        if (row->colorful == 0) {
            row->color_value = ToColumn(kRed);
            ShowEditorColour(kRed);
            view_.SetButtonColour(ids::kCurrentColour, kRed);
            if (PerKey()) {
                view_.SetBrushColour(kRed);
            }
        }
        if (!PerKey()) {
            view_.SetPreviewModeColour(row->colorful != 0, ToUnsigned(row->color_value));
        }
    }
    // Per-key modes store without sending; their colours go to the keyboard through OnPaint.
    Store(*row, PerKey() ? LightQueue::kNone : LightQueue::kNoWait);
}

void LightController::ApplyLightColor(std::uint32_t colour) {
    // An applied colour leaves the multi-colour box as it is.
    PickColour(colour, false);
}

// The colour stored as the mode's colour; with reset_multicolour a ticked
// multi-colour box is cleared in the same write.
void LightController::PickColour(std::uint32_t colour, bool reset_multicolour) {
    std::optional<LightRow> row = CurrentRow();
    if (!row) {
        return;
    }
    colour &= 0xFFFFFF;
    row->color_value = ToColumn(colour);
    {
        Updating updating(*this);
        if (reset_multicolour && row->colorful != 0) {
            row->colorful = 0;
            view_.Check(ids::kMulticolour, false);
        }
        view_.SetButtonColour(ids::kCurrentColour, colour);
        if (PerKey()) {
            view_.SetBrushColour(colour);
        } else {
            view_.SetPreviewModeColour(row->colorful != 0, colour);
        }
    }
    Store(*row, PerKey() ? LightQueue::kNone : LightQueue::kNoWait);
}

std::uint32_t LightController::EditorColour() const {
    std::uint32_t colour = 0;
    for (unsigned int i = 0; i < 3; ++i) {
        const long long part = BoxNumber(view_.EditText(ids::kRedEdit + i));
        // Reads the boxes, not the sliders. The double modulo wraps any value into 0 to 255: -1
        // gives 255 and 300 gives 44.
        colour |= static_cast<std::uint32_t>(((part % 256) + 256) % 256) << (8 * i);
    }
    return colour;
}

void LightController::OnEditorSlider(unsigned int id) {
    const int value = std::clamp(view_.SliderValue(id), 0, 255);
    {
        Updating updating(*this);
        // The box is written first, inside Updating so its text change is not taken as typing.
        // PickColour then reads all three boxes.
        view_.SetEditText(ids::kRedEdit + (id - ids::kRedSlider), std::to_string(value));
    }
    PickColour(EditorColour(), true);
}

void LightController::OnEditorBox(unsigned int id) {
    const long long typed = BoxNumber(view_.EditText(id));
    const int value = static_cast<int>(std::clamp<long long>(typed, 0, 255));
    {
        Updating updating(*this);
        // For example "300" is rewritten as "255" and "-5" as "0". "07" equals 7, so it stays as
        // typed.
        if (typed != value) {
            view_.SetEditText(id, std::to_string(value));
        }
        view_.SetSlider(ids::kRedSlider + (id - ids::kRedEdit), value);
    }
    PickColour(EditorColour(), true);
}

void LightController::OnPaint() {
    if (!PerKey()) {
        return;
    }
    std::vector<KeyLightRow> rows;
    for (const PreviewKey& key : view_.PreviewKeys()) {
        rows.push_back({.profile = profile_,
                        .light_id = KeyboardDatabase::kCustomLightId,
                        .key_code = key.key_code,
                        .key_rgb = ToColumn(key.colour)});
    }
    // When the write fails, the preview is redrawn from the store, so it shows what the store
    // holds and nothing is queued.
    if (!host_.Database().ReplaceCustomKeyLights(rows)) {
        ShowStoredKeyColours(KeyboardDatabase::kCustomLightId);
        return;
    }
    host_.QueueTask(TASK_SYNC_KEY_COLORS, true);
}

void LightController::OnSlot() {
    // The slot is published on every family. Only family A with a current mode also gets the
    // preset sent at once and the slot's stored key colours shown, read at kCustomLightId + slot_.
    slot_ = std::clamp(view_.SelectedSlot(), 0, kCustomSlots - 1);
    Publish();
    if (FamilyOf(host_.DeviceType()) != DeviceFamily::kA || !CurrentRow()) {
        return;
    }
    host_.SendLightPreset(Selection());
    {
        Updating updating(*this);
        view_.SetPreviewModeColour(false, 0);
    }
    ShowStoredKeyColours(KeyboardDatabase::kCustomLightId + slot_);
}

void LightController::OnAreaSwatch(unsigned int id) {
    const unsigned int offset = id - ids::kAreaFirst;
    // Offsets that are multiples of 8 are the area labels.
    if (offset % 8 == 0 || (functions_ & LF_AREAS) == 0) {
        return; // a label, or swatches the mode does not show
    }
    std::optional<LightRow> row = CurrentRow();
    if (!row) {
        return;
    }
    // For example offset 11 is area 2 (11 / 8 + 1) with preset 2 (11 % 8 - 1). Swatches 1 to 7
    // give presets 0 to 6.
    SetAreaPreset(*row, static_cast<int>(offset / 8) + 1, static_cast<int>(offset % 8) - 1);
    Store(*row, LightQueue::kNoWait);
}

void LightController::KeysRestored() {
    // Back to the first slot, published after the controls are updated.
    slot_ = 0;
    {
        Updating updating(*this);
        view_.SelectSlot(0);
        view_.Check(ids::kCurrentColour, true);
    }
    Publish();
}

} // namespace kovrin
