// Pop-up menus: size and place, the posted message, closing by a press
// outside, deletion after the modal loop; and the keyboard view's tips.

#include "ControlsSupport.h"

#include "tessel/menus/CKeyboardTips.h"
#include "tessel/menus/MenuItem.h"
#include "tessel/menus/MenuWnd.h"

using namespace tessel_test;
using kovrin::platform::MouseButton;

namespace {

// The message id every menu here is created with. Owner recognises the menu's posted messages by
// this value alone, so it must match the id passed to Create.
constexpr UINT kKeyMenuMessage = 1825;

// The owner: records the menu's posted messages.
class Owner : public TestDialog {
public:
    std::vector<Note> posted;
    // Records each kKeyMenuMessage with its wParam and lParam; the second Note field is always 0.
    // Returning 1 keeps these messages away from TestDialog::OnWindowMessage, and every other
    // message goes on to it.
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == kKeyMenuMessage) {
            posted.push_back({msg, 0, wParam, lParam});
            return 1;
        }
        return TestDialog::OnWindowMessage(msg, wParam, lParam);
    }
};

// A menu that tells when it is deleted and whether its modal loop had ended.
class TrackedMenu : public MenuWnd {
public:
    // The three flags belong to the fixture and are written by the destructor, so the menu has to
    // be deleted while the fixture is still alive.
    TrackedMenu(MObject* parent, bool* deleted, const bool* loop_returned, bool* inside)
        : MenuWnd(parent), deleted_(deleted), returned_(loop_returned), inside_(inside) {}
    // Sets *deleted. It stores in *inside whether RunModal had not yet set returned. Deletion
    // during ShowModal therefore gives true, and deletion in the pump that follows gives false.
    ~TrackedMenu() override {
        *deleted_ = true;
        *inside_ = !*returned_;
    }

private:
    bool* deleted_;
    const bool* returned_;
    bool* inside_;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opens and shows the owner, then pumps so that it is on screen and active before any test
        // creates a menu or a tip.
        ASSERT_TRUE(owner.Open(800, 600, 100, 100));
        owner.ShowWindow(SW_SHOW);
        ui.Pump();
    }
    void TearDown() override {
        // The pump after DestroyWindow lets the destruction messages run before the session goes
        // away.
        owner.DestroyWindow();
        ui.Pump();
    }
    // The key page's menu at (500, 300), 200 wide, four items.
    TrackedMenu* KeyMenu() {
        auto* m = new TrackedMenu(&owner, &deleted, &returned, &deleted_inside);
        EXPECT_TRUE(m->Create(&owner, {500, 300}, kKeyMenuMessage, "", 30, 200, BACK_MODE_FRAME));
        // Items stack in the order they are added, 35 high below a 6 px margin. Item 201 takes
        // client y 6 to 41, 206 takes 41 to 76 and 209 takes 76 to 111, and the clicks and colour
        // probes below aim at these bands.
        m->AddMenu("Restore default", 201);
        m->AddMenu("Disable key", 206);
        m->AddMenu("Macro", 209);
        m->AddMenu("Shortcut", 202);
        return m;
    }
    void RunModal(MenuWnd* m) {
        // ShowModal blocks until the menu closes, so anything meant to happen while it is open
        // must be queued first with PostToUi. Setting returned right after it is what lets the
        // destructor tell deletion inside the loop from deletion in the pump that follows.
        m->ShowModal();
        returned = true;
        ui.Pump();
    }
    void ClickScreen(int x, int y) {
        // Moves and clicks in screen coordinates through the system mouse. The click reaches
        // whatever window lies under the point, not necessarily the menu.
        ui.System().MoveMouse(x, y);
        ui.System().Press(MouseButton::Left, x, y);
        ui.System().Release(MouseButton::Left, x, y);
    }

    HeadlessSession ui{KOVRIN_BUILD_PROGRAM_DIR};
    Owner owner;
    bool deleted = false;
    bool returned = false;
    bool deleted_inside = false;
};

