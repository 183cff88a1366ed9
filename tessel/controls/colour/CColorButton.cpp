/*
 * Draws the four looks of a colour swatch into one strip and shows the cell for the current state
 * or check. SetCheck and a press both clear the other swatches of the same group among the
 * parent's controls. SetControlCheck sets the check without touching the group.
 */
#include "tessel/controls/colour/CColorButton.h"

#include "tessel/MDialog.h"
#include "tessel/PaintManager.h"

namespace Tessel {
namespace {

constexpr COLORREF kBorderLight = 0xEBEBEB;
constexpr COLORREF kBorderDark = 0x050505;

} // namespace

CColorButton::CColorButton(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MPushControl(parent, id, rect, "", visible, enabled) {
    SetCursorEx("hand");
}

void CColorButton::SetColor(COLORREF colour) {
    if (colour != colour_) {
        colour_ = colour;
        UpdateControl(1);
    }
}

void CColorButton::SetVisibleBorder(bool on) {
    border_ = on;
    UpdateControl(1);
}

int CColorButton::SetCheck(int check) {
    if (!enabled_) {
        // A disabled swatch keeps its check and reports it unchanged.
        return check_;
    }
    const int before = check_;
    check_ = check;
    state_ = check != 0 ? 2 : 0;
    if (check_ != before) {
        ResetGroupCheck();
        UpdateControl(0);
    }
    return check_;
}

void CColorButton::SetControlCheck(int check) {
    check_ = check;
    state_ = check != 0 ? 2 : 0;
    UpdateControl(0);
}

int CColorButton::ResetGroupCheck() {
    if (parent_ == nullptr) {
        return 0;
    }
    std::vector<MControl*> layer;
    // The siblings come from a parent control or a dialog; any other parent leaves the list empty,
    // so nothing is reset.
    if (auto* control = dynamic_cast<MControl*>(parent_)) {
        layer = control->GetControls();
    } else if (auto* dialog = dynamic_cast<MDialog*>(parent_)) {
        layer = dialog->GetControls();
    }
    for (MControl* c : layer) {
        if (c == this || !c->IsClass("ColorButton") || !c->IsVisible() || !c->IsEnabled()) {
            continue;
        }
        auto* other = static_cast<CColorButton*>(c);
        if (other->group_ != group_) {
            continue;
        }
        // The fields are written directly rather than through SetCheck, so unchecking one swatch
        // never starts a second group reset.
        other->check_ = 0;
        other->state_ = 0;
        other->UpdateControl(0);
    }
    return 1;
}

void CColorButton::SetControlEnabled(int enabled) {
    MPushControl::SetControlEnabled(enabled);
    UpdateControl(0);
}

void CColorButton::OnPressed() {
    check_ = 1;
    ResetGroupCheck();
    MPushControl::OnPressed();
}

// ---- drawing ----

void CColorButton::DrawCell(cairo_t* cr, int cell) {
    const int w = rect_.Width();
    const int h = rect_.Height();
    // Cell i starts at i times the width: with w at 20 the strip is 80 wide and cell 2 starts at x
    // 40.
    const int x = cell * w;
    if (border_) {
        // Three nested fills leave a 1-pixel light edge, a 2-pixel dark ring and the colour
        // inside.
        MRender::FillSolidRect(cr, CRect(x, 0, x + w, h), ColorRefToArgb(kBorderLight));
        MRender::FillSolidRect(cr, CRect(x + 1, 1, x + w - 1, h - 1), ColorRefToArgb(kBorderDark));
        MRender::FillSolidRect(cr, CRect(x + 3, 3, x + w - 3, h - 3), ColorRefToArgb(colour_));
        return;
    }
    if (const Image* img = GetImage()) {
        MRender::DrawImage(cr, img, CRect(x, 0, x + w, h),
                           CRect(0, 0, img->Width(), img->Height()));
    } else {
        MRender::FillSolidRect(cr, CRect(x + 2, 2, x + w - 2, h - 2), ColorRefToArgb(colour_));
    }
    if (cell == 0) {
        return;
    }
    cairo_save(cr);
    // Cell 0 has no outline, cell 3 gets the grey one and cells 1 and 2 get the light one; a
    // 2-pixel line centred one pixel in covers the outermost two pixels of the cell.
    MRender::SetSource(cr, cell == 3 ? kDisabledOutline : kHoverOutline);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, x + 1, 1, w - 2, h - 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CColorButton::DrawControl(HDC& dc, CRect) {
    const int w = rect_.Width();
    const int h = rect_.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    // The strip is rebuilt only when update_ is cleared or the size has changed, so a change of
    // state just picks another cell.
    if (!update_ || Strip().Width() != 4 * w || Strip().Height() != h) {
        UpdateMemDC(dc, 4 * w, h);
        for (int cell = 0; cell < 4; ++cell) {
            CopyBackgroundToCell(dc, cell);
            DrawCell(Strip().Context(), cell);
        }
    }
    DrawStripCell(dc, ShownCell());
}

} // namespace Tessel
