// Painting of a window: background, the two control layers, caret and
// overlay into one back buffer, then out to the window; and the overlay's
// fading and progress.

#include "tessel/MDialog.h"
#include "tessel/PaintManager.h"

#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace Tessel {

void PaintManager::DrawBackImage(HDC& dc) {
    const CRect client = GetClientRect();
    // In frame mode the whole image, the client rectangle and back_value_ go to DrawImageFrame;
    // otherwise the image is drawn at the client origin.
    if (back_mode_ == BACK_MODE_FRAME) {
        const int c = back_value_;
        MRender::DrawImageFrame(dc, back_image_.get(), client, 0, 0, back_image_->Width(),
                                back_image_->Height(), c);
    } else {
        MRender::DrawImage(dc, back_image_.get(), 0, 0);
    }
}

// The one-pixel frame and the back colour inside it, both at alpha 0xFE,
// each pixel written once.
void PaintManager::FillFrameAndBack(HDC dc, const CRect& client) {
    CRect inner = client;
    inner.DeflateRect(1, 1);
    // SOURCE replaces pixels instead of blending over them, so nothing left in the buffer shows
    // through. OVER is restored afterwards for the drawing that follows.
    cairo_set_operator(dc, CAIRO_OPERATOR_SOURCE);
    // Top and bottom rows span the full width and the side columns fill only the gap between them,
    // so no pixel is written twice. For a 100x50 client this gives 100x1, 100x1, 1x48 and 1x48.
    const CRect ring[] = {
        {client.left, client.top, client.right, inner.top},
        {client.left, inner.bottom, client.right, client.bottom},
        {client.left, inner.top, inner.left, inner.bottom},
        {inner.right, inner.top, client.right, inner.bottom},
    };
    for (const CRect& side : ring) {
        MRender::FillSolidRect(dc, side, frame_color_, 0xFE);
    }
    MRender::FillSolidRect(dc, inner, back_color_, 0xFE);
    cairo_set_operator(dc, CAIRO_OPERATOR_OVER);
}

// The back buffer is sized to the whole client area on every paint. The clip is the update
// rectangle, except for layered windows, where the whole client area is redrawn and presented.
void PaintManager::OnPaint(CRect update) {
    if (window_ == nullptr || window_->IsIconic() || update.IsRectEmpty()) {
        return;
    }
    const CRect client = GetClientRect();
    if (client.IsRectEmpty()) {
        return;
    }
    back_.Create(client.Width(), client.Height());
    HDC dc = back_.Context();
    const CRect clip = layered_ ? client : update;
    cairo_save(dc);
    cairo_rectangle(dc, clip.left, clip.top, clip.Width(), clip.Height());
    cairo_clip(dc);
    // With an image, the clip is cleared before the image is drawn; without one, the frame and
    // back colour cover every client pixel.
    if (back_image_) {
        MRender::ClearRect(dc, clip);
        DrawBackImage(dc);
    } else {
        FillFrameAndBack(dc, client);
    }
    const unsigned gen = removals_;
    // Layer 0 is drawn before layer 1, so layer-1 controls appear on top. The focus mark, caret
    // and overlay are drawn after all controls.
    for (int layer = 0; layer < 2; ++layer) {
        for (MControl* c : Snapshot(layer)) {
            if (StillThere(layer, c, gen)) {
                c->Draw(dc, clip);
            }
        }
    }
    DrawFocusMark(dc);
    DrawCaret(dc);
    // The overlay stops drawing once fading brings its alpha to 10 or below.
    if (overlay_alpha_ > 10 && !overlay_text_.empty()) {
        DrawOverlay(dc);
    }
    cairo_restore(dc);
    back_.Flush();

    MDialog* dialog = GetMDialog();
    // This pass runs only for layered windows that are translucent or have a colour key; a key of
    // 0xFFFFFF means no keying.
    if (layered_ && dialog != nullptr &&
        (dialog->GetWindowAlpha() < 255 || dialog->GetColourKey() != 0xFFFFFF)) {
        // Constant alpha and colour key of a translucent window.
        const std::uint32_t alpha =
            static_cast<std::uint32_t>(std::clamp(dialog->GetWindowAlpha(), 0, 255));
        const COLORREF key = dialog->GetColourKey();
        const std::uint32_t key_argb = ColorRefToArgb(key) & 0x00FFFFFF;
        std::uint32_t* px = back_.Data();
        const int stride = back_.StridePixels();
        for (int y = 0; y < back_.Height(); ++y) {
            for (int x = 0; x < back_.Width(); ++x) {
                std::uint32_t& p = px[static_cast<std::size_t>(y) * stride + x];
                // Only fully opaque pixels whose colour matches the key become fully transparent.
                if (key != 0xFFFFFF && (p >> 24) == 0xFF && (p & 0x00FFFFFF) == key_argb) {
                    p = 0;
                    continue;
                }
                if (alpha < 255) {
                    // All four channels are scaled, which keeps premultiplied pixels consistent,
                    // with rounding. For example, alpha 128 turns a channel of 255 into
                    // (255*128+127)/255 = 128.
                    const auto scale = [alpha](std::uint32_t c) { return (c * alpha + 127) / 255; };
                    p = scale(p >> 24) << 24 | scale(p >> 16 & 0xFF) << 16 |
                        scale(p >> 8 & 0xFF) << 8 | scale(p & 0xFF);
                }
            }
        }
        // cairo must be told about pixel writes made outside its own drawing calls.
        cairo_surface_mark_dirty(back_.Surface());
    }
    if (auto* native = window_->Native()) {
        const CRect out = layered_ ? client : update;
        native->Present({back_.Data(), back_.Width(), back_.Height(), back_.StridePixels()},
                        {out.left, out.top, out.right, out.bottom});
    }
    ++paint_count_;
}

