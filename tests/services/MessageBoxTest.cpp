// The program's message box: its buttons, texts and results.

#include "TestSupport.h"
#include "XSupport.h"

#include "app/Language.h"
#include "app/Paths.h"
#include "services/CUIMessageBox.h"
#include "tessel/MRender.h"
#include "tessel/Manager.h"
#include "tessel/controls/standard/MButton.h"

#include <gtest/gtest.h>

using namespace tessel_test;
using kovrin::CUIMessageBox;
using kovrin::platform::MouseButton;

namespace {

// Show blocks, so every test queues its checks and its click with WhenShown before calling it.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language is reset here and in TearDown because
        // MissingLanguageTextLeavesTheButtonBlank changes it.
        kovrin::SetProgramFolder(KOVRIN_BUILD_PROGRAM_DIR);
        kovrin::SetLanguageId(1033);
        // Read as a 900 × 600 owner at (200, 100), its centre is (200 + 450, 100 + 300) = (650,
        // 400), which the tests expect the box to share.
        ASSERT_TRUE(owner.Open(900, 600, 200, 100));
        owner.ShowWindow(SW_SHOW);
        ui.Pump();
    }
    void TearDown() override {
        kovrin::SetLanguageId(1033);
        owner.DestroyWindow();
    }

    // Looks the box up by window class and title. It returns null unless exactly one such box is
    // open, so a box left over from an earlier Show also fails.
    static CUIMessageBox* OpenBox() {
        const std::string title = "MessageBox";
        const auto found = Manager::FindWindows("LumoClient", &title);
        return found.size() == 1 ? dynamic_cast<CUIMessageBox*>(found[0]) : nullptr;
    }

    // While the box runs: checks it with `look` and then clicks the control
    // of that id (none for 0).
    void WhenShown(UINT click, std::function<void(CUIMessageBox&)> look = {}) {
        // The work is queued to run once Show's loop is running. An ASSERT inside it returns only
        // from this lambda, and the test goes on to wait for Show.
        PostToUi([this, click, look] {
            CUIMessageBox* box = OpenBox();
            ASSERT_NE(box, nullptr);
            if (look) {
                look(*box);
            }
            if (click == 0) {
                return;
            }
            MControl* button = box->GetControl(click);
            ASSERT_NE(button, nullptr);
            // The button's centre is turned into screen coordinates, so the move, press and
            // release land on the button itself.
            const CPoint c = box->ClientToScreen(button->GetRect().CenterPoint());
            ui.System().MoveMouse(c.x, c.y);
            ui.System().Press(MouseButton::Left, c.x, c.y);
            ui.System().Release(MouseButton::Left, c.x, c.y);
        });
    }

    HeadlessSession ui{KOVRIN_BUILD_PROGRAM_DIR};
    TestDialog owner;
};

std::string TitleOf(CUIMessageBox& box, UINT id) {
    auto* c = dynamic_cast<MControlFont*>(box.GetControl(id));
    return c != nullptr ? c->GetTitle() : "<none>";
}

TEST_F(MessageBoxTest, TwoButtonsAnswerOneAndTwo) {
    struct Case {
        UINT button;
        int result;
    };
    for (const Case& c : {Case{CUIMessageBox::kConfirmId, 1}, Case{CUIMessageBox::kCancelId, 2}}) {
        WhenShown(c.button, [](CUIMessageBox& box) {
            EXPECT_EQ(TitleOf(box, CUIMessageBox::kCaptionId), "Restore");
            EXPECT_EQ(TitleOf(box, CUIMessageBox::kMessageId), "Restore every key?");
            EXPECT_EQ(TitleOf(box, CUIMessageBox::kConfirmId), "Confirm");
            EXPECT_EQ(TitleOf(box, CUIMessageBox::kCancelId), "Cancel");
            // Buttons at (c - 120 .. c - 20) and (c + 20 .. c + 120), 30 high, 10 above the bottom.
            EXPECT_EQ(box.GetControl(CUIMessageBox::kConfirmId)->GetRect(),
                      CRect(70, 160, 170, 190));
            // With c = 190, Confirm spans 70 to 170 and Cancel 210 to 310. Their bottom at 190
            // plus the 10-pixel gap makes the box 200 high.
            EXPECT_EQ(box.GetControl(CUIMessageBox::kCancelId)->GetRect(),
                      CRect(210, 160, 310, 190));
            // Centred on its owner.
            EXPECT_EQ(box.GetWindowRect().CenterPoint(), CPoint(650, 400));
        });
        // With 4 as the last argument, the box has both buttons. Confirm answers 1 and Cancel
        // answers 2.
        EXPECT_EQ(CUIMessageBox::Show("Restore every key?", &owner, "Restore", 4), c.result);
        EXPECT_EQ(OpenBox(), nullptr);
        // Once Show returns, the box is gone and its owner is enabled again.
        EXPECT_TRUE(owner.IsWindowEnabled());
    }
}

