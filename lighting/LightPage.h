#pragma once
// The lighting page (tab 3): the light mode list and its keyboard view, the
// effect parameters and colours, the colour editor, the music controls and
// the custom colour areas.

#include "app/WorkerHost.h"
#include "lighting/LightController.h"
#include "lighting/LightIds.h"
#include "services/Page.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Tessel {
class CArea;
class CCheckButton;
class CColorButton;
class CRadioButton;
class CirclePalette;
class DListBox;
class KeyboardCtrl;
class MButton;
class MControl;
class MComboBox;
class MEdit;
class MSlider;
class MText;
} // namespace Tessel

namespace kovrin {

// The page's controls; null where a class could not be built.
struct LightPageControls {
    Tessel::CArea* light_panel = nullptr;
    Tessel::DListBox* light_mode_list = nullptr;
    Tessel::KeyboardCtrl* light_view = nullptr;
    Tessel::CArea* light_settings = nullptr;
    std::array<Tessel::MText*, 3> light_labels{}; // 74, 76, 78
    Tessel::MSlider* brightness = nullptr;
    Tessel::MSlider* speed = nullptr;
    std::array<Tessel::CRadioButton*, 4> directions{}; // 79..82
    Tessel::MText* preset_label = nullptr;
    std::array<Tessel::CColorButton*, 8> presets{}; // 84..91
    Tessel::MText* preset_off_label = nullptr;
    std::array<Tessel::CColorButton*, 8> presets_off{}; // 93..100
    Tessel::MComboBox* effect_combo = nullptr;
    Tessel::MButton* effect_apply = nullptr;
    Tessel::CColorButton* current_colour = nullptr;
    Tessel::CCheckButton* multicolour = nullptr;
    Tessel::MText* editor_label = nullptr;
    Tessel::CArea* editor_back = nullptr;
    Tessel::CirclePalette* colour_wheel = nullptr;
    std::array<Tessel::MText*, 3> rgb_labels{};             // 108..110
    std::array<Tessel::MSlider*, 3> rgb_sliders{};          // 111..113
    std::array<Tessel::MEdit*, 3> rgb_edits{};              // 114..116
    std::array<Tessel::CColorButton*, 9> default_colours{}; // 117..125
    std::array<Tessel::MText*, 7> music_labels{};           // 126, 128, ..., 138
    std::array<Tessel::MComboBox*, 4> music_combos{};       // 127, 131, 135, 139
    std::array<Tessel::MSlider*, 3> music_sliders{};        // 129, 133, 137
    Tessel::MText* music_colour_label = nullptr;
    std::array<Tessel::CColorButton*, 7> music_colours{}; // 141..147
    std::array<Tessel::MText*, 6> area_labels{};          // 148, 156, ..., 188
    std::array<std::array<Tessel::CColorButton*, 7>, 6> area_colours{};
};

// The music lighting choices the page keeps.
struct MusicSettings {
    int effect = 1;
    int colour = 0;
    float gain = 1.0f;
    int interval_ms = 33; // capture interval
};

// The page's controls as the light logic sees them (LightPageView), and the
// window's store, worker and keyboard as it reaches them (LightPageHost).
class LightPage : public Page, private LightPageView, private LightPageHost {
public:
    explicit LightPage(PageContext& context);
    ~LightPage() override;

    std::span<const ControlIdRange> ControlIds() const override;
    void Build(Tessel::MTabLayout* container) override;
    void Layout(int width, int height) override;
    void ReloadTexts() override;
    Tessel::LRESULT OnMessage(Tessel::UINT id, Tessel::UINT code, Tessel::WPARAM wParam,
                              Tessel::LPARAM lParam) override;
    void ShowLayout(const KeyboardLayout& layout) override;

    // A worker reload, on the UI thread: the page of the active profile, and
    // its stored light state queued for the keyboard (after a reset, the
    // first mode shown instead).
    void ReloadLightingPage(LightingReload how);
    // The profile list chose another profile: its light modes are shown.
    void LoadLightPage(int profile);
    // The keys were restored: first custom slot, colour button checked.
    void KeysRestored();
    int Profile() const { return controller_->Profile(); }
    LightController& Controller() { return *controller_; }
    // The music layers are not shown yet: the page stays as it is.
    void ReloadMusicLayers() {}
    // Worker thread. Without music or screen capture there is nothing to
    // start and no live colour to stream.
    void StartVisualizer() {}
    std::optional<std::vector<KeyColour>> LiveKeyColours() { return std::nullopt; }

    const MusicSettings& Music() const { return music_; }
    const LightPageControls& Controls() const { return c_; }

private:
    void BuildEffectControls(Tessel::MTabLayout* container);
    void BuildColourEditor(Tessel::MTabLayout* container);
    void BuildMusicAndAreas(Tessel::MTabLayout* container);
    void LayoutEffect(int top);
    void LayoutMusicAndAreas(int top);
    void LayoutColourEditor(int top, int width, int height);
    bool OnMusicChoice(Tessel::UINT id);
    Tessel::MControl* Find(unsigned int id) const;

    // ---- LightPageView (LightPageViewImpl.cpp) ----
    void Show(unsigned int id, bool shown) override;
    void Check(unsigned int id, bool checked) override;
    void SetSliderRange(unsigned int id, int min, int max) override;
    void SetSlider(unsigned int id, int value) override;
    void SetEditText(unsigned int id, const std::string& text) override;
    void SetButtonColour(unsigned int id, std::uint32_t colour) override;
    void SetModeItems(const std::vector<LightListItem>& items) override;
    void SelectMode(int mode) override;
    void SetSlotItems(const std::vector<LightListItem>& items) override;
    void SelectSlot(int index) override;
    void SetPreviewMode(int mode) override;
    void SetPreviewModeColour(bool colorful, std::uint32_t colour) override;
    void SetPreviewSpeed(int speed) override;
    void SetBrushColour(std::uint32_t colour) override;
    void ShowKeyColours(const std::vector<PreviewKey>& keys) override;
    int SelectedMode() const override;
    int SelectedSlot() const override;
    bool IsChecked(unsigned int id) const override;
    int SliderValue(unsigned int id) const override;
    std::string EditText(unsigned int id) const override;
    std::uint32_t WheelColour() const override;
    std::vector<PreviewKey> PreviewKeys() const override;

    // ---- LightPageHost (LightPageViewImpl.cpp) ----
    KeyboardDatabase& Database() override;
    int DeviceType() const override;
    int ConnectionMode() const override;
    void QueueTask(int code, bool wait_dialog) override;
    bool LightTaskWaiting() const override;
    void RequestLightMode() override;
    void PublishSelection(const LightSelection& selection) override;
    void SendLightPreset(const LightSelection& selection) override;

    Tessel::MTabLayout* container_ = nullptr;
    LightPageControls c_;
    MusicSettings music_;
    std::shared_ptr<const KeyboardLayout> layout_; // the model's, null before one loads
    std::unique_ptr<LightController> controller_;
};

} // namespace kovrin
