// What a fresh database is filled with, and restoring the key settings.

#include "tests/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace kovrin;
using namespace kovrin::test;

namespace {

using Defaults = OpenStoreTest;

TEST_F(Defaults, ConfigurationIsElevenRowsInOrderUnderProfileOne) {
    // The eleven rows all go under profile 1, in the order of their config_id.
    ASSERT_TRUE(store.AddDefaultConfig());
    const Rows expected = {
        {"1", "version", "1.0.1"},     {"1", "keyboard_layout", "1"}, {"1", "fn_layer", "0"},
        {"1", "lightmode", "1"},       {"1", "sleep_light", "1"},     {"1", "userlight", "0"},
        {"1", "customlight_run", "0"}, {"1", "gamemode", "0"},        {"1", "disable_alttab", "0"},
        {"1", "disable_altf4", "0"},   {"1", "disable_win", "0"},
    };
    RawDb raw(File());
    EXPECT_EQ(raw.Query("SELECT profile, key, value FROM t_configdata ORDER BY config_id"),
              expected);
    // DISTINCT yields a single row only if every row stores the profile as an integer and the key
    // and value as text.
    EXPECT_EQ(raw.Query("SELECT DISTINCT typeof(profile), typeof(key), typeof(value) FROM "
                        "t_configdata"),
              (Rows{{"integer", "text", "text"}}));
}

TEST_F(Defaults, ConfigurationIsWrittenWholeOrNotAtAll) {
    // The trigger aborts on gamemode, the eighth of the eleven rows. A count of 0 afterwards means
    // the first seven were rolled back too.
    RawDb(File()).Exec("CREATE TRIGGER fail_write BEFORE INSERT ON t_configdata WHEN NEW.key = "
                       "'gamemode' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(store.AddDefaultConfig());
    EXPECT_EQ(RawDb(File()).Value("SELECT count(*) FROM t_configdata"), "0");
}

TEST_F(Defaults, RestoringKeysEmptiesEveryLayerOfTheProfileOnly) {
    for (int profile : {1, 2}) {
        for (int layer : {0, 1, 2, 3}) {
            // Writes one key row for each of layers 0 to 3 in profiles 1 and 2, eight rows in all.
            ASSERT_GT(store.SaveKeyAssignment({.profile = profile,
                                               .fn_layer = layer,
                                               .key_code = 10 + layer,
                                               .macro_value = 1}),
                      0);
        }
    }
    const int macro = store.AddMacro("kept");
    ASSERT_GT(store.AddLight({.profile = 1, .mode = 1}), 0);

    // Deletes profile 1's four key rows and keeps profile 2's four. The macro and the light row
    // must survive untouched.
    EXPECT_TRUE(store.RestoreProfileKeys(1));
    RawDb raw(File());
    EXPECT_EQ(raw.Value("SELECT count(*) FROM t_key_macro_data WHERE profile = 1"), "0");
    EXPECT_EQ(raw.Value("SELECT count(*) FROM t_key_macro_data WHERE profile = 2"), "4");
    MacroRow row;
    EXPECT_TRUE(store.GetMacro(macro, row));
    EXPECT_EQ(store.CountLights(1), 1);
}

// Two light modes, so that every kind of default row is there more than once.
DatabaseDefaults TwoModeDefaults() {
    // Three profiles with two light rows each, so every kind of default row appears more than
    // once.
    DatabaseDefaults defaults;
    defaults.profile_names = {"Profile 1", "Profile 2", "Profile 3"};
    defaults.light_rows = {{.name = "1", .mode = 1, .brightness = 4, .colorful = 1},
                           {.name = "2", .mode = 2, .brightness = 4, .colorful = 1}};
    // Active mode 2: in each profile, the row with mode 2 gets status 1.
    defaults.active_light_mode = 2;
    return defaults;
}

// Profiles, configuration and light rows, each as one comparable text.
struct Contents {
    std::string profiles; // name:status, in id order
    std::string config;   // the keys, in id order
    std::string lights;   // profile:mode:status, in id order
    bool operator==(const Contents&) const = default;
};

// Lets gtest print both sides of a failed Contents comparison.
std::ostream& operator<<(std::ostream& out, const Contents& c) {
    return out << "profiles {" << c.profiles << "} config {" << c.config << "} lights {" << c.lights
               << "}";
}

// Joins the columns with ':' and follows each row with a space. For example, rows {"1", "2"} and
// {"3"} give "1:2 3 ", and no rows give "".
std::string Joined(const Rows& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            text += (i ? ":" : "") + row[i];
        }
        text += ' ';
    }
    return text;
}

Contents Read(const std::string& file) {
    RawDb raw(file);
    return {Joined(raw.Query("SELECT name, status FROM t_profile_data ORDER BY profile")),
            Joined(raw.Query("SELECT key FROM t_configdata ORDER BY config_id")),
            Joined(raw.Query("SELECT profile, mode, status FROM t_light_data ORDER BY light_id"))};
}

