/*
 * Draws a push button from a strip of four control-sized cells, built all at once and shown one at
 * a time: the state_ cell when enabled, cell 3 when not. Subclasses add to each cell through
 * DecorateCell.
 */
#include "tessel/controls/devices/CStateButton.h"

#include <algorithm>

namespace Tessel {
namespace {

constexpr Color kDisabledText = 0xFF808080;

} // namespace

CStateButton::CStateButton(MObject* parent, UINT id, CRect rect, const char* title, int visible,
                           int enabled)
    : MPushControl(parent, id, rect, title, visible, enabled) {
    align_ = 1;
    valign_ = 4;
}

void CStateButton::SetFrameSize(int corner) {
    frame_size_ = corner;
    UpdateControl(1);
}

void CStateButton::DrawStateCell(HDC& dc, int cell) {
    const int w = rect_.Width();
    const int h = rect_.Height();
    CopyBackgroundToCell(dc, cell);
    cairo_t* cr = Strip().Context();
    const CRect dst(cell * w, 0, cell * w + w, h);
    if (const Image* img = GetImage(); img != nullptr && frame_width_ > 0) {
        const int count = image_count_ > 0 ? image_count_ : 1;
        // Images with fewer cells reuse their last one: with image_count_ 2, cells 2 and 3 both
        // take source cell 1.
        const int src = std::min(cell, count - 1);
        if (frame_width_ == w && frame_height_ == h) {
            MRender::DrawImage(cr, img, dst, CRect(src * w, 0, src * w + w, h));
        } else {
            MRender::DrawImageFrame(cr, img, dst, src * frame_width_, 0, frame_width_,
                                    frame_height_, frame_size_);
        }
    }
    if (!title_.empty()) {
        CRect text = dst;
        // The pressed cell moves its text one pixel right and down; the disabled cell draws it
        // grey.
        if (cell == 2) {
            text.OffsetRect(1, 1);
        }
        MRender::DrawText(cr, title_, GetFontChoice(), text,
                          cell == 3 ? kDisabledText : text_color_, GetTextFormat());
    }
    DecorateCell(cr, cell);
}

void CStateButton::DrawStrip(HDC& dc) {
    const int w = rect_.Width();
    const int h = rect_.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    // The strip is rebuilt when stale, or when its size no longer matches 4w by h.
    if (!update_ || Strip().Width() != 4 * w || Strip().Height() != h) {
        UpdateMemDC(dc, 4 * w, h);
        for (int cell = 0; cell < 4; ++cell) {
            DrawStateCell(dc, cell);
        }
    }
    DrawStripCell(dc, enabled_ ? state_ : 3);
}

} // namespace Tessel