// ---- overlay ----

void PaintManager::SetMessage(const std::string& text, CRect rect, MsgLevel level) {
    // The default box is 200x58, centred horizontally and ending 2 pixels above the client bottom
    // plus message_offset_. With a client 600 wide and 400 high and an offset of 0, the box is
    // (200, 340, 400, 398). Both progress values are reset so the overlay draws as a plain
    // message, and the show timer later starts the fade.
    if (window_ == nullptr) {
        return;
    }
    window_->KillTimer(kTimerOverlayShow);
    window_->KillTimer(kTimerOverlayFade);
    overlay_alpha_ = 255;
    overlay_text_ = text;
    overlay_level_ = level;
    if (rect.IsRectEmpty()) {
        const CRect c = GetClientRect();
        const int left = c.left + (c.Width() - 200) / 2;
        const int bottom = c.bottom - 2 + message_offset_;
        rect = CRect(left, bottom - 58, left + 200, bottom);
    }
    overlay_rect_ = rect;
    shown_progress_ = 0;
    target_progress_ = 0;
    InvalidateRect(rect, 0);
    window_->SetTimer(kTimerOverlayShow, 3000);
}

// Repeating the current target percentage does nothing. A value under 5 cancels any running fade,
// so a new run is not faded out. The default box spans the full client width and is 58 pixels high
// at the bottom.
void PaintManager::SetProgress(int percent, const std::string& text, CRect rect) {
    if (window_ == nullptr || percent == target_progress_) {
        return;
    }
    if (percent < 5) {
        window_->KillTimer(kTimerOverlayFade);
    }
    overlay_alpha_ = 255;
    overlay_text_ = text;
    target_progress_ = percent;
    if (rect.IsRectEmpty()) {
        const CRect c = GetClientRect();
        rect = CRect(c.left, c.bottom - 60, c.right, c.bottom - 2);
    }
    overlay_rect_ = rect;
    // Steps under 6 are shown at once; larger steps are animated by the progress timer, 2 per
    // tick. Going from 10 to 40, for example, takes 15 ticks. Reaching 100 starts the fade.
    if (target_progress_ - shown_progress_ < 6) {
        shown_progress_ = target_progress_;
        InvalidateRect(overlay_rect_, 0);
        if (shown_progress_ >= 100) {
            window_->SetTimer(kTimerOverlayFade, 50);
        }
    } else {
        window_->SetTimer(kTimerProgress, 10);
    }
}

// Two fills give a 2-pixel border around a lighter inside, and the text alpha follows
// overlay_alpha_ so everything fades together.
void PaintManager::DrawOverlay(HDC& dc) {
    const CRect r = overlay_rect_;
    const int a = overlay_alpha_;
    MRender::FillSolidRect(dc, r, COLORREF{0xE6E6E6}, a);
    CRect inner = r;
    inner.DeflateRect(2, 2);
    MRender::FillSolidRect(dc, inner, COLORREF{0xFEFEFE}, a);
    const FontChoice font{overlay_font_, 12, 0};
    const Color text = static_cast<Color>(a) << 24 | (ColorRefToArgb(0x050505) & 0xFFFFFF);
    // Without progress, the text box is 190x50 from the top-left corner, which fits the 200-wide
    // default message box.
    if (shown_progress_ <= 0 && target_progress_ <= 0) {
        TextFormat f;
        f.valign = 4;
        MRender::DrawText(dc, overlay_text_, font,
                          CRect(r.left + 5, r.top + 5, r.left + 195, r.top + 55), text, f);
        return;
    }
    TextFormat f;
    f.align = 1;
    f.valign = 4;
    MRender::DrawText(dc, overlay_text_, font,
                      CRect(r.left + 5, r.top + 5, r.right - 5, r.top + 35), text, f);
    MRender::DrawLine(dc, r.left + 10, r.bottom - 15, r.right - 20, r.bottom - 15, 0xC8C8C8C8);
    // For a box 600 wide, 50% gives a bar 290 pixels long.
    const int w = shown_progress_ * (r.Width() - 20) / 100;
    MRender::FillSolidRect(dc, CRect(r.left + 10, r.bottom - 16, r.left + 10 + w, r.bottom - 13),
                           0xFEFFE100);
}

// The show timer fires once and hands over to the fade timer. Each fade tick removes 10 alpha, so
// starting from 255 it takes 24 ticks to reach 15, which is below 20. At that point alpha and
// progress are reset, the fade stops and the whole window is repainted.
void PaintManager::OnOverlayTimer(UINT id) {
    switch (id) {
    case kTimerOverlayShow:
        window_->KillTimer(kTimerOverlayShow);
        window_->SetTimer(kTimerOverlayFade, 50);
        return;
    case kTimerOverlayFade:
        overlay_alpha_ -= 10;
        if (overlay_alpha_ < 20) {
            overlay_alpha_ = 0;
            shown_progress_ = 0;
            target_progress_ = 0;
            window_->KillTimer(kTimerOverlayFade);
            Invalidate();
        }
        InvalidateRect(overlay_rect_, 0);
        return;
    case kTimerProgress:
        // Progress climbs 2 per tick but never past the target, and the timer stops once the
        // target is reached.
        shown_progress_ = std::min(shown_progress_ + 2, target_progress_);
        if (shown_progress_ >= target_progress_) {
            window_->KillTimer(kTimerProgress);
        }
        InvalidateRect(overlay_rect_, 0);
        if (shown_progress_ >= 100) {
            window_->SetTimer(kTimerOverlayFade, 50);
        }
        return;
    default:
        return;
    }
}

} // namespace Tessel
