// Tessel on the real X server: painting, input through XTest, pop-up grabs,
// minimising with and without a window manager.

#include "TestSupport.h"
#include "XSupport.h"

#include "platform/window/EventLoop.h"
#include "platform/window/WindowSystem.h"
#include "tessel/FontRegistry.h"
#include "tessel/Manager.h"
#include "tests/platform/PrivateDesktop.h"

#include <gtest/gtest.h>

using namespace tessel_test;

namespace {

class X11Test : public ::testing::Test {
protected:
    // SetUp skips without a display and otherwise points the UI at the build's program folder
    // before InitUiThread, so each test starts with a fresh UI thread; TearDown repeats the
    // display check so ShutdownUi runs only when InitUiThread could have run.
    void SetUp() override {
        if (!HaveDisplay()) {
            GTEST_SKIP() << "DISPLAY is not set";
        }
        Manager::SetProgramFolder(KOVRIN_BUILD_PROGRAM_DIR);
        std::string error;
        ASSERT_TRUE(Manager::InitUiThread(&error)) << error;
    }
    void TearDown() override {
        if (HaveDisplay()) {
            Manager::ShutdownUi();
        }
    }
    // Runs the loop until done() or the time is up; false on time-out.
    static bool RunFor(unsigned ms, const std::function<bool()>& done) {
        // RunFor waits on done() while the loop runs, and a timer bounds the wait; each test
        // relies on it in place of sleeping.
        auto* loop = Manager::Loop();
        bool expired = false;
        // The timer only sets expired, which ends RunUntil even when done() never turns true.
        const auto timer = loop->AddTimer(ms, false, [&] { expired = true; });
        loop->RunUntil([&] { return expired || done(); });
        // The timer's callback captures the local expired by reference, so it is cancelled before
        // this frame goes away.
        loop->CancelTimer(timer);
        // done() is asked again instead of returning !expired, so a condition met in the same turn
        // as the time-out still counts as success.
        return done();
    }
    static void Settle() {
        // The condition never turns true, so this always runs the full 150 ms, letting pending
        // server events such as maps and exposures be handled.
        RunFor(150, [] { return false; });
    }
    static std::string Xdotool(const MWindow& w, int x, int y, const std::string& then) {
        // xdotool takes screen coordinates, so the window-relative point is offset by the window's
        // top-left corner; for a window at (300, 300) the point (90, 70) becomes "mousemove 390
        // 370".
        const CRect r = w.GetWindowRect();
        return "xdotool mousemove " + std::to_string(r.left + x) + " " + std::to_string(r.top + y) +
               " " + then;
    }
};

TEST_F(X11Test, WindowShowsWhatThePaintManagerDrew) {
    XInputLock lock; // no pointer over the window while it is captured
    TestDialog dlg;
    dlg.build = [](TestDialog& d, CRect) {
        d.AddControl(new Probe(&d, 1, CRect(40, 40, 140, 100), 0xFF3366CC));
    };
    ASSERT_TRUE(dlg.Open(300, 200, 200, 150));
    dlg.ShowWindow(SW_SHOW);
    // The screenshot is taken only after the paint manager has drawn at least one frame, then
    // Settle gives the server time to show it.
    ASSERT_TRUE(RunFor(3000, [&] { return dlg.GetPaintManager().PaintCount() > 0; }));
    Settle();
    const auto shot = Screenshot(std::to_string(dlg.Native()->Id()));
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->Width(), 300);
    ASSERT_EQ(shot->Height(), 200);
    Bitmap& back = dlg.GetPaintManager().BackBuffer();
    // The probe's centre, a point of the dialog background and the two extreme corners (299,199 is
    // the last pixel of a 300 by 200 window) must match the back buffer; the mask drops the alpha
    // byte, which the screenshot does not carry.
    for (auto [x, y] : {std::pair{90, 70}, std::pair{5, 5}, std::pair{0, 0}, std::pair{299, 199}}) {
        EXPECT_EQ(RgbAt(shot, x, y), back.Pixel(x, y) & 0xFFFFFF) << x << "," << y;
    }
    // Besides matching the back buffer, the probe's centre must show its own colour, 0xFF3366CC
    // without alpha.
    EXPECT_EQ(RgbAt(shot, 90, 70), 0x3366CCu);
    dlg.DestroyWindow();
}

