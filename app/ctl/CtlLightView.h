#pragma once
// The lighting page's controls as kovrinctl has them: every value the page
// gives a control is kept, and the reads answer from what was kept, so the
// page's handlers run on what the command sets before each click.

#include "lighting/LightPageView.h"

#include <map>

namespace kovrin::ctl {

class CtlLightView final : public LightPageView {
public:
    void Show(unsigned int id, bool shown) override { shown_[id] = shown; }
    void Check(unsigned int id, bool checked) override;
    void SetSliderRange(unsigned int id, int min, int max) override;
    void SetSlider(unsigned int id, int value) override { sliders_[id] = value; }
    void SetEditText(unsigned int id, const std::string& text) override { edits_[id] = text; }
    void SetButtonColour(unsigned int id, std::uint32_t colour) override {
        button_colours_[id] = colour;
    }
    void SetModeItems(const std::vector<LightListItem>& items) override;
    void SelectMode(int mode) override;
    void SetSlotItems(const std::vector<LightListItem>& items) override { slot_items_ = items; }
    void SelectSlot(int index) override { selected_slot_ = index; }

    void SetPreviewMode(int mode) override { preview_mode_ = mode; }
    void SetPreviewModeColour(bool, std::uint32_t) override {}
    void SetPreviewSpeed(int) override {}
    void SetBrushColour(std::uint32_t colour) override { brush_ = colour; }
    void ShowKeyColours(const std::vector<PreviewKey>& keys) override;

    int SelectedMode() const override { return selected_mode_; }
    int SelectedSlot() const override { return selected_slot_; }
    bool IsChecked(unsigned int id) const override;
    int SliderValue(unsigned int id) const override;
    std::string EditText(unsigned int id) const override;
    std::uint32_t WheelColour() const override { return wheel_; }
    std::vector<PreviewKey> PreviewKeys() const override { return keys_; }

    // ---- What the command sets, as the user would ----
    bool Shown(unsigned int id) const;
    std::pair<int, int> SliderRange(unsigned int id) const;
    const std::vector<LightListItem>& ModeItems() const { return mode_items_; }
    // The item of the mode chosen in the list; false when the list lacks it.
    bool ChooseMode(int mode);
    void ChooseSlot(int index) { selected_slot_ = index; }
    void MoveSlider(unsigned int id, int value) { sliders_[id] = value; }
    void SetWheel(std::uint32_t colour) { wheel_ = colour; }
    // The preview's keys in their order, black, before the page shows
    // the stored colours on them.
    void SetKeys(const std::vector<int>& codes);
    // The keyboard view's brush on one key; false for a key it lacks.
    bool PaintKey(int code, std::uint32_t colour);
    void PaintAll(std::uint32_t colour);

private:
    std::map<unsigned int, bool> shown_;
    std::map<unsigned int, bool> checked_;
    std::map<unsigned int, std::pair<int, int>> ranges_;
    std::map<unsigned int, int> sliders_;
    std::map<unsigned int, std::string> edits_;
    std::map<unsigned int, std::uint32_t> button_colours_;
    std::vector<LightListItem> mode_items_;
    int selected_mode_ = 0;
    std::vector<LightListItem> slot_items_;
    int selected_slot_ = 0;
    int preview_mode_ = 0;
    std::uint32_t brush_ = 0;
    std::uint32_t wheel_ = 0;
    std::vector<PreviewKey> keys_;
};

} // namespace kovrin::ctl