TEST_F(MessageBoxTest, OneButtonAnswersOne) {
    WhenShown(CUIMessageBox::kConfirmId, [](CUIMessageBox& box) {
        EXPECT_EQ(TitleOf(box, CUIMessageBox::kConfirmId), "OK");
        EXPECT_EQ(box.GetControl(CUIMessageBox::kCancelId), nullptr);
        // A single button takes the width both buttons would cover, 60 to 320.
        EXPECT_EQ(box.GetControl(CUIMessageBox::kConfirmId)->GetRect(), CRect(60, 160, 320, 190));
    });
    EXPECT_EQ(CUIMessageBox::Show("Saved.", &owner, "Export", 0), 1);
}

TEST_F(MessageBoxTest, ClosedFromOutsideIsNeverAConfirmation) {
    // No buttons: only a close request ends it; whatever it carries, the
    // answer is "cancelled".
    for (WPARAM code : {WPARAM{2}, WPARAM{0}}) {
        // With 7 as the last argument there are no buttons, and only the posted WM_CLOSE ends the
        // box.
        WhenShown(0, [code](CUIMessageBox& box) {
            EXPECT_EQ(box.GetControl(CUIMessageBox::kConfirmId), nullptr);
            box.PostMessageW(WM_CLOSE, code, 0);
        });
        // The answer is 2 for both codes, whatever WM_CLOSE carries.
        EXPECT_EQ(CUIMessageBox::Show("Busy", &owner, "Wait", 7), 2) << code;
    }
}

TEST_F(MessageBoxTest, MissingLanguageTextLeavesTheButtonBlank) {
    kovrin::SetLanguageId(4242); // no such language file
    WhenShown(CUIMessageBox::kCancelId, [](CUIMessageBox& box) {
        EXPECT_EQ(TitleOf(box, CUIMessageBox::kConfirmId), "");
        EXPECT_EQ(TitleOf(box, CUIMessageBox::kCancelId), "");
    });
    EXPECT_EQ(CUIMessageBox::Show("?", &owner, "?", 4), 2);
}

// A message longer than the standard box holds (a file path, say) makes the
// box taller, up to a limit; the buttons stay at the bottom.
TEST_F(MessageBoxTest, LongMessageMakesTheBoxTaller) {
    std::string path = "/home/someone";
    for (int i = 0; i < 10; ++i) {
        path += "/a folder with a long name";
    }
    struct Case {
        std::string message;
        int min_height;
        int max_height;
    };
    // The three cases are a short text that keeps kHeight, a text with one path that grows the box
    // below kMaxHeight, and a text with five paths that is capped at kMaxHeight.
    for (const Case& c : {Case{"Short.", CUIMessageBox::kHeight, CUIMessageBox::kHeight},
                          Case{"The file " + path + " is damaged.", CUIMessageBox::kHeight + 1,
                               CUIMessageBox::kMaxHeight - 1},
                          Case{std::string(40, ' ') + (path + path + path + path + path),
                               CUIMessageBox::kMaxHeight, CUIMessageBox::kMaxHeight}}) {
        // c is captured by reference. This works because Show runs the queued check before this
        // loop iteration ends.
        WhenShown(CUIMessageBox::kConfirmId, [&c](CUIMessageBox& box) {
            const CRect window = box.GetWindowRect();
            EXPECT_GE(window.Height(), c.min_height);
            EXPECT_LE(window.Height(), c.max_height);
            EXPECT_EQ(window.CenterPoint(), CPoint(650, 400));
            const CRect text = box.GetControl(CUIMessageBox::kMessageId)->GetRect();
            auto* message = dynamic_cast<MControlFont*>(box.GetControl(CUIMessageBox::kMessageId));
            const int needed =
                MRender::MeasureText(message->GetFontChoice(), c.message, text.Width()).cy;
            // The text must fit in full only below the cap; at kMaxHeight it may be cut off.
            if (window.Height() < CUIMessageBox::kMaxHeight) {
                EXPECT_GE(text.Height(), needed);
            }
            // However tall the box grows, the button's bottom stays 10 pixels above the bottom of
            // the window.
            EXPECT_EQ(box.GetControl(CUIMessageBox::kConfirmId)->GetRect().bottom,
                      window.Height() - 10);
        });
        EXPECT_EQ(CUIMessageBox::Show(c.message, &owner, "Long", 4), 1);
    }
}

TEST_F(MessageBoxTest, ShowsItsBackgroundAndButtons) {
    WhenShown(CUIMessageBox::kConfirmId, [this](CUIMessageBox& box) {
        // Pumps first so that painting has finished before pixels are read. Each colour is
        // compared within a tolerance.
        ui.Pump();
        // The red rule on top of the background image, the button faces.
        EXPECT_TRUE(Near(ui.Rgb(box, 190, 1), 0xE0202F, 30)) << std::hex << ui.Rgb(box, 190, 1);
        const std::uint32_t face = ui.Rgb(box, 75, 175);
        EXPECT_TRUE(Near(face, 0x262A33, 24)) << std::hex << face;
    });
    EXPECT_EQ(CUIMessageBox::Show("Look", &owner, "Look", 4), 1);
}

} // namespace