// Frames after the first go through shared memory in bands of rows; a full
// repaint of a large window must land every band where it belongs.
TEST_F(X11Test, LargeRepaintArrivesWholeBandByBand) {
    XInputLock lock;
    constexpr int kWidth = 1000;
    constexpr int kHeight = 700;
    constexpr int kStripe = 37; // not a divisor of any band height
    std::vector<Probe*> stripes;
    TestDialog dlg;
    dlg.build = [&](TestDialog& d, CRect) {
        // Stripes start at 0, 37, …, 666, so there are 19, and the last runs past the 700-row
        // window.
        for (int top = 0, n = 0; top < kHeight; top += kStripe, ++n) {
            // Multiplying the index gives each stripe its own opaque colour, so a band drawn at
            // the wrong rows shows as a mismatch; stripe 0 is black.
            const Color c = 0xFF000000u | static_cast<Color>(n * 0x0B1D27 & 0xFFFFFF);
            stripes.push_back(new Probe(&d, 100 + n, CRect(0, top, kWidth, top + kStripe), c));
            d.AddControl(stripes.back());
        }
    };
    ASSERT_TRUE(dlg.Open(kWidth, kHeight, 0, 0));
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunFor(3000, [&] { return dlg.GetPaintManager().PaintCount() > 0; }));
    // Every other stripe changes colour, then the whole window is painted again.
    for (std::size_t i = 0; i < stripes.size(); i += 2) {
        stripes[i]->state = 1;
    }
    // The count is taken before Invalidate, so the wait below is for a new frame and not satisfied
    // by the first one.
    const int painted = dlg.GetPaintManager().PaintCount();
    dlg.GetPaintManager().Invalidate();
    ASSERT_TRUE(RunFor(3000, [&] { return dlg.GetPaintManager().PaintCount() > painted; }));
    Settle();
    const auto shot = Screenshot(std::to_string(dlg.Native()->Id()));
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->Width(), kWidth);
    ASSERT_EQ(shot->Height(), kHeight);
    Bitmap& back = dlg.GetPaintManager().BackBuffer();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        // Every row is checked but only every 7th column, and only the first five mismatches are
        // reported so a displaced band does not flood the output.
        for (int x = 0; x < kWidth; x += 7) {
            if (RgbAt(shot, x, y) != (back.Pixel(x, y) & 0xFFFFFF) && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // The point (500, 10) lies in stripe 0, one of the even stripes changed above.
    EXPECT_EQ(RgbAt(shot, 500, 10), 0x20C040u) << "a changed stripe";
    dlg.DestroyWindow();
}

TEST_F(X11Test, ClicksKeysAndDoubleClicksArriveThroughTheServer) {
    XInputLock lock;
    TestDialog dlg;
    Probe* p = nullptr;
    Probe* q = nullptr;
    dlg.build = [&](TestDialog& d, CRect) {
        p = new Probe(&d, 1, CRect(40, 40, 140, 100));
        q = new Probe(&d, 2, CRect(160, 40, 260, 100));
        d.AddControl(p);
        d.AddControl(q);
        p->SetTabStop(1);
        q->SetTabStop(1);
    };
    ASSERT_TRUE(dlg.Open(300, 200, 300, 300));
    dlg.ShowWindow(SW_SHOW);
    Settle();
    // One click at the centre of p, which is control 1, must give exactly a press note and then a
    // click note.
    ASSERT_EQ(Shell(Xdotool(dlg, 90, 70, "click 1")), 0);
    ASSERT_TRUE(RunFor(3000, [&] { return dlg.notes.size() >= 2; }));
    EXPECT_EQ(dlg.notes, (std::vector<Note>{{1, CN_PRESSED, 0, 0}, {1, CN_CLICKED, 0, 0}}));

    // The click focused p; Tab moves on to q.
    ASSERT_EQ(Shell("xdotool key Tab"), 0);
    ASSERT_TRUE(RunFor(3000, [&] { return q->IsFocused(); }));

    // Recording starts only here, so the messages of the first click and the Tab key are not in
    // the list checked below.
    dlg.record_messages = true;
    // Two clicks 60 ms apart on q; the second press must arrive as a double-click message, not as
    // another button-down.
    ASSERT_EQ(Shell(Xdotool(dlg, 210, 70, "click --repeat 2 --delay 60 1")), 0);
    ASSERT_TRUE(RunFor(3000, [&] {
        return std::count(dlg.messages.begin(), dlg.messages.end(), WM_LBUTTONUP) >= 2;
    }));
    std::vector<UINT> buttons;
    // Pointer moves are dropped before comparing, since how many of them arrive is not fixed.
    for (UINT m : dlg.messages) {
        if (m != WM_MOUSEMOVE) {
            buttons.push_back(m);
        }
    }
    EXPECT_EQ(buttons,
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));

    // The wheel arrives in notches of 120.
    q->log.clear();
    // X button 5 is the wheel turned down; the wait is for the probe to log its scroll entry.
    ASSERT_EQ(Shell(Xdotool(dlg, 210, 70, "click 5")), 0);
    ASSERT_TRUE(RunFor(3000, [&] {
        return std::find(q->log.begin(), q->log.end(), "scroll1:1") != q->log.end();
    }));
    dlg.DestroyWindow();
}

