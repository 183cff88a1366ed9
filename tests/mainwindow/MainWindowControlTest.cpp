// The controller's own commands: the quit paths, the close button by close
// behaviour, the minimise and address buttons, the music choices kept by the
// controller, dragging the borderless window, and closing this process's
// pop-ups.

#include "tests/mainwindow/MainWindowTestSupport.h"

#include "app/shell/SingleInstance.h"
#include "mainwindow/MainWindowControls.h"
#include "services/WaitDlg.h"
#include "tessel/Manager.h"
#include "tessel/menus/MenuWnd.h"

namespace kovrin::test {
namespace {

using namespace Tessel;

class MainWindowControlTest : public MainWindowFixture {
protected:
    // Clicks the centre of the control's rect in the window's client coordinates. A null control
    // fails the test here before any click, so a missing button shows up as a failed assertion.
    void ClickControl(MControl* c) {
        ASSERT_NE(c, nullptr);
        const CPoint p = c->GetRect().CenterPoint();
        ui.Click(*dlg, p.x, p.y);
    }
};

TEST_F(MainWindowControlTest, QuitRequestEndsOnlyWithItsCode) {
    Open();
    // Every value other than the quit code, including zero and a negative one, is answered with 0
    // and ends nothing.
    for (const LPARAM l : {LPARAM(0), LPARAM(611), LPARAM(-610), LPARAM(1691)}) {
        EXPECT_EQ(dlg->SendMessageW(WM_QUIT_REQUEST, 0, l), 0);
    }
    EXPECT_TRUE(exits.empty());
    ASSERT_TRUE(database.IsOpen());
    // Only the matching code quits: exactly one exit, with code 0.
    EXPECT_EQ(dlg->SendMessageW(WM_QUIT_REQUEST, 0, kQuitRequestCode), 0);
    EXPECT_EQ(exits, std::vector<int>{0});
    // The store was closed, its file whole, before the process ended.
    EXPECT_EQ(store_open_at_exit, std::vector<bool>{false});
    // Other processes may send it.
    EXPECT_TRUE(dlg->AcceptsForeignMessage(WM_QUIT_REQUEST));
}

TEST_F(MainWindowControlTest, TrayMenuExitEndsTheProgram) {
    Open();
    // A command id the window does not handle must leave the program running.
    dlg->SendMessageW(WM_COMMAND, 0, 12345);
    EXPECT_TRUE(exits.empty());
    ASSERT_TRUE(database.IsOpen());
    dlg->SendMessageW(WM_COMMAND, 0, ID_TRAY_EXIT);
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(store_open_at_exit, std::vector<bool>{false});
}

TEST_F(MainWindowControlTest, TrayMenuOffersItsTwoCommandsAndPostsTheChoice) {
    Open();
    // The menu runs its own loop; it is inspected and clicked from a timer.
    bool checked = false;
    // OpenTrayMenu does not return until the menu closes, so this check is queued on a timer that
    // fires 50 ms into the menu's loop.
    ui.Loop().AddTimer(50, false, [&] {
        const std::string title = "Menu Window";
        const auto menus = Manager::FindWindows("LumoClient", &title);
        // Exactly one window with this class name and title must be open: the tray menu.
        ASSERT_EQ(menus.size(), 1u);
        auto* menu = dynamic_cast<MenuWnd*>(menus[0]);
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> items;
        MControl* exit_item = nullptr;
        for (MControl* c : menu->GetControls()) {
            // Each menu control is taken to be a font control with a title. The items must appear
            // as text 10 and then text 11, in that order.
            items.push_back(dynamic_cast<MControlFont*>(c)->GetTitle());
            if (c->GetControlID() == ID_TRAY_EXIT) {
                exit_item = c;
            }
        }
        EXPECT_EQ(items, (std::vector<std::string>{GetText(10), GetText(11)}));
        ASSERT_NE(exit_item, nullptr);
        const CPoint p = exit_item->GetRect().CenterPoint();
        ui.Click(*menu, p.x, p.y);
        checked = true;
    });
    // Blocks until the click on the exit item closes the menu.
    dlg->OpenTrayMenu(300, 300);
    // OpenTrayMenu returned: the menu has closed; its command is posted.
    ui.Pump();
    EXPECT_TRUE(checked);
    // The exit command was posted while the menu was open, and it ran during the pump above.
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST(CloseAction, FollowsTheCloseBehaviourAndTheTrayHost) {
    using enum CloseAction;
    // Hiding needs a tray host to bring the window back. So hide mode without a tray host
    // minimises instead. Modes outside the three known ones, such as 3 and -1, quit whether or not
    // there is a tray host.
    const struct {
        int exit_mode;
        bool tray;
        CloseAction action;
    } cases[] = {
        {kExitModeNotChosen, true, kHide},
        {kExitModeNotChosen, false, kQuit},
        {kExitModeHide, true, kHide},
        {kExitModeHide, false, kMinimize},
        {kExitModeQuit, true, kQuit},
        {kExitModeQuit, false, kQuit},
        {3, true, kQuit},
        {-1, false, kQuit},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CloseActionFor(c.exit_mode, c.tray), c.action)
            << "exit_mode " << c.exit_mode << (c.tray ? " with" : " without") << " a tray host";
    }
}

TEST_F(MainWindowControlTest, CloseButtonFollowsTheCloseBehaviour) {
    // Without a tray host: hiding would lose the window, so it minimises.
    // The tooltip says what the click does.
    const struct {
        const char* exit_mode;
        bool quits;
    } cases[] = {{"2", true}, {"1", false}, {"0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit_mode);
        // Each case starts from a fresh window, so the mode written below is the one read when the
        // window opens.
        exits.clear();
        dlg.reset();
        RegReadInt("exit_mode");
        ASSERT_TRUE(RegWriteString("exit_mode", c.exit_mode));
        Open();
        // Cleared after Open, so it holds only what the click's exit records.
        store_open_at_exit.clear();
        ASSERT_TRUE(database.IsOpen());
        // Text 172 is the tooltip for a quitting button, text 171 for a minimising one.
        EXPECT_EQ(dlg->close_button->GetTooltip(), GetText(c.quits ? 172 : 171));
        ClickControl(dlg->close_button);
        EXPECT_EQ(exits, c.quits ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_EQ(store_open_at_exit, c.quits ? std::vector<bool>{false} : std::vector<bool>{});
        if (!c.quits) {
            // Mode 1 here minimises: the window is iconic, and no tray icon is shown.
            EXPECT_TRUE(dlg->IsIconic());
            EXPECT_FALSE(dlg->GetTray().Shown());
            // The tray's activation brings it back.
            dlg->SendMessageW(WM_TRAY_NOTIFY, kTrayIconId, kTrayLeftDown);
            EXPECT_FALSE(dlg->IsIconic());
            EXPECT_TRUE(dlg->IsWindowVisible());
        }
    }
}

TEST_F(MainWindowControlTest, MinimiseAndAddressButtons) {
    Open();
    ClickControl(dlg->minimize_button);
    EXPECT_TRUE(dlg->IsIconic());
    // A double click on the tray icon also restores the window, like the left press in the close
    // test.
    dlg->SendMessageW(WM_TRAY_NOTIFY, kTrayIconId, kTrayLeftDouble);
    ASSERT_FALSE(dlg->IsIconic());
    // Other tray notifications (the download component's) do nothing.
    dlg->SendMessageW(WM_TRAY_NOTIFY, kTrayIconId, 0x0200);
    EXPECT_FALSE(dlg->IsIconic());

    ASSERT_FALSE(dlg->Software().website.empty());
    ClickControl(dlg->website_button);
    ClickControl(dlg->shop_button);
    // Each button opens its own address once, in click order.
    EXPECT_EQ(opened, (std::vector<std::string>{dlg->Software().website, dlg->Software().store}));
    EXPECT_EQ(Title(58), "Ver: " + dlg->Software().version);
    EXPECT_EQ(Title(57), dlg->Software().copyright);
}

TEST_F(MainWindowControlTest, FrameButtonsAndTheConnectionIconShowTheirTipsInBothLanguages) {
    // The test needs a simulated keyboard and one run of the worker before the shop button and
    // connection icon are visible.
    Simulate("Kovrin Bolt 104");
    Open();
    RunWorker();
    ASSERT_TRUE(Visible(dlg->shop_button));
    ASSERT_TRUE(Visible(dlg->mode_icon));
    const struct {
        MControl* control;
        int text;
    } cases[] = {{dlg->minimize_button, 2},
                 {dlg->website_button, 5},
                 {dlg->shop_button, 6},
                 {dlg->mode_icon, 7}};
    for (int lcid : {1033, 2052}) {
        SetLanguageId(lcid);
        // Texts are reloaded after each language switch, before any tip is checked.
        dlg->SendMessageW(WM_RELOAD_TEXTS, 0, 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << lcid << " text " << c.text);
            const std::string text = GetText(c.text);
            ASSERT_FALSE(text.empty());
            // Away from every control, then one move onto it and the hover time.
            ui.MoveTo(*dlg, 300, 20);
            const CPoint p = c.control->GetRect().CenterPoint();
            ui.MoveTo(*dlg, p.x, p.y);
            // 450 ms of simulated time is enough for the hover delay to pass and the tip to show.
            ui.Advance(450);
            EXPECT_TRUE(dlg->GetPaintManager().IsTooltipShown());
            EXPECT_EQ(dlg->GetPaintManager().GetTooltipText(), text);
        }
    }
}

TEST_F(MainWindowControlTest, MusicChoicesAreKept) {
    Open();
    // These are the defaults before any choice: effect 1, colour 0, gain 1.0 and a 33 ms interval.
    EXPECT_EQ(dlg->Lighting().Music().effect, 1);
    EXPECT_EQ(dlg->Lighting().Music().colour, 0);
    EXPECT_FLOAT_EQ(dlg->Lighting().Music().gain, 1.0f);
    EXPECT_EQ(dlg->Lighting().Music().interval_ms, 33);
    // A handled click returns 1. For id 145 it sets the colour to 4.
    EXPECT_EQ(dlg->OnMessage(145, CN_CLICKED, 0, 0), 1);
    EXPECT_EQ(dlg->Lighting().Music().colour, 4);
    // A slider progress of 150 becomes a gain of 3.0 when control 137 is clicked.
    dlg->Lighting().Controls().music_sliders[2]->SetProgress(150);
    dlg->OnMessage(137, CN_CLICKED, 0, 0);
    EXPECT_FLOAT_EQ(dlg->Lighting().Music().gain, 3.0f);
    // The interval comes from the selected combo item's data. Item 1 carries 66, so the interval
    // becomes 66.
    dlg->Lighting().Controls().music_combos[3]->AddItem("none", 0);
    dlg->Lighting().Controls().music_combos[3]->AddItem("66 ms", 66);
    dlg->Lighting().Controls().music_combos[3]->SetCurSel(1);
    dlg->OnMessage(139, CN_CLICKED, 0, 0);
    EXPECT_EQ(dlg->Lighting().Music().interval_ms, 66);
    dlg->Lighting().Controls().music_combos[3]->SetCurSel(0);
    dlg->OnMessage(139, CN_CLICKED, 0, 0);
    EXPECT_EQ(dlg->Lighting().Music().interval_ms, 66) << "0 keeps the interval";
    // Other codes, and ids no page handles yet, are left alone.
    EXPECT_EQ(dlg->OnMessage(145, CN_PRESSED, 0, 0), 0);
    EXPECT_EQ(dlg->OnMessage(999, CN_CLICKED, 0, 0), 0);
}

TEST_F(MainWindowControlTest, PressOnNoControlDragsTheWindow) {
    Open();
    // The window is moved to a known place and pumped, so the move is applied before its rectangle
    // is read.
    dlg->SetWindowPos(100, 100, 0, 0);
    ui.Pump();
    const CRect before = dlg->GetWindowRect();
    // On a button: the button takes it and the window stays.
    const CPoint b = dlg->minimize_button->GetRect().CenterPoint();
    // A press, move and release on the minimise button leaves the window exactly where it was.
    ui.Press(*dlg, b.x, b.y);
    ui.MoveTo(*dlg, b.x + 40, b.y + 30);
    ui.Release(*dlg, b.x + 40, b.y + 30);
    EXPECT_EQ(dlg->GetWindowRect(), before);
    // On the caption's empty middle and on the empty home page.
    for (const CPoint p : {CPoint(400, 30), CPoint(300, 200)}) {
        const CRect start = dlg->GetWindowRect();
        ui.Press(*dlg, p.x, p.y);
        const auto* native = ui.Window(*dlg);
        // A press on empty space hands the window straight to the native move drag.
        ASSERT_TRUE(native->InMoveDrag());
        // The point in screen terms is the window origin plus the client point, which assumes no
        // frame. Moving 50 right and 20 down must shift every edge by the same amount: a left edge
        // at 100 becomes 150.
        ui.System().MoveMouse(start.left + p.x + 50, start.top + p.y + 20);
        ui.Pump();
        ui.System().Release(kovrin::platform::MouseButton::Left, start.left + p.x + 50,
                            start.top + p.y + 20);
        ui.Pump();
        EXPECT_EQ(dlg->GetWindowRect(),
                  CRect(start.left + 50, start.top + 20, start.right + 50, start.bottom + 20));
    }
}

TEST_F(MainWindowControlTest, CloseOpenPopupsClosesThisProcessesPopups) {
    Open();
    auto* menu = new MenuWnd(dlg.get());
    ASSERT_TRUE(menu->Create(dlg.get(), CPoint(10, 10), WM_COMMAND, 100));
    menu->AddMenu("item", 1);
    menu->ShowWindow(SW_SHOW);
    WaitDlg wait;
    // A second kind of pop-up, a wait box over the main window, sits beside the menu.
    ASSERT_TRUE(wait.CreateOver(dlg.get()));
    wait.ShowWindow(SW_SHOW);
    ui.Pump();
    const std::string menu_title = "Menu Window";
    ASSERT_EQ(Manager::FindWindows("LumoClient", &menu_title).size(), 1u);
    // One static call must close both pop-ups.
    KeyboardDlg::CloseOpenPopups();
    ui.Pump();
    EXPECT_TRUE(Manager::FindWindows("LumoClient", &menu_title).empty());
    // The wait box no longer has a window handle, while the main window keeps its own.
    EXPECT_EQ(wait.GetSafeHwnd(), nullptr);
    EXPECT_NE(dlg->GetSafeHwnd(), nullptr);
}

} // namespace
} // namespace kovrin::test
