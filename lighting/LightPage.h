#pragma once
// The lighting page (tab 3): the light mode list and its keyboard view, the
// effect parameters and colours, the colour editor, the music controls and
// the custom colour areas.

#include "app/WorkerHost.h"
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

namespace ids {
inline constexpr Tessel::UINT kLightPanel = 70;
inline constexpr Tessel::UINT kLightModeList = 71;
inline constexpr Tessel::UINT kLightView = 72;
inline constexpr Tessel::UINT kLightSettings = 73;
inline constexpr Tessel::UINT kBrightnessLabel = 74;
inline constexpr Tessel::UINT kBrightness = 75;
inline constexpr Tessel::UINT kSpeedLabel = 76;
inline constexpr Tessel::UINT kSpeed = 77;
inline constexpr Tessel::UINT kDirectionLabel = 78;
inline constexpr Tessel::UINT kDirectionLeft = 79;
inline constexpr Tessel::UINT kDirectionRight = 80;
inline constexpr Tessel::UINT kDirectionUp = 81;
inline constexpr Tessel::UINT kDirectionDown = 82;
inline constexpr Tessel::UINT kPresetLabel = 83;
inline constexpr Tessel::UINT kPresetFirst = 84; // 84..91
inline constexpr Tessel::UINT kPresetOffLabel = 92;
inline constexpr Tessel::UINT kPresetOffFirst = 93; // 93..100
inline constexpr Tessel::UINT kEffectCombo = 101;
inline constexpr Tessel::UINT kEffectApply = 102;
inline constexpr Tessel::UINT kCurrentColour = 103;
inline constexpr Tessel::UINT kMulticolour = 104;
inline constexpr Tessel::UINT kEditorLabel = 105;
inline constexpr Tessel::UINT kEditorBack = 106;
inline constexpr Tessel::UINT kColourWheel = 107;
inline constexpr Tessel::UINT kRedLabel = 108;           // 108..110
inline constexpr Tessel::UINT kRedSlider = 111;          // 111..113
inline constexpr Tessel::UINT kRedEdit = 114;            // 114..116
inline constexpr Tessel::UINT kDefaultColourFirst = 117; // 117..125
inline constexpr Tessel::UINT kMusicFirst = 126;         // 126..139
inline constexpr Tessel::UINT kMusicEffect = 135;        // the capture-driven set's combos
inline constexpr Tessel::UINT kMusicGain = 137;          // and slider
inline constexpr Tessel::UINT kMusicInterval = 139;
inline constexpr Tessel::UINT kMusicColourLabel = 140;
inline constexpr Tessel::UINT kMusicColourFirst = 141; // 141..147
inline constexpr Tessel::UINT kAreaFirst = 148;        // 148..195: label + 7 swatches per area
inline constexpr Tessel::UINT kAreaLast = 195;
} // namespace ids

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
