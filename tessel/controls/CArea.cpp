/*
 * Fills its rectangle either with a colour ramp between two transparencies or opaquely; each
 * setter asks for a redraw after changing the look.
 */
#include "tessel/controls/CArea.h"

namespace Tessel {

CArea::CArea(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControl(parent, id, rect, visible, enabled, 1) {}

void CArea::SetTransparent(int startPercent, int endPercent, COLORREF colour) {
    start_ = startPercent;
    end_ = endPercent;
    colour_ = colour;
    UpdateControl(1);
}

void CArea::SetFrame(int on, Color frameColour, int) {
    frame_ = on != 0;
    frame_colour_ = frameColour;
    UpdateControl(1);
}

void CArea::DrawControl(HDC& dc, CRect) {
    if (rect_.IsRectEmpty()) {
        return;
    }
    // A non-zero value at either end of the ramp picks the ramp and skips the frame; 0 and 0 gives
    // the opaque fill.
    if (start_ != 0 || end_ != 0) {
        MRender::FillTransition(dc, ColorRefToArgb(colour_), rect_, vertical_, start_, end_);
        return;
    }
    MRender::FillSolidRect(dc, rect_, ColorRefToArgb(colour_));
    if (frame_) {
        MRender::DrawRectangle(dc, rect_, frame_colour_, 1);
    }
}

} // namespace Tessel
