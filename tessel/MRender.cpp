/*
 * Draws pictures, fills, lines, shapes and text onto a caller's cairo context, and measures text
 * with Pango. Picture drawing goes through Blit, which scales a sub-rectangle of a surface into a
 * destination rectangle. DrawImage, DrawImageCell, the nine-patch frame and the transitions all
 * build on Blit. Text functions take the FontRegistry lock and build a fresh Pango layout through
 * NewLayout for each call. FitText combines MeasureText calls to shrink and then elide text. Every
 * drawing call brackets its changes in cairo_save and cairo_restore, so the caller's context state
 * is unchanged afterwards.
 */
#include "tessel/MRender.h"

#include "base/Utf.h"
#include "tessel/FontRegistry.h"

#include <pango/pangocairo.h>

#include <cmath>

namespace Tessel {
namespace {

// Draws src (a rectangle of the surface) scaled onto dst. Edges are padded
// from the rectangle itself, so neighbouring cells never bleed in.
void Blit(cairo_t* cr, cairo_surface_t* surface, double sx, double sy, double sw, double sh,
          double dx, double dy, double dw, double dh, double alpha = 1.0) {
    // Empty source or destination sizes draw nothing, so callers can pass degenerate rectangles.
    if (surface == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
        return;
    }
    // The sub-surface limits sampling to the given rectangle. Together with PAD extend, edge
    // pixels repeat instead of reading neighbouring pixels.
    cairo_surface_t* part = cairo_surface_create_for_rectangle(surface, sx, sy, sw, sh);
    cairo_save(cr);
    cairo_rectangle(cr, dx, dy, dw, dh);
    cairo_clip(cr);
    cairo_translate(cr, dx, dy);
    // An unscaled copy uses NEAREST filtering, so pixels map one to one without blurring. Scaled
    // copies use GOOD filtering.
    const bool same = dw == sw && dh == sh;
    if (!same) {
        cairo_scale(cr, dw / sw, dh / sh);
    }
    cairo_set_source_surface(cr, part, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, same ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    if (alpha >= 1.0) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
    cairo_surface_destroy(part);
}

// The caller holds the registry's lock.
PangoLayout* NewLayout(FontRegistry& fonts, const FontChoice& font) {
    // Builds the font description from the registry's resolved family name, an absolute pixel size
    // of at least 1, and the bold and italic flags.
    PangoLayout* layout = pango_layout_new(fonts.Context());
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, fonts.Resolve(font.name).c_str());
    pango_font_description_set_absolute_size(desc, std::max(1, font.size) * PANGO_SCALE);
    pango_font_description_set_weight(
        desc, (font.style & FontStyleBold) != 0 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(
        desc, (font.style & FontStyleItalic) != 0 ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    // Underline and strikeout are not part of a font description, so they are applied as layout
    // attributes.
    if ((font.style & (FontStyleUnderline | FontStyleStrikeout)) != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        if ((font.style & FontStyleUnderline) != 0) {
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        }
        if ((font.style & FontStyleStrikeout) != 0) {
            pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        }
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    return layout;
}

} // namespace

// Color is read as ARGB, one byte per channel. For example, 0x80FF0000 becomes red with alpha
// 128/255.
void MRender::SetSource(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                          (c & 0xFF) / 255.0, ((c >> 24) & 0xFF) / 255.0);
}

// Draws the chosen frame at its natural size with its top-left corner at (x, y).
void MRender::DrawImage(cairo_t* cr, const Image* image, int x, int y, int frame) {
    if (image == nullptr || image->FrameCount() == 0) {
        return;
    }
    Blit(cr, image->Surface(frame), 0, 0, image->Width(), image->Height(), x, y, image->Width(),
         image->Height());
}

// The source rectangle is first clipped to the picture, and the clipped part is stretched over all
// of dst.
void MRender::DrawImage(cairo_t* cr, const Image* image, const CRect& dst, const CRect& src,
                        double alpha, int frame) {
    if (image == nullptr || image->FrameCount() == 0) {
        return;
    }
    CRect s;
    if (!s.IntersectRect(src, CRect(0, 0, image->Width(), image->Height()))) {
        return;
    }
    Blit(cr, image->Surface(frame), s.left, s.top, s.Width(), s.Height(), dst.left, dst.top,
         dst.Width(), dst.Height(), alpha);
}

// Treats the picture as count equal cells side by side. For example, a 90-pixel-wide picture with
// count 3 has 30-pixel cells, and cell 2 covers x 60 to 90. Count is raised to 1, and cell is
// clamped into range.
void MRender::DrawImageCell(cairo_t* cr, const Image* image, int cell, int count,
                            const CRect& dst) {
    if (image == nullptr) {
        return;
    }
    count = std::max(count, 1);
    cell = std::clamp(cell, 0, count - 1);
    const int w = image->Width() / count;
    if (w <= 0) {
        return;
    }
    DrawImage(cr, image, dst, CRect(cell * w, 0, cell * w + w, image->Height()));
}

void MRender::DrawImageFrame(cairo_t* cr, const Image* image, const CRect& dst, int sx, int sy,
                             int sw, int sh, int corner) {
    // The same corner size is used on all four sides.
    DrawImageFrameMID(cr, image, dst, sx, sy, sw, sh, corner, corner, corner, corner);
}

// This is a nine-patch draw. The corners keep their l, t, r and b sizes, the edges stretch along
// one axis, and the centre stretches both ways. For example, sw 30 with l = r = 10 and dw 100
// stretches the 10-pixel top middle to 80 pixels. Only the first frame is used.
void MRender::DrawImageFrameMID(cairo_t* cr, const Image* image, const CRect& dst, int sx, int sy,
                                int sw, int sh, int l, int t, int r, int b) {
    if (image == nullptr || image->FrameCount() == 0) {
        return;
    }
    cairo_surface_t* s = image->Surface();
    const int dl = dst.left;
    const int dt = dst.top;
    const int dw = dst.Width();
    const int dh = dst.Height();
    struct Patch {
        int sx, sy, sw, sh, dx, dy, dw, dh;
    };
    // Source rectangles beyond the image are clipped by Blit's sub-surface;
    // patches with no size are skipped rather than drawn.
    const Patch patches[9] = {
        {sx, sy, l, t, dl, dt, l, t},                                             // top-left
        {sx, sy + t, l, sh - t - b, dl, dt + t, l, dh - t - b},                   // left
        {sx, sy + sh - b, l, b, dl, dt + dh - b, l, b},                           // bottom-left
        {sx + l, sy, sw - l - r, t, dl + l, dt, dw - l - r, t},                   // top
        {sx + sw - r, sy, r, t, dl + dw - r, dt, r, t},                           // top-right
        {sx + sw - r, sy + t, r, sh - t - b, dl + dw - r, dt + t, r, dh - t - b}, // right
        {sx + sw - r, sy + sh - b, r, b, dl + dw - r, dt + dh - b, r, b},         // bottom-right
        {sx + l, sy + sh - b, sw - l - r, b, dl + l, dt + dh - b, dw - l - r, b}, // bottom
        {sx + l, sy + t, sw - l - r, sh - t - b, dl + l, dt + t, dw - l - r, dh - t - b}, // centre
    };
    for (const Patch& p : patches) {
        // A patch is skipped when its corners overlap or the destination is smaller than the
        // corners together.
        if (p.sw <= 0 || p.sh <= 0 || p.dw <= 0 || p.dh <= 0) {
            continue;
        }
        CRect src;
        if (!src.IntersectRect(CRect(p.sx, p.sy, p.sx + p.sw, p.sy + p.sh),
                               CRect(0, 0, image->Width(), image->Height()))) {
            continue;
        }
        Blit(cr, s, src.left, src.top, src.Width(), src.Height(), p.dx, p.dy, p.dw, p.dh);
    }
}

// The first frame repeats from dst's top-left corner and is clipped to dst.
void MRender::DrawImageTiled(cairo_t* cr, const Image* image, const CRect& dst) {
    if (image == nullptr || image->FrameCount() == 0 || dst.IsRectEmpty()) {
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, dst.left, dst.top, dst.Width(), dst.Height());
    cairo_clip(cr);
    cairo_set_source_surface(cr, image->Surface(), dst.left, dst.top);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Percent values are transparency: 0 percent gives 255 and 100 percent gives 0. Alpha moves
// linearly from the start value to the end value across n steps, and the result is brought into
// 0..255 with a modulo. For example, from 0 to 100 percent with n = 10 and i = 5, the alpha is 255
// - 127.5, truncated to 127.
int MRender::TransitionAlpha(int i, int n, int startPercent, int endPercent) {
    const int a0 = 255 * (100 - startPercent) / 100;
    const int a1 = 255 * (100 - endPercent) / 100;
    if (n <= 0) {
        return ((a0 % 256) + 256) % 256;
    }
    const int a = static_cast<int>(a0 + static_cast<double>(i) * (a1 - a0) / n);
    return ((a % 256) + 256) % 256;
}

// Copies one source row per destination row, each with its own alpha. It stops at the shorter of
// the two heights and returns the last alpha used, or 0 when no row is drawn.
int MRender::DrawVerticalTransition(cairo_t* dst, cairo_surface_t* src, const CRect& dstRect,
                                    const CRect& srcRect, int startPercent, int endPercent) {
    const int n = dstRect.Height();
    int alpha = 0;
    for (int i = 0; i < n && i < srcRect.Height(); ++i) {
        alpha = TransitionAlpha(i, n, startPercent, endPercent);
        Blit(dst, src, srcRect.left, srcRect.top + i, srcRect.Width(), 1, dstRect.left,
             dstRect.top + i, dstRect.Width(), 1, alpha / 255.0);
    }
    return alpha;
}

// This is the column-by-column counterpart of DrawVerticalTransition.
int MRender::DrawHorizontalTransition(cairo_t* dst, cairo_surface_t* src, const CRect& dstRect,
                                      const CRect& srcRect, int startPercent, int endPercent) {
    const int n = dstRect.Width();
    int alpha = 0;
    for (int i = 0; i < n && i < srcRect.Width(); ++i) {
        alpha = TransitionAlpha(i, n, startPercent, endPercent);
        Blit(dst, src, srcRect.left + i, srcRect.top, 1, srcRect.Height(), dstRect.left + i,
             dstRect.top, 1, dstRect.Height(), alpha / 255.0);
    }
    return alpha;
}

void MRender::FillTransition(cairo_t* dst, Color color, const CRect& dstRect, bool vertical,
                             int startPercent, int endPercent) {
    // One pixel of the colour, repeated: blended through the same path as a
    // picture, so each pixel comes out as it would from a whole picture.
    cairo_surface_t* dot = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    // Direct writes to the pixel are bracketed by flush and mark_dirty. The colour is forced
    // opaque, so only the per-slice alpha controls blending.
    cairo_surface_flush(dot);
    *reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(dot)) = color | 0xFF000000u;
    cairo_surface_mark_dirty(dot);
    const int n = vertical ? dstRect.Height() : dstRect.Width();
    cairo_save(dst);
    cairo_set_source_surface(dst, dot, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(dst), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(cairo_get_source(dst), CAIRO_FILTER_NEAREST);
    // The inner save and restore limit each clip to a single row or column, while the repeating
    // source set outside stays in effect.
    for (int i = 0; i < n; ++i) {
        const int alpha = TransitionAlpha(i, n, startPercent, endPercent);
        cairo_save(dst);
        if (vertical) {
            cairo_rectangle(dst, dstRect.left, dstRect.top + i, dstRect.Width(), 1);
        } else {
            cairo_rectangle(dst, dstRect.left + i, dstRect.top, 1, dstRect.Height());
        }
        cairo_clip(dst);
        cairo_paint_with_alpha(dst, alpha / 255.0);
        cairo_restore(dst);
    }
    cairo_restore(dst);
    cairo_surface_destroy(dot);
}

void MRender::FillSolidRect(cairo_t* cr, const CRect& rect, Color color) {
    if (rect.IsRectEmpty()) {
        return;
    }
    cairo_save(cr);
    SetSource(cr, color);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr);
    cairo_restore(cr);
}

// The alpha is clamped to 0..255 and replaces the alpha of the converted colour.
void MRender::FillSolidRect(cairo_t* cr, const CRect& rect, COLORREF color, int alpha) {
    FillSolidRect(cr, rect,
                  (static_cast<Color>(std::clamp(alpha, 0, 255)) << 24) |
                      (ColorRefToArgb(color) & 0x00FFFFFF));
}

void MRender::ClearRect(cairo_t* cr, const CRect& rect) {
    if (rect.IsRectEmpty()) {
        return;
    }
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr);
    cairo_restore(cr);
}

// Even-odd filling of an outer and an inner rectangle leaves a border width pixels thick. When the
// rectangle is too small for an inner one, the whole rectangle is filled.
void MRender::DrawRectangle(cairo_t* cr, const CRect& rect, Color color, int width) {
    if (rect.IsRectEmpty() || width <= 0) {
        return;
    }
    cairo_save(cr);
    SetSource(cr, color);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    if (rect.Width() > 2 * width && rect.Height() > 2 * width) {
        cairo_rectangle(cr, rect.left + width, rect.top + width, rect.Width() - 2 * width,
                        rect.Height() - 2 * width);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

void MRender::DrawLine(cairo_t* cr, int x1, int y1, int x2, int y2, Color color, double width) {
    cairo_save(cr);
    SetSource(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    // Pixel centres, so one-pixel lines cover whole pixels.
    cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The gradient runs from the top edge to the bottom edge, or from the left edge to the right edge,
// and stays constant across the other axis.
void MRender::DrawGradient(cairo_t* cr, const CRect& rect, Color from, Color to, bool vertical) {
    if (rect.IsRectEmpty()) {
        return;
    }
    cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(0, rect.top, 0, rect.bottom)
                                  : cairo_pattern_create_linear(rect.left, 0, rect.right, 0);
    auto stop = [p](double at, Color c) {
        cairo_pattern_add_color_stop_rgba(p, at, ((c >> 16) & 0xFF) / 255.0,
                                          ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                          ((c >> 24) & 0xFF) / 255.0);
    };
    stop(0, from);
    stop(1, to);
    cairo_save(cr);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

void MRender::DrawRoundRectange(cairo_t* cr, int x, int y, int w, int h, int k, Color penColor,
                                double penWidth, bool fill, Color fillColor) {
    if (w <= 0 || h <= 0) {
        return;
    }
    // The radii are the sides divided by 2k. For example, w = 100 and k = 4 give rx = 12.5. A k of
    // 0 or less gives square corners.
    double rx = k > 0 ? static_cast<double>(w) / k / 2 : 0;
    double ry = k > 0 ? static_cast<double>(h) / k / 2 : 0;
    // When the two radii differ by more than 10, both use the smaller one so the corners stay
    // circular. The radii are then limited to half of each side.
    if (std::abs(rx - ry) > 10) {
        rx = ry = std::min(rx, ry);
    }
    rx = std::min(rx, w / 2.0);
    ry = std::min(ry, h / 2.0);
    // Each corner is a quarter of a unit circle scaled to the radii. The scale is undone before
    // the next segment, so lines are not distorted. A zero radius becomes a straight line to the
    // corner point.
    auto corner = [cr](double cx, double cy, double ex, double ey, double start) {
        if (ex <= 0 || ey <= 0) {
            cairo_line_to(cr, cx, cy);
            return;
        }
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, ex, ey);
        cairo_arc(cr, 0, 0, 1, start, start + M_PI / 2);
        cairo_restore(cr);
    };
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x + rx, y);
    cairo_line_to(cr, x + w - rx, y);
    corner(x + w - rx, y + ry, rx, ry, -M_PI / 2);
    cairo_line_to(cr, x + w, y + h - ry);
    corner(x + w - rx, y + h - ry, rx, ry, 0);
    cairo_line_to(cr, x + rx, y + h);
    corner(x + rx, y + h - ry, rx, ry, M_PI / 2);
    cairo_line_to(cr, x, y + ry);
    corner(x + rx, y + ry, rx, ry, M_PI);
    cairo_close_path(cr);
    // Filling preserves the path so the outline can be stroked from the same path.
    if (fill) {
        SetSource(cr, fillColor);
        cairo_fill_preserve(cr);
    }
    if (penWidth > 0) {
        SetSource(cr, penColor);
        cairo_set_line_width(cr, penWidth);
        cairo_stroke(cr);
    }
    // Clears the path when it was not stroked, so it does not leak into the caller's next drawing.
    cairo_new_path(cr);
    cairo_restore(cr);
}

// The registry lock is held for the whole call, because NewLayout and the shared Pango context
// require it.
void MRender::DrawText(cairo_t* cr, const std::string& text, const FontChoice& font,
                       const CRect& rect, Color color, const TextFormat& format) {
    if (text.empty() || rect.IsRectEmpty()) {
        return;
    }
    FontRegistry& fonts = FontRegistry::Instance();
    std::lock_guard lock(fonts.Lock());
    PangoLayout* layout = NewLayout(fonts, font);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    // With wrap or ellipsis set, Pango gets the width and does the horizontal alignment. Otherwise
    // the text is laid out unbounded and positioned by hand below. Align 1 centres and align 2
    // right-aligns.
    const bool sized = format.wrap || format.ellipsis;
    if (sized) {
        pango_layout_set_width(layout, rect.Width() * PANGO_SCALE);
        pango_layout_set_alignment(layout, format.align == 1   ? PANGO_ALIGN_CENTER
                                           : format.align == 2 ? PANGO_ALIGN_RIGHT
                                                               : PANGO_ALIGN_LEFT);
        if (format.wrap) {
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
        if (format.ellipsis) {
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            if (format.wrap) {
                // A height limit is set only together with wrapping, so wrapped text is ellipsised
                // at the last line that fits.
                pango_layout_set_height(layout, rect.Height() * PANGO_SCALE);
            }
        }
    }
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    double x = rect.left;
    if (!sized) {
        if (format.align == 1) {
            x += (rect.Width() - logical.width) / 2.0;
        } else if (format.align == 2) {
            x += rect.Width() - logical.width;
        }
        x = std::floor(x);
    }
    double y = rect.top;
    // Valign 4 centres the text vertically, rounding down, and valign 8 aligns it to the bottom.
    // Other values keep the top.
    if (format.valign == 4) {
        y += std::floor((rect.Height() - logical.height) / 2.0);
    } else if (format.valign == 8) {
        y += rect.Height() - logical.height;
    }
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr);
    // Syncs the shared context with this cairo context's transform and options, then makes the
    // layout recompute with those settings.
    pango_cairo_update_context(cr, fonts.Context());
    pango_layout_context_changed(layout);
    SetSource(cr, color);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

CSize MRender::GetTextBounds(const FontChoice& font, const TextFormat&, const std::string& text) {
    FontRegistry& fonts = FontRegistry::Instance();
    std::lock_guard lock(fonts.Lock());
    PangoLayout* layout = NewLayout(fonts, font);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(layout, &ink, &logical);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    PangoRectangle line;
    pango_layout_iter_get_line_extents(iter, nullptr, &line);
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    const double line_height = static_cast<double>(line.height) / PANGO_SCALE;
    const int width = static_cast<int>(std::ceil(static_cast<double>(ink.width) / PANGO_SCALE));
    const int height = line_height == std::floor(line_height) ? static_cast<int>(line_height) + 1
                                                              : static_cast<int>(line_height + 4);
    return {width, height};
}

// Returns the logical pixel size. With maxWidth above 0, the text wraps at that width, so the
// height grows by line.
CSize MRender::MeasureText(const FontChoice& font, const std::string& text, int maxWidth) {
    FontRegistry& fonts = FontRegistry::Instance();
    std::lock_guard lock(fonts.Lock());
    PangoLayout* layout = NewLayout(fonts, font);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    if (maxWidth > 0) {
        pango_layout_set_width(layout, maxWidth * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {logical.width, logical.height};
}

// First tries each font size from font.size down to the floor and returns the first size that
// fits. When minSize is larger than font.size, only font.size is tried.
FittedText MRender::FitText(const FontChoice& font, const std::string& text, int width,
                            int minSize) {
    FittedText fit{text, font, 0, false};
    const int floor = std::min(font.size, minSize);
    for (int size = font.size; size >= floor; --size) {
        fit.font.size = size;
        fit.width = MeasureText(fit.font, text).cx;
        if (fit.width <= width) {
            return fit;
        }
    }
    // The longest start of the text (whole characters, no trailing space)
    // that fits with the ellipsis after it.
    static const std::string kEllipsis = "\u2026";
    // ends[k] is the byte offset after the (k+1)th code point, so a cut never splits a multi-byte
    // character.
    std::vector<std::size_t> ends;
    for (std::size_t pos = 0; pos < text.size();) {
        kovrin::NextCodePoint(text, pos);
        ends.push_back(pos);
    }
    // Takes the first count code points, strips trailing spaces, and appends the ellipsis.
    const auto cut = [&](std::size_t count) {
        std::string s = text.substr(0, count == 0 ? 0 : ends[count - 1]);
        while (!s.empty() && s.back() == ' ') {
            s.pop_back();
        }
        return s + kEllipsis;
    };
    std::size_t lo = 0;
    // hi stops one short of the whole text, which is already known not to fit at this size.
    std::size_t hi = ends.empty() ? 0 : ends.size() - 1;
    while (lo < hi) {
        // This binary search finds the largest prefix count whose elided width fits. Rounding mid
        // up guarantees that lo = mid always makes progress.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (MeasureText(fit.font, cut(mid)).cx <= width) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    fit.text = cut(lo);
    fit.width = MeasureText(fit.font, fit.text).cx;
    fit.elided = true;
    // When even the bare ellipsis is too wide, the result is empty with width 0, but it is still
    // marked as elided.
    if (fit.width > width) {
        fit.text.clear();
        fit.width = 0;
    }
    return fit;
}

// Returns one x offset per code point, plus a final entry for the end. For example, text "ab"
// gives three entries. Empty text gives [0].
std::vector<int> MRender::GetCharOffsets(const FontChoice& font, const std::string& text) {
    FontRegistry& fonts = FontRegistry::Instance();
    std::lock_guard lock(fonts.Lock());
    PangoLayout* layout = NewLayout(fonts, font);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    std::vector<int> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have their top two bits set to 10, so only the first byte of
        // each character gets an offset.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            continue; // inside a character
        }
        PangoRectangle pos;
        pango_layout_index_to_pos(layout, static_cast<int>(i), &pos);
        out.push_back(PANGO_PIXELS(pos.x));
    }
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    // The end position never falls below the last character's start.
    out.push_back(out.empty() ? 0 : std::max(logical.width, out.back()));
    if (!out.empty()) {
        // The first offset is forced to 0 whatever x Pango reports for the first index.
        out.front() = 0;
    }
    g_object_unref(layout);
    return out;
}

} // namespace Tessel
