// The key function picker: its item table, clicks and the clicked item's
// data, marks and tooltips.

#include "WidgetSupport.h"

#include "tessel/controls/keyboard/KeyFuncControl.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace tessel_test;

namespace {

// The picker's control id, which each notification carries in its first field.
constexpr UINT kPickerId = 69;

class KeyFuncTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The picker sits at (20, 30) of a 980 × 320 dialog; Window relies on that offset.
        ASSERT_TRUE(dlg.Open(980, 320));
        dlg.ShowWindow(SW_SHOW);
        auto* page = new MPanel(&dlg, 51, CRect(0, 0, 980, 320), 1);
        dlg.AddControl(page);
        picker = dynamic_cast<KeyFuncControl*>(
            page->CreateControl("KeyFuncControl", kPickerId, CRect(20, 30, 960, 300), "", 1, 1));
        ASSERT_NE(picker, nullptr);
        picker->SetTextColor(0xFFFFFFFF);
        // A strip of four cells for the item states; the marking test reads the marked cell's red
        // from it.
        ASSERT_EQ(picker->SetImage("img_customkey.png", 4), 1);
        picker->SetFontWidth(10);
        // The item table is built here; the pump then paints the dialog so pixel checks see the
        // drawn items.
        picker->InitItemInfo();
        ui.Pump();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    // Linear search by code, returning -1 when the code is not offered, which the tests use to
    // show codes left out.
    int Find(int code) const {
        const auto items = picker->GetItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].code == code) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Item rects are relative to the picker; adding its origin gives dialog coordinates, so (0, 0)
    // becomes (20, 30).
    CRect Window(int index) const {
        CRect r = picker->GetItems().at(static_cast<std::size_t>(index)).rect;
        r.OffsetRect(20, 30);
        return r;
    }

    HeadlessSession ui{KOVRIN_BUILD_PROGRAM_DIR};
    TestDialog dlg;
    KeyFuncControl* picker = nullptr;
};

TEST_F(KeyFuncTest, OffersEveryAssignableFunctionOnce) {
    const auto items = picker->GetItems();
    ASSERT_EQ(items.size(), 114u);
    std::set<int> codes;
    std::map<std::string, int> labels;
    int icons = 0;
    for (const KeyFuncItem& item : items) {
        EXPECT_TRUE(codes.insert(item.code).second) << "code " << item.code << " twice";
        ++labels[item.label];
        EXPECT_EQ(item.value2, 0);
        EXPECT_EQ(item.value3, 0);
        EXPECT_FALSE(item.rect.IsRectEmpty());
        // Codes above 231 are icon items with no label and a loaded icon; all others are text
        // items with codes of 4 or more.
        if (item.code > 231) {
            EXPECT_NE(item.icon, nullptr) << item.code; // every skin icon loads
            EXPECT_TRUE(item.label.empty());
            ++icons;
        } else {
            EXPECT_EQ(item.icon, nullptr);
            EXPECT_GE(item.code, 4);
        }
    }
    EXPECT_EQ(icons, 11);
    // Some labels occur twice (two Shifts, two Enters, two Alts, two "-"), so items are told apart
    // by code, not label.
    EXPECT_EQ(labels["Shift"], 2);
    EXPECT_EQ(labels["Enter"], 2);
    EXPECT_EQ(labels["-"], 2);
    EXPECT_EQ(labels["Alt"], 2);
    // The keypad digits carry the keypad usages; the main row its own.
    for (int code = 89; code <= 98; ++code) {
        EXPECT_GE(Find(code), 0) << code;
    }
    EXPECT_EQ(items[static_cast<std::size_t>(Find(98))].label, "0");
    EXPECT_EQ(items[static_cast<std::size_t>(Find(39))].label, "0");
    // These rects are in picker coordinates, not moved by Window.
    EXPECT_EQ(items[static_cast<std::size_t>(Find(88))].rect, CRect(867, 175, 903, 236));
    EXPECT_EQ(items[static_cast<std::size_t>(Find(44))].rect, CRect(159, 208, 383, 236));
    for (int code : {232, 236, 243, 248, 500}) {
        EXPECT_EQ(Find(code), -1) << code;
    }
}