// Typed text arrives as Unicode, beyond Latin-1 too: through the input
// method, which opens after the first frame, and without one.
class TypingDialog : public TestDialog {
public:
    // Each WM_CHAR's wParam is kept as one code point before the dialog handles the message as
    // usual.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_CHAR) {
            chars.push_back(static_cast<std::uint32_t>(wParam));
        }
        return TestDialog::OnWindowMessage(msg, wParam, lParam);
    }
    std::vector<std::uint32_t> chars;
};

class X11TypingTest : public X11Test, public ::testing::WithParamInterface<bool> {};

TEST_P(X11TypingTest, TypedTextArrivesAsUnicode) {
    const bool input_method = GetParam();
    ::setenv("KOVRIN_NO_XIM", input_method ? "0" : "1", 1);
    XInputLock lock;
    TypingDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 200, 300, 300));
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunFor(3000, [&] { return dlg.GetPaintManager().PaintCount() > 0; }));
    Settle();
    // The click gives the dialog the keyboard focus before any key is sent.
    ASSERT_EQ(Shell(Xdotool(dlg, 150, 100, "click 1")), 0);
    // Keys for the two characters, on key codes the server leaves free.
    ASSERT_EQ(Shell("xmodmap -e 'keycode 250 = EuroSign' -e 'keycode 251 = ntilde'"), 0);
    Settle();
    EXPECT_EQ(Shell("xdotool key a EuroSign ntilde"), 0);
    EXPECT_TRUE(RunFor(3000, [&] { return dlg.chars.size() >= 3; }));
    // The two key codes are emptied again before the result is compared.
    Shell("xmodmap -e 'keycode 250 =' -e 'keycode 251 ='");
    ::unsetenv("KOVRIN_NO_XIM");
    // 'a', U+20AC (euro sign) and U+00F1 (ñ), each as one character.
    EXPECT_EQ(dlg.chars, (std::vector<std::uint32_t>{'a', 0x20AC, 0xF1}));
    dlg.DestroyWindow();
}

