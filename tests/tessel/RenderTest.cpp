/*
 * Checks MRender's drawing against pixels read back from Bitmap surfaces: nine-grid frames, strip
 * cells, transparency ramps, text layout and measurement, and round rectangles. Blocks builds
 * source images out of solid coloured blocks so that every expected pixel can be named by its
 * colour. Ink finds the bounding box of whatever text was drawn. Each test gets its own
 * HeadlessSession through the fixture, built before the test body draws anything.
 */
#include "tessel/HeadlessSession.h"
#include "tessel/MRender.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tessel;

namespace {

// All of these are fully opaque, so the premultiplied pixels read back compare equal to the
// colours themselves.
constexpr Color kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00,
                kWhite = 0xFFFFFFFF, kCyan = 0xFF00FFFF, kMagenta = 0xFFFF00FF, kGray = 0xFF808080,
                kOrange = 0xFFFF8000;

// An image of solid blocks: the colour of each block is given row by row.
ImagePtr Blocks(const std::vector<std::vector<Color>>& rows, const std::vector<int>& widths,
                const std::vector<int>& heights) {
    // The image size is the sum of the widths by the sum of the heights; NineGrid, for example, is
    // 30 × 30. Each row of colours must have no more entries than widths, and there must be no
    // more rows than heights.
    int w = 0;
    int h = 0;
    for (int x : widths) {
        w += x;
    }
    for (int y : heights) {
        h += y;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    int y = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int x = 0;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            MRender::FillSolidRect(cr, CRect(x, y, x + widths[c], y + heights[r]), rows[r][c]);
            x += widths[c];
        }
        y += heights[r];
    }
    cairo_destroy(cr);
    // The surface goes to the image as its single frame, and the returned pointer keeps it alive.
    auto image = std::make_shared<Image>();
    image->AddFrame(s);
    return image;
}

// Nine blocks: corners 10 × 10 around a 10 × 10 centre.
ImagePtr NineGrid() {
    return Blocks({{kRed, kGreen, kBlue}, {kYellow, kWhite, kCyan}, {kMagenta, kGray, kOrange}},
                  {10, 10, 10}, {10, 10, 10});
}

// Bounding box of the pixels with any alpha.
CRect Ink(const Bitmap& b) {
    // Starts inverted, with left at the width and right at 0, so the first inked pixel sets all
    // four sides. A single pixel at (5, 3) gives (5, 3, 6, 4). With no ink the rectangle stays
    // inverted and counts as empty.
    CRect r(b.Width(), b.Height(), 0, 0);
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            if ((b.Pixel(x, y) >> 24) != 0) {
                r = CRect(std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                          std::max(r.bottom, y + 1));
            }
        }
    }
    return r;
}

class RenderTest : public ::testing::Test {
protected:
    HeadlessSession ui{KOVRIN_BUILD_PROGRAM_DIR};
};

TEST_F(RenderTest, NineGridKeepsCornersAndStretchesEdgesAndCentre) {
    Bitmap b(140, 90);
    const ImagePtr img = NineGrid();
    // The 10..130 × 10..80 destination with 10 px corners leaves edges and centre spanning 20..120
    // × 20..70. So (20, 20) and (119, 69) are the centre's first and last pixels, (120, 19) is in
    // the top-right corner, and (9, 9) and (130, 80) lie outside.
    MRender::DrawImageFrame(b.Context(), img.get(), CRect(10, 10, 130, 80), 0, 0, 30, 30, 10);
    struct Probe {
        int x, y;
        Color expected;
    };
    const Probe probes[] = {
        {10, 10, kRed},     {19, 19, kRed},     {70, 12, kGreen},   {129, 10, kBlue},
        {120, 19, kBlue},   {12, 45, kYellow},  {70, 45, kWhite},   {20, 20, kWhite},
        {119, 69, kWhite},  {125, 45, kCyan},   {10, 79, kMagenta}, {70, 75, kGray},
        {129, 79, kOrange}, {120, 70, kOrange}, {9, 9, 0},          {130, 80, 0},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(b.Pixel(p.x, p.y), p.expected) << p.x << "," << p.y;
    }
}

TEST_F(RenderTest, NineGridWithSeparateMargins) {
    // Margins 5, 10, 5, 10 of a 30 × 30 cell: the left column of the top-left
    // corner is 5 wide, so pixel 6 of the top row belongs to the top edge.
    Bitmap b(100, 100);
    const ImagePtr img = NineGrid();
    MRender::DrawImageFrameMID(b.Context(), img.get(), CRect(0, 0, 100, 100), 0, 0, 30, 30, 5, 10,
                               5, 10);
    EXPECT_EQ(b.Pixel(2, 2), kRed);
    EXPECT_EQ(b.Pixel(97, 97), kOrange);
    EXPECT_EQ(b.Pixel(50, 50), kWhite);
}