TEST_F(MenuTest, SizePlaceAndThePostedCommand) {
    TrackedMenu* m = KeyMenu();
    // The lambda runs inside the modal loop that RunModal below starts, which is why RunModal
    // comes after it.
    PostToUi([&, m] {
        // 6 + 4 × 35 + 6 high, at the point given.
        EXPECT_EQ(m->GetWindowRect(), CRect(500, 300, 700, 452));
        EXPECT_EQ(m->GetWindowTextW(), "Menu Window");
        EXPECT_FALSE(owner.IsWindowEnabled());
        // Item rectangles are in menu client coordinates and inset 2 px from each side of the
        // 200-wide menu, giving x 2 to 198.
        auto* item = dynamic_cast<MenuItem*>(m->GetControl(206));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetRect(), CRect(2, 41, 198, 76));
        // x 600 is the middle of 500 to 700, and y 300 + 41 + 17 = 358 lies 17 px into the 35-high
        // band of item 206.
        ClickScreen(600, 300 + 41 + 17);
    });
    RunModal(m);
    // The chosen item's id arrives in lParam, with wParam 0.
    EXPECT_EQ(owner.posted, (std::vector<Note>{{kKeyMenuMessage, 0, 0, 206}}));
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(deleted_inside); // deleted after its modal loop, not inside it
    // The owner is disabled while the menu is open (checked above) and enabled again once it has
    // closed.
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(MenuTest, APressOutsideClosesWithNothingPosted) {
    TrackedMenu* m = KeyMenu();
    PostToUi([&] { ClickScreen(150, 150); }); // over the owner
    RunModal(m);
    EXPECT_TRUE(owner.posted.empty());
    // The press that closes the menu leaves nothing in the owner's notes either.
    EXPECT_TRUE(owner.notes.empty());
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(deleted_inside);
}

TEST_F(MenuTest, ALongTextWidensTheMenu) {
    // Built without KeyMenu so that its items can be chosen here. Create's width of 200 is the
    // width the long text must exceed.
    auto* m = new TrackedMenu(&owner, &deleted, &returned, &deleted_inside);
    ASSERT_TRUE(m->Create(&owner, {500, 300}, kKeyMenuMessage, "", 30, 200, BACK_MODE_FRAME));
    const std::string text = "A menu entry far too long for two hundred pixels";
    // Measured with the same font name and size 14 that the menu is checked against. Since 191 + 9
    // = 200, a width above 191 makes the menu grow past its created width.
    const int width = MRender::GetTextBounds({Manager::GetFontName(), 14, 0}, {}, text).cx;
    ASSERT_GT(width, 191);
    m->AddMenu("Short", 1);
    m->AddMenu(text, 2);
    m->AddSeparator(3);
    EXPECT_EQ(m->GetMenuWidth(), width + 9);
    // Two items and a separator: 6 + 35 + 35 + 4 + 6.
    EXPECT_EQ(m->GetWindowRect(), CRect(500, 300, 500 + width + 9, 386));
    // Hiding the 35-high item 1 leaves 6 + 35 + 4 + 6 = 51.
    m->SetItemVisible(1, 0);
    EXPECT_EQ(m->GetWindowRect().Height(), 51);
    // Closing the window without a choice ends the modal loop and posts nothing.
    PostToUi([m] { m->CloseWindow(); });
    RunModal(m);
    EXPECT_TRUE(owner.posted.empty());
}

TEST_F(MenuTest, KeptOnTheScreenNearItsEdges) {
    auto* m = new TrackedMenu(&owner, &deleted, &returned, &deleted_inside);
    ASSERT_TRUE(m->Create(&owner, {1850, 1000}, kKeyMenuMessage, "", 30, 200, BACK_MODE_FRAME));
    m->AddMenu("One", 1);
    m->AddMenu("Two", 2);
    // 1920 × 1040 work area: the menu (200 × 82) moves in.
    EXPECT_EQ(m->GetWindowRect(), CRect(1720, 958, 1920, 1040));
    PostToUi([m] { m->CloseWindow(); });
    RunModal(m);
}

TEST_F(MenuTest, ItemsShowHoverAndDisabledLooks) {
    TrackedMenu* m = KeyMenu();
    // Disables item 209, whose band is client y 76 to 111. The click below aims at y 76 + 17.
    m->SetItemEnable(209, 0);
    PostToUi([&, m] {
        ui.System().MoveMouse(600, 300 + 6 + 17); // over the first item
        ui.Pump();
        auto* first = dynamic_cast<MenuItem*>(m->GetControl(201));
        auto* off = dynamic_cast<MenuItem*>(m->GetControl(209));
        ASSERT_TRUE(first != nullptr && off != nullptr);
        EXPECT_TRUE(first->IsHover());
        // 3 is the disabled look.
        EXPECT_EQ(off->GetState(), 3);
        // The hover colour fills the hovered item; the others show the back colour.
        EXPECT_EQ(ui.Rgb(*m, 190, 6 + 3), 0xFF0000u);
        EXPECT_EQ(ui.Rgb(*m, 190, 41 + 3), 0x090D13u);
        // A click on the disabled item does nothing and keeps the menu open.
        ClickScreen(600, 300 + 76 + 17);
        ui.Pump();
        EXPECT_TRUE(m->IsWindowVisible());
        EXPECT_TRUE(owner.posted.empty());
        // CloseWindow ends the modal loop so that RunModal returns.
        m->CloseWindow();
    });
    RunModal(m);
    EXPECT_TRUE(owner.posted.empty());
}

