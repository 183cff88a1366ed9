// Tooltips of a window: when they show and go as the pointer moves over
// controls, nested controls and areas, and how they look.

#include "TestSupport.h"

#include "tessel/ToolTipWindow.h"
#include "tessel/controls/input/MTabLayout.h"

#include <gtest/gtest.h>

using namespace tessel_test;

namespace {

bool NearRgb(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) {
            return false;
        }
    }
    return true;
}

// A page container as the program's pages are: it takes the pointer only
// where one of its controls is.
class TooltipTest : public ::testing::Test {
protected:
    void SetUp() override {
        dlg.build = [this](TestDialog& d, CRect) {
            page = new MTabLayout(&d, 50, CRect(0, 0, 400, 300), 1);
            d.AddControl(page);
            tipped = new Probe(page, 61, CRect(20, 20, 80, 60));
            tipped->SetTooltip("New profile");
            page->AttachChild(1, tipped);
            plain = new Probe(page, 62, CRect(100, 20, 160, 60));
            page->AttachChild(1, plain);
            other = new Probe(page, 63, CRect(180, 20, 240, 60));
            other->SetTooltip("Delete profile");
            page->AttachChild(1, other);
            icon = new Probe(&d, 47, CRect(300, 220, 340, 260));
            icon->SetTooltip("Connection mode");
            d.AddControl(icon, 0);
        };
        ASSERT_TRUE(dlg.Open());
        dlg.ShowWindow(SW_SHOW);
        ui.Pump();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    PaintManager& Pm() { return dlg.GetPaintManager(); }
    // One move to the point, then the pointer rests for the hover time.
    void RestAt(int x, int y) {
        ui.MoveTo(dlg, x, y);
        ui.Advance(450);
    }
    std::string Shown() { return Pm().IsTooltipShown() ? Pm().GetTooltipText() : std::string(); }

    HeadlessSession ui{KOVRIN_BUILD_PROGRAM_DIR};
    TestDialog dlg;
    MTabLayout* page = nullptr;
    Probe* tipped = nullptr;
    Probe* plain = nullptr;
    Probe* other = nullptr;
    Probe* icon = nullptr;
};

TEST_F(TooltipTest, OneMoveAndTheHoverTimeShowItEveryTimeThePointerComesBack) {
    struct Step {
        CPoint at;
        const char* shown; // the tooltip after resting there; "" for none
    };
    const Step steps[] = {
        {{50, 40}, "New profile"},
        // Empty page background: the page does not take the pointer.
        {{50, 150}, ""},
        {{50, 40}, "New profile"},
        // A control of the same page without a tooltip.
        {{130, 40}, ""},
        {{50, 40}, "New profile"},
        {{210, 40}, "Delete profile"},
        {{50, 40}, "New profile"},
        // Out of the window and back.
        {{50, 400}, ""},
        {{50, 40}, "New profile"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.at.x << "," << s.at.y);
        RestAt(s.at.x, s.at.y);
        EXPECT_EQ(Shown(), s.shown);
    }
}

TEST_F(TooltipTest, TooltipGoesAtOnceWhenThePointerLeavesItsControl) {
    RestAt(50, 40);
    ASSERT_EQ(Shown(), "New profile");
    ui.MoveTo(dlg, 130, 40);
    EXPECT_FALSE(Pm().IsTooltipShown());
    EXPECT_EQ(Pm().GetTooltipOwner(), nullptr);
}

TEST_F(TooltipTest, AnAreaWithATooltipShowsIt) {
    RestAt(320, 240);
    EXPECT_EQ(Shown(), "Connection mode");
    EXPECT_EQ(Pm().GetTooltipOwner(), icon);
    RestAt(320, 200);
    EXPECT_EQ(Shown(), "");
    icon->SetVisible(0);
    RestAt(320, 240);
    EXPECT_EQ(Shown(), "");
}

TEST_F(TooltipTest, TooltipIsLightTextOnTheSkinsDarkPanelInItsRedFrame) {
    RestAt(50, 40);
    const ToolTipWindow* tip = Pm().GetToolTipWnd();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->Shown());
    const CRect r = tip->GetClientRect();
    ASSERT_GT(r.Width(), 40);
    ASSERT_GT(r.Height(), 16);
    int light = 0;
    int dark = 0;
    for (int y = 3; y < r.Height() - 3; ++y) {
        for (int x = 3; x < r.Width() - 3; ++x) {
            const std::uint32_t c = ui.Rgb(*tip, x, y);
            const int sum = static_cast<int>((c >> 16) + (c >> 8 & 0xFF) + (c & 0xFF));
            light += sum > 3 * 0xC0 ? 1 : 0;
            dark += sum < 3 * 0x40 ? 1 : 0;
        }
    }
    const int inside = (r.Width() - 6) * (r.Height() - 6);
    EXPECT_GT(dark, inside / 2) << "the panel is dark";
    EXPECT_GT(light, 10) << "the text is light";
    // The skin's red edge along the top and the left.
    EXPECT_TRUE(NearRgb(ui.Rgb(*tip, r.Width() / 2, 0), 0xE0202F, 48))
        << std::hex << ui.Rgb(*tip, r.Width() / 2, 0);
    EXPECT_TRUE(NearRgb(ui.Rgb(*tip, 0, r.Height() / 2), 0xE0202F, 48))
        << std::hex << ui.Rgb(*tip, 0, r.Height() / 2);
}

} // namespace
