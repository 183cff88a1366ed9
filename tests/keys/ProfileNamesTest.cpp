// Unique and blocked names, the display translation of stored profile and
// macro names, and the profiles a fresh database starts with.

#include "keys/ProfileNames.h"
#include "store/KeyboardDatabase.h"
#include "tests/keys/LanguageFiles.h"
#include "tests/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kovrin;
using namespace kovrin::test;

namespace {

// Gives "base n" for each n from first to last inclusive, or no names when first > last.
std::vector<std::string> Numbered(const std::string& base, int first, int last) {
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) {
        names.push_back(base + " " + std::to_string(n));
    }
    return names;
}

// UniqueName tries "Profile 1", "Profile 2" and so on, and compares whole strings exactly: no
// trimming, no case folding, no translation. The number stops at 1000. With 1 to 999 taken it
// returns "Profile 1000". With 1 to 1000 or 1 to 1001 taken it still returns "Profile 1000", even
// though that name is already in use.
TEST(ProfileNames, UniqueNameTakesTheSmallestFreeNumberAmongTheShownTexts) {
    const std::vector<std::string> all = Numbered("Profile", 1, 1000);
    const struct {
        const char* what;
        std::vector<std::string> shown;
        const char* expected;
    } cases[] = {
        {"empty list", {}, "Profile 1"},
        {"1 and 3 taken", {"Profile 1", "Profile 3"}, "Profile 2"},
        {"order of the list does not matter", {"Profile 2", "Profile 1"}, "Profile 3"},
        {"letter case counts", {"profile 1", "PROFILE 1"}, "Profile 1"},
        {"no trimming", {"Profile 1 ", " Profile 1", "Profile1"}, "Profile 1"},
        {"a shown translation is not the base", {"配置方案 1"}, "Profile 1"},
        {"1 to 999 taken", Numbered("Profile", 1, 999), "Profile 1000"},
        {"1 to 1000 taken", all, "Profile 1000"},
        {"1 to 1001 taken", Numbered("Profile", 1, 1001), "Profile 1000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UniqueName("Profile", c.shown), c.expected) << c.what;
    }
    EXPECT_EQ(UniqueName("宏", {"宏 1"}), "宏 2");
}

// A blocked word matches anywhere in the name and in any ASCII letter case. Spaced-out letters,
// full-width letters and the empty name pass. "王八" alone passes, while the longer word holding it
// is blocked.
TEST(ProfileNames, BlockedWordsAreFoundInAnyLetterCaseAnywhereInTheName) {
    const struct {
        const char* name;
        bool blocked;
    } cases[] = {
        {"fuck", true},      {"FUCK", true},        {"FuCk", true},       {"my shit 2", true},
        {"BASTARDS", true},  {"xxAsSHoLexx", true}, {"傻逼", true},       {"我的王八蛋键盘", true},
        {"操你妈", true},    {"Wanker 1", true},    {"Profile 1", false}, {"配置方案 2", false},
        {"宏", false},       {"王八", false},       {"", false},          {"f u c k", false},
        {"Ｆｕｃｋ", false}, // full-width letters are other characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameBlocked(c.name), c.blocked) << c.name;
    }
}

// KeyTexts gives 1033 the words "Profile" and "Macro" and gives 2052 "配置方案" and "宏". A stored name
// that starts with either language's word has that start swapped for the display language's word.
// The match is case-sensitive and only at the very start, so "Profiles" becomes "配置方案s" while "
// Profile 2" is left alone. Only the first occurrence is swapped ("宏宏" becomes "Macro宏"). 1031 has
// no file here, so names stay as stored.
TEST(ProfileNames, StoredNamesShowTheBaseWordOfTheDisplayLanguage) {
    KeyTexts texts;
    const struct {
        const char* stored;
        int lcid;
        const char* profile_shown;
        const char* macro_shown;
    } cases[] = {
        {"Profile 2", 2052, "配置方案 2", "Profile 2"},
        {"配置方案 2", 1033, "Profile 2", "配置方案 2"},
        {"Profile 2", 1033, "Profile 2", "Profile 2"},
        {"配置方案 2", 2052, "配置方案 2", "配置方案 2"},
        {"Profiles", 2052, "配置方案s", "Profiles"},
        {"Profile", 2052, "配置方案", "Profile"},
        {"profile 2", 2052, "profile 2", "profile 2"},
        {" Profile 2", 2052, " Profile 2", " Profile 2"},
        {"My Profile", 2052, "My Profile", "My Profile"},
        {"Profile 2", 1031, "Profile 2", "Profile 2"},
        {"配置方案 2", 1031, "配置方案 2", "配置方案 2"},
        {"Macro 1", 2052, "Macro 1", "宏 1"},
        {"宏 1", 1033, "宏 1", "Macro 1"},
        {"宏宏", 1033, "宏宏", "Macro宏"},
        {"Macro 1", 1033, "Macro 1", "Macro 1"},
        {"", 2052, "", ""},
    };
    for (const auto& c : cases) {
        const std::string stored = c.stored;
        EXPECT_EQ(DisplayProfileName(stored, c.lcid), c.profile_shown) << c.stored << " " << c.lcid;
        EXPECT_EQ(DisplayMacroName(stored, c.lcid), c.macro_shown) << c.stored << " " << c.lcid;
        // Checks that the translations do not alter the string passed in.
        EXPECT_EQ(stored, c.stored);
    }
}

// The word comes from the lcid argument, so switching the current language between calls changes
// nothing.
TEST(ProfileNames, TranslationUsesTheTextOfTheDisplayLanguageNotTheCurrentOne) {
    KeyTexts texts;
    SetLanguageId(1033);
    EXPECT_EQ(DisplayProfileName("Profile 7", 2052), "配置方案 7");
    SetLanguageId(2052);
    EXPECT_EQ(DisplayProfileName("配置方案 7", 1033), "Profile 7");
}

TEST(ProfileNames, DefaultNamesFollowTheCurrentLanguage) {
    KeyTexts texts;
    // KeyTexts starts at kDefaultLanguageId, which gives the English names here.
    EXPECT_EQ(DefaultProfileNames(),
              (std::vector<std::string>{"Profile 1", "Profile 2", "Profile 3"}));
    SetLanguageId(2052);
    EXPECT_EQ(DefaultProfileNames(),
              (std::vector<std::string>{"配置方案 1", "配置方案 2", "配置方案 3"}));
}

// Holding KeyTexts as a member makes the language files exist for each test that uses the open
// store.
class DefaultProfiles : public OpenStoreTest {
protected:
    KeyTexts texts;
};

// The first profile is marked active (status 1), and only profile 1 gets configuration rows: 11 of
// them. No light rows are created. The second call must add nothing, since profiles already exist.
TEST_F(DefaultProfiles, AnEmptyDatabaseGetsThreeProfilesTheConfigurationAndTheFirstActive) {
    ASSERT_TRUE(EnsureDefaultProfiles(store));
    RawDb raw(File());
    EXPECT_EQ(raw.Query("SELECT profile, name, app, type, status FROM t_profile_data ORDER BY "
                        "profile"),
              (Rows{{"1", "Profile 1", "", "0", "1"},
                    {"2", "Profile 2", "", "0", "0"},
                    {"3", "Profile 3", "", "0", "0"}}));
    EXPECT_EQ(raw.Value("SELECT count(*) FROM t_configdata WHERE profile = 1"), "11");
    EXPECT_EQ(raw.Value("SELECT count(*) FROM t_light_data"), "0");

    ASSERT_TRUE(EnsureDefaultProfiles(store));
    EXPECT_EQ(raw.Value("SELECT count(*) FROM t_profile_data"), "3");
    EXPECT_EQ(raw.Value("SELECT count(*) FROM t_configdata"), "11");
}

// With profiles already present, no defaults are added and the active mark stays on the second
// profile.
TEST_F(DefaultProfiles, ADatabaseWithProfilesKeepsThemAndItsActiveMark) {
    ASSERT_GT(store.AddProfile({.name = "Mine"}), 0);
    const int second = store.AddProfile({.name = "Other"});
    ASSERT_TRUE(store.SetActiveProfile(second));
    ASSERT_TRUE(EnsureDefaultProfiles(store));
    RawDb raw(File());
    EXPECT_EQ(raw.Query("SELECT name, status FROM t_profile_data ORDER BY profile"),
              (Rows{{"Mine", "0"}, {"Other", "1"}}));
}

// The trigger refuses only the third insert. Both tables stay empty afterwards, so the profile
// rows and the configuration rows are undone together.
TEST_F(DefaultProfiles, AFailureAtTheThirdProfileLeavesTheDatabaseAsItWas) {
    RawDb(File()).Exec("CREATE TRIGGER fail_third BEFORE INSERT ON t_profile_data WHEN NEW.name = "
                       "'Profile 3' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(EnsureDefaultProfiles(store));
    RawDb raw(File());
    EXPECT_EQ(raw.Value("SELECT count(*) FROM t_profile_data"), "0");
    EXPECT_EQ(raw.Value("SELECT count(*) FROM t_configdata"), "0");
}

} // namespace
