// kovrinctl's profile, key, key-action and keytable commands: their output,
// exit codes, what they store and what the simulated keyboard receives.

#include "device/KeyUsage.h"
#include "keys/KeyTable.h"
#include "store/KeyboardDatabase.h"
#include "tests/app/CtlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kovrin {
namespace {

using KeyCommandsTest = test::CtlTest;
using test::CtlRun;

// The steps share one database and run in order, so each expected listing depends on every step
// before it: the Games name, the added profile 4 and the active mark all carry forward. Inserting
// or reordering a step changes the expected output of every later one.
TEST_F(KeyCommandsTest, ProfilesAreListedAddedRenamedSelectedAndDeleted) {
    struct Step {
        const char* command;
        int status;
        std::string out;
        int refusal_text; // 0: no refusal
    };
    // Renaming to the eleven-letter abcdefghijk fails while the ten-letter abcdefghij passes, so
    // ten characters is the longest name accepted. Near the end, deleting profile 2 fails because
    // it is the only profile left.
    const Step steps[] = {
        {"profile list", 0, "1\t*\tProfile 1\n2\t-\tProfile 2\n3\t-\tProfile 3\n", 0},
        {"profile list --lcid 2052", 0, "1\t*\t配置方案 1\n2\t-\t配置方案 2\n3\t-\t配置方案 3\n",
         0},
        {"profile rename 2 Games", 0, "", 0},
        // The first number free among the shown names.
        {"profile add", 0, "4\tProfile 2\nnot synced: no keyboard\n", 0},
        {"profile rename 1 'my SlUt'", 1, "", 330},
        {"profile rename 1 ''", 1, "", 330},
        {"profile rename 1 abcdefghijk", 1, "", 0},
        {"profile rename 1 abcdefghij", 0, "", 0},
        {"profile rename 9 x", 1, "", 0},
        {"profile select 4", 0, "not synced: no keyboard\n", 0},
        {"profile list", 0, "1\t-\tabcdefghij\n2\t-\tGames\n3\t-\tProfile 3\n4\t*\tProfile 2\n", 0},
        {"profile delete 4", 0, "not synced: no keyboard\n", 0},
        {"profile delete 1", 0, "not synced: no keyboard\n", 0},
        {"profile delete 3", 0, "not synced: no keyboard\n", 0},
        {"profile delete 2", 1, "", 0},
        // The deleted active profile's mark went to the first.
        {"profile list", 0, "2\t*\tGames\n", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        const CtlRun run = Offline(s.command);
        EXPECT_EQ(run.status, s.status) << run.err;
        EXPECT_EQ(run.out, s.out);
        // The expected refusal comes from kovrinctl's own "text n" output, so it follows the
        // language file instead of being spelled out here.
        if (s.refusal_text != 0) {
            EXPECT_EQ(run.err, Refusal(s.refusal_text));
        } else if (s.status != 0) {
            EXPECT_NE(run.err, "");
        }
    }
}

// OpenDatabase leaves the three default profiles, so adding 4 through 200 directly brings the
// count to 200. The braces end the database object's life before kovrinctl runs.
TEST_F(KeyCommandsTest, TheTwoHundredFirstProfileIsRefused) {
    {
        KeyboardDatabase database;
        OpenDatabase(database);
        for (int n = 4; n <= 200; ++n) {
            // A positive id is taken as success.
            ASSERT_GT(database.AddProfile({.name = "p" + std::to_string(n)}), 0);
        }
    }
    const CtlRun run = Offline("profile add");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Refusal(295));
    std::vector<ProfileRow> profiles;
    KeyboardDatabase database;
    OpenDatabase(database);
    // The count is still 200, so the refused add stored nothing.
    EXPECT_EQ(database.LoadProfiles(profiles), 200);
}

TEST_F(KeyCommandsTest, UsageErrorsAndMissingModels) {
    // Each of these is malformed (a missing argument, an unknown verb, a non-hex key zz, a bad
    // function value or a bad option). All must exit 2 with the usage text, which sets them apart
    // from refusals, which exit 1.
    const char* usage[] = {
        "profile",
        "profile frob",
        "profile rename 1",
        "profile delete x",
        "profile select",
        "profile list --lcid",
        "key",
        "key set 05",
        "key set zz default",
        "key set 05 code:9999",
        "key set 05 shortcut:16",
        "key set 05 macro:x",
        "key list --layer x",
        "key-action",
        "key-action x",
        "keytable 1",
    };
    for (const char* command : usage) {
        SCOPED_TRACE(command);
        const CtlRun run = Offline(command);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: kovrinctl"), std::string::npos) << run.err;
    }
    // Without --model and with no simulated keyboard there is no model to work on. An unknown
    // model name gets one exact error line instead.
    for (const char* command : {"profile list", "key list", "key-action 1 --dry-run"}) {
        SCOPED_TRACE(command);
        const CtlRun run = Kovrinctl(command);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("no supported keyboard found"), std::string::npos) << run.err;
        const CtlRun unknown = Kovrinctl(std::string(command) + " --model 'Kovrin Nothing'");
        EXPECT_EQ(unknown.status, 1);
        EXPECT_EQ(unknown.err, "kovrinctl: no model Kovrin Nothing in the catalogue\n");
    }
}