// The parameter names the instances "WithIt" (input method on) and "WithoutIt".
INSTANTIATE_TEST_SUITE_P(InputMethod, X11TypingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithIt" : "WithoutIt"; });

// A pop-up that logs its activation changes.
class Popup : public MWindow {
public:
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_ACTIVATE && wParam == WA_INACTIVE) {
            ++deactivations;
        }
        if (msg == WM_LBUTTONDOWN) {
            ++presses;
        }
        return MWindow::OnWindowMessage(msg, wParam, lParam);
    }
    int deactivations = 0;
    int presses = 0;
};

TEST_F(X11Test, GrabbingPopupSeesPressesOutsideAsDeactivation) {
    XInputLock lock;
    Popup popup;
    // The grab is asked for before Create, so the window has it when shown; SW_SHOWNA shows it
    // without activating it.
    popup.SetPopupGrab(true);
    ASSERT_NE(popup.Create(nullptr, "popup", WS_POPUP, WS_EX_TOOLWINDOW, CRect(500, 500, 600, 560)),
              nullptr);
    popup.ShowWindow(SW_SHOWNA);
    Settle();
    // (550, 530) is inside the pop-up's rectangle (500..600, 500..560), so the press reaches it
    // and it stays active.
    ASSERT_EQ(Shell("xdotool mousemove 550 530 click 1"), 0);
    ASSERT_TRUE(RunFor(3000, [&] { return popup.presses == 1; }));
    EXPECT_EQ(popup.deactivations, 0);
    // (900, 900) is outside: under the grab it must show as one deactivation, while presses stays
    // at 1, so the outside press is not delivered as a button-down.
    ASSERT_EQ(Shell("xdotool mousemove 900 900 click 1"), 0);
    ASSERT_TRUE(RunFor(3000, [&] { return popup.deactivations == 1; }));
    EXPECT_EQ(popup.presses, 1);
    popup.DestroyWindow();
}

// Clears its rectangle to full transparency.
class Hole : public MControl {
public:
    Hole(MObject* parent, CRect r) : MControl(parent, 5, r, 1, 1, 1) {}
    // The control's own rect_ is cleared and the second argument ignored.
    void DrawControl(HDC& dc, CRect) override { MRender::ClearRect(dc, rect_); }
};

TEST_F(X11Test, LayeredWindowWithoutCompositorIsCutWhereItIsTransparent) {
    XInputLock lock;
    TestDialog under;
    // RGB(0, 200, 0) reads back from the screenshot as 0x00C800.
    under.build = [](TestDialog& d, CRect) { d.SetBackColor(RGB(0, 200, 0), RGB(0, 200, 0)); };
    ASSERT_TRUE(under.Open(200, 200, 600, 600));
    under.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunFor(3000, [&] { return under.GetPaintManager().PaintCount() > 0; }));
    TestDialog over;
    over.build = [](TestDialog& d, CRect) {
        d.SetLayeredWindow(1);
        d.AddControl(new Hole(&d, CRect(50, 50, 150, 150)));
    };
    ASSERT_TRUE(over.Open(200, 200, 600, 600));
    over.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunFor(3000, [&] { return over.GetPaintManager().PaintCount() > 0; }));
    Settle();
    const auto shot = Screenshot("root");
    ASSERT_TRUE(shot);
    // Both windows are at (600, 600), so root pixel (700, 700) is at (100, 100) in each, inside
    // the Hole's 50..150 square: without a compositor the green window below must show there.
    EXPECT_TRUE(Near(RgbAt(shot, 700, 700), 0x00C800, 2)) << RgbAt(shot, 700, 700); // the hole
    // (610, 610) is outside the hole, where the layered dialog's own background must be drawn.
    EXPECT_EQ(RgbAt(shot, 610, 610), 0x090D13u); // the layered window itself
    over.DestroyWindow();
    under.DestroyWindow();
}

