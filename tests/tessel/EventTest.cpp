/*
 * Drives a dialog holding two probe controls with synthetic pointer, wheel and key input from a
 * headless session, then checks three things: the notes the dialog collects, the probes' own logs,
 * and the paint manager's hover, focus and tooltip state. Each test opens a fresh dialog whose
 * build callback places probe a (id 11) at x 50 to 150 and probe b (id 12) at x 200 to 300, both
 * at y 50 to 100. The points (100,75) and (250,75) used throughout therefore land on a and b. The
 * ui calls take dialog coordinates. Calls through ui.System() take screen coordinates, hence the
 * window rect offsets, and the tests Pump after them. The timing tests move the clock with
 * Advance.
 */
#include "TestSupport.h"

#include "tessel/Manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace tessel_test;
using kovrin::platform::MouseButton;

namespace {

class EventTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback keeps raw pointers to the two probes in a and b for the tests to inspect;
        // the dialog that holds them is destroyed in TearDown.
        dlg.build = [this](TestDialog& d, CRect) {
            a = new Probe(&d, 11, CRect(50, 50, 150, 100));
            b = new Probe(&d, 12, CRect(200, 50, 300, 100));
            d.AddControl(a);
            d.AddControl(b);
        };
        ASSERT_TRUE(dlg.Open());
        dlg.ShowWindow(SW_SHOW);
        ui.Pump();
    }
    void TearDown() override { dlg.DestroyWindow(); }
    HeadlessSession ui{KOVRIN_BUILD_PROGRAM_DIR};
    TestDialog dlg;
    Probe* a = nullptr;
    Probe* b = nullptr;
};

TEST_F(EventTest, ClickSendsPressedThenClicked) {
    ui.Click(dlg, 100, 75);
    // A full click on a gives CN_PRESSED then CN_CLICKED, both with zero values.
    EXPECT_EQ(dlg.notes, (std::vector<Note>{{11, CN_PRESSED, 0, 0}, {11, CN_CLICKED, 0, 0}}));
}

TEST_F(EventTest, PressMoveOutAndReleaseSendsNoClick) {
    ui.MoveTo(dlg, 100, 75);
    ui.Press(dlg, 100, 75);
    ui.MoveTo(dlg, 250, 75); // over the other control
    ui.MoveTo(dlg, 600, 75); // and out of the window
    ui.Release(dlg, 600, 75);
    // Releasing away from the pressed control sends no CN_CLICKED.
    EXPECT_EQ(dlg.notes, (std::vector<Note>{{11, CN_PRESSED, 0, 0}}));
    // While the button was held nothing else became hovered.
    EXPECT_TRUE(b->log.empty());
    // After the release away from it, a's state is back to 0.
    EXPECT_EQ(a->state, 0);
}

TEST_F(EventTest, HoverFollowsThePointerAndLeavingTheWindowClearsIt) {
    ui.MoveTo(dlg, 100, 75);
    EXPECT_EQ(dlg.GetPaintManager().GetHoverControl(), a);
    EXPECT_EQ(a->log, std::vector<std::string>{"enter"});
    ui.MoveTo(dlg, 250, 75);
    EXPECT_EQ(dlg.GetPaintManager().GetHoverControl(), b);
    // Moving from a to b logs leave on a; y 400 is below the window, so the hover clears and b
    // logs leave too.
    EXPECT_EQ(a->log, (std::vector<std::string>{"enter", "leave"}));
    ui.MoveTo(dlg, 250, 400); // below the window
    EXPECT_EQ(dlg.GetPaintManager().GetHoverControl(), nullptr);
    EXPECT_EQ(b->log, (std::vector<std::string>{"enter", "leave"}));
    // The hover colour shows, then the normal one again.
    ui.MoveTo(dlg, 100, 75);
    // The probe shows its hover colour while under the pointer and its normal colour after
    // leaving; both are compared without alpha.
    EXPECT_EQ(ui.Rgb(dlg, 100, 75), 0x20C040u);
    ui.MoveTo(dlg, 10, 10);
    EXPECT_EQ(ui.Rgb(dlg, 100, 75), 0x2040C0u);
}