// The assignment is stored only in profile 2, so the map sent by selecting profile 2 must contain
// it.
TEST_F(KeyCommandsTest, ProfileChangesSendTheKeyMap) {
    {
        KeyboardDatabase database;
        OpenDatabase(database);
        KeyAssignment a;
        a.profile = 2;
        a.key_code = 0x04;
        a.macro_type = 2;
        a.macro_value = 0xE9;
        ASSERT_GT(database.SaveKeyAssignment(a), 0);
    }
    const CtlRun run = Simulated("profile select 2");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "sync keys: done\n");
    const std::vector<std::string> trace = Trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "cmd set 07 fa 01 01 04 01 e9 01");
    EXPECT_EQ(Offline("profile list").out, "1\t-\tProfile 1\n2\t*\tProfile 2\n3\t-\tProfile 3\n");
    // Adding sends the new, empty profile: the slot-table read alone.
    const CtlRun add = Simulated("profile add");
    EXPECT_EQ(add.out, "4\tProfile 4\nsync keys: done\n");
    // Five lines, one fewer than the six-line sync of a stored key further down.
    EXPECT_EQ(Trace().size(), 5u);
    // Deleting the first profile makes the new first one current.
    const CtlRun removed = Simulated("profile delete 1");
    EXPECT_EQ(removed.out, "sync keys: done\n");
    EXPECT_EQ(Trace().back(), "cmd set 07 fa 01 01 04 01 e9 01");
}

TEST_F(KeyCommandsTest, AKeyFunctionIsStoredListedAndSentAlone) {
    const CtlRun run = Simulated("key set 05 code:234");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "sync keys: done\n");
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           "cmd set 07 fb 01 00 00 00 00 00",
                           "cmd get 07 00 00 00 00 00 00 00",
                           "cmd get 07 00 00 00 00 00 00 00",
                           "cmd get 07 00 00 00 00 00 00 00",
                           "cmd get 07 00 00 00 00 00 00 00",
                           "cmd set 07 fa 01 01 05 01 ea 01",
                       }));
    // With another key stored, a change still sends its own key alone.
    ASSERT_EQ(Offline("key set 06 code:4").status, 0);
    // Key 06 was stored without a keyboard, yet this sync still has six lines and ends with key
    // 07's report alone, so stored keys are not resent with it.
    ASSERT_EQ(Simulated("key set 07 code:5").status, 0);
    const std::vector<std::string> single = Trace();
    ASSERT_EQ(single.size(), 6u);
    EXPECT_EQ(single.back(), "cmd set 07 fa 01 01 07 01 05 01");
    // Both keys go back to default so that the listing below holds only the keys set in the loop.
    ASSERT_EQ(Offline("key set 06 default").status, 0);
    ASSERT_EQ(Offline("key set 07 default").status, 0);
    // Each function kind, without a keyboard; listed in load order with
    // the tip title of its kind.
    for (const char* command : {"key set 29 disable", "key set 06 code:4", "key set 07 shortcut:4",
                                "key set 05 default"}) {
        SCOPED_TRACE(command);
        const CtlRun set = Offline(command);
        EXPECT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(set.out, "not synced: no keyboard\n");
    }
    // The rows come in load order, not key-code order: 29, set first, comes before 06 and 07. Key
    // 05, reset to default last, no longer appears.
    const CtlRun list = Offline("key list");
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "29\t1\t1\t0\t0\tDisable key\tDisable key\n"
                        "06\t2\t4\t0\t0\tA\tKey function\n"
                        "07\t7\t4\t0\t0\tCtrl+V (Paste)\tShortcut\n");
    // The keys were set in profile 1 on layer 0, so another profile or layer lists nothing, and a
    // profile that does not exist fails.
    EXPECT_EQ(Offline("key list --profile 2").out, "");
    EXPECT_EQ(Offline("key list --layer 1").out, "");
    EXPECT_EQ(Offline("key list --profile 9").status, 1);
}

