// The device selector, the battery gauge and the update buttons.

#include "WidgetSupport.h"

#include "tessel/controls/devices/BatteryCtrl.h"
#include "tessel/controls/devices/CDeviceCtrl.h"
#include "tessel/controls/devices/UpgradeButton.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tessel_test;

namespace {

// Fixture for every test here: a 640 by 480 test dialog opened and shown in a headless session
// rooted at the build's program folder, and destroyed after each test.
class DeviceWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dlg.Open(640, 480));
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override { dlg.DestroyWindow(); }
    // Samples the dialog's bottom-right corner, which no control in these tests covers, so the
    // value stands for the empty background that undrawn areas are compared with.
    std::uint32_t Background() { return ui.Rgb(dlg, 630, 470); }

    HeadlessSession ui{KOVRIN_BUILD_PROGRAM_DIR};
    TestDialog dlg;
};

class DeviceSelectorTest : public DeviceWidgetTest {
protected:
    // Builds a 372 by 262 device selector (id 56) at (100,60) and adds three models as not
    // present, so no row has a place until a test sets a state.
    void SetUp() override {
        DeviceWidgetTest::SetUp();
        selector = dynamic_cast<CDeviceCtrl*>(
            dlg.CreateControl("CDeviceCtrl", 56, CRect(100, 60, 472, 322), "", 1, 1));
        ASSERT_NE(selector, nullptr);
        selector->SetFont("Arial", 20, FontStyleBold);
        selector->SetTextColor(0xFFFFFFFF);
        // The strip is split into two cells; the tests tell them apart by the red edge that only
        // the second cell has.
        ASSERT_EQ(selector->SetImage("img_device_state.png", 2), 1);
        // With false as last argument the models are not listed; the ids 101, 201 and 202 are what
        // SetDeviceState and GetCurDeviceType use.
        selector->AddDevice("Arc 87", 0, 0, 101, false);
        selector->AddDevice("Bolt 104", 0, 0, 201, false);
        selector->AddDevice("Bolt 87 Air", 0, 0, 202, false);
        ui.Pump();
    }
    CDeviceCtrl* selector = nullptr;
};

TEST_F(DeviceSelectorTest, ShowsThePresentModelsAsRowsAndReportsThePressedOne) {
    EXPECT_EQ(selector->GetConnectCount(), 0);
    EXPECT_EQ(selector->GetCurDeviceType(), 0);
    ui.Pump();
    EXPECT_EQ(ui.Rgb(dlg, 110, 80), Background()); // nothing drawn yet
    selector->SetDeviceState(201, DEVICE_PRESENT);
    selector->SetDeviceState(202, DEVICE_PRESENT);
    ui.Pump();
    // Only the two present models get rows, so the count is 2, and the model made present last,
    // 202, becomes the current one.
    EXPECT_EQ(selector->GetConnectCount(), 2);
    EXPECT_EQ(selector->GetCurDeviceType(), 202);
    const auto rows = selector->GetDevices();
    // Row rectangles are relative to the control. Each present row is 372 wide and 38 high, placed
    // 50 apart, so a 12-pixel gap runs from y 38 to 50. The absent rows[0] (model 101) is not
    // checked.
    EXPECT_EQ(rows[1].rect, CRect(0, 0, 372, 38));
    EXPECT_EQ(rows[2].rect, CRect(0, 50, 372, 88));
    // The present rows use the strip's second cell (its red edge).
    EXPECT_TRUE(NearRgb(ui.Rgb(dlg, 100 + 186, 60), 0xE0202F, 0x20));
    // x 286 is the middle of the control (100 plus half of 372); y 60 and 110 are the top edges of
    // the first and second rows.
    EXPECT_TRUE(NearRgb(ui.Rgb(dlg, 100 + 186, 110), 0xE0202F, 0x20));
    EXPECT_EQ(ui.Rgb(dlg, 100 + 186, 60 + 44), Background()); // the gap between rows

    // Dialog y 130 is control y 70, inside the second row (50 to 88), so the hover index is 2. The
    // later press at dialog y 80 is control y 20, inside row 1.
    ui.MoveTo(dlg, 200, 60 + 70);
    EXPECT_EQ(selector->GetHoverIndex(), 2);
    ui.Click(dlg, 200, 60 + 70);
    ui.MoveTo(dlg, 200, 60 + 20);
    ui.Click(dlg, 200, 60 + 20);
    // Each press notes CN_PRESSED with the row index as first value, and the last press makes that
    // row's model, 201, the current one.
    EXPECT_EQ(dlg.notes, (std::vector<Note>{{56, CN_PRESSED, 2, 0}, {56, CN_PRESSED, 1, 0}}));
    EXPECT_EQ(selector->GetCurDeviceType(), 201);
    // Below the rows nothing is hovered and a press reports nothing.
    ui.MoveTo(dlg, 200, 60 + 200);
    ui.Click(dlg, 200, 60 + 200);
    // Control y 200 lies past the second row's bottom at 88, so the note list stays at two.
    EXPECT_EQ(dlg.notes.size(), 2u);
}