TEST_F(EventTest, DoubleClickComesInTheOrderDownUpDoubleUp) {
    dlg.record_messages = true;
    ui.DoubleClick(dlg, 100, 75);
    std::vector<UINT> buttons;
    // Mouse moves are filtered out so only the button messages are compared.
    for (UINT m : dlg.messages) {
        if (m != WM_MOUSEMOVE) {
            buttons.push_back(m);
        }
    }
    EXPECT_EQ(buttons,
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    // A control that does not take double clicks gets a second press.
    EXPECT_EQ(a->log, (std::vector<std::string>{"enter", "focus", "down", "up", "down", "up"}));
    // Each of the two presses yields a pressed and a clicked note, four in all.
    EXPECT_EQ(dlg.notes.size(), 4u);
}

TEST_F(EventTest, DoubleClicksNeedSpeedAndAThirdPressStartsOver) {
    dlg.record_messages = true;
    // With double clicks taken and notified, the second of three quick presses becomes
    // WM_LBUTTONDBLCLK, and the third starts a new sequence as a plain press.
    a->SetDblClk(1);
    a->SetDblNotify(1);
    auto& sys = ui.System();
    const CRect r = dlg.GetWindowRect();
    for (int i = 0; i < 3; ++i) {
        sys.Press(MouseButton::Left, r.left + 100, r.top + 75);
        sys.Release(MouseButton::Left, r.left + 100, r.top + 75);
    }
    ui.Pump();
    // After 600 ms the next press is plain, and a gap of 501 ms is also too slow, so the last
    // press is plain too: five downs in all, only one of them a double.
    ui.Advance(600);
    sys.Press(MouseButton::Left, r.left + 100, r.top + 75);
    sys.Release(MouseButton::Left, r.left + 100, r.top + 75);
    ui.Pump();
    ui.Advance(501); // too slow for a double click
    sys.Press(MouseButton::Left, r.left + 100, r.top + 75);
    ui.Pump();
    std::vector<UINT> downs;
    for (UINT m : dlg.messages) {
        if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) {
            downs.push_back(m);
        }
    }
    EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN,
                                        WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
    // Exactly one dblclk entry in the probe log and one CN_DBLCLICK note match the single
    // WM_LBUTTONDBLCLK.
    EXPECT_EQ(std::count(a->log.begin(), a->log.end(), "dblclk"), 1);
    const auto dbl = std::count_if(dlg.notes.begin(), dlg.notes.end(),
                                   [](const Note& n) { return n.code == CN_DBLCLICK; });
    EXPECT_EQ(dbl, 1);
}

TEST_F(EventTest, WheelNotchesOf120) {
    ui.MoveTo(dlg, 100, 75);
    // A delta of -120 is one notch down, logged as scroll1:1; +240 is two notches up, each logged
    // as scroll1:0.
    ui.Wheel(dlg, -120, 100, 75);
    EXPECT_EQ(a->log.back(), "scroll1:1");
    a->log.clear();
    ui.Wheel(dlg, 240, 100, 75);
    EXPECT_EQ(a->log, (std::vector<std::string>{"scroll1:0", "scroll1:0"}));
    a->log.clear();
    ui.Wheel(dlg, 60, 100, 75);
    // Deltas of 60 and -119 are each under one notch and produce nothing.
    ui.Wheel(dlg, -119, 100, 75);
    EXPECT_TRUE(a->log.empty());
}