TEST_F(RenderTest, NineGridLargerThanItsDestinationSkipsEmptyPatchesAndDrawsTheRest) {
    // Corners of 25 in a 40 × 40 destination leave the edges and centre with
    // negative sizes: they are skipped and every corner (drawn after them) shows.
    Bitmap b(40, 40);
    const ImagePtr img =
        Blocks({{kRed, kGreen, kBlue}, {kYellow, kWhite, kCyan}, {kMagenta, kGray, kOrange}},
               {25, 10, 25}, {25, 10, 25});
    // Each edge and the centre get 40 − 25 − 25 = −10 px, which is the skipped case.
    MRender::DrawImageFrame(b.Context(), img.get(), CRect(0, 0, 40, 40), 0, 0, 60, 60, 25);
    EXPECT_EQ(cairo_status(b.Context()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(b.Pixel(0, 0), kRed);
    EXPECT_EQ(b.Pixel(0, 39), kMagenta);
    EXPECT_EQ(b.Pixel(39, 0), kBlue);
    EXPECT_EQ(b.Pixel(39, 39), kOrange); // the last patch still drawn
    // The later corners overlap the earlier ones.
    EXPECT_EQ(b.Pixel(20, 20), kOrange);
    // A corner of 0 draws only the stretched centre.
    Bitmap c(20, 20);
    // A source origin of 25, 25 and size 10 picks out only the white centre block, stretched here
    // over 20 × 20.
    MRender::DrawImageFrame(c.Context(), img.get(), CRect(0, 0, 20, 20), 25, 25, 10, 10, 0);
    EXPECT_EQ(c.Pixel(0, 0), kWhite);
    EXPECT_EQ(c.Pixel(19, 19), kWhite);
}

TEST_F(RenderTest, StripCellsAreSelectedByIndex) {
    // Four 8 × 8 cells side by side make a 32 × 8 strip.
    const ImagePtr strip = Blocks({{kRed, kGreen, kBlue, kGray}}, {8, 8, 8, 8}, {8});
    struct Case {
        int cell;
        int count;
        Color expected;
    };
    const Case cases[] = {
        {0, 4, kRed},  {1, 4, kGreen}, {2, 4, kBlue},
        {3, 4, kGray}, {9, 4, kGray}, // beyond the last cell: the last one
        {-3, 4, kRed},
    };
    for (const Case& c : cases) {
        Bitmap b(16, 16);
        MRender::DrawImageCell(b.Context(), strip.get(), c.cell, c.count, CRect(0, 0, 16, 16));
        EXPECT_EQ(b.Pixel(0, 0), c.expected) << c.cell;
        // Each 8 px cell is scaled to 16 px. The far corner keeps the cell's colour, so no
        // neighbour bleeds in.
        EXPECT_EQ(b.Pixel(15, 15), c.expected) << c.cell; // scaled, no bleeding
    }
    // A count of 0 (or below) counts as 1: the whole strip is the cell.
    for (int count : {0, -2}) {
        Bitmap b(32, 8);
        MRender::DrawImageCell(b.Context(), strip.get(), 0, count, CRect(0, 0, 32, 8));
        // The whole 32 × 8 strip is drawn unscaled, so x 1 falls in the red cell and x 30 in the
        // grey one.
        EXPECT_EQ(b.Pixel(1, 4), kRed);
        EXPECT_EQ(b.Pixel(30, 4), kGray);
    }
}

TEST_F(RenderTest, TransparencyRampAlphas) {
    // Each row is 255 × (10 − i) / 10 rounded down. Row 1 gives 229.5 → 229, and row 5 gives 127.5
    // → 127.
    const int expected[10] = {255, 229, 204, 178, 153, 127, 102, 76, 51, 25};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(MRender::TransitionAlpha(i, 10, 0, 100), expected[i]) << i;
    }
    // 50 % transparency throughout gives 127 on any row.
    EXPECT_EQ(MRender::TransitionAlpha(3, 10, 50, 50), 127);
    // Transparency beyond 100 % wraps around, modulo 256.
    EXPECT_EQ(MRender::TransitionAlpha(0, 10, 200, 200), 1);

    // White rows blended onto nothing carry exactly those alphas.
    Bitmap src(4, 10);
    MRender::FillSolidRect(src.Context(), CRect(0, 0, 4, 10), kWhite);
    src.Flush();
    Bitmap dst(4, 10);
    const int last = MRender::DrawVerticalTransition(
        dst.Context(), src.Surface(), CRect(0, 0, 4, 10), CRect(0, 0, 4, 10), 0, 100);
    // The return value is the last row's alpha, 25 at row 9.
    EXPECT_EQ(last, 25);
    for (int i = 0; i < 10; ++i) {
        const std::uint32_t a = static_cast<std::uint32_t>(expected[i]);
        // White is premultiplied, so every channel equals the alpha.
        EXPECT_EQ(dst.Pixel(2, i), a << 24 | a << 16 | a << 8 | a) << i;
    }
    Bitmap h(10, 2);
    MRender::DrawHorizontalTransition(h.Context(), src.Surface(), CRect(0, 0, 10, 2),
                                      CRect(0, 0, 4, 2), 0, 100);
    EXPECT_EQ(h.Pixel(0, 0) >> 24, 255u);
    // Column 3 gets 178, the same step as row 3 of the vertical ramp.
    EXPECT_EQ(h.Pixel(3, 1) >> 24, 178u);
    EXPECT_EQ(h.Pixel(5, 1), 0u); // the source is only 4 columns wide
}

// A ramp over a plain colour lands exactly as the ramp over a picture of
// that colour did, over a background and in both directions.
TEST_F(RenderTest, ColourRampMatchesTheRampOverAPictureOfTheColour) {
    const struct {
        Color colour;
        bool vertical;
        int start;
        int end;
    } cases[] = {
        {0xFF141820, true, 0, 100}, {0xFFE0202F, false, 30, 90},  {0xFF808080, true, 80, 80},
        {0x00336699, true, 100, 0}, {0xFFFFFFFF, false, 200, 10},
    };
    const CRect area(3, 2, 43, 29);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour << " " << c.vertical);
        Bitmap picture(area.Width(), area.Height());
        // The picture is always made opaque. The 0x00336699 case therefore checks that
        // FillTransition gives the result of an opaque picture of that colour.
        MRender::FillSolidRect(picture.Context(), CRect(0, 0, area.Width(), area.Height()),
                               c.colour | 0xFF000000u);
        picture.Flush();
        Bitmap expected(48, 32);
        Bitmap actual(48, 32);
        for (Bitmap* b : {&expected, &actual}) {
            // Both bitmaps get the same opaque background, so the comparison includes how each
            // ramp blends over it.
            MRender::FillSolidRect(b->Context(), CRect(0, 0, 48, 32), 0xFF2A1F4C);
        }
        const CRect src(0, 0, area.Width(), area.Height());
        if (c.vertical) {
            MRender::DrawVerticalTransition(expected.Context(), picture.Surface(), area, src,
                                            c.start, c.end);
        } else {
            MRender::DrawHorizontalTransition(expected.Context(), picture.Surface(), area, src,
                                              c.start, c.end);
        }
        MRender::FillTransition(actual.Context(), c.colour, area, c.vertical, c.start, c.end);
        expected.Flush();
        actual.Flush();
        int differ = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 48; ++x) {
                // Every differing pixel is counted, but only the first three are reported.
                if (expected.Pixel(x, y) != actual.Pixel(x, y) && differ++ < 3) {
                    ADD_FAILURE() << std::hex << expected.Pixel(x, y) << " " << actual.Pixel(x, y);
                }
            }
        }
        EXPECT_EQ(differ, 0);
        // A point 5 px inside the area must differ from the background, so an empty drawing cannot
        // pass.
        EXPECT_NE(actual.Pixel(area.left + 5, area.top + 5), 0xFF2A1F4Cu) << "the ramp shows";
    }
}

