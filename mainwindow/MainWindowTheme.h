#pragma once
// The frame's texts: the fixed texts of its controls, the tab texts and the
// texts that follow state, by language text number.

#include "services/PageControls.h"
#include "services/Theme.h"

#include <array>

namespace kovrin::theme {

// Fixed texts of the frame; the texts that follow state (the close button's
// tooltip, the status, the page title) are set where the state changes.
inline constexpr page::TextBinding kFrameTexts[] = {
    {42, 2, true}, {44, 5, true}, {45, 6, true}, {47, 7, true}};

// Texts of the tab items in tab order.
inline constexpr std::array<int, 5> kTabTexts = {50, 51, 52, 53, 56};

// Texts that follow state.
inline constexpr int kTextConnected = 60;
inline constexpr int kTextNoKeyboard = 61;
inline constexpr int kTextTrayMenuSettings = 10;
inline constexpr int kTextTrayMenuExit = 11;
inline constexpr int kTextCloseHides = 171;
inline constexpr int kTextCloseQuits = 172;

} // namespace kovrin::theme