TEST_F(EventTest, TabAndShiftTabMoveTheFocus) {
    auto* c = new Probe(&dlg, 13, CRect(0, 200, 10, 210));
    auto* hidden = new Probe(&dlg, 14, CRect(20, 200, 30, 210));
    auto* d = new Probe(&dlg, 15, CRect(40, 200, 50, 210));
    dlg.AddControl(c);
    dlg.AddControl(hidden);
    dlg.AddControl(d);
    // b is never made a tab stop and hidden is made invisible, so Tab cycles through a, c and d
    // only.
    for (Probe* p : {a, c, hidden, d}) {
        p->SetTabStop(1);
    }
    hidden->SetVisible(0);
    PaintManager& pm = dlg.GetPaintManager();
    // Shift+Tab with no focus goes to the last tab stop.
    ui.Key(VK_SHIFT, true);
    ui.Tap(VK_TAB);
    ui.Key(VK_SHIFT, false);
    EXPECT_EQ(pm.GetFocusControl(), d);
    ui.Tap(VK_TAB); // wraps to the first
    EXPECT_EQ(pm.GetFocusControl(), a);
    ui.Tap(VK_TAB); // b is no tab stop, hidden is invisible
    EXPECT_EQ(pm.GetFocusControl(), c);
    ui.Tap(VK_TAB);
    EXPECT_EQ(pm.GetFocusControl(), d);
    ui.Key(VK_SHIFT, true);
    ui.Tap(VK_TAB);
    ui.Key(VK_SHIFT, false);
    EXPECT_EQ(pm.GetFocusControl(), c);
    EXPECT_EQ(c->log.front(), "focus");
    std::vector<std::string> d_focus;
    std::copy_if(d->log.begin(), d->log.end(), std::back_inserter(d_focus),
                 [](const std::string& s) { return s == "focus" || s == "blur"; });
    // d gains focus by the first Shift+Tab and loses it to the wrapping Tab. It gains it again and
    // loses it to the last Shift+Tab, hence two focus/blur pairs.
    EXPECT_EQ(d_focus, (std::vector<std::string>{"focus", "blur", "focus", "blur"}));
    // Keys reach the focused control with the modifier value.
    ui.Key(VK_CONTROL, true);
    ui.Tap('K');
    ui.Key(VK_CONTROL, false);
    // The key entry carries the key code, 75 for 'K', and the modifier value 17, which is
    // VK_CONTROL.
    EXPECT_EQ(c->log.back(), "key75:17");
}

TEST_F(EventTest, ControlThatTakesNoMouseIsDrawnButNeverHovered) {
    auto* ghost = new Probe(&dlg, 16, CRect(50, 150, 150, 200), 0xFF808000);
    // SetRresponse(0) keeps the probe out of pointer handling, yet its colour 0xFF808000 is drawn
    // and reads back as 0x808000 without alpha.
    ghost->SetRresponse(0);
    dlg.AddControl(ghost);
    ui.Pump();
    EXPECT_EQ(ui.Rgb(dlg, 100, 175), 0x808000u);
    ui.MoveTo(dlg, 100, 175);
    ui.Click(dlg, 100, 175);
    // A move and a click over it never make it the hover control and leave its log empty.
    EXPECT_NE(dlg.GetPaintManager().GetHoverControl(), ghost);
    EXPECT_TRUE(ghost->log.empty());
}

TEST_F(EventTest, PressOnEmptyBackgroundDragsTheWindowUnlessDisabled) {
    const CRect before = dlg.GetWindowRect();
    auto& sys = ui.System();
    // A press at y 200 hits no control, so the drag moves the window by the pointer's delta, 50
    // right and 30 down.
    sys.Press(MouseButton::Left, before.left + 20, before.top + 200);
    sys.MoveMouse(before.left + 70, before.top + 230);
    sys.Release(MouseButton::Left, before.left + 70, before.top + 230);
    ui.Pump();
    const CRect after = dlg.GetWindowRect();
    EXPECT_EQ(after.left, before.left + 50);
    EXPECT_EQ(after.top, before.top + 30);
    // With dragging disabled, the same gesture leaves the window rect unchanged.
    dlg.EnableWndDrag(0);
    sys.Press(MouseButton::Left, after.left + 20, after.top + 200);
    sys.MoveMouse(after.left + 90, after.top + 250);
    sys.Release(MouseButton::Left, after.left + 90, after.top + 250);
    ui.Pump();
    EXPECT_EQ(dlg.GetWindowRect(), after);
}