TEST_F(KeyFuncTest, ClickReportsTheItemAndItsData) {
    int unused = 7;
    int code = -1;
    int v2 = -1;
    int v3 = -1;
    std::string label = "unchanged";
    // With nothing clicked it returns false and leaves every output as it was.
    EXPECT_FALSE(picker->GetCurItemData(unused, code, v2, v3, label));
    EXPECT_EQ(code, -1);
    EXPECT_EQ(label, "unchanged");

    // A description set for code 249 is what the click then reports as its label.
    picker->SetItemDesc(249, "My Computer");
    struct Case {
        int code;
        std::string label;
    };
    for (const Case& c : {Case{20, "Q"}, Case{249, "My Computer"}, Case{229, "Shift"},
                          Case{99, "."}, Case{44, "Space"}}) {
        const int index = Find(c.code);
        const CPoint p = Centre(Window(index));
        dlg.notes.clear();
        ui.MoveTo(dlg, p.x, p.y);
        ui.Click(dlg, p.x, p.y);
        ASSERT_EQ(dlg.notes.size(), 1u) << c.label;
        // Exactly one CN_CLICKED note per click, carrying the clicked item's index.
        EXPECT_EQ(dlg.notes[0], (Note{kPickerId, CN_CLICKED, static_cast<WPARAM>(index), 0}));
        // Read after the pointer has left the picker, as a handler may.
        ui.MoveTo(dlg, 5, 5);
        EXPECT_EQ(picker->GetHoverItem(), -1);
        ASSERT_TRUE(picker->GetCurItemData(unused, code, v2, v3, label));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(v2, 0);
        EXPECT_EQ(v3, 0);
        // The first output is never written by a read.
        EXPECT_EQ(unused, 7);
    }
    // A click without a move before it still reads the clicked item.
    const CPoint esc = Centre(Window(Find(41)));
    ui.Click(dlg, esc.x, esc.y);
    ASSERT_TRUE(picker->GetCurItemData(unused, code, v2, v3, label));
    EXPECT_EQ(code, 41);
    // A click between items selects nothing.
    ui.Click(dlg, 20 + 60, 30 + 50);
    EXPECT_FALSE(picker->GetCurItemData(unused, code, v2, v3, label));
}

TEST_F(KeyFuncTest, MarkingByDataMarksOneItemUntilCleared) {
    // Marking matches code and both values; with (225, 0, 0) exactly one item reaches state 2.
    picker->SetItemCheckByItemData(225, 0, 0);
    const int shift = Find(225);
    EXPECT_EQ(picker->GetMarkedItem(), shift);
    int marked = 0;
    for (int i = 0; i < picker->GetItemCount(); ++i) {
        marked += picker->ItemState(i) == 2 ? 1 : 0;
    }
    EXPECT_EQ(marked, 1);
    ui.Pump();
    // The marked cell is the red one of the strip; its neighbour is not.
    const CRect r = Window(shift);
    // The marked cell must be close to the strip's red; the neighbour is checked with a wider
    // tolerance of 0x30, so even a near red there fails.
    EXPECT_TRUE(NearRgb(ui.Rgb(dlg, r.left + 4, r.top + 8), 0x9E1320, 0x10));
    const CRect z = Window(Find(29));
    EXPECT_FALSE(NearRgb(ui.Rgb(dlg, z.left + 4, z.top + 8), 0x9E1320, 0x30));

    // Values that match no item clear the mark, as does code 0, and nothing is left selected.
    picker->SetItemCheckByItemData(225, 1, 0); // other values: no item
    EXPECT_EQ(picker->GetMarkedItem(), -1);
    picker->SetItemCheckByItemData(225, 0, 0);
    picker->SetItemCheckByItemData(0, 0, 0);
    EXPECT_EQ(picker->GetMarkedItem(), -1);
    EXPECT_EQ(picker->GetSelectedItem(), -1);
    ui.Pump();
    EXPECT_FALSE(NearRgb(ui.Rgb(dlg, r.left + 4, r.top + 8), 0x9E1320, 0x30));
}

TEST_F(KeyFuncTest, OnlyMultimediaItemsShowTheirDescriptionAsTooltip) {
    picker->SetItemDesc(242, "Calculator");
    const CPoint cal = Centre(Window(Find(242)));
    // One move onto the item and the hover time bring the tooltip.
    ui.MoveTo(dlg, cal.x, cal.y);
    // 450 ms of session time covers the hover delay before the tooltip shows.
    ui.Advance(450);
    EXPECT_TRUE(dlg.GetPaintManager().IsTooltipShown());
    EXPECT_EQ(dlg.GetPaintManager().GetTooltipText(), "Calculator");
    EXPECT_EQ(dlg.GetPaintManager().GetTooltipOwner(), picker);
    const CPoint w = Centre(Window(Find(26)));
    ui.MoveTo(dlg, w.x, w.y);
    // Two moves on a plain key leave no tooltip text.
    ui.MoveTo(dlg, w.x + 1, w.y);
    EXPECT_TRUE(dlg.GetPaintManager().GetTooltipText().empty());
}