TEST_F(KeyCommandsTest, ADatabaseWithoutProfilesGetsTheDefaults) {
    {
        KeyboardDatabase database;
        OpenDatabase(database);
        for (int id : {1, 2, 3}) {
            ASSERT_TRUE(database.DeleteProfile(id));
        }
    }
    const CtlRun run = Offline("profile list --lcid 2052");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "4\t*\t配置方案 1\n5\t-\t配置方案 2\n6\t-\t配置方案 3\n");
}

TEST_F(KeyCommandsTest, RefusedKeyChangesStoreAndSendNothing) {
    int delays_only = 0;
    int playable = 0;
    {
        KeyboardDatabase database;
        OpenDatabase(database);
        // Profile 1: ten single-key functions; profile 2: twelve shortcuts.
        for (int i = 0; i < 12; ++i) {
            KeyAssignment a;
            a.profile = i < 10 ? 1 : 2;
            a.key_code = 0x04 + i;
            a.macro_type = 2;
            a.macro_value = 0x04;
            if (i < 10) {
                ASSERT_GT(database.SaveKeyAssignment(a), 0);
            }
            // The same object is reused: after the profile 1 save it becomes a profile 2 shortcut,
            // so each of the twelve loop passes adds one shortcut.
            a.profile = 2;
            a.macro_type = 7;
            a.macro_value = 1;
            ASSERT_GT(database.SaveKeyAssignment(a), 0);
        }
        // One macro holds only a delay record and the other one a key record, so the limit check
        // can tell them apart.
        delays_only = database.AddMacro("Waits");
        playable = database.AddMacro("Types");
        ASSERT_GT(database.AddMacroRecord({.macro_id = delays_only, .type = 1, .delay_time = 50}),
                  0);
        ASSERT_GT(database.AddMacroRecord({.macro_id = playable, .type = 2, .value = 4}), 0);
    }
    // These counts show afterwards that no refused command stored anything.
    const auto before1 = Keys(1).size();
    const auto before2 = Keys(2).size();
    const std::string waits = std::to_string(delays_only);
    struct Case {
        std::string command;
        int text; // the refusal's message; 0: refused in English
    };
    const Case cases[] = {
        {"key set 2c code:234", 367}, // an eleventh function
        {"key set 04 code:5", 367},   // a new function for one of the ten
        {"key set 2c disable", 367},  // disable as the eleventh
        {"key set 2c shortcut:4 --profile 2", 363},
        {"key set 2c macro:" + std::to_string(playable) + " --profile 2", 363},
        {"key set 2c macro:" + waits, 293},    // its records are all delays
        {"key set 2c macro:999", 293},         // no such macro
        {"key set f0 disable", 0},             // not on the layout
        {"key set 2c default --profile 9", 0}, // no such profile
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const CtlRun run = Simulated(c.command);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        if (c.text != 0) {
            EXPECT_EQ(run.err, Refusal(c.text));
        } else {
            EXPECT_NE(run.err, "");
        }
        // An empty trace shows the refusal came before anything was sent to the keyboard.
        EXPECT_EQ(Trace(), std::vector<std::string>{});
    }
    EXPECT_EQ(Keys(1).size(), before1);
    EXPECT_EQ(Keys(2).size(), before2);
    // Below the limits the same kinds pass.
    EXPECT_EQ(Offline("key set 2c macro:" + std::to_string(playable)).status, 0);
    EXPECT_EQ(Offline("key set 2c shortcut:4 --profile 3").status, 0);
    EXPECT_EQ(Offline("key set 04 default").status, 0);
    EXPECT_EQ(Offline("key set 2c disable").status, 0);
}