TEST_F(RenderTest, TextStaysInsideItsRectangle) {
    const FontChoice font{"Arial", 14, 0};
    struct Case {
        std::string text;
        TextFormat format;
        CRect rect;
    };
    TextFormat ellipsis;
    ellipsis.ellipsis = true;
    TextFormat wrap;
    wrap.wrap = true;
    TextFormat centred;
    centred.align = 1;
    centred.valign = 4;
    const Case cases[] = {
        {"Hello Tessel", {}, CRect(20, 20, 180, 44)},
        {"A text far too long for the narrow box it is given", ellipsis, CRect(10, 10, 110, 34)},
        {"A text far too long for the narrow box it is given", {}, CRect(10, 10, 110, 34)},
        {"A text far too long for one line, so it wraps", wrap, CRect(10, 10, 110, 110)},
        {"Mid", centred, CRect(0, 0, 200, 120)},
        {"<b>not markup</b> &amp;", {}, CRect(0, 0, 200, 30)},
    };
    for (const Case& c : cases) {
        Bitmap b(240, 140);
        MRender::DrawText(b.Context(), c.text, font, c.rect, kWhite, c.format);
        const CRect ink = Ink(b);
        // ASSERT stops the whole test here, so a case that draws nothing prevents the later cases
        // from running.
        ASSERT_FALSE(ink.IsRectEmpty()) << c.text;
        EXPECT_GE(ink.left, c.rect.left) << c.text;
        EXPECT_GE(ink.top, c.rect.top) << c.text;
        EXPECT_LE(ink.right, c.rect.right) << c.text;
        EXPECT_LE(ink.bottom, c.rect.bottom) << c.text;
    }
}