TEST_F(DeviceSelectorTest, TheRowUnderThePointerIsLit) {
    selector->SetDeviceState(201, DEVICE_PRESENT);
    selector->SetDeviceState(202, DEVICE_PRESENT);
    // Parking the pointer far off at (600,400) gives both rows their idle colours before any
    // hover.
    ui.MoveTo(dlg, 600, 400);
    // Left of the names, inside each row.
    const CPoint first(100 + 20, 60 + 19);
    const CPoint second(100 + 20, 60 + 50 + 19);
    const std::uint32_t first_idle = ui.Rgb(dlg, first.x, first.y);
    const std::uint32_t second_idle = ui.Rgb(dlg, second.x, second.y);
    // Adds the three channels so a lit row can be told from an idle one by brightness alone; a lit
    // row must gain at least 40 over idle.
    const auto sum = [](std::uint32_t c) { return (c >> 16) + (c >> 8 & 0xFF) + (c & 0xFF); };
    ui.MoveTo(dlg, first.x, first.y);
    ASSERT_EQ(selector->GetHoverIndex(), 1);
    EXPECT_GE(sum(ui.Rgb(dlg, first.x, first.y)), sum(first_idle) + 40)
        << std::hex << ui.Rgb(dlg, first.x, first.y) << " " << first_idle;
    // Lighting is per row: hovering the first row leaves the second row's pixel exactly unchanged,
    // and moving on restores the first.
    EXPECT_EQ(ui.Rgb(dlg, second.x, second.y), second_idle);
    ui.MoveTo(dlg, second.x, second.y);
    EXPECT_EQ(ui.Rgb(dlg, first.x, first.y), first_idle);
    EXPECT_GE(sum(ui.Rgb(dlg, second.x, second.y)), sum(second_idle) + 40);
    ui.MoveTo(dlg, 600, 400);
    EXPECT_EQ(ui.Rgb(dlg, second.x, second.y), second_idle);
}

TEST_F(DeviceSelectorTest, ResetKeepsTheCurrentModelUntilTheNextState) {
    selector->SetDeviceState(201, DEVICE_PRESENT);
    // ResetAllState removes the drawn rows, so the top edge shows background again, but leaves the
    // count and the current model as they were.
    selector->ResetAllState();
    ui.Pump();
    EXPECT_EQ(ui.Rgb(dlg, 100 + 186, 60), Background());
    EXPECT_EQ(selector->GetConnectCount(), 1);
    EXPECT_EQ(selector->GetCurDeviceType(), 201);
    selector->SetDeviceState(999, DEVICE_PRESENT); // no such model: only a recount
    // The recount finds no present model, so both the count and the current model fall to 0.
    EXPECT_EQ(selector->GetConnectCount(), 0);
    EXPECT_EQ(selector->GetCurDeviceType(), 0);
    // ClearList removes the rows themselves, leaving GetDevices empty.
    selector->ClearList();
    EXPECT_TRUE(selector->GetDevices().empty());
    EXPECT_EQ(selector->GetCurDeviceType(), 0);
}

