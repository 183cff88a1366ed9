#pragma once
// What the lighting page's logic asks of its controls. The main window
// implements it with the real controls; tests and kovrinctl with a view that
// records. Ids are the ids:: constants of LightIds.h; colours are red + 256 x
// green + 65536 x blue.

#include "lighting/LightIds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrin {

// Notification codes the page answers, as the controls send them.
inline constexpr unsigned int kLightClicked = 2;      // click, slider release, list choice
inline constexpr unsigned int kLightTextChanged = 26; // an edit box's text changed
inline constexpr unsigned int kLightColour = 27;      // the colour wheel is being dragged

// Modes of the keyboard preview (72).
inline constexpr int kPreviewBuiltIn = 102; // outlines of a built-in effect
inline constexpr int kPreviewPerKey = 103;  // key colours, painted with the brush

// An item of the mode list (71) or the slot list (101).
struct LightListItem {
    std::string text;
    int data = 0;
    bool operator==(const LightListItem&) const = default;
};

// A key of the preview with its colour.
struct PreviewKey {
    int key_code = 0;
    std::uint32_t colour = 0;
    bool operator==(const PreviewKey&) const = default;
};

class LightPageView {
public:
    virtual ~LightPageView() = default;

    // ---- Controls ----
    virtual void Show(unsigned int id, bool shown) = 0;
    // Radio buttons, the check box and colour swatches.
    virtual void Check(unsigned int id, bool checked) = 0;
    virtual void SetSliderRange(unsigned int id, int min, int max) = 0;
    virtual void SetSlider(unsigned int id, int value) = 0;
    virtual void SetEditText(unsigned int id, const std::string& text) = 0;
    virtual void SetButtonColour(unsigned int id, std::uint32_t colour) = 0;
    // List 71: its items, and the item whose data is mode selected (none
    // for 0).
    virtual void SetModeItems(const std::vector<LightListItem>& items) = 0;
    virtual void SelectMode(int mode) = 0;
    // List 101: its items and the selected index.
    virtual void SetSlotItems(const std::vector<LightListItem>& items) = 0;
    virtual void SelectSlot(int index) = 0;

    // ---- The preview (72) ----
    virtual void SetPreviewMode(int mode) = 0;
    virtual void SetPreviewModeColour(bool colorful, std::uint32_t colour) = 0;
    virtual void SetPreviewSpeed(int speed) = 0;
    virtual void SetBrushColour(std::uint32_t colour) = 0;
    // Every key black, then each listed key in its colour.
    virtual void ShowKeyColours(const std::vector<PreviewKey>& keys) = 0;

    // ---- What the user set ----
    virtual int SelectedMode() const = 0; // data of list 71's selection, 0 for none
    virtual int SelectedSlot() const = 0; // index in list 101, 0 to 2
    virtual bool IsChecked(unsigned int id) const = 0;
    virtual int SliderValue(unsigned int id) const = 0;
    virtual std::string EditText(unsigned int id) const = 0;
    virtual std::uint32_t WheelColour() const = 0;
    // Every key of the preview with its colour, in the preview's order.
    virtual std::vector<PreviewKey> PreviewKeys() const = 0;
};

} // namespace kovrin
