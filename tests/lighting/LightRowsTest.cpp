// A profile's light rows, the mode list each connection offers, the sliders'
// limits and each profile's own active mode.

#include "app/ModelDatabase.h"
#include "tests/lighting/LightTestSupport.h"

#include <tuple>

namespace kovrin::test {
namespace {

using RowFields = std::tuple<std::string, int, int, int, int, int, int, int, int, int>;

// Every compared field except the profile, which ExpectRowsOf checks on its own. Putting them in
// one tuple lets a single EXPECT_EQ show all of a row's differences.
RowFields Fields(const LightRow& r) {
    return {r.name,     r.mode,       r.brightness,  r.speed,       r.direction,
            r.colorful, r.colorindex, r.color_value, r.config_func, r.status};
}

// The row each mode of the layout must get.
RowFields Expected(const KeyboardLayout& layout, const LightModeInfo& info) {
    // Mode 9 gets speed and direction 0. Other modes get the default speed, with direction 2 on
    // family B and 0 otherwise. Every row starts with colorful 1, colour index 0 and colour value
    // 255, the functions as an int, and status 1 only on the default mode; on the Arc (default
    // mode 3) only mode 3's row has status 1.
    const bool areas_only = info.mode == 9;
    const int direction = FamilyOf(layout.device_type) == DeviceFamily::kB ? 2 : 0;
    return {info.name,
            info.mode,
            layout.light.default_brightness,
            areas_only ? 0 : layout.light.default_speed,
            areas_only ? 0 : direction,
            1,
            0,
            255,
            static_cast<int>(info.functions),
            info.mode == layout.light.default_mode ? 1 : 0};
}

void ExpectRowsOf(KeyboardDatabase& database, int profile, const KeyboardLayout& layout) {
    std::vector<LightRow> rows;
    // LoadLights returns the row count, which must equal the mode count. Rows are then paired with
    // modes by index, so they must come back in the layout's order.
    ASSERT_EQ(database.LoadLights(profile, rows), static_cast<int>(layout.light_modes.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("mode " + std::to_string(rows[i].mode));
        EXPECT_EQ(Fields(rows[i]), Expected(layout, layout.light_modes[i]));
        EXPECT_EQ(rows[i].profile, profile);
    }
}

using LightRows = LightFixture;

TEST_F(LightRows, EveryShippedLayoutGivesOneRowPerModeWithMode9sZerosOnItsOwnRow) {
    // Each shipped layout gets its own profile in the one store, counting from 1; ending on 4
    // means exactly three layouts were checked.
    int profile = 1;
    for (const auto& [model, shipped] : ShippedLayouts()) {
        SCOPED_TRACE(model);
        page.SetLayout(shipped);
        ASSERT_TRUE(page.EnsureLightRows(profile));
        ExpectRowsOf(host.database, profile, *shipped);
        // A second call finds the rows and keeps what the user changed.
        LightRow changed = Row(shipped->light.default_mode, profile);
        // A user change to the default mode's brightness, which the second EnsureLightRows must
        // neither overwrite nor duplicate.
        changed.brightness = 1;
        ASSERT_TRUE(host.database.UpdateLight(profile, changed.mode, changed));
        ASSERT_TRUE(page.EnsureLightRows(profile));
        EXPECT_EQ(host.database.CountLights(profile),
                  static_cast<int>(shipped->light_modes.size()));
        EXPECT_EQ(Row(changed.mode, profile).brightness, 1);
        ++profile;
    }
    EXPECT_EQ(profile, 4);
    // Creating the rows queues no task for the keyboard.
    EXPECT_TRUE(host.tasks.empty());
}

TEST_F(LightRows, ALayoutWhoseFirstModeIs9KeepsTheDefaultsForTheModesAfterIt) {
    // The profile number is the device type, so each case's rows stay apart in the same store.
    for (int device_type : {110, 200, 201}) {
        SCOPED_TRACE(device_type);
        KeyboardLayout small;
        small.device_type = device_type;
        small.light = {.default_mode = 2, .default_brightness = 3, .default_speed = 2};
        small.light_modes = {{.name = "409", .mode = 9, .functions = LF_AREAS | LF_BRIGHTNESS},
                             {.name = "400", .mode = 2, .functions = LF_SPEED},
                             {.name = "401", .mode = 5, .functions = LF_DIRECTION_LR}};
        const int profile = device_type;
        // The free function takes the layout directly, without the page. Mode 9 comes first, yet
        // modes 2 and 5 still get the default speed and direction, and mode 2 (the default)
        // becomes active.
        ASSERT_TRUE(EnsureLightRows(host.database, profile, small));
        ExpectRowsOf(host.database, profile, small);
        EXPECT_EQ(host.database.GetActiveLightMode(profile), 2);
    }
}

TEST_F(LightRows, WirelessLinksLeaveOutModesThatAreOnlyMusic) {
    KeyboardLayout layout;
    layout.device_type = 202;
    layout.light = {.default_mode = 1, .default_brightness = 2, .default_speed = 2};
    layout.light_modes = {{.name = "400", .mode = 1, .functions = LF_BRIGHTNESS},
                          {.name = "407", .mode = 2, .functions = LF_MUSIC},
                          {.name = "410", .mode = 3, .functions = LF_MUSIC | LF_BRIGHTNESS},
                          {.name = "408", .mode = 4, .functions = LF_SCREEN}};
    // Connection 0 lists all four modes. Connections 1 and 2 drop mode 2, whose only function is
    // music; mode 3 stays because it also has brightness.
    const struct {
        int connection_mode;
        std::vector<int> listed;
    } cases[] = {{0, {1, 2, 3, 4}}, {1, {1, 3, 4}}, {2, {1, 3, 4}}};
    page.SetLayout(std::make_shared<KeyboardLayout>(layout));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connection_mode);
        host.connection_mode = c.connection_mode;
        // Loading the page rebuilds the list for the current connection mode.
        page.LoadLightPage(1);
        std::vector<int> listed;
        for (const LightListItem& item : view.mode_items) {
            listed.push_back(item.data);
        }
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(view.mode_items.front().text, "Static"); // text 400
        EXPECT_EQ(view.selected_mode, 1);
    }
}

TEST_F(LightRows, SlidersShowStoredValuesWithinTheirLimitsAndStoreNothing) {
    Start(kBolt); // brightness and speed 1 to 5; mode 1 has both
    EXPECT_EQ(view.ranges.at(ids::kBrightness), std::make_pair(1, 5));
    EXPECT_EQ(view.ranges.at(ids::kSpeed), std::make_pair(1, 5));
    // Stored values outside 1 to 5 are clamped for display only: 0 and -3 show 1, 9 shows 5, and
    // the row keeps the stored value.
    const struct {
        int stored;
        int shown;
    } cases[] = {{0, 1}, {-3, 1}, {3, 3}, {5, 5}, {9, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        LightRow row = Row(1);
        row.brightness = c.stored;
        row.speed = c.stored;
        ASSERT_TRUE(host.database.UpdateLight(1, 1, row));
        page.LoadLightPage(1);
        EXPECT_EQ(view.sliders.at(ids::kBrightness), c.shown);
        EXPECT_EQ(view.sliders.at(ids::kSpeed), c.shown);
        // The preview speed takes the clamped value as well.
        EXPECT_EQ(view.preview_speed, c.shown);
        EXPECT_EQ(Row(1).brightness, c.stored);
        EXPECT_EQ(Row(1).speed, c.stored);
    }
    EXPECT_TRUE(host.tasks.empty());
    // Without a layout both run from 1 to 4.
    page.SetLayout(nullptr);
    EXPECT_EQ(view.ranges.at(ids::kBrightness), std::make_pair(1, 4));
    EXPECT_EQ(view.ranges.at(ids::kSpeed), std::make_pair(1, 4));
}

TEST_F(LightRows, EachProfileKeepsTheModeChosenInIt) {
    Start(kArc); // default mode 3
    // Profile 1 keeps mode 5 while profile 2 is shown.
    ChooseMode(5);
    page.LoadLightPage(2);
    EXPECT_EQ(view.selected_mode, 3); // the new profile's default
    ChooseMode(1);
    // The published selection follows the profile on show.
    EXPECT_EQ(host.selection.profile, 2);
    EXPECT_EQ(host.selection.mode, 1);
    page.LoadLightPage(1);
    EXPECT_EQ(view.selected_mode, 5);
    EXPECT_EQ(host.selection.profile, 1);
    EXPECT_EQ(host.selection.mode, 5);
    page.LoadLightPage(2);
    EXPECT_EQ(view.selected_mode, 1);
    // The active mode is stored per profile.
    EXPECT_EQ(host.database.GetActiveLightMode(1), 5);
    EXPECT_EQ(host.database.GetActiveLightMode(2), 1);
}

TEST_F(LightRows, APageWithoutAnActiveModeSelectsNothingAndSendsNothing) {
    Start(kArc);
    // With every status at 0, no row is active.
    RawDb(data.DbFile("Model")).Exec("UPDATE t_light_data SET status = 0");
    Forget();
    page.LoadLightPage(1);
    // No mode item matches, so nothing is selected and the published mode is 0.
    EXPECT_EQ(view.selected_mode, 0);
    EXPECT_EQ(host.selection.mode, 0);
    // Without an active mode, neither queueing the stored state nor a brightness click sends
    // anything.
    page.QueueStoredLightState();
    Click(ids::kBrightness);
    EXPECT_TRUE(host.tasks.empty());
}

} // namespace
} // namespace kovrin::test
