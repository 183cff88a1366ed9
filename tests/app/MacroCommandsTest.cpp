// kovrinctl's macro commands: what they store, print and refuse, and the
// key map the simulated keyboard receives after a delete.

#include "store/KeyboardDatabase.h"
#include "tests/app/CtlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kovrin {
namespace {

using test::CtlRun;

// Concatenates `line` `times` times, so zero or a negative count gives an empty string; the tests
// use it to build step files just under and just over the limits.
std::string Repeat(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}

// Adds macros through the offline command line and inspects the result both in the database
// directly and in the simulated keyboard's trace.
class MacroCommandsTest : public test::CtlTest {
protected:
    // The id printed by a successful `macro add`.
    int AddedId(const CtlRun& run) {
        EXPECT_EQ(run.status, 0) << run.err;
        // `macro add` prints "id\tname\n", so atoi stops at the tab and yields the id; a failed
        // run is reported above and atoi then gives 0 unless the output starts with digits, which
        // callers catch with ASSERT_GT.
        return std::atoi(run.out.c_str());
    }
    int AddMacro(const std::string& name, const std::string& steps) {
        // Each name gets its own steps file, so adding two macros in a row does not overwrite the
        // first one's input.
        const std::string file = dir.Write("steps-" + name + ".txt", steps);
        return AddedId(Offline("macro add '" + name + "' '" + file + "'"));
    }
    // Every stored record of the macros 1 to 20, as "macro:index".
    std::vector<std::string> AllRecords() {
        // The store is read directly so that the check sees rows even if `macro list` hid them;
        // only ids 1 to 20 are scanned.
        KeyboardDatabase database;
        OpenDatabase(database);
        std::vector<std::string> all;
        for (int id = 1; id <= 20; ++id) {
            std::vector<MacroRecordRow> rows;
            database.LoadMacroRecords(id, rows);
            for (const MacroRecordRow& r : rows) {
                all.push_back(std::to_string(id) + ":" + std::to_string(r.record_index));
            }
        }
        return all;
    }
    // The trace's lines with the command byte of a family A output report.
    std::vector<std::string> TraceWith(const std::string& command) {
        std::vector<std::string> lines = Trace();
        std::erase_if(lines, [&](const std::string& l) {
            // Keeps a line only if it contains " 00 <command> ", e.g. TraceWith("8e") keeps the
            // lines containing " 00 8e ".
            return l.find(" 00 " + command + " ") == std::string::npos;
        });
        return lines;
    }
};

TEST_F(MacroCommandsTest, StepsFromAFileAreStoredShownAndListed) {
    // Comment and blank lines are skipped, key names ignore case and may have several words or be
    // numbers ("0x41" shows as 65, A; "17" shows as the same key as "ctrl"), and a trailing number
    // is the step's delay, 0 when absent.
    const std::string file = dir.Write("steps.txt", "# Ctrl+A, then a pause and Page Up\n"
                                                    "down ctrl 15\n"
                                                    "down A\n"
                                                    "\n"
                                                    "up 0x41 10\n"
                                                    "up 17\n"
                                                    "delay 500\n"
                                                    "down Page Up\n"
                                                    "up page up 31000\n");
    // These three options reappear in the header line of `macro show` as "3\t3\t25".
    const CtlRun added =
        Offline("macro add Select --times 3 --delay-type 3 --delay-time 25 '" + file + "'");
    const int id = AddedId(added);
    ASSERT_GT(id, 0);
    EXPECT_EQ(added.out, std::to_string(id) + "\tSelect\n");
    const std::string n = std::to_string(id);

    const CtlRun shown = Offline("macro show " + n);
    EXPECT_EQ(shown.status, 0) << shown.err;
    // The header holds id, name, times, delay type and delay time; each step holds index, action,
    // code, delay and key name, and a delay step has code 0 and no name.
    EXPECT_EQ(shown.out, n + "\tSelect\t3\t3\t25\n"
                             "0\tdown\t162\t15\tCtrl\n"
                             "1\tdown\t65\t0\tA\n"
                             "2\tup\t65\t10\tA\n"
                             "3\tup\t162\t0\tCtrl\n"
                             "4\tdelay\t0\t500\t\n"
                             "5\tdown\t33\t0\tPage Up\n"
                             "6\tup\t33\t31000\tPage Up\n");

    // From standard input, with the defaults and the first free name, which
    // the list shows in the display language.
    const std::string one_key = dir.Write("one.txt", "down Esc\r\nup esc\r\n");
    // With no file the steps come from standard input, CRLF line ends are accepted, and an empty
    // name takes the first free default name.
    const CtlRun unnamed = Offline("macro add '' < '" + one_key + "'");
    const int second = AddedId(unnamed);
    EXPECT_EQ(unnamed.out, std::to_string(second) + "\tMacro 1\n");
    const std::string m = std::to_string(second);
    EXPECT_EQ(Offline("macro show " + m).out,
              m + "\tMacro 1\t1\t1\t0\n0\tdown\t27\t0\tEsc\n1\tup\t27\t0\tEsc\n");
    // An empty input still stores a macro, with no steps, and takes the next free default name.
    EXPECT_EQ(Offline("macro add '' < /dev/null").out, std::to_string(second + 1) + "\tMacro 2\n");

    const CtlRun list = Offline("macro list");
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, n + "\tSelect\t3\t3\t25\t6\n" + m + "\tMacro 1\t1\t1\t0\t2\n" +
                            std::to_string(second + 1) + "\tMacro 2\t1\t1\t0\t0\n");
    // Only the default names change with --lcid; the given name "Select" is printed as stored.
    EXPECT_EQ(Offline("macro list --lcid 2052").out,
              n + "\tSelect\t3\t3\t25\t6\n" + m + "\t宏 1\t1\t1\t0\t2\n" +
                  std::to_string(second + 1) + "\t宏 2\t1\t1\t0\t0\n");
    // A name of ten characters is taken whole, also outside ASCII.
    EXPECT_EQ(Offline("macro add 'Äbcdefghij' < /dev/null").out,
              std::to_string(second + 2) + "\tÄbcdefghij\n");

