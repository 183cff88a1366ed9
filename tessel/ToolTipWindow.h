#pragma once
// The tooltip of a window: a small pop-up shown near the pointer, the text
// wrapped at 256 pixels, in the skin's look: light text on the skin's tip
// background (img_tip_bk.png as a nine-grid), or on a dark panel framed in
// the select colour when the skin has no such picture.

#include "tessel/Image.h"
#include "tessel/MWindow.h"

#include <string>

namespace Tessel {

class ToolTipWindow : public MWindow {
public:
    ToolTipWindow() = default;
    ~ToolTipWindow() override;

    const char* GetWindowClassName() const override { return "tooltips_class32"; }
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Shows the text with its top-left corner at the screen point.
    void ShowAt(const std::string& text, CPoint screen);
    void Hide();
    bool Shown() const { return shown_; }
    const std::string& Text() const { return text_; }

    static constexpr int kMaxWidth = 256;
    static constexpr Color kTextColour = 0xFFE8E9ED;
    static constexpr Color kPanelColour = 0xF01A1D23;

private:
    void Paint();
    void PaintBackground(cairo_t* cr, const CRect& rect);

    std::string text_;
    ImagePtr back_;
    bool back_tried_ = false;
    bool shown_ = false;
    Bitmap buffer_;
};

} // namespace Tessel
