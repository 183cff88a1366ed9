// The checks made before a key or profile changes, and the texts each
// refusal shows.

#include "keys/KeyEdits.h"

#include "keys/KeyFunctions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kovrin::keys {
namespace {

// Each row gets its own key code, counting up from 4, so rows differ only in key and macro type.
// For example, {{1, 2}, {3, 1}} gives keys 4 and 5 of type 1 and key 6 of type 3.
std::vector<KeyAssignment> RowsOfTypes(const std::vector<std::pair<int, int>>& counts) {
    std::vector<KeyAssignment> rows;
    int key = 4;
    for (const auto& [type, count] : counts) {
        for (int i = 0; i < count; ++i) {
            KeyAssignment a;
            a.key_code = key++;
            a.macro_type = type;
            rows.push_back(a);
        }
    }
    return rows;
}

TEST(KeyEditsTest, KeyChecks) {
    // Each refusal is a pair of numbers compared as a whole with EditRefusal's equality.
    constexpr EditRefusal kFunctionLimit{368, 367};
    constexpr EditRefusal kMacroLimit{364, 363};
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> layer; // type, how many rows
        std::optional<EditRefusal> function;
        std::optional<EditRefusal> macro;
    };
    // Disabled, key-function and high-code rows count together toward the function limit: nine
    // pass and ten are refused. Launch, profile-switch and macro rows do not count toward it.
    // Macros and shortcuts count together toward the macro limit: eleven pass and twelve are
    // refused, while function rows are ignored there.
    const Case cases[] = {
        {"empty layer", {}, std::nullopt, std::nullopt},
        {"nine functions", {{kTypeKeyFunction, 9}}, std::nullopt, std::nullopt},
        {"ten of types 1, 2 and 12",
         {{kTypeDisabled, 3}, {kTypeKeyFunction, 4}, {kTypeHighCode, 3}},
         kFunctionLimit,
         std::nullopt},
        {"other kinds do not count for functions",
         {{kTypeKeyFunction, 9}, {kTypeLaunch, 3}, {kTypeSwitchProfile, 2}, {kTypeMacro, 1}},
         std::nullopt,
         std::nullopt},
        {"eleven macros and shortcuts",
         {{kTypeMacro, 6}, {kTypeShortcut, 5}},
         std::nullopt,
         std::nullopt},
        {"twelve macros and shortcuts",
         {{kTypeMacro, 6}, {kTypeShortcut, 6}},
         std::nullopt,
         kMacroLimit},
        {"functions do not count for macros",
         {{kTypeShortcut, 11}, {kTypeKeyFunction, 5}},
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<KeyAssignment> rows = RowsOfTypes(c.layer);
        EXPECT_EQ(FunctionLimitRefusal(rows), c.function);
        EXPECT_EQ(MacroLimitRefusal(rows), c.macro);
    }
    // Of the key codes tried, only 255 is refused as fixed; 254 and 256 next to it pass.
    EXPECT_EQ(FixedKeyRefusal(255), (EditRefusal{366, 365}));
    for (int key : {0, 4, 0x29, 254, 256}) {
        EXPECT_EQ(FixedKeyRefusal(key), std::nullopt) << key;
    }
    // A zero or negative count gets the same refusal, and a count of 1 passes.
    EXPECT_EQ(EmptyMacroRefusal(0), (EditRefusal{206, 293}));
    EXPECT_EQ(EmptyMacroRefusal(-1), (EditRefusal{206, 293}));
    EXPECT_EQ(EmptyMacroRefusal(1), std::nullopt);
}

TEST(KeyEditsTest, ProfileChecks) {
    // 199 passes and 200 is refused.
    EXPECT_EQ(AddProfileRefusal(199), std::nullopt);
    EXPECT_EQ(AddProfileRefusal(200), (EditRefusal{65, 295}));
    // Profiles 0 and 1 cannot be deleted, and 2 can.
    EXPECT_FALSE(CanDeleteProfile(0));
    EXPECT_FALSE(CanDeleteProfile(1));
    EXPECT_TRUE(CanDeleteProfile(2));
    struct Case {
        std::string name;
        bool refused;
        bool too_long;
    };
    // The empty name and the first two non-empty names are refused, all with {33, 330}. Length is
    // counted in characters, not bytes: ten characters pass and eleven fail. Ten umlauts are 20
    // bytes of UTF-8 and ten CJK characters are 30 bytes, yet both pass. Refusal and too-long are
    // separate checks, so a too-long name is not refused.
    const Case cases[] = {
        {"", true, false},
        {"My SLUT", true, false},
        {"x王八蛋", true, false},
        {"Games", false, false},
        {" ", false, false}, // names are stored as typed
        {"abcdefghij", false, false},
        {"abcdefghijk", false, true},
        {"配置方案配置方案配置方案", false, true},
        {"配置方案配置方案配置", false, false},
        {"äöüäöüäöüä", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfileNameRefusal(c.name).has_value(), c.refused);
        if (c.refused) {
            EXPECT_EQ(*ProfileNameRefusal(c.name), (EditRefusal{33, 330}));
        }
        EXPECT_EQ(ProfileNameTooLong(c.name), c.too_long);
    }
}

} // namespace
} // namespace kovrin::keys