TEST_F(DeviceSelectorTest, ListedModelsFollowThePresentOnesInGrey) {
    // Adding with true puts the model at index 3 in the DEVICE_LISTED state without any
    // SetDeviceState call.
    selector->AddDevice("Spare", 0, 0, 300, true);
    EXPECT_EQ(selector->GetDevices()[3].state, DEVICE_LISTED);
    selector->SetDeviceState(202, DEVICE_PRESENT);
    ui.Pump();
    const auto rows = selector->GetDevices();
    // Model 202 takes the first slot and the listed model 300 the one 50 below it; rows 0 and 1
    // are not checked.
    EXPECT_EQ(rows[2].rect, CRect(0, 0, 372, 38));
    EXPECT_EQ(rows[3].rect, CRect(0, 50, 372, 88));
    // The listed row uses the first cell: no red edge.
    EXPECT_FALSE(NearRgb(ui.Rgb(dlg, 100 + 186, 110), 0xE0202F, 0x40));
}

TEST_F(DeviceWidgetTest, BatteryShowsTheLevelOrTheChargingIcon) {
    auto* battery = dynamic_cast<BatteryCtrl*>(
        dlg.CreateArea("BatteryCtrl", 46, CRect(50, 50, 120, 70), "", 1, 1));
    ASSERT_NE(battery, nullptr);
    // A missing image file makes SetImage and SetBatteryIcon return 0, and the following calls
    // with real files still succeed.
    EXPECT_EQ(battery->SetImage("icon\\no_such_frame.png", 1), 0);
    EXPECT_EQ(battery->SetBatteryIcon("icon\\no_such_level.png", "icon\\icon_charge.png"), 0);
    ASSERT_EQ(battery->SetImage("icon\\icon_battery_bkg.png", 1), 1);
    ASSERT_EQ(battery->SetBatteryIcon("icon\\icon_batteryvalue.png", "icon\\icon_charge.png"), 1);
    ui.Pump();
    // Before any SetBatteryInfo the level reads 100, and the title is the level with a percent
    // sign.
    EXPECT_EQ(battery->GetLevel(), 100);
    EXPECT_EQ(battery->GetTitle(), "100%");

    battery->SetBatteryInfo(37, 0);
    ui.Pump();
    // At 37 percent the fill is 14 pixels wide. The sample at offset 5 lies in the filled columns,
    // the one at offset 20 beyond them.
    EXPECT_EQ(battery->FillWidth(), 14);
    EXPECT_EQ(battery->GetTitle(), "37%");
    // Fill columns 3..13 of the level image (its inside starts at 3).
    EXPECT_TRUE(NearRgb(ui.Rgb(dlg, 50 + 5, 50 + 4), 0x35C46A, 0x30));
    EXPECT_FALSE(NearRgb(ui.Rgb(dlg, 50 + 20, 50 + 4), 0x35C46A, 0x60));

    battery->SetBatteryInfo(0, 0);
    ui.Pump();
    // A level of 0 gives no fill at all, so even the sample at offset 5 loses the green.
    EXPECT_EQ(battery->FillWidth(), 0);
    EXPECT_FALSE(NearRgb(ui.Rgb(dlg, 50 + 5, 50 + 4), 0x35C46A, 0x60));

    // A second argument of 1 switches to charging: no fill is drawn whatever the level, here 80.
    battery->SetBatteryInfo(80, 1);
    ui.Pump();
    EXPECT_EQ(battery->FillWidth(), 0);
    // The bolt sits right of the 40-pixel frame.
    bool bolt = false;
    // Scans control columns 45 to 56 on row 10 and passes if any one of them holds the bolt's
    // yellow.
    for (int x = 50 + 45; x < 50 + 57; ++x) {
        bolt = bolt || NearRgb(ui.Rgb(dlg, x, 60), 0xFFC83C, 0x30);
    }
    EXPECT_TRUE(bolt);

    auto* panel = new MPanel(&dlg, 20, CRect(0, 0, 10, 10), 1);
    dlg.AddControl(panel);
    // A panel's CreateControl does not produce a BatteryCtrl, unlike the dialog's CreateArea
    // above.
    EXPECT_EQ(panel->CreateControl("BatteryCtrl", 46, CRect(), "", 1, 1), nullptr);
}