    // An unknown id fails with status 1 and leaves stdout empty.
    const CtlRun missing = Offline("macro show 99");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "kovrinctl: no macro 99\n");
}

TEST_F(MacroCommandsTest, RefusedAddsStoreNothing) {
    ASSERT_GT(AddMacro("Kept", "down A\nup A\n"), 0);
    // Snapshots taken before the refused adds, compared once all of them have run.
    const std::string list_before = Offline("macro list").out;
    const std::vector<std::string> records_before = AllRecords();
    struct Case {
        std::string options; // after "macro add"
        std::string steps;
        std::string message; // the line's text; empty: the page's refusal text
        // When nonzero, stderr must equal the page's refusal text exactly instead of containing
        // the message.
        int refusal_text = 0;
    };
    const Case cases[] = {
        {"Many", Repeat("down A\n", 41) + Repeat("up A\n", 40), "line 81: more than 80"},
        {"Long", Repeat("delay 1\n", 176) + Repeat("down A\n", 80), "line 256: more than 255"},
        {"Wait", "down A\nup A\ndelay 31001\n", "line 3: a delay is 0 to 31000 ms"},
        {"Neg", "down A -5\n", "line 1: a delay is 0 to 31000 ms"},
        {"Who", "down A\ndown Foo\n", "line 2: unknown key Foo"},
        {"Verb", "\n\npress A\n", "line 3: "},
        {"T0 --times 0", "down A\n", "--times is 1 to 99"},
        {"T100 --times 100", "down A\n", "--times is 1 to 99"},
        {"D0 --delay-type 0", "down A\n", "--delay-type is 1 to 3"},
        {"D4 --delay-type 4", "down A\n", "--delay-type is 1 to 3"},
        {"Dt --delay-time 31001", "down A\n", "--delay-time is 0 to 31000"},
        {"Dt --delay-time -1", "down A\n", "--delay-time is 0 to 31000"},
        {"abcdefghijk", "down A\n", "a macro name has at most 10 characters"},
        {"'my SlUt'", "down A\n", "", 621},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // Every case writes to the same file name, so each overwrites the previous case's steps.
        const std::string file = dir.Write("refused.txt", c.steps);
        const CtlRun run = Offline("macro add " + c.options + " '" + file + "'");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        if (c.refusal_text != 0) {
            EXPECT_EQ(run.err, Refusal(c.refusal_text));
        } else {
            EXPECT_NE(run.err.find("kovrinctl: " + c.message), std::string::npos) << run.err;
        }
    }
    // A missing file and a folder given as the steps file both fail with status 1; only the
    // missing file's message is checked.
    const CtlRun unreadable = Offline("macro add X '" + dir / "none.txt" + "'");
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_NE(unreadable.err.find("cannot read"), std::string::npos) << unreadable.err;
    EXPECT_EQ(Offline("macro add X '" + dir.path() + "'").status, 1);
    EXPECT_EQ(Offline("macro list").out, list_before);
    EXPECT_EQ(AllRecords(), records_before);
    // At the limits the same steps pass.
    const std::string full = dir.Write(
        "full.txt", Repeat("delay 1\n", 175) + Repeat("down A\n", 40) + Repeat("up A\n", 40));
    // 175 delays plus 80 key steps make 255 lines, and 99, 3 and 31000 are the top values of each
    // option, so every bound is hit exactly and accepted.
    EXPECT_EQ(Offline("macro add Full --times 99 --delay-type 3 --delay-time 31000 '" + full + "'")
                  .status,
              0);
}

