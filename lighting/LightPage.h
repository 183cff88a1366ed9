#pragma once
// The lighting page (tab 3): the light mode list and its keyboard view, the
// effect parameters and colours, the colour editor, the music controls and
// the custom colour areas.

#include "app/WorkerHost.h"
#include "lighting/LightIds.h"
#include "services/Page.h"

#include <array>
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

class LightPage : public Page {
public:
    explicit LightPage(PageContext& context) : Page(context) {}

    std::span<const ControlIdRange> ControlIds() const override;
    void Build(Tessel::MTabLayout* container) override;
    void Layout(int width, int height) override;
    void ReloadTexts() override;
    Tessel::LRESULT OnMessage(Tessel::UINT id, Tessel::UINT code, Tessel::WPARAM wParam,
                              Tessel::LPARAM lParam) override;
    void ShowLayout(const KeyboardLayout& layout) override;

    // Worker reloads, on the UI thread. The light modes and music layers are
    // not shown yet: both leave the page as it is.
    void ReloadLightingPage(LightingReload how) { (void)how; }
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

    Tessel::MTabLayout* container_ = nullptr;
    LightPageControls c_;
    MusicSettings music_;
};

} // namespace kovrin