// Around every pixel of the light text, the share of its neighbours (not
// text themselves) that are dark: high when the text is set off from what
// is behind it.
double DarkAroundLightText(const HeadlessSession& ui, const MWindow& w, const CRect& r) {
    // A pixel counts as text when all three of its channels are at least 0xC8.
    const auto text = [&](int x, int y) {
        const std::uint32_t c = ui.Rgb(w, x, y);
        return (c >> 16) >= 0xC8 && (c >> 8 & 0xFF) >= 0xC8 && (c & 0xFF) >= 0xC8;
    };
    int ring = 0;
    int dark = 0;
    // Skipping the outer row and column keeps every 3 by 3 neighbour read inside r.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            if (text(x, y)) {
                continue;
            }
            bool near_text = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    near_text = near_text || text(x + dx, y + dy);
                }
            }
            if (!near_text) {
                continue;
            }
            const std::uint32_t c = ui.Rgb(w, x, y);
            ++ring;
            // A ring pixel counts as dark when even its brightest channel is below 0x70.
            dark += std::max({c >> 16, c >> 8 & 0xFF, c & 0xFF}) < 0x70 ? 1 : 0;
        }
    }
    // With no text found the share is 0, so an undrawn title fails the caller's threshold instead
    // of passing.
    return ring == 0 ? 0.0 : static_cast<double>(dark) / ring;
}

TEST_F(DeviceWidgetTest, BatteryPercentageReadsOverTheFill) {
    auto* battery = dynamic_cast<BatteryCtrl*>(
        dlg.CreateArea("BatteryCtrl", 46, CRect(50, 50, 120, 70), "", 1, 1));
    ASSERT_NE(battery, nullptr);
    ASSERT_EQ(battery->SetImage("icon\\icon_battery_bkg.png", 1), 1);
    ASSERT_EQ(battery->SetBatteryIcon("icon\\icon_batteryvalue.png", "icon\\icon_charge.png"), 1);
    // Near-white text with 12 as font width is drawn at 100 and at 60 percent, and in both cases
    // over 60 percent of the pixels around it must be dark.
    battery->SetTextColor(0xFFE8E9ED);
    battery->SetFontWidth(12);
    for (int level : {100, 60}) {
        SCOPED_TRACE(level);
        battery->SetBatteryInfo(level, 0);
        ui.Pump();
        // The region is the control's left 40 pixels, the frame's width given in the charging
        // test.
        EXPECT_GT(DarkAroundLightText(ui, dlg, CRect(50, 50, 90, 70)), 0.6);
    }
}

class ButtonTest : public DeviceWidgetTest {
protected:
    // Adds a full-size panel (id 54) so the buttons are created through a panel's CreateControl.
    void SetUp() override {
        DeviceWidgetTest::SetUp();
        page = new MPanel(&dlg, 54, CRect(0, 0, 640, 480), 1);
        dlg.AddControl(page);
    }
    MPanel* page = nullptr;
};

TEST_F(ButtonTest, UpgradeBadgeShowsInEveryState) {
    auto* button = dynamic_cast<UpgradeButton*>(
        page->CreateControl("UpgradeButton", 242, CRect(100, 100, 300, 138), "Firmware", 1, 1));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->SetImage("btn_apply.png", 4), 1);
    ui.Pump();
    // The badge is sampled 8 pixels in from the button's top-right corner and 5 pixels lower.
    const CPoint badge(300 - 8, 100 + 8);
    // Before SetUpgradeStatus(1) no red badge is drawn.
    EXPECT_FALSE(NearRgb(ui.Rgb(dlg, badge.x, badge.y + 5), 0xFF0000, 0x40));
    button->SetUpgradeStatus(1);
    EXPECT_EQ(button->GetUpgradeStatus(), 1);
    ui.Pump();
    EXPECT_TRUE(NearRgb(ui.Rgb(dlg, badge.x, badge.y + 5), 0xFF0000, 0x10));
    ui.MoveTo(dlg, 150, 120);
    // Hovering puts the button in state 1, and the badge stays.
    EXPECT_EQ(button->GetState(), 1);
    EXPECT_TRUE(NearRgb(ui.Rgb(dlg, badge.x, badge.y + 5), 0xFF0000, 0x10));
    ui.Click(dlg, 150, 120);
    EXPECT_EQ(dlg.notes, (std::vector<Note>{{242, CN_PRESSED, 0, 0}, {242, CN_CLICKED, 0, 0}}));
    button->SetEnabled(0);
    ui.Pump();
    // The disabled button reports state 3 and still draws the badge.
    EXPECT_EQ(button->GetState(), 3);
    EXPECT_TRUE(NearRgb(ui.Rgb(dlg, badge.x, badge.y + 5), 0xFF0000, 0x10));
    // A press and a release outside: no click.
    button->SetEnabled(1);
    dlg.notes.clear();
    ui.Press(dlg, 150, 120);
    ui.Release(dlg, 400, 300);
    EXPECT_EQ(dlg.notes, (std::vector<Note>{{242, CN_PRESSED, 0, 0}}));
    // A release outside the button gives no CN_CLICKED and returns the state to 0.
    EXPECT_EQ(button->GetState(), 0);
}

