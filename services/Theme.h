#pragma once
// The program's look: the colours and transparencies of its panels and texts,
// and the preset colours.

#include "tessel/TesselTypes.h"

#include <array>

namespace kovrin::theme {

// Panel areas: COLORREF (0x00BBGGRR) and the transparency ramp in percent.
inline constexpr Tessel::COLORREF kPanelColour = 0x1B1714; // RGB 20, 23, 27
inline constexpr int kPanelTransparencyTop = 15;
inline constexpr int kPanelTransparencyBottom = 35;
inline constexpr Tessel::COLORREF kPageBackColour = 0x100C0A;
inline constexpr int kPageBackTransparency = 55;
inline constexpr Tessel::COLORREF kTabBarColour = 0x737373;
inline constexpr int kTabBarTransparencyTop = 82;
inline constexpr int kTabBarTransparencyBottom = 92;
inline constexpr Tessel::COLORREF kBorderColour = 0x0000FF;
inline constexpr int kBorderTransparency = 50;
inline constexpr Tessel::COLORREF kEditBackColour = Tessel::RGB(17, 19, 24);

// The skin's accent crimson (its red edges and the selected tab, see
// tools/skin): selected and hovered rows, menu hover and the focus mark
// through the library's select colour.
inline constexpr Tessel::Color kAccent = 0xFFE0202F;

// Text colours (0xAARRGGBB).
inline constexpr Tessel::Color kWhite = 0xFFFFFFFF;
inline constexpr Tessel::Color kProductRed = 0xFFFF0000;
inline constexpr Tessel::Color kGrey = 0xFF969696;
inline constexpr Tessel::Color kLabel = 0xFFB8BCC8;
inline constexpr Tessel::Color kComboText = 0xFFE6E6E6;
inline constexpr Tessel::Color kBatteryText = 0xFFE8E9ED;

// The seven preset colours (COLORREF): red, green, blue, yellow, magenta,
// cyan, white.
inline constexpr std::array<Tessel::COLORREF, 7> kPresetColors = {
    0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

} // namespace kovrin::theme