// A painted dialog whose probe is repainted on demand.
class PaintedDialog : public TestDialog {
public:
    // The run function is passed in because RunFor is a protected member of the fixture; the tests
    // pass it.
    bool Shown(const std::function<bool(unsigned, const std::function<bool()>&)>& run) {
        if (!Open(300, 200, 200, 150)) {
            return false;
        }
        ShowWindow(SW_SHOW);
        return run(3000, [&] { return GetPaintManager().PaintCount() > 0; });
    }
    // Asks for a repaint; whether it happens.
    bool Repaints(const std::function<bool(unsigned, const std::function<bool()>&)>& run) {
        // Counting before Invalidate makes the wait succeed only on a paint done after the
        // request.
        const int before = GetPaintManager().PaintCount();
        GetPaintManager().Invalidate();
        return run(3000, [&] { return GetPaintManager().PaintCount() > before; });
    }
};

TEST_F(X11Test, MinimiseWithoutAWindowManagerKeepsTheWindowLive) {
    XInputLock lock;
    PaintedDialog dlg;
    ASSERT_TRUE(dlg.Shown(RunFor));
    dlg.ShowWindow(SW_MINIMIZE);
    // Nobody iconifies it: still shown, still painting.
    EXPECT_FALSE(dlg.IsIconic());
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.Repaints(RunFor));
    EXPECT_FALSE(dlg.IsIconic());
    dlg.DestroyWindow();
}

// On an X server of the test's own with a window manager (openbox).
class X11DesktopTest : public X11Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) {
            GTEST_SKIP() << "DISPLAY is not set";
        }
        desktop_ = std::make_unique<shell_test::PrivateDesktop>(
            shell_test::PrivateDesktop::Parts{.window_manager = true});
        if (!desktop_->Ok()) {
            GTEST_SKIP() << desktop_->Error();
        }
        X11Test::SetUp(); // on the desktop's display
    }
    void TearDown() override {
        // The UI is shut down only when SetUp got as far as starting it, and before the desktop is
        // reset so its server outlives the UI.
        if (desktop_ && desktop_->Ok()) {
            X11Test::TearDown();
        }
        desktop_.reset();
    }
    std::unique_ptr<shell_test::PrivateDesktop> desktop_;
};

TEST_F(X11DesktopTest, MinimisedOnceTheWindowManagerIconifiesAndBackWhenRaised) {
    // WM_STATE values of the X conventions: NormalState is 1, IconicState is 3.
    constexpr long kNormal = 1;
    constexpr long kIconic = 3;
    PaintedDialog dlg;
    ASSERT_TRUE(dlg.Shown(RunFor));
    const unsigned long id = dlg.Native()->Id();
    // The window manager must have managed the window before the minimise is asked for.
    ASSERT_TRUE(RunFor(5000, [&] { return desktop_->WmState(id) == kNormal; }));
    dlg.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(RunFor(5000, [&] { return dlg.IsIconic(); }));
    EXPECT_EQ(desktop_->WmState(id), kIconic);
    EXPECT_FALSE(dlg.IsWindowVisible());

    // BringToTop must undo the iconic state and make the window visible and painting again.
    dlg.BringToTop();
    EXPECT_TRUE(RunFor(5000, [&] { return !dlg.IsIconic() && dlg.IsWindowVisible(); }));
    EXPECT_TRUE(RunFor(5000, [&] { return desktop_->WmState(id) == kNormal; }));
    EXPECT_TRUE(dlg.Repaints(RunFor));
    dlg.DestroyWindow();
}

TEST_F(X11Test, CentresOnTheMonitorWorkArea) {
    TestDialog dlg;
    ASSERT_TRUE(dlg.Open(400, 300, 0, 0));
    dlg.CenterWindow();
    const auto work = Manager::System()->WorkArea({0, 0});
    // Integer division: a work area 1920 wide starting at 0 gives left = (1920 - 400) / 2 = 760.
    EXPECT_EQ(dlg.GetWindowRect().left, work.left + (work.Width() - 400) / 2);
    EXPECT_EQ(dlg.GetWindowRect().top, work.top + (work.Height() - 300) / 2);
    dlg.DestroyWindow();
}

} // namespace
