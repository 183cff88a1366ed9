// Loading the lighting page and showing a mode's row on its controls.

#include "lighting/LightController.h"

#include "app/Language.h"
#include "app/ModelDatabase.h"
#include "device/DeviceTask.h"
#include "device/LightCommands.h"
#include "lighting/LightControllerDetail.h"
#include "store/KeyboardDatabase.h"

#include <algorithm>

namespace kovrin {

using namespace light_detail;

namespace {

// Text id of the slot label; SetLayout appends " 1" to " 3".
constexpr int kSlotText = 86;
// Upper limit of the brightness and speed sliders while no layout is set.
constexpr int kDefaultSliderMax = 4;

// Wireless links offer no mode that is only music-reactive.
bool Offered(const LightRow& row, int connection_mode) {
    // Only a row whose config_func equals LF_MUSIC exactly is dropped. A row that combines music
    // with other functions is still listed on such a link.
    return !(LongForms(connection_mode) && row.config_func == static_cast<int>(LF_MUSIC));
}

} // namespace

// For example area 1 is the high nibble of speed, so with speed 0x35 the result is (0x35 >> 4) &
// 0x0F = 3.
int AreaPreset(const LightRow& row, int area) {
    const AreaField f = FieldOfArea(area);
    return (AreaColumn(row, f) >> f.shift) & 0x0F;
}

void SetAreaPreset(LightRow& row, int area, int preset) {
    const AreaField f = FieldOfArea(area);
    int& column = AreaColumn(row, f);
    // Clears the area's nibble and ORs in the preset. For example speed 0x35, area 6 (low nibble),
    // preset 2 gives 0x32. A preset of 16 is masked to 0.
    column = (column & ~(0x0F << f.shift)) | ((preset & 0x0F) << f.shift);
}

// Up is 2 on every family. Down, and any id that is not a direction button, falls to the default
// of 1.
int DirectionValue(unsigned int button, int device_type) {
    const bool family_a = FamilyOf(device_type) == DeviceFamily::kA;
    switch (button) {
    case ids::kDirectionLeft:
        return family_a ? 0 : 1;
    case ids::kDirectionRight:
        return family_a ? 1 : 2;
    case ids::kDirectionUp:
        return 2;
    default:
        return 1;
    }
}

LightController::LightController(LightPageView& view, LightPageHost& host)
    : view_(view), host_(host) {}

void LightController::SetLayout(std::shared_ptr<const KeyboardLayout> layout) {
    // The layout is stored first because BrightnessMax and SpeedMax below read it.
    layout_ = std::move(layout);
    // The range and list writes send notifications back to OnCommand, which ignores them while
    // this is alive.
    Updating updating(*this);
    view_.SetSliderRange(ids::kBrightness, 1, BrightnessMax());
    view_.SetSliderRange(ids::kSpeed, 1, SpeedMax());
    // The red, green and blue sliders have consecutive ids, each ranging 0 to 255.
    for (unsigned int i = 0; i < 3; ++i) {
        view_.SetSliderRange(ids::kRedSlider + i, 0, 255);
    }
    std::vector<LightListItem> slots;
    const std::string text = GetText(kSlotText);
    for (int i = 1; i <= kCustomSlots; ++i) {
        slots.push_back({text + " " + std::to_string(i), i});
    }
    view_.SetSlotItems(slots);
    // Reselects the held slot_, so a new layout keeps the slot chosen before.
    view_.SelectSlot(slot_);
}

int LightController::BrightnessMax() const {
    // std::max keeps the upper bound at least 1, the sliders' lower bound, so the std::clamp calls
    // that use it never get a range whose high end is below its low end.
    return layout_ ? std::max(1, layout_->light.brightness_max) : kDefaultSliderMax;
}

int LightController::SpeedMax() const {
    return layout_ ? std::max(1, layout_->light.speed_max) : kDefaultSliderMax;
}

LightSelection LightController::Selection() const {
    return {profile_, mode_, slot_};
}

void LightController::Publish() {
    host_.PublishSelection(Selection());
}

bool LightController::EnsureLightRows(int profile) {
    // Without a layout there is nothing to create rows from, so the result only reports whether
    // the profile already has rows.
    return layout_ ? kovrin::EnsureLightRows(host_.Database(), profile, *layout_)
                   : host_.Database().CountLights(profile) > 0;
}

void LightController::LoadLightPage(int profile) {
    profile_ = profile;
    EnsureLightRows(profile);
    std::vector<LightRow> rows;
    // LoadLightPage ignores EnsureLightRows' result. A profile still without rows just loads an
    // empty list.
    host_.Database().LoadLights(profile, rows);
    listed_.clear();
    std::vector<LightListItem> items;
    for (const LightRow& row : rows) {
        if (Offered(row, host_.ConnectionMode())) {
            // listed_ is kept in the same order as the list items, so ListedModes matches the list
            // row for row.
            listed_.push_back(row);
            // A row's name holds the decimal id of its text; atoi turns it into that id.
            items.push_back({GetText(std::atoi(row.name.c_str())), row.mode});
        }
    }
    const int active = host_.Database().GetActiveLightMode(profile);
    {
        Updating updating(*this);
        view_.SetModeItems(items);
        view_.SelectMode(active);
    }
    // The view keeps the active mode selected only when that mode was listed. A mode filtered out
    // by Offered, or an active mode of 0, leaves mode_ and functions_ at 0 and publishes that, so
    // QueueStoredLightState later queues nothing.
    if (active != 0 && view_.SelectedMode() == active) {
        ShowLightMode();
    } else {
        mode_ = 0;
        functions_ = 0;
        Publish();
    }
}

void LightController::ShowLightMode() {
    const int mode = view_.SelectedMode();
    LightRow row;
    // On a failed read, mode_, functions_ and the controls keep showing the previous mode.
    if (mode == 0 || !host_.Database().GetLight(profile_, mode, row)) {
        return;
    }
    // The active mode is stored before the controls are filled, whatever the row holds.
    host_.Database().SetActiveLight(profile_, mode);
    ShowMode(row);
}

void LightController::ShowMode(const LightRow& row) {
    // mode_ and functions_ must be set before Publish and before the Show helpers, because PerKey
    // and every flag test below read functions_.
    mode_ = row.mode;
    functions_ = static_cast<LightFunctions>(row.config_func);
    Publish();
    Updating updating(*this);
    view_.SetPreviewMode(PerKey() ? kPreviewPerKey : kPreviewBuiltIn);
    ShowParameters(row);
    ShowDirection(row);
    ShowColours(row);
    ShowPerKey(row);
    ShowAreas(row);
}

void LightController::ShowParameters(const LightRow& row) {
    const bool brightness = (functions_ & LF_BRIGHTNESS) != 0;
    view_.Show(ids::kBrightnessLabel, brightness);
    view_.Show(ids::kBrightness, brightness);
    // A hidden slider is set to 0, below its range. A shown one gets the stored value clamped into
    // range; the row itself is not rewritten.
    view_.SetSlider(ids::kBrightness,
                    brightness ? std::clamp(row.brightness, 1, BrightnessMax()) : 0);
    const bool speed = (functions_ & LF_SPEED) != 0;
    view_.Show(ids::kSpeedLabel, speed);
    view_.Show(ids::kSpeed, speed);
    const int shown_speed = speed ? std::clamp(row.speed, 1, SpeedMax()) : 0;
    view_.SetSlider(ids::kSpeed, shown_speed);
    if (speed) {
        view_.SetPreviewSpeed(shown_speed);
    }
}

void LightController::ShowDirection(const LightRow& row) {
    const bool lr = (functions_ & LF_DIRECTION_LR) != 0;
    // When both direction bits are set, left and right win and up and down stay hidden.
    const bool ud = !lr && (functions_ & LF_DIRECTION_UD) != 0;
    view_.Show(ids::kDirectionLabel, lr || ud);
    for (unsigned int id : {ids::kDirectionLeft, ids::kDirectionRight}) {
        view_.Show(id, lr);
    }
    for (unsigned int id : {ids::kDirectionUp, ids::kDirectionDown}) {
        view_.Show(id, ud);
    }
    const int type = host_.DeviceType();
    if (lr) {
        // Any stored value other than the left value checks right. For example a direction of 1
        // checks right on family A and left on the other families.
        const bool left = row.direction == DirectionValue(ids::kDirectionLeft, type);
        view_.Check(ids::kDirectionLeft, left);
        view_.Check(ids::kDirectionRight, !left);
    } else if (ud) {
        const bool up = row.direction == DirectionValue(ids::kDirectionUp, type);
        view_.Check(ids::kDirectionUp, up);
        view_.Check(ids::kDirectionDown, !up);
    }
}

void LightController::ShowColours(const LightRow& row) {
    const bool colour = (functions_ & LF_COLOR) != 0;
    // Per-key modes show the current colour button even without LF_COLOR, because it sets the
    // brush colour.
    view_.Show(ids::kCurrentColour, colour || PerKey());
    view_.Show(ids::kMulticolour, colour);
    if (colour || PerKey()) {
        view_.SetButtonColour(ids::kCurrentColour, ToUnsigned(row.color_value));
    }
    if (colour) {
        view_.Check(ids::kMulticolour, row.colorful == 1);
        if (!PerKey()) {
            view_.SetPreviewModeColour(row.colorful == 1, ToUnsigned(row.color_value));
        }
    }
    const bool editor = (functions_ & LF_RGB) != 0 || PerKey();
    // The range runs from the editor label through the ninth default swatch, kDefaultColourFirst +
    // 8.
    for (unsigned int id = ids::kEditorLabel; id < ids::kDefaultColourFirst + 9; ++id) {
        view_.Show(id, editor);
    }
    if (editor) {
        // With multi-colour on, the editor shows red rather than the stored colour.
        ShowEditorColour(row.colorful == 1 ? kRed : ToUnsigned(row.color_value));
    }
    const bool presets = (functions_ & LF_PRESETS) != 0;
    const bool presets_off = (functions_ & LF_PRESETS_OFF) != 0;
    for (unsigned int i = 0; i < 9; ++i) {
        view_.Show(ids::kPresetLabel + i, presets);
        view_.Show(ids::kPresetOffLabel + i, presets_off);
    }
    if (presets) {
        // The clamp keeps the checked id within the eight buttons from kPresetFirst.
        view_.Check(ids::kPresetFirst + std::clamp(row.colorindex, 0, 7), true);
    }
    if (presets_off) {
        view_.Check(ids::kPresetOffFirst + std::clamp(row.colorindex, 0, 7), true);
    }
}

void LightController::ShowEditorColour(std::uint32_t colour) {
    // Its own Updating covers callers that hold none. For example the wheel handler in OnCommand
    // calls this outside one, and without it the box writes would come back as user edits to
    // OnEditorBox.
    Updating updating(*this);
    for (unsigned int i = 0; i < 3; ++i) {
        // Byte 0 is red, byte 1 green and byte 2 blue, matching kRed = 0x0000FF. For example
        // 0x00FF00 sets the sliders to 0, 255 and 0.
        const int part = static_cast<int>((colour >> (8 * i)) & 0xFF);
        view_.SetSlider(ids::kRedSlider + i, part);
        view_.SetEditText(ids::kRedEdit + i, std::to_string(part));
    }
}

void LightController::ShowPerKey(const LightRow& row) {
    view_.Show(ids::kEffectCombo, PerKey());
    view_.Show(ids::kEffectApply, PerKey());
    if (!PerKey()) {
        return;
    }
    // Per-key modes clear the built-in preview colour and show the first custom slot's stored key
    // colours.
    view_.SetPreviewModeColour(false, 0);
    ShowStoredKeyColours(KeyboardDatabase::kCustomLightId);
    view_.SetBrushColour(row.colorful == 1 ? kRed : ToUnsigned(row.color_value));
}

void LightController::ShowStoredKeyColours(int light_id) {
    std::vector<KeyLightRow> rows;
    host_.Database().LoadKeyLights(light_id, rows);
    std::vector<PreviewKey> keys;
    for (const KeyLightRow& r : rows) {
        // Only the low three bytes of the stored colour are passed on.
        keys.push_back({r.key_code, ToUnsigned(r.key_rgb) & 0xFFFFFF});
    }
    Updating updating(*this);
    view_.ShowKeyColours(keys);
}

void LightController::ShowAreas(const LightRow& row) {
    const bool areas = (functions_ & LF_AREAS) != 0;
    for (unsigned int id = ids::kAreaFirst; id <= ids::kAreaLast; ++id) {
        view_.Show(id, areas);
    }
    if (!areas) {
        return;
    }
    for (int area = 1; area <= kAreas; ++area) {
        // The cap at 6 keeps the id on one of the area's seven swatches. For example area 2 with
        // preset 3 checks kAreaFirst + 8 + 1 + 3.
        const int preset = std::min(AreaPreset(row, area), 6);
        view_.Check(AreaLabel(area) + 1 + static_cast<unsigned int>(preset), true);
    }
}

void LightController::QueueStoredLightState() {
    LightRow row;
    if (mode_ == 0 || !host_.Database().GetLight(profile_, mode_, row)) {
        return;
    }
    // Family A asks for the mode command and gets one more TASK_SYNC_LIGHT than the other
    // families.
    if (FamilyOf(host_.DeviceType()) == DeviceFamily::kA) {
        host_.RequestLightMode();
        host_.QueueTask(TASK_SYNC_LIGHT, false);
    }
    host_.QueueTask(TASK_SYNC_LIGHT, false);
    // The per-key test reads the stored row's config_func, not functions_.
    if ((row.config_func & static_cast<int>(LF_PER_KEY)) != 0) {
        host_.QueueTask(TASK_SYNC_KEY_COLORS, false);
    }
}

// After a reset too: the keyboard then runs its first mode at full
// brightness, so it gets the profile's stored lighting back, and the page
// shows what the keyboard and the store hold.
void LightController::Reload(int profile, LightingReload how) {
    (void)how;
    LoadLightPage(profile);
    // Runs after LoadLightPage because it reads the mode_ that the load just set.
    QueueStoredLightState();
}

} // namespace kovrin