TEST_F(EventTest, FocusFromTheKeyboardIsMarkedAndAClickHidesTheMark) {
    a->SetTabStop(1);
    b->SetTabStop(1);
    // mark is the library's select colour, which the focus frame outside a focused control is
    // expected to use.
    const Color mark = Manager::GetSelectColor();
    PaintManager& pm = dlg.GetPaintManager();
    // Pixels of the frame around a probe (1 pixel off it) and of the gap.
    const auto framed = [&](const Probe* p) {
        const CRect r = p->GetRect();
        return ui.Pixel(dlg, r.left - 3, r.top + 10) == mark &&
               ui.Pixel(dlg, r.right + 2, r.bottom - 10) == mark &&
               ui.Pixel(dlg, r.left + 10, r.top - 2) == mark &&
               ui.Pixel(dlg, r.right - 10, r.bottom + 1) == mark;
    };
    // back is the colour at a frame position while nothing is focused; it must differ from the
    // mark for the frame checks to mean anything.
    const std::uint32_t back = ui.Pixel(dlg, a->GetRect().left - 3, a->GetRect().top + 10);
    ASSERT_NE(back, mark);
    EXPECT_FALSE(framed(a));
    ui.Tap(VK_TAB);
    ASSERT_EQ(pm.GetFocusControl(), a);
    EXPECT_TRUE(pm.IsFocusMarkShown());
    EXPECT_TRUE(framed(a));
    // The pixel right next to a keeps the background, so the frame does not touch the control.
    EXPECT_EQ(ui.Pixel(dlg, a->GetRect().left - 1, a->GetRect().top + 10), back); // the gap
    ui.Tap(VK_TAB);
    ASSERT_EQ(pm.GetFocusControl(), b);
    EXPECT_TRUE(framed(b));
    EXPECT_FALSE(framed(a));
    EXPECT_EQ(ui.Pixel(dlg, a->GetRect().left - 3, a->GetRect().top + 10), back);
    // A click focuses without a mark, also on the control that has the focus.
    ui.Click(dlg, 250, 75);
    EXPECT_EQ(pm.GetFocusControl(), b);
    EXPECT_FALSE(pm.IsFocusMarkShown());
    EXPECT_FALSE(framed(b));
    ui.Tap(VK_TAB);
    EXPECT_TRUE(framed(a));
    // Clicking b while a shows the mark moves the focus back to b and removes the mark from both.
    ui.Click(dlg, 250, 75);
    EXPECT_EQ(pm.GetFocusControl(), b);
    EXPECT_FALSE(framed(a));
    EXPECT_FALSE(framed(b));
    // A focus the program sets is not marked either.
    dlg.SetFocusControl(a);
    ui.Pump();
    EXPECT_FALSE(framed(a));
}

TEST_F(EventTest, TooltipShowsWhenThePointerRests) {
    a->SetTooltip("Apply the change");
    ui.MoveTo(dlg, 100, 75);
    EXPECT_FALSE(dlg.GetPaintManager().IsTooltipShown());
    // After resting 450 ms over a, the tooltip shows a's text with a as owner; moving onto b hides
    // it.
    ui.Advance(450);
    EXPECT_TRUE(dlg.GetPaintManager().IsTooltipShown());
    EXPECT_EQ(dlg.GetPaintManager().GetTooltipText(), "Apply the change");
    EXPECT_EQ(dlg.GetPaintManager().GetTooltipOwner(), a);
    ui.MoveTo(dlg, 250, 75);
    EXPECT_FALSE(dlg.GetPaintManager().IsTooltipShown());
}

} // namespace