TEST_F(MenuTest, HoverTakesTheSelectColourTheProgramSets) {
    // The program's crimson instead of the library's red.
    struct SelectColour {
        // Sets the select colour for the scope of the test and puts the earlier one back in its
        // destructor. This restore also runs when an assertion returns early, so later tests see
        // the earlier colour.
        explicit SelectColour(Color c) : before(Manager::GetSelectColor()) {
            Manager::SetSelectColor(c);
        }
        ~SelectColour() { Manager::SetSelectColor(before); }
        Color before;
    } crimson(0xFFE0202F);
    TrackedMenu* m = KeyMenu();
    PostToUi([&, m] {
        ui.System().MoveMouse(600, 300 + 6 + 17); // over the first item
        ui.Pump();
        // Rgb yields the colour without its alpha byte, so 0xFFE0202F reads back as 0xE0202F.
        EXPECT_EQ(ui.Rgb(*m, 190, 6 + 3), 0xE0202Fu);
        EXPECT_EQ(ui.Rgb(*m, 190, 41 + 3), 0x090D13u);
        m->CloseWindow();
    });
    RunModal(m);
}

TEST_F(MenuTest, KeyTipShowsOnlyWithANameAndPaintsOnlyOnChange) {
    CKeyboardTips tips;
    ASSERT_TRUE(tips.LoadBKImage("img_tip_bk.png"));
    // An empty name neither shows the tip nor creates its window, which is why GetSafeHwnd is
    // still null.
    tips.SetAirBladderMsg("", "Title", "Text", {400, 300}, &owner);
    ui.Pump();
    EXPECT_FALSE(tips.Shown());
    EXPECT_EQ(tips.GetSafeHwnd(), nullptr);
    tips.SetAirBladderMsg("Esc", "Escape", "Fn1", {400, 300}, &owner);
    ui.Pump();
    ASSERT_TRUE(tips.Shown());
    // The tip is 190 wide and 100 high, centred on x 400 (400 − 95 = 305), with its bottom edge at
    // the given y of 300.
    EXPECT_EQ(tips.GetWindowRect(), CRect(305, 200, 495, 300));
    EXPECT_EQ(tips.GetWindowTextW(), "KeyboardTip Window");
    // Kept so that later identical calls can be checked to cause no repaint.
    const int paints = tips.PaintCount();
    EXPECT_GT(paints, 0);
    // The background's red edge, the name in light grey at the top.
    EXPECT_TRUE(Near(ui.Rgb(tips, 95, 0), 0xE0202F, 40)) << std::hex << ui.Rgb(tips, 95, 0);
    bool name = false;
    // Searches a small area near the top centre for one pixel within 24 of light grey. This avoids
    // depending on exact glyph placement.
    for (int y = 8; y < 28 && !name; ++y) {
        for (int x = 80; x < 110 && !name; ++x) {
            name = Near(ui.Rgb(tips, x, y), 0xC8C8C8, 24);
        }
    }
    EXPECT_TRUE(name);
    // An identical request repaints nothing.
    tips.SetAirBladderMsg("Esc", "Escape", "Fn1", {400, 300}, &owner);
    ui.Pump();
    EXPECT_EQ(tips.PaintCount(), paints);
    // A new name repaints. Moving the point by 50 moves the tip by 50: 450 − 95 = 355.
    tips.SetAirBladderMsg("F1", "Escape", "Fn1", {450, 300}, &owner);
    ui.Pump();
    EXPECT_GT(tips.PaintCount(), paints);
    EXPECT_EQ(tips.GetWindowRect().left, 355);
    tips.Hide();
    EXPECT_FALSE(tips.IsWindowVisible());
}

TEST_F(MenuTest, KeyTipHidesWhenItsOwnerLosesTheFocusAndShowsAgainWhenAsked) {
    CKeyboardTips tips;
    ASSERT_TRUE(tips.LoadBKImage("img_tip_bk.png"));
    // Precondition: the tip follows its owner's activation, so the owner must start active.
    ASSERT_TRUE(owner.IsActive());
    tips.SetAirBladderMsg("Esc", "Escape", "Fn1", {400, 300}, &owner);
    ui.Pump();
    ASSERT_TRUE(tips.Shown());
    // Another window takes the focus.
    TestDialog other;
    // A second dialog opened and shown on top takes the activation from the owner.
    ASSERT_TRUE(other.Open(200, 100, 950, 100));
    other.ShowWindow(SW_SHOW);
    ui.Pump();
    ASSERT_FALSE(owner.IsActive());
    EXPECT_FALSE(tips.Shown());
    EXPECT_FALSE(tips.IsWindowVisible());
    // The same tip, asked for again, shows again.
    owner.BringToTop();
    ui.Pump();
    tips.SetAirBladderMsg("Esc", "Escape", "Fn1", {400, 300}, &owner);
    ui.Pump();
    EXPECT_TRUE(tips.Shown());
    EXPECT_TRUE(tips.IsWindowVisible());
    other.DestroyWindow();
}

} // namespace
