/*
 * Each id is fixed, and several ids are the first of a run that code reaches by offset. So the
 * runs must keep their lengths and their order inside 70..195, the one range the page reports as
 * its own.
 */
#pragma once
// Control ids of the lighting page, shared by the page's controls, its logic
// and the views that stand in for the controls.

namespace kovrin {

namespace ids {
// First id of the page's block; LightPage reports kLightPanel..kAreaLast as one range, so every id
// here must stay inside 70..195.
inline constexpr unsigned int kLightPanel = 70;
inline constexpr unsigned int kLightModeList = 71;
inline constexpr unsigned int kLightView = 72;
inline constexpr unsigned int kLightSettings = 73;
inline constexpr unsigned int kBrightnessLabel = 74;
inline constexpr unsigned int kBrightness = 75;
inline constexpr unsigned int kSpeedLabel = 76;
inline constexpr unsigned int kSpeed = 77;
inline constexpr unsigned int kDirectionLabel = 78;
inline constexpr unsigned int kDirectionLeft = 79;
inline constexpr unsigned int kDirectionRight = 80;
inline constexpr unsigned int kDirectionUp = 81;
inline constexpr unsigned int kDirectionDown = 82;
inline constexpr unsigned int kPresetLabel = 83;
inline constexpr unsigned int kPresetFirst = 84; // 84..91
inline constexpr unsigned int kPresetOffLabel = 92;
inline constexpr unsigned int kPresetOffFirst = 93; // 93..100
inline constexpr unsigned int kEffectCombo = 101;
inline constexpr unsigned int kEffectApply = 102;
inline constexpr unsigned int kCurrentColour = 103;
inline constexpr unsigned int kMulticolour = 104;
inline constexpr unsigned int kEditorLabel = 105;
inline constexpr unsigned int kEditorBack = 106;
inline constexpr unsigned int kColourWheel = 107;
// Each of these three runs holds one id per channel, at offsets 0, 1 and 2 for R, G and B.
inline constexpr unsigned int kRedLabel = 108;           // 108..110
inline constexpr unsigned int kRedSlider = 111;          // 111..113
inline constexpr unsigned int kRedEdit = 114;            // 114..116
inline constexpr unsigned int kDefaultColourFirst = 117; // 117..125
// Labels sit at the even ids 126..138; combos are 127, 131, 135 and 139, and sliders are 129, 133
// and 137.
inline constexpr unsigned int kMusicFirst = 126;         // 126..139
inline constexpr unsigned int kMusicEffect = 135;        // the capture-driven set's combos
inline constexpr unsigned int kMusicGain = 137;          // and slider
inline constexpr unsigned int kMusicInterval = 139;
inline constexpr unsigned int kMusicColourLabel = 140;
inline constexpr unsigned int kMusicColourFirst = 141; // 141..147
// Area a starts at 148 + 8a with its label, followed by 7 swatches; area 2 is label 164 with
// swatches 165..171.
inline constexpr unsigned int kAreaFirst = 148;        // 148..195: label + 7 swatches per area
// 148 + 6 areas * 8 ids - 1 = 195.
inline constexpr unsigned int kAreaLast = 195;
} // namespace ids

} // namespace kovrin