TEST_F(KeyFuncTest, DisabledPickerIgnoresTheMouse) {
    picker->SetEnabled(0);
    const CPoint q = Centre(Window(Find(20)));
    ui.MoveTo(dlg, q.x, q.y);
    ui.Click(dlg, q.x, q.y);
    EXPECT_EQ(picker->GetHoverItem(), -1);
    EXPECT_TRUE(dlg.notes.empty());
}

// Bright (text) pixels of the window in a rectangle.
int BrightPixels(const HeadlessSession& ui, const MWindow& w, const CRect& r) {
    // A pixel counts as bright when its three channels sum above 3 × 0x80 = 384.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t c = ui.Rgb(w, x, y);
            n += (c >> 16) + (c >> 8 & 0xFF) + (c & 0xFF) > 3 * 0x80 ? 1 : 0;
        }
    }
    return n;
}

TEST_F(KeyFuncTest, LabelsThatDoNotFitAreDrawnSmallerOrCutInsideTheirItem) {
    struct Case {
        int code;
        const char* label;
    };
    // The picker's own long labels and longer descriptions in the narrowest items.
    const Case cases[] = {{71, "Scroll Lock"}, {83, "NumLock"},      {70, "Print"},
                          {20, "Q"},           {41, "Browser home"}, {84, "Web search"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        picker->SetItemDesc(c.code, c.label);
        picker->UpdateControl(1);
        ui.Pump();
        const CRect r = Window(Find(c.code));
        // FitLabel gives the font and text as drawn: the text must fit the width minus both pads,
        // at a size from kMinLabelSize up to 10.
        const FittedText fit = picker->FitLabel(c.label, r);
        const int room = r.Width() - 2 * KeyFuncControl::kLabelPad;
        EXPECT_LE(MRender::MeasureText(fit.font, fit.text).cx, room);
        EXPECT_GE(fit.font.size, KeyFuncControl::kMinLabelSize);
        EXPECT_LE(fit.font.size, 10);
        // The text stays off the item's edges and still shows.
        const int pad = KeyFuncControl::kLabelPad;
        // Four rows at top and bottom are left out; the pad strips must hold no bright pixel, the
        // middle more than five.
        EXPECT_EQ(BrightPixels(ui, dlg, CRect(r.left, r.top + 4, r.left + pad, r.bottom - 4)), 0);
        EXPECT_EQ(BrightPixels(ui, dlg, CRect(r.right - pad, r.top + 4, r.right, r.bottom - 4)), 0);
        EXPECT_GT(BrightPixels(ui, dlg, CRect(r.left + pad, r.top, r.right - pad, r.bottom)), 5);
    }
}

TEST_F(KeyFuncTest, TallItemsKeepTheKeyCapsEdgesAtTheirSize) {
    // "+" and the keypad Enter against the one-row keys beside them: the same
    // top and bottom rows of pixels (the label is in the middle).
    const struct {
        int tall;
        int beside;
    } cases[] = {{87, 97}, {88, 91}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tall);
        const CRect tall = Window(Find(c.tall));
        const CRect beside = Window(Find(c.beside));
        // Each tall item is more than two rows high and as wide as its neighbour, so their top and
        // bottom eight rows can be compared pixel by pixel.
        ASSERT_GT(tall.Height(), 2 * beside.Height());
        ASSERT_EQ(tall.Width(), beside.Width());
        int differing = 0;
        for (int dy = 0; dy < 8; ++dy) {
            for (int dx = 0; dx < tall.Width(); ++dx) {
                // Each comparison adds 1 for a differing pixel, at the top and the bottom.
                differing += ui.Rgb(dlg, tall.left + dx, tall.top + dy) !=
                             ui.Rgb(dlg, beside.left + dx, beside.top + dy);
                differing += ui.Rgb(dlg, tall.left + dx, tall.bottom - 1 - dy) !=
                             ui.Rgb(dlg, beside.left + dx, beside.bottom - 1 - dy);
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
