// Macro steps written as text: the records they give, and the line of the
// first fault.

#include "macros/MacroSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrin::macros {
namespace {

// A record as "index type value delay desc".
std::string Show(const MacroRecordRow& r) {
    // Delay records have an empty desc, so their line ends in a space, as in "2 1 0 100 ".
    return std::to_string(r.record_index) + " " + std::to_string(r.type) + " " +
           std::to_string(r.value) + " " + std::to_string(r.delay_time) + " " + r.desc;
}

std::vector<std::string> Shown(const ParsedSteps& parsed) {
    std::vector<std::string> lines;
    for (const MacroRecordRow& r : parsed.records) {
        lines.push_back(Show(r));
    }
    return lines;
}

// A count of 0 or less gives an empty text.
std::string Repeat(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}

// Types are 2 for down, 3 for up and 1 for delay, and a missing delay is 0. Key names match in any
// letter case, including names of several words. Codes are read as decimal or 0x hex. The generic
// modifier codes 16 and 17 become 160 and 162. The code 53 keeps its value and is named "5".
// Comments and blank lines give no record, so record_index counts records only. CR LF endings and
// tabs are both accepted.
TEST(MacroStepsTest, EveryStepFormGivesTheRecordRecordingWouldStore) {
    const ParsedSteps parsed = ParseMacroSteps("down A\n"
                                               "up a 20\n"
                                               "  # a comment\n"
                                               "\n"
                                               "delay 100\n"
                                               "down 0x41 5\n"
                                               "up 65\r\n"
                                               "down Shift\n"
                                               "down ctrl\n"
                                               "down ALT\n"
                                               "down 16\n"
                                               "down 17 9\n"
                                               "down page up\n"
                                               "up Page Up 7\n"
                                               "down 53\n"
                                               "up 0x35 31000\n"
                                               "down right shift\n"
                                               "up\tNum 7\t0\n"
                                               "delay 0");
    // Gtest evaluates the streamed message only when the assertion fails, which is when error
    // holds a value, so error is read only then.
    ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->message;
    EXPECT_EQ(Shown(parsed), (std::vector<std::string>{
                                 "0 2 65 0 A",
                                 "1 3 65 20 A",
                                 "2 1 0 100 ",
                                 "3 2 65 5 A",
                                 "4 3 65 0 A",
                                 "5 2 160 0 Shift",
                                 "6 2 162 0 Ctrl",
                                 "7 2 164 0 Alt",
                                 "8 2 160 0 Shift",
                                 "9 2 162 9 Ctrl",
                                 "10 2 33 0 Page Up",
                                 "11 3 33 7 Page Up",
                                 "12 2 53 0 5",
                                 "13 3 53 31000 5",
                                 "14 2 161 0 RShift",
                                 "15 3 103 0 Num 7",
                                 "16 1 0 0 ",
                             }));
}

// Blank lines, comment lines and whitespace-only lines (including a trailing CR) give neither an
// error nor a record.
TEST(MacroStepsTest, NothingToDoGivesNoRecords) {
    for (const char* text : {"", "\n\n", "# only a comment\n", "   \t\r\n"}) {
        const ParsedSteps parsed = ParseMacroSteps(text);
        EXPECT_FALSE(parsed.error) << text;
        EXPECT_TRUE(parsed.records.empty()) << text;
    }
}

TEST(MacroStepsTest, TheLimitsHoldExactly) {
    // 80 actions and 255 records in all are allowed.
    const ParsedSteps full = ParseMacroSteps(Repeat("delay 1\n", 175) + Repeat("down A\n", 80));
    EXPECT_FALSE(full.error);
    EXPECT_EQ(full.records.size(), 255u);
}

TEST(MacroStepsTest, TheFirstFaultIsReportedWithItsLine) {
    struct Case {
        std::string text;
        int line;
        std::string message_part;
    };
    const Case cases[] = {
        {"down A\ndown Foo\n", 2, "unknown key Foo"},
        {"down A\n\n# x\ndelay 31001\ndown Foo", 4, "0 to 31000"},
        {"up A -1", 1, "0 to 31000"},
        {"delay -1", 1, "0 to 31000"},
        {"delay 99999999999999999999", 1, "0 to 31000"},
        {"down A 99999999999999999999", 1, "0 to 31000"},
        {"delay", 1, "delay MS"},
        {"delay 5 6", 1, "delay MS"},
        {"delay 5ms", 1, "delay MS"},
        {"press A", 1, "down KEY"},
        {"DOWN A", 1, "down KEY"},
        {"down", 1, "key is missing"},
        {"down 0x07", 1, "unknown key 0x07"},
        {"down 5", 1, "unknown key 5"}, // a number is a code, not the digit's name
        {"down 0x", 1, "unknown key"},
        {"down -65", 1, "unknown key"},
        {"down 99999999999", 1, "unknown key"},
        {"up Page Upp 3", 1, "unknown key Page Upp"},
        {Repeat("down A\n", 40) + "# x\n" + Repeat("up A\n", 40) + "down B\n", 82, "80"},
        {Repeat("delay 1\n", 175) + Repeat("down A\n", 80) + "delay 1\n", 256, "255"},
        {Repeat("delay 1\n", 255) + "down A\n", 256, "255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const ParsedSteps parsed = ParseMacroSteps(c.text);
        // Stops at a case that parses cleanly, before error is read.
        ASSERT_TRUE(parsed.error);
        EXPECT_EQ(parsed.error->line, c.line);
        EXPECT_NE(parsed.error->message.find(c.message_part), std::string::npos)
            << parsed.error->message;
    }
}

TEST(MacroStepsTest, KeysAreFoundByNameOrCode) {
    struct Case {
        const char* key;
        std::optional<int> code;
    };
    // Only a bare name or an unsigned code is taken: 18 and 0x12 both become 164. Spaces inside a
    // code, bad hex digits, a leading sign, an empty string, an unknown name and the code 0 all
    // give nothing. "8" is code 8, not the digit key.
    const Case cases[] = {
        {"a", 65},
        {"0x41", 65},
        {"0X41", 65},
        {"65", 65},
        {"Esc", 27},
        {"esc", 27},
        {"27", 27},
        {"0x1b", 27},
        {"18", 164},
        {"0x12", 164},
        {"Right Alt", 165},
        {"Num Enter", 108},
        {"\\", 220},
        {"", std::nullopt},
        {"Fn", std::nullopt},
        {"0", std::nullopt}, // a number is a code, and 0 is none
        {"8", 8},            // Backspace, not the digit
        {"1 2", std::nullopt},
        {"0x1g", std::nullopt},
        {"+65", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepKeyCode(c.key), c.code) << c.key;
    }
}

} // namespace
} // namespace kovrin::macros
