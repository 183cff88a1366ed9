/*
 * Draws a battery gauge into a single cached cell. The cell holds the frame image and the left
 * part of the level image in proportion to the level. On top comes either a charging icon to the
 * right of the frame or the percentage with a halo. The setters store their values and ask for a
 * redraw, and DrawControl rebuilds the cell only when it is stale or resized.
 */
#include "tessel/controls/devices/BatteryCtrl.h"

#include "tessel/controls/SkinFile.h"

#include <algorithm>
#include <string>

namespace Tessel {
namespace {

constexpr Color kDarkHalo = 0xD0101216;
constexpr Color kLightHalo = 0xD0F0F0F0;

// Dark behind light text, light behind dark text.
Color HaloFor(Color text) {
    const int r = static_cast<int>(text >> 16 & 0xFF);
    const int g = static_cast<int>(text >> 8 & 0xFF);
    const int b = static_cast<int>(text & 0xFF);
    // Weighted brightness is compared with half of 255: white text gives 255000, which is above
    // 128000, so it gets the dark halo.
    return 299 * r + 587 * g + 114 * b > 128 * 1000 ? kDarkHalo : kLightHalo;
}

void DrawHaloText(cairo_t* cr, const std::string& text, const FontChoice& font, const CRect& rect,
                  Color colour, const TextFormat& format) {
    const Color halo = HaloFor(colour);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // The text is drawn at the eight neighbouring offsets in the halo colour, then once on
            // top in its own colour.
            if (dx != 0 || dy != 0) {
                CRect r = rect;
                r.OffsetRect(dx, dy);
                MRender::DrawText(cr, text, font, r, halo, format);
            }
        }
    }
    MRender::DrawText(cr, text, font, rect, colour, format);
}

} // namespace

BatteryCtrl::BatteryCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, "", visible, enabled, 1) {
    font_size_ = 14;
    align_ = 1;
    valign_ = 4;
}

int BatteryCtrl::SetImage(const char* fileName, int) {
    // The count is forced to 1, so the frame is taken as one whole image.
    return MControlFont::SetImage(fileName, 1);
}

int BatteryCtrl::SetBatteryIcon(const std::string& levelFile, const std::string& chargingFile) {
    ImagePtr level = LoadSkinImage(levelFile);
    ImagePtr charging = LoadSkinImage(chargingFile);
    const bool loaded = level && charging;
    // Each image replaces the old one only when it loaded, so a failed file keeps the previous
    // picture.
    if (level) {
        level_image_ = std::move(level);
    }
    if (charging) {
        charging_icon_ = std::move(charging);
    }
    UpdateControl(1);
    return loaded ? 1 : 0;
}

void BatteryCtrl::SetBatteryInfo(int level, int charging) {
    // Out-of-range levels are clamped before the no-change test, so 150 becomes 100.
    level = std::clamp(level, 0, 100);
    if (level == level_ && (charging != 0) == charging_) {
        return;
    }
    level_ = level;
    charging_ = charging != 0;
    UpdateControl(1);
}

int BatteryCtrl::FillWidth() const {
    if (charging_ || !level_image_) {
        return 0;
    }
    // Level 37 on a 60-wide image gives 2220 / 100 = 22 columns; while charging, or without a
    // level image, the fill is empty.
    return level_ * level_image_->Width() / 100;
}

void BatteryCtrl::DrawControl(HDC& dc, CRect) {
    const int w = rect_.Width();
    const int h = rect_.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    if (!update_ || Strip().Width() != w || Strip().Height() != h) {
        UpdateMemDC(dc, w, h);
        CopyBackgroundToCell(dc, 0);
        cairo_t* cr = Strip().Context();
        const Image* frame = GetImage();
        const int frame_w = frame != nullptr ? frame->Width() : 0;
        if (frame != nullptr) {
            MRender::DrawImage(cr, frame, 0, 0);
        }
        if (const int fill = FillWidth(); fill > 0) {
            const int ih = level_image_->Height();
            MRender::DrawImage(cr, level_image_.get(), CRect(0, 0, fill, ih),
                               CRect(0, 0, fill, ih));
        }
        if (charging_) {
            if (charging_icon_) {
                // Centred vertically: a height of 24 and a 16-pixel icon put the icon at y 4.
                const int y = static_cast<int>((h - charging_icon_->Height()) * 0.5);
                MRender::DrawImage(cr, charging_icon_.get(), frame_w + 5, y);
            }
        } else if (level_ != 0) {
            title_ = std::to_string(level_) + "%";
            DrawHaloText(cr, title_, GetFontChoice(), CRect(0, 0, frame_w, h), text_color_,
                         GetTextFormat());
        }
    }
    DrawStripCell(dc, 0);
}

} // namespace Tessel