TEST_F(MacroCommandsTest, UsageErrors) {
    // Each of these is malformed (missing or extra arguments, a non-number, an option foreign to
    // the subcommand, id 0) and exits with 2, which sets it apart from status 1 for refused input.
    const char* usage[] = {
        "macro",
        "macro frob",
        "macro list 1",
        "macro show",
        "macro show x",
        "macro delete 0",
        "macro delete 1 2",
        "macro add",
        "macro add a b c",
        "macro add a --times",
        "macro add a --times x",
        "macro add a --delay-time 5ms",
        "macro list --times 3",
        "macro show 1 --delay-type 2",
    };
    for (const char* command : usage) {
        SCOPED_TRACE(command);
        const CtlRun run = Offline(command);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: kovrinctl macro"), std::string::npos) << run.err;
    }
}

TEST_F(MacroCommandsTest, DeletingAMacroRemovesTheKeysThatPlayItAndSendsTheKeyMap) {
    // The simulated keyboard reports this model.
    model = "Kovrin Arc 87";
    const int gone = AddMacro("Gone", "down B\nup B 20\n");
    const int kept = AddMacro("Kept", "down C\nup C\n");
    ASSERT_GT(gone, 0);
    ASSERT_GT(kept, 0);
    // Keys 04 and 05 play the macro to be deleted, and key 06 plays the kept one.
    ASSERT_EQ(Offline("key set 04 macro:" + std::to_string(gone)).status, 0);
    ASSERT_EQ(Offline("key set 05 macro:" + std::to_string(gone)).status, 0);
    ASSERT_EQ(Offline("key set 06 macro:" + std::to_string(kept)).status, 0);
    ASSERT_EQ(Keys(1).size(), 3u);

    // A first sync records the uploads and the key map to compare against after the delete.
    ASSERT_EQ(Simulated("sync keys").status, 0);
    const std::vector<std::string> uploads_before = TraceWith("8e");
    const std::vector<std::string> map_before = TraceWith("8d");

    // On a connected keyboard a delete also runs a key sync, as its output shows.
    const CtlRun removed = Simulated("macro delete " + std::to_string(gone));
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "sync keys: done\n");
    const std::vector<std::string> sent = Trace();
    const std::vector<std::string> uploads = TraceWith("8e");
    const std::vector<std::string> map = TraceWith("8d");

    // Only the key playing the other macro is left.
    const std::vector<KeyAssignment> keys = Keys(1);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key_code, 0x06);
    EXPECT_EQ(Offline("macro show " + std::to_string(gone)).status, 1);
    EXPECT_EQ(Offline("macro list").out, std::to_string(kept) + "\tKept\t1\t1\t0\t2\n");

    // The keyboard got the whole key map without the deleted macro: the
    // kept macro, uploaded before as number 2 (after one upload per key of
    // the other), is now uploaded alone as number 0, and the map is what a
    // key sync sends now.
    ASSERT_EQ(uploads_before.size(), 3u);
    std::string kept_upload = uploads_before[2];
    const std::string numbered = "00 8e 09 00 00 ";
    // The two hex digits after this prefix are the upload's number: the kept macro came third,
    // after one upload for each of the two keys of the other.
    ASSERT_EQ(kept_upload.substr(kept_upload.find(numbered) + numbered.size(), 2), "02");
    // Renumbering the old upload to 00 must give exactly the sole upload after the delete.
    kept_upload.replace(kept_upload.find(numbered) + numbered.size(), 2, "00");
    EXPECT_EQ(uploads, std::vector<std::string>{kept_upload});
    EXPECT_EQ(map.size(), 4u);
    EXPECT_NE(map, map_before);
    // A plain sync afterwards must send the same trace as the delete did, so the delete's sync
    // matches a normal one.
    ASSERT_EQ(Simulated("sync keys").status, 0);
    EXPECT_EQ(Trace(), sent);

    // Without a keyboard only the database changes; an unknown macro is
    // refused.
    const CtlRun offline = Offline("macro delete " + std::to_string(kept));
    EXPECT_EQ(offline.status, 0) << offline.err;
    EXPECT_EQ(offline.out, "not synced: no keyboard\n");
    EXPECT_TRUE(Keys(1).empty());
    // Deleting the same id again is refused with status 1, and nothing reaches the keyboard.
    const CtlRun unknown = Simulated("macro delete " + std::to_string(kept));
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "kovrinctl: no macro " + std::to_string(kept) + "\n");
    EXPECT_EQ(Trace(), std::vector<std::string>{});
}

} // namespace
} // namespace kovrin
