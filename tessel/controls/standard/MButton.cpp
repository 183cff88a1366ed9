/*
 * Draws a push button's four state looks side by side into one strip four cells wide, then shows
 * the cell for the current state. The press behaviour comes from MPushControl; this class adds the
 * hand cursor, a nine-grid frame image and an optional icon beside or in place of the title.
 */
#include "tessel/controls/standard/MButton.h"

#include "tessel/PaintManager.h"

#include <algorithm>

namespace Tessel {

MButton::MButton(MObject* parent, UINT id, CRect rect, const char* title, int visible, int enabled)
    : MPushControl(parent, id, rect, title, visible, enabled) {
    align_ = 1;
    valign_ = 4;
}

void MButton::SetFrameSize(int size) {
    // A negative size is taken as 0.
    frame_size_ = std::max(0, size);
    UpdateControl(1);
}

void MButton::SetTextRect(CRect rect) {
    text_rect_ = rect;
    UpdateControl(1);
}

bool MButton::SetIconImage(const char* fileName, int count) {
    if (manager_ == nullptr || fileName == nullptr || *fileName == '\0') {
        return false;
    }
    ImgResInfo* info = manager_->AddImgResInfo(fileName, count);
    if (info == nullptr) {
        return false;
    }
    icon_ = info;
    // A count below 1 is taken as 1, so the cell index min(cell, icon_count_ - 1) in DrawCell
    // never goes negative; with count 0 every state draws cell 0.
    icon_count_ = std::max(1, count);
    UpdateControl(1);
    return true;
}

void MButton::DrawCell(HDC strip, int cell, const CRect& r) {
    const Image* img = GetImage();
    if (img != nullptr && frame_width_ > 0) {
        // An image with fewer than four frames reuses its last one: with image_count_ 2, pressed
        // (2) and disabled (3) both take frame 1, read from x = 1 * frame_width_.
        MRender::DrawImageFrame(strip, img, r, std::min(cell, image_count_ - 1) * frame_width_, 0,
                                frame_width_, frame_height_, frame_size_);
    }
    CRect text = r;
    if (!text_rect_.IsRectEmpty()) {
        text = text_rect_;
        // text_rect_ is relative to the control, so it is moved onto the cell, whose left edge is
        // cell * w.
        text.OffsetRect(r.left, r.top);
    }
    if (cell == 2) {
        // The pressed look shifts the icon and the title one pixel right and down.
        text.OffsetRect(1, 1);
    }
    if (icon_ != nullptr && icon_->image && icon_->frameWidth > 0) {
        // The icon alone is centred; with a title it stands at the left of it.
        const int iw = icon_->frameWidth;
        const int ih = icon_->frameHeight;
        // Example: a 100-wide text area and a 20-wide icon with no title give x = text.left + 40.
        const int x = title_.empty() ? text.left + (text.Width() - iw) / 2 : text.left + 8;
        const int y = text.top + (text.Height() - ih) / 2;
        MRender::DrawImageCell(strip, icon_->image.get(), std::min(cell, icon_count_ - 1),
                               icon_count_, CRect(x, y, x + iw, y + ih));
        if (!title_.empty()) {
            // The title then starts 8 pixels past the icon's right edge.
            text.left += iw + 8;
        }
    }
    TextFormat f;
    f.align = 1;
    f.valign = 4;
    // The disabled cell draws the title in a fixed colour instead of text_color_.
    MRender::DrawText(strip, title_, GetFontChoice(), text, cell == 3 ? 0xFF808080 : text_color_,
                      f);
}

void MButton::DrawControl(HDC& dc, CRect) {
    const int w = rect_.Width();
    const int h = rect_.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    // The strip is built only while update_ is false; an 80 × 30 button gets a 320 × 30 strip,
    // cell i starting at x = 80 * i.
    if (!update_) {
        UpdateMemDC(dc, w * 4, h);
        for (int cell = 0; cell < 4; ++cell) {
            CopyBackgroundToCell(dc, cell);
            DrawCell(Strip().Context(), cell, CRect(cell * w, 0, cell * w + w, h));
        }
        Strip().Flush();
    }
    // A disabled button shows cell 3 whatever state_ holds.
    DrawStripCell(dc, enabled_ ? state_ : 3);
}

int MButton::OnControlMouseMove(UINT flags, CPoint pt) {
    const int inside = MPushControl::OnControlMouseMove(flags, pt);
    // The base returns 0 while disabled, so the cursor changes only over an enabled button.
    if (inside != 0 && manager_ != nullptr) {
        manager_->SetCursor(kovrin::platform::CursorKind::Hand);
    }
    return inside;
}

void MButton::OnPressed() {
    // The cursor is set before the base sends CN_PRESSED.
    if (manager_ != nullptr) {
        manager_->SetCursor(kovrin::platform::CursorKind::Hand);
    }
    MPushControl::OnPressed();
}

} // namespace Tessel