const std::string kAllConfig = "version keyboard_layout fn_layer lightmode sleep_light userlight "
                               "customlight_run gamemode disable_alttab disable_altf4 "
                               "disable_win ";
// Profile 1 is active. Each profile has modes 1 and 2, with mode 2 marked.
const Contents kFresh = {"Profile 1:1 Profile 2:0 Profile 3:0 ", kAllConfig,
                         "1:1:0 1:2:1 2:1:0 2:2:1 3:1:0 3:2:1 "};

TEST_F(Defaults, AFreshDatabaseGetsProfilesConfigurationAndLightRows) {
    ASSERT_TRUE(store.EnsureDefaults(TwoModeDefaults()));
    EXPECT_EQ(Read(File()), kFresh);
    EXPECT_EQ(store.GetActiveProfile(), 1);
    EXPECT_EQ(store.GetActiveLightMode(1), 2);
    // A second open finds nothing to add.
    ASSERT_TRUE(store.EnsureDefaults(TwoModeDefaults()));
    // A second call with the same defaults must add nothing.
    EXPECT_EQ(Read(File()), kFresh);
}

TEST_F(Defaults, WhatIsMissingIsFilledInAndWhatExistsIsKept) {
    const struct {
        const char* name;
        const char* before; // SQL run on the file first
        Contents after;
    } cases[] = {
        {"one profile, not active, nothing else",
         "INSERT INTO t_profile_data(name, status, app, type) VALUES ('Mine', 0, '', 0)",
         {"Mine:1 ", kAllConfig, "1:1:0 1:2:1 "}},
        {"some configuration rows",
         "INSERT INTO t_configdata(profile, key, value) VALUES (1, 'gamemode', '1');"
         "INSERT INTO t_configdata(profile, key, value) VALUES (1, 'version', '1.0.1')",
         {kFresh.profiles,
          "gamemode version keyboard_layout fn_layer lightmode sleep_light userlight "
          "customlight_run disable_alttab disable_altf4 disable_win ",
          kFresh.lights}},
        {"the second profile active, with its own light rows",
         "INSERT INTO t_profile_data(name, status, app, type) VALUES ('A', 0, '', 0);"
         "INSERT INTO t_profile_data(name, status, app, type) VALUES ('B', 1, '', 0);"
         "INSERT INTO t_light_data(profile, mode, status) VALUES (2, 7, 1)",
         {"A:0 B:1 ", kAllConfig, "2:7:1 1:1:0 1:2:1 "}},
        {"light rows of the active profile without a mark",
         "INSERT INTO t_profile_data(name, status, app, type) VALUES ('A', 1, '', 0);"
         "INSERT INTO t_light_data(profile, mode, status) VALUES (1, 1, 0);"
         "INSERT INTO t_light_data(profile, mode, status) VALUES (1, 2, 0)",
         {"A:1 ", kAllConfig, "1:1:0 1:2:1 "}},
    };
    // Each case gets its own folder and database. Its SQL runs after Open has made the tables and
    // before EnsureDefaults.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder other;
        KeyboardDatabase db;
        ASSERT_TRUE(db.Open(other.path(), "Model"));
        // In the first case the single existing profile is made active and no others are added. In
        // the second, the existing config rows come first and the missing ones follow in default
        // order. In the third, profile 2 keeps its own row and gets none, while profile 1 gets the
        // defaults. In the fourth, the existing mode 2 row is marked and no rows are added.
        RawDb(other.DbFile("Model")).Exec(c.before);
        ASSERT_TRUE(db.EnsureDefaults(TwoModeDefaults()));
        EXPECT_EQ(Read(other.DbFile("Model")), c.after);
    }
}