TEST_F(ButtonTest, UpgradeBadgeDigitIsLargeEnoughToRead) {
    auto* button = dynamic_cast<UpgradeButton*>(
        page->CreateControl("UpgradeButton", 242, CRect(100, 100, 300, 138), "Firmware", 1, 1));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->SetImage("btn_apply.png", 4), 1);
    button->SetTextColor(0xFFFFFFFF);
    button->SetUpgradeStatus(1);
    ui.Pump();
    // The rows and columns of the badge that hold the white digit.
    int top = 1000;
    int bottom = 0;
    int left = 1000;
    int right = 0;
    // r is the badge radius; the badge is taken as a circle of that radius touching the button's
    // top and right edges.
    const int r = UpgradeButton::kBadgeSize / 2;
    const CPoint centre(300 - r, 100 + r);
    for (int y = 100; y < 100 + UpgradeButton::kBadgeSize; ++y) {
        for (int x = 300 - UpgradeButton::kBadgeSize; x < 300; ++x) {
            const int dx = x - centre.x;
            const int dy = y - centre.y;
            const std::uint32_t c = ui.Rgb(dlg, x, y);
            // Digit pixels are those inside the circle whose green and blue exceed 0xA0, which the
            // red badge lacks. The box grows one past each hit, so bottom and right are exclusive.
            if (dx * dx + dy * dy < r * r && (c >> 8 & 0xFF) > 0xA0 && (c & 0xFF) > 0xA0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
    }
    ASSERT_GT(bottom, top) << "no digit";
    // The digit must be at least 9 rows tall, and margins of 2 rows and 3 columns keep it off the
    // circle's edge.
    EXPECT_GE(bottom - top, 9);
    // Inside the circle, clear of its edge.
    EXPECT_GE(top, 100 + 2);
    EXPECT_LE(bottom, 100 + UpgradeButton::kBadgeSize - 2);
    EXPECT_GE(left, 300 - UpgradeButton::kBadgeSize + 3);
    EXPECT_LE(right, 300 - 3);
}

TEST_F(ButtonTest, DownloadButtonBecomesAProgressBar) {
    auto* button = dynamic_cast<DownloadButton*>(
        page->CreateControl("DownloadButton", 300, CRect(100, 200, 300, 236), "Download", 1, 1));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->SetImage("btn_apply.png", 4), 1);
    ui.Pump();
    // Idle colour near the bottom-right corner, compared with again once the progress is back to
    // 0.
    const std::uint32_t idle = ui.Rgb(dlg, 295, 230);
    button->SetDownloadProcess(100);
    ui.Pump();
    // The hover cell (red edge) spans the whole width.
    EXPECT_TRUE(NearRgb(ui.Rgb(dlg, 200, 200), 0xE0202F, 0x20));
    EXPECT_TRUE(NearRgb(ui.Rgb(dlg, 299, 218), 0xE0202F, 0x30));
    button->SetDownloadProcess(50);
    ui.Pump();
    // At 50 the red edge stops around the middle of the button: x 150 (offset 50) is red, x 250
    // (offset 150) is not.
    EXPECT_TRUE(NearRgb(ui.Rgb(dlg, 150, 200), 0xE0202F, 0x20));
    EXPECT_FALSE(NearRgb(ui.Rgb(dlg, 250, 200), 0xE0202F, 0x40));
    button->SetDownloadProcess(0);
    ui.Pump();
    // Progress 0 restores the plain button exactly.
    EXPECT_EQ(ui.Rgb(dlg, 295, 230), idle);
}

} // namespace
