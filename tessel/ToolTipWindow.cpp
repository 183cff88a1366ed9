/*
 * Shows wrapped text in a layered, top-most pop-up that does not take focus. ShowAt measures the
 * text, creates the window on first use, moves and sizes it, then invalidates it so that WM_PAINT
 * runs Paint. Paint renders into an off-screen bitmap and presents it with per-pixel alpha.
 */
#include "tessel/ToolTipWindow.h"

#include "tessel/MRender.h"
#include "tessel/Manager.h"

namespace Tessel {
namespace {
constexpr int kPadX = 8;
constexpr int kPadY = 5;
constexpr int kCorner = 6;
FontChoice TipFont() {
    return {Manager::GetFontName(), 12, 0};
}
} // namespace

ToolTipWindow::~ToolTipWindow() {
    DestroyWindow();
}

void ToolTipWindow::ShowAt(const std::string& text, CPoint screen) {
    if (text.empty()) {
        Hide();
        return;
    }
    // The window is the measured text plus padding on each side, so text of 100 by 16 gives a
    // window of 116 by 26.
    const CSize size = MRender::MeasureText(TipFont(), text, kMaxWidth);
    const int w = size.cx + 2 * kPadX;
    const int h = size.cy + 2 * kPadY;
    if (GetSafeHwnd() == nullptr) {
        Create(nullptr, "tooltip", WS_POPUP,
               WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
               CRect(screen.x, screen.y, screen.x + w, screen.y + h));
        if (GetSafeHwnd() == nullptr) {
            return;
        }
        // The rounded corners of the background stay see-through.
        Native()->SetLayered(true);
    }
    text_ = text;
    // Named by its text, for whatever reads windows rather than pixels.
    SetWindowTextW(text);
    SetWindowPos(screen.x, screen.y, w, h);
    ShowWindow(SW_SHOWNA);
    shown_ = true;
    InvalidateRect(nullptr);
}

void ToolTipWindow::Hide() {
    if (shown_) {
        ShowWindow(SW_HIDE);
        shown_ = false;
    }
}

LRESULT ToolTipWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        Paint();
        return 0;
    }
    if (msg == WM_CLOSE) {
        // Closing only hides the window, so the next ShowAt reuses it.
        Hide();
        return 0;
    }
    return MWindow::OnWindowMessage(msg, wParam, lParam);
}

void ToolTipWindow::PaintBackground(cairo_t* cr, const CRect& rect) {
    // The skin image is looked up once; after a failed load the panel fallback is used without
    // retrying.
    if (!back_tried_) {
        back_tried_ = true;
        back_ = LoadImageFile(Manager::GetSkinFolder() + "img_tip_bk.png");
    }
    if (back_) {
        MRender::DrawImageFrame(cr, back_.get(), rect, 0, 0, back_->Width(), back_->Height(),
                                kCorner);
        return;
    }
    MRender::FillSolidRect(cr, rect, kPanelColour);
    MRender::DrawRectangle(cr, rect, Manager::GetSelectColor(), 1);
}

void ToolTipWindow::Paint() {
    if (Native() == nullptr) {
        return;
    }
    const CRect client = GetClientRect();
    buffer_.Create(client.Width(), client.Height());
    // The buffer is resized to the client area on each paint and cleared, so nothing of the
    // previous text shows through.
    buffer_.Clear();
    cairo_t* cr = buffer_.Context();
    PaintBackground(cr, CRect(0, 0, buffer_.Width(), buffer_.Height()));
    TextFormat f;
    f.wrap = true;
    MRender::DrawText(cr, text_, TipFont(),
                      CRect(kPadX, kPadY, client.Width() - kPadX, client.Height() - kPadY),
                      kTextColour, f);
    buffer_.Flush();
    Native()->Present({buffer_.Data(), buffer_.Width(), buffer_.Height(), buffer_.StridePixels()},
                      {0, 0, client.Width(), client.Height()});
}

} // namespace Tessel