// The row whose mode equals active_mode is marked. A mode of 0, or one the rows lack, marks none.
// A profile that already has light rows gets nothing.
TEST_F(Defaults, AProfileWithoutLightRowsGetsThemWithItsActiveModeMarked) {
    const std::vector<LightRow> rows = {
        {.name = "1", .mode = 1, .brightness = 3, .speed = 2, .direction = 2, .colorful = 1},
        {.name = "9", .mode = 9, .brightness = 3},
        {.name = "10", .mode = 10, .brightness = 3, .speed = 2, .direction = 2, .colorful = 1}};
    const struct {
        const char* name;
        int profile;
        int active_mode;
        const char* lights; // profile:mode:status of every row afterwards
    } cases[] = {
        {"the middle mode marked", 2, 9, "2:1:0 2:9:1 2:10:0 "},
        {"no mode marked", 2, 0, "2:1:0 2:9:0 2:10:0 "},
        {"a mode the rows lack", 2, 4, "2:1:0 2:9:0 2:10:0 "},
        {"a profile with rows keeps them", 1, 9, "1:5:1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder other;
        KeyboardDatabase db;
        ASSERT_TRUE(db.Open(other.path(), "Model"));
        RawDb(other.DbFile("Model"))
            .Exec("INSERT INTO t_light_data(profile, mode, status) VALUES (1, 5, 1)");
        // Profile 1 already holds (1, 5, 1), so the case for profile 1 adds no rows.
        EXPECT_TRUE(db.EnsureLightRows(c.profile, rows, c.active_mode));
        // A second call must find the rows already there and add none.
        EXPECT_TRUE(db.EnsureLightRows(c.profile, rows, c.active_mode)); // nothing more
        RawDb raw(other.DbFile("Model"));
        EXPECT_EQ(Joined(raw.Query("SELECT profile, mode, status FROM t_light_data WHERE profile "
                                   "= " +
                                   std::to_string(c.profile) + " ORDER BY light_id")),
                  c.lights);
        // Profile 1's existing row keeps its mark in every case.
        EXPECT_EQ(raw.Value("SELECT status FROM t_light_data WHERE profile = 1 AND mode = 5"), "1");
    }
    // The rows are written as given, with the profile's id.
    ASSERT_TRUE(store.EnsureLightRows(3, rows, 1));
    LightRow read;
    ASSERT_TRUE(store.GetLight(3, 10, read));
    // With active mode 1, the mode 10 row comes back with status 0 and the other fields as given.
    EXPECT_EQ(std::tie(read.profile, read.name, read.brightness, read.speed, read.direction,
                       read.colorful, read.status),
              std::make_tuple(3, std::string("10"), 3, 2, 2, 1, 0));
}

TEST_F(Defaults, LightRowsAreWrittenWholeOrNotAtAll) {
    RawDb(File()).Exec("CREATE TRIGGER fail_write BEFORE INSERT ON t_light_data WHEN NEW.mode = 3 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const std::vector<LightRow> rows = {{.mode = 1}, {.mode = 2}, {.mode = 3}};
    // The third insert (mode 3) is refused. A count of 0 shows the first two were rolled back.
    EXPECT_FALSE(store.EnsureLightRows(1, rows, 1));
    EXPECT_EQ(store.CountLights(1), 0);
}

// Every default row is an INSERT; the trigger refuses the Nth of them.
void FailAtInsert(RawDb& raw, int n) {
    // One counter is shared by inserts into all three tables. Each insert raises it, and the
    // insert that makes it equal n aborts. For example, n = 4 lets the three profile rows through
    // and fails the first config row.
    raw.Exec("CREATE TABLE fault_count(n INTEGER); INSERT INTO fault_count VALUES (0)");
    for (const char* table : {"t_profile_data", "t_configdata", "t_light_data"}) {
        raw.Exec(std::string("CREATE TRIGGER fault_") + table + " BEFORE INSERT ON " + table +
                 " BEGIN UPDATE fault_count SET n = n + 1; SELECT RAISE(ABORT, 'injected') "
                 "WHERE (SELECT n FROM fault_count) = " +
                 std::to_string(n) + "; END;");
    }
}

// Drops the triggers and the counter table, so the database reopened next sees only its own
// tables.
void RemoveFault(RawDb& raw) {
    for (const char* table : {"t_profile_data", "t_configdata", "t_light_data"}) {
        raw.Exec(std::string("DROP TRIGGER fault_") + table);
    }
    raw.Exec("DROP TABLE fault_count");
}

TEST_F(Defaults, AFailureAtAnyDefaultRowLeavesTheFileEmptyAndTheNextOpenCompletesIt) {
    // 3 profile rows + 11 config rows + 3 profiles × 2 light rows = 20 inserts. Each one is failed
    // in turn.
    const int rows = 3 + 11 + 3 * 2;
    for (int n = 1; n <= rows; ++n) {
        SCOPED_TRACE("failing row " + std::to_string(n));
        TempDataFolder other;
        {
            KeyboardDatabase db;
            ASSERT_TRUE(db.Open(other.path(), "Model"));
            RawDb raw(other.DbFile("Model"));
            FailAtInsert(raw, n);
            EXPECT_FALSE(db.EnsureDefaults(TwoModeDefaults()));
            // An empty Contents means all three tables are empty, so the rows written before the
            // failure were rolled back.
            EXPECT_EQ(Read(other.DbFile("Model")), Contents{});
            RemoveFault(raw);
        }
        // The first database is closed when the block ends. This fresh Open must complete the file
        // to kFresh.
        KeyboardDatabase reopened;
        ASSERT_TRUE(reopened.Open(other.path(), "Model"));
        ASSERT_TRUE(reopened.EnsureDefaults(TwoModeDefaults()));
        EXPECT_EQ(Read(other.DbFile("Model")), kFresh);
    }
}

} // namespace