TEST_F(RenderTest, TextAlignmentWrapAndEllipsisShapeTheInk) {
    const FontChoice font{"Arial", 14, 0};
    const CRect rect(0, 0, 200, 100);
    auto ink_of = [&](const std::string& text, TextFormat f, CRect r) {
        Bitmap b(220, 200);
        MRender::DrawText(b.Context(), text, font, r, kWhite, f);
        return Ink(b);
    };
    TextFormat centre;
    centre.align = 1;
    centre.valign = 4;
    const CRect c = ink_of("Centre", centre, rect);
    // The left and right gaps must match within 3 px, and the top and bottom gaps within 6 px.
    EXPECT_NEAR(c.left - rect.left, rect.right - c.right, 3);
    EXPECT_NEAR(c.top - rect.top, rect.bottom - c.bottom, 6);
    TextFormat right;
    right.align = 2;
    right.valign = 8;
    const CRect r = ink_of("Right", right, rect);
    EXPECT_GE(r.right, rect.right - 3);
    EXPECT_GE(r.bottom, rect.bottom - 6);

    const std::string long_text = "one two three four five six seven eight nine ten";
    TextFormat wrap;
    wrap.wrap = true;
    const CRect one_line = ink_of("one", {}, CRect(0, 0, 100, 200));
    const CRect wrapped = ink_of(long_text, wrap, CRect(0, 0, 100, 200));
    // With a single line of "one" as the unit, more than three such lines of ink means the text
    // really did wrap.
    EXPECT_GT(wrapped.Height(), 3 * one_line.Height());
    TextFormat dots;
    dots.ellipsis = true;
    const CRect cut = ink_of(long_text, dots, CRect(0, 0, 100, 30));
    EXPECT_LE(cut.right, 100);
    // The ink reaches past 80 but never past 100, so the cut line fills the box up to the
    // ellipsis.
    EXPECT_GT(cut.right, 80); // the line runs up to the ellipsis at the end
}

TEST_F(RenderTest, TextBoundsCoverTheInk) {
    const FontChoice font{"Arial", 14, 0};
    const CSize bounds = MRender::GetTextBounds(font, {}, "Bounds");
    Bitmap b(200, 60);
    MRender::DrawText(b.Context(), "Bounds", font, CRect(0, 0, 200, 60), kWhite);
    const CRect ink = Ink(b);
    // The measured width and the ink width agree to within 1 or 2 px, and the measured height is
    // at least the ink height.
    EXPECT_GE(bounds.cx + 1, ink.Width());
    EXPECT_LE(bounds.cx, ink.Width() + 2);
    EXPECT_GE(bounds.cy, ink.Height());
    // Wider fonts and bold text measure wider.
    EXPECT_GT(MRender::GetTextBounds({"Arial", 28, 0}, {}, "Bounds").cx, bounds.cx);
    EXPECT_GT(MRender::GetTextBounds({"Arial", 14, FontStyleBold}, {}, "Bounds").cx, bounds.cx);
}

TEST_F(RenderTest, RoundRectangleLeavesCornersOpenAndFillsInside) {
    Bitmap b(60, 40);
    MRender::DrawRoundRectange(b.Context(), 0, 0, 60, 40, 2, kRed, 1, true, kBlue);
    // The corner pixel (0, 0) stays empty, while the centre holds the fill colour.
    EXPECT_EQ(b.Pixel(0, 0), 0u);
    EXPECT_EQ(b.Pixel(30, 20), kBlue);
    EXPECT_EQ(b.Pixel(30, 0) & 0xFF000000, 0xFF000000u); // the outline on the top edge
    // Opaque black 0xFF000000 comes back as 0xFF000001, while 0xFF000100 is returned unchanged.
    EXPECT_EQ(MRender::CheckAlphaColor(0xFF000000), 0xFF000001u);
    EXPECT_EQ(MRender::CheckAlphaColor(0xFF000100), 0xFF000100u);
}

} // namespace