// The stub script writes its argument count to the marker file, which shows whether and how the
// launch ran it.
TEST_F(KeyCommandsTest, KeyActionsAreDecidedAndRun) {
    const std::string marker = dir / "launched.txt";
    const std::string stub = dir.Write("stub.sh", "#!/bin/sh\necho \"$#\" > '" + marker + "'\n");
    ASSERT_EQ(::chmod(stub.c_str(), 0755), 0);
    int launch = 0;
    int relative = 0;
    int open = 0;
    int paste = 0;
    int to_profile2 = 0;
    int to_missing = 0;
    {
        KeyboardDatabase database;
        OpenDatabase(database);
        // In the dry runs below, types 8, 9, 10 and 11 come out as launch, open, paste and switch.
        // The first string holds the text, the second the path or the profile number.
        launch = database.AddKeyOther("", stub, 8);
        relative = database.AddKeyOther("", "bin/x", 8);
        open = database.AddKeyOther("example.com", "", 9);
        paste = database.AddKeyOther("two\nlines", "", 10);
        to_profile2 = database.AddKeyOther("", "2", 11);
        to_missing = database.AddKeyOther("", "77", 11);
    }
    struct Case {
        int id;
        int status;
        std::string out;
    };
    const Case dry_runs[] = {
        {launch, 0, "launch " + stub + "\n"},
        {open, 0, "open http://www.example.com\n"},
        {paste, 0, "paste two\\nlines\n"},
        {to_profile2, 0, "switch 2\n"},
        {relative, 1, ""},
        {to_missing, 1, ""},
        {999, 1, ""},
    };
    for (const Case& c : dry_runs) {
        SCOPED_TRACE(c.id);
        const CtlRun run = Offline("key-action " + std::to_string(c.id) + " --dry-run");
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        // On success stderr is empty; on failure stdout is empty and stderr explains.
        EXPECT_EQ(run.err.empty(), c.status == 0) << run.err;
    }
    // Run: the stub starts with no arguments; the switch is only told; a
    // paste without a display fails and says so.
    const CtlRun started = Offline("key-action " + std::to_string(launch));
    EXPECT_EQ(started.status, 0) << started.err;
    // kovrinctl may return before the stub has written its marker, so the test polls up to 500
    // times at 10 ms, about five seconds.
    for (int i = 0; i < 500 && !std::ifstream(marker); ++i) {
        ::usleep(10000);
    }
    std::ifstream in(marker);
    std::string count;
    std::getline(in, count);
    EXPECT_EQ(count, "0");
    // Running the switch prints the same line as its dry run, but the listing shows profile 1
    // still active in the database.
    const CtlRun switched = Offline("key-action " + std::to_string(to_profile2));
    EXPECT_EQ(switched.status, 0);
    EXPECT_EQ(switched.out, "switch 2\n");
    EXPECT_EQ(Offline("profile list").out, "1\t*\tProfile 1\n2\t-\tProfile 2\n3\t-\tProfile 3\n");
    // DISPLAY= goes before the program in the command, so it empties the display variable for this
    // run only.
    const CtlRun pasted =
        Kovrinctl("key-action " + std::to_string(paste) + " --model '" + model + "'", "DISPLAY=");
    EXPECT_EQ(pasted.status, 1);
    EXPECT_NE(pasted.err.find("kovrinctl: paste: "), std::string::npos) << pasted.err;
    const CtlRun refused = Offline("key-action " + std::to_string(relative));
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(refused.err.empty());
}

// The expected output is rebuilt from KeyTable and KeyUsage, so it follows changes to the table.
// The hand-written rows below check that the columns are in the right order.
TEST_F(KeyCommandsTest, KeyTableLinesFollowTheTable) {
    const CtlRun run = Kovrinctl("keytable");
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected;
    for (const KeyTableEntry& e : KeyTable()) {
        char usage[8];
        // Two lower-case hex digits, so usage 0xE1 prints as e1, as in the left Shift row below.
        std::snprintf(usage, sizeof usage, "%02x", static_cast<unsigned>(KeyUsage(e.virtual_key)));
        expected += std::to_string(e.evdev) + "\t" + std::to_string(e.virtual_key) + "\t" + usage +
                    "\t" + std::string(e.name) + "\n";
    }
    EXPECT_EQ(run.out, expected);
    // A few rows by hand: letter A, left Shift, keypad Enter.
    for (const char* line : {"30\t65\t04\tA\n", "42\t160\te1\t", "96\t108\t58\t"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    }
}

} // namespace
} // namespace kovrin
