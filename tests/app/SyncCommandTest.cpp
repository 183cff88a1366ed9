// kovrinctl sync on simulated keyboards of the shipped catalogue: what the
// keyboard receives, as the trace shows it.

#include "store/KeyboardDatabase.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace kovrin {
namespace {

// Result of one run of the control program: out holds its standard output and error output merged,
// and status is its exit code, or -1 when the pipe could not be opened or the program did not exit
// normally.
struct CtlRun {
    int status = -1;
    std::string out;
};

// Each test gets a fresh temporary folder that holds the home, data, config and state folders
// given to the program, plus the trace file. Runs within one test therefore share one store, while
// tests stay apart from each other.
class SyncCommandTest : public ::testing::Test {
protected:
    // Runs kovrinctl with the user folders inside the test's folder.
    CtlRun Kovrinctl(const std::string& arguments, const std::string& environment = "") {
        // Every user folder points into the test folder, so stores and kept keyboards are made
        // only there. The extra environment goes before the program path, so a caller can add or
        // blank variables, as ClearErrors does. 2>&1 makes error messages part of what is read
        // back.
        const std::string command = "HOME='" + dir / "home" + "' XDG_DATA_HOME='" + dir / "data" +
                                    "' XDG_CONFIG_HOME='" + dir / "config" + "' XDG_STATE_HOME='" +
                                    dir / "state" + "' " + environment + " '" +
                                    KOVRIN_BUILD_PROGRAM_DIR + "/kovrinctl' " + arguments + " 2>&1";
        CtlRun run;
        // popen runs the line through the shell; if it cannot start, the run keeps status -1 and
        // empty output.
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            return run;
        }
        char buffer[512];
        // fgets keeps each newline, so out is the program's text exactly as printed, read in
        // pieces of at most 511 characters.
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            run.out += buffer;
        }
        const int status = ::pclose(pipe);
        // pclose returns a wait status. Only a normal exit gives its code; a run ended by a signal
        // counts as -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    // The trace lines without their times.
    std::vector<std::string> Trace() const {
        // A missing trace file gives an empty list, which the damage and fault tests read as
        // "nothing was sent". Each line loses everything up to its first space, so "<time> cmd set
        // 07 f7 ..." becomes "cmd set 07 f7 ...". A line with no space is kept whole.
        std::ifstream in(dir / "trace.txt");
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            const auto space = line.find(' ');
            lines.push_back(space == std::string::npos ? line : line.substr(space + 1));
        }
        return lines;
    }
    // The store of a model, as kovrinctl finds it.
    std::string DatabaseFolderOf(const std::string& model) {
        // db init prints the store's file path on its first output line. The folder is that path
        // cut before its last "db/", so "<data>/<folder>/db/<model>_data_v1.db" gives
        // "<data>/<folder>/". The trailing slash is kept, which callers rely on when they append
        // "db/...".
        const CtlRun run = Kovrinctl("db init '" + model + "'");
        EXPECT_EQ(run.status, 0) << run.out;
        const std::string path = run.out.substr(0, run.out.find('\n'));
        return path.substr(0, path.rfind("db/"));
    }

    test::TempDir dir;
};

TEST_F(SyncCommandTest, LightOnACabledFamilyBKeyboard) {
    const CtlRun run =
        Kovrinctl("--simulate 'Kovrin Bolt 104' --trace '" + dir / "trace.txt" + "' sync light");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "Kovrin Bolt 104, device type 201, connection mode 0, profile 1, layer 0\n"
                       "sync light: done\n");
    // A fresh database has the layout's modes; the default one is sent.
    const std::vector<std::string> trace = Trace();
    // A fresh store gives exactly one report. Only its first 14 characters are compared, so the
    // mode bytes that follow are not checked.
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].substr(0, 14), "cmd set 07 f7 ");
}

TEST_F(SyncCommandTest, ADatabaseLeftWithOneProfileIsCompletedAndItsLightSent) {
    const std::string data = DatabaseFolderOf("Kovrin Bolt 104");
    {
        KeyboardDatabase database;
        ASSERT_TRUE(database.Open(data, "Kovrin Bolt 104"));
        // The first profile added is expected to get id 1, the id every later check reads back.
        ASSERT_EQ(database.AddProfile(ProfileRow{.name = "Mine"}), 1);
    }
    const CtlRun run =
        Kovrinctl("--simulate 'Kovrin Bolt 104' --trace '" + dir / "trace.txt" + "' sync all");
    ASSERT_EQ(run.status, 0) << run.out;
    bool light_sent = false;
    for (const std::string& line : Trace()) {
        // rfind at position 0 is a prefix test; one light report anywhere in the trace is enough.
        light_sent = light_sent || line.rfind("cmd set 07 f7 ", 0) == 0;
    }
    EXPECT_TRUE(light_sent) << run.out;
    KeyboardDatabase database;
    ASSERT_TRUE(database.Open(data, "Kovrin Bolt 104"));
    std::vector<ProfileRow> profiles;
    // After the full sync the store still holds only that one profile, and it is active. It has
    // also gained light rows and a nonzero active light mode.
    EXPECT_EQ(database.LoadProfiles(profiles), 1);
    EXPECT_EQ(database.GetActiveProfile(), 1);
    EXPECT_GT(database.CountLights(1), 0);
    EXPECT_NE(database.GetActiveLightMode(1), 0);
}

TEST_F(SyncCommandTest, ADamagedDatabaseIsReportedAndNothingIsDone) {
    // A plain sync creates the store first; then one table page of its file is damaged.
    ASSERT_EQ(Kovrinctl("--simulate 'Kovrin Bolt 104' sync light").status, 0);
    const std::string file = DatabaseFolderOf("Kovrin Bolt 104") + "db/Kovrin Bolt 104_data_v1.db";
    test::DamageTablePage(file, "t_light_data");
    // Each command must stop at the damaged store: exit 1, the file named as damaged, the restore
    // command offered, no "done", and no report traced.
    for (const char* command : {"db init 'Kovrin Bolt 104'", "sync light", "sync all"}) {
        SCOPED_TRACE(command);
        // Removing the trace first means an empty Trace() shows that this command sent nothing,
        // rather than showing an earlier command's reports.
        std::remove((dir / "trace.txt").c_str());
        const CtlRun run = Kovrinctl(std::string("--simulate 'Kovrin Bolt 104' --trace '") +
                                     dir / "trace.txt" + "' " + command);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find(file + " is damaged"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("kovrinctl db restore 'Kovrin Bolt 104'"), std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("done"), std::string::npos) << run.out;
        EXPECT_EQ(Trace(), std::vector<std::string>{});
    }
    // The way out offered: the file is kept aside and the next sync starts anew.
    const CtlRun restore = Kovrinctl("db restore 'Kovrin Bolt 104'");
    // Restore succeeds once and the following sync succeeds. A second restore after that sync
    // exits 1.
    EXPECT_EQ(restore.status, 0) << restore.out;
    const CtlRun again = Kovrinctl("--simulate 'Kovrin Bolt 104' sync light");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(Kovrinctl("db restore 'Kovrin Bolt 104'").status, 1);
}

// Every folder and file below the data home, with its mode.
std::map<std::string, unsigned> ModesBelow(const std::string& top) {
    // Keys are paths relative to top, each with its leading slash, so "<top>/A/db" maps to
    // "/A/db". Values are the permission bits. top itself is not listed, and symlink_status reads
    // a link's own bits instead of its target's.
    std::map<std::string, unsigned> modes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
        modes[entry.path().string().substr(top.size())] =
            static_cast<unsigned>(entry.symlink_status().permissions());
    }
    return modes;
}

TEST_F(SyncCommandTest, TheDatabaseAndItsFoldersAreTheUsersAlone) {
    const std::string db = "/Kovrin Files/db/Kovrin Bolt 104_data_v1.db";
    const std::map<std::string, unsigned> expected = {
        {"/Kovrin Files", 0700}, {"/Kovrin Files/db", 0700}, {db, 0600}};
    // A zero umask lets any mode the program requests through unchanged, so the checked 0700 and
    // 0600 come from the program itself and not from a mask. The old mask is put back right after
    // the run.
    const mode_t old_mask = ::umask(0);
    const CtlRun first = Kovrinctl("--simulate 'Kovrin Bolt 104' sync light");
    ::umask(old_mask);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(ModesBelow(dir / "data"), expected);
    // The data home itself must also end up readable by the user alone.
    EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(dir / "data").permissions()), 0700u);
    // Wider modes of an earlier version are narrowed on the next open.
    for (const auto& [path, mode] : expected) {
        ::chmod((dir / "data" + path).c_str(), mode == 0700 ? 0755 : 0644);
    }
    // The folders were widened to 0755 and the file to 0644. One more sync must bring each one
    // back to its expected mode.
    const CtlRun again = Kovrinctl("--simulate 'Kovrin Bolt 104' sync light");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(ModesBelow(dir / "data"), expected);
}

TEST_F(SyncCommandTest, KeysFromTheStoreReachTheSlots) {
    const std::string data = DatabaseFolderOf("Kovrin Bolt 104");
    {
        KeyboardDatabase database;
        ASSERT_TRUE(database.Open(data, "Kovrin Bolt 104"));
        ProfileRow profile;
        profile.name = "Mine";
        ASSERT_EQ(database.AddProfile(profile), 1);
        database.SetActiveProfile(1);
        // Two keys of profile 1, each with macro type 2. The trace shows them sent as slots 1 and
        // 2 carrying key and value, so key 0x04 with value 0xE9 goes out in "fa 01 01 04 01 e9
        // 01".
        for (const auto& [key, value] : {std::pair{0x04, 0xE9}, std::pair{0x2C, 0x29}}) {
            KeyAssignment a;
            a.profile = 1;
            a.key_code = key;
            a.macro_type = 2;
            a.macro_value = value;
            ASSERT_GT(database.SaveKeyAssignment(a), 0);
        }
    }
    const CtlRun run = Kovrinctl("--simulate 'Kovrin Bolt 104' --trace '" + dir / "trace.txt" +
                                 "' sync keys --profile 1 --layer 0");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("sync keys: done\n"), std::string::npos) << run.out;
    // The order is a set fb naming profile 01, four reads of the slot table, then one fa report
    // per stored key in the order stored.
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           "cmd set 07 fb 01 00 00 00 00 00",
                           "cmd get 07 00 00 00 00 00 00 00",
                           "cmd get 07 00 00 00 00 00 00 00",
                           "cmd get 07 00 00 00 00 00 00 00",
                           "cmd get 07 00 00 00 00 00 00 00",
                           "cmd set 07 fa 01 01 04 01 e9 01",
                           "cmd set 07 fa 01 02 2c 01 29 01",
                       }));
    // Another layer holds nothing: the read alone.
    std::remove((dir / "trace.txt").c_str());
    // Layer 1 holds no stored keys, so only the set and the four reads remain: five lines in all.
    // This run passes no --profile.
    ASSERT_EQ(Kovrinctl("--simulate 'Kovrin Bolt 104' --trace '" + dir / "trace.txt" +
                        "' sync keys --layer 1")
                  .status,
              0);
    EXPECT_EQ(Trace().size(), 5u);
}

TEST_F(SyncCommandTest, RestoreOnAWirelessKeyboardUsesTheLongFormsAndSendsTheStoreBack) {
    // The ":1" after the model picks connection mode 1, as the heading line shows. Over it every
    // report is a "write", and restore is followed by a key sync and a light sync.
    const CtlRun run = Kovrinctl("--simulate 'Kovrin Bolt 87 Air:1' --trace '" + dir / "trace.txt" +
                                 "' sync restore");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out,
              "Kovrin Bolt 87 Air, device type 202, connection mode 1, profile 1, layer 0\n"
              "sync restore: done\nsync keys: done\nsync light: done\n");
    const std::vector<std::string> trace = Trace();
    ASSERT_GE(trace.size(), 3u);
    // Only prefixes are compared: the first two reports are fixed up to a few bytes, and the last
    // report is fixed only to its first data byte.
    EXPECT_EQ(trace[0].substr(0, 47), "cmd write 00 bb aa 99 88 aa aa aa aa aa aa 00 0");
    EXPECT_EQ(trace[1].substr(0, 35), "cmd write 00 bb aa 99 88 00 00 00 0");
    EXPECT_EQ(trace.back().substr(0, 27), "cmd write 00 bb aa 99 88 aa");
}

// The full sync follows the pages the program shows for the connection: over
// the cable it prunes and writes the slots, over a wireless link (0x44) it
// sends the light alone and leaves the stored assignments as they are.
TEST_F(SyncCommandTest, AllDoesWhatTheProgramDoesForTheConnection) {
    // trace holds only the set and write reports, cut to 13 and 27 characters (for example "cmd
    // set 07 fb"). assignments_left is the number of stored rows of profile 1, layer 0 that remain
    // after the sync.
    struct Case {
        const char* keyboard;
        std::vector<std::string> trace; // commands, without the replies
        const char* out;
        std::size_t assignments_left;
    };
    const Case cases[] = {
        {"Kovrin Bolt 87 Air:1",
         {"cmd write 00 bb aa 99 88 aa"},
         "Kovrin Bolt 87 Air, device type 202, connection mode 1, profile 1, layer 0\n"
         "sync all: done\nsync light: done\n",
         2},
        {"Kovrin Bolt 87 Air:2",
         {"cmd write 00 bb aa 99 88 aa"},
         "Kovrin Bolt 87 Air, device type 202, connection mode 2, profile 1, layer 0\n"
         "sync all: done\nsync light: done\n",
         2},
        // The cable: the empty slot table prunes both keys before the slot sync.
        {"Kovrin Bolt 87 Air:0",
         {"cmd set 07 fb", "cmd set 07 fb", "cmd set 07 f7"},
         "Kovrin Bolt 87 Air, device type 202, connection mode 0, profile 1, layer 0\n"
         "sync all: done\nsync keys: done\nsync light: done\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard);
        // All cases share this test's one store. The keys of profile 1 are deleted and the profile
        // is added only when none exists, so every case starts with exactly the same two keys.
        const std::string data = DatabaseFolderOf("Kovrin Bolt 87 Air");
        {
            KeyboardDatabase database;
            ASSERT_TRUE(database.Open(data, "Kovrin Bolt 87 Air"));
            database.DeleteProfileKeys(1);
            std::vector<ProfileRow> profiles;
            if (database.LoadProfiles(profiles) == 0) {
                ProfileRow profile;
                profile.name = "Mine";
                ASSERT_EQ(database.AddProfile(profile), 1);
                database.SetActiveProfile(1);
            }
            for (const auto& [key, value] : {std::pair{0x04, 0xE9}, std::pair{0x2C, 0x29}}) {
                KeyAssignment a;
                a.profile = 1;
                a.key_code = key;
                a.macro_type = 2;
                a.macro_value = value;
                ASSERT_GT(database.SaveKeyAssignment(a), 0);
            }
        }
        // The trace is cleared so each case sees only its own reports.
        std::remove((dir / "trace.txt").c_str());
        const CtlRun run = Kovrinctl(std::string("--simulate '") + c.keyboard + "' --trace '" +
                                     dir / "trace.txt" + "' sync all");
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, c.out);
        std::vector<std::string> commands;
        for (const std::string& line : Trace()) {
            if (line.starts_with("cmd set") || line.starts_with("cmd write")) {
                // Gets are dropped, and each command is cut to the length the Case entries use: 13
                // characters for set, 27 for write.
                commands.push_back(line.substr(0, line.starts_with("cmd set") ? 13 : 27));
            }
        }
        EXPECT_EQ(commands, c.trace);
        KeyboardDatabase database;
        ASSERT_TRUE(database.Open(data, "Kovrin Bolt 87 Air"));
        std::vector<KeyAssignment> rows;
        // Profile 1, layer 0: the rows the cable case's prune empties and the wireless cases leave
        // at two.
        database.LoadKeyAssignments(1, 0, rows);
        EXPECT_EQ(rows.size(), c.assignments_left);
    }
}

// --simulate-keep uses the keyboard the program's --simulate uses: what one
// run sends is there at the next, so the full sync's prune keeps the
// assignments the keyboard holds. --simulate starts from an empty keyboard
// every time, whose empty slot table prunes them all.
TEST_F(SyncCommandTest, KeptKeyboardHoldsWhatTheLastRunSent) {
    const std::string data = DatabaseFolderOf("Kovrin Bolt 104");
    // Reads the key codes stored for profile 1, layer 0. It opens the store afresh on every call,
    // so it sees what the last run wrote.
    const auto assignments = [&] {
        KeyboardDatabase database;
        EXPECT_TRUE(database.Open(data, "Kovrin Bolt 104"));
        std::vector<KeyAssignment> rows;
        database.LoadKeyAssignments(1, 0, rows);
        std::vector<int> keys;
        for (const KeyAssignment& row : rows) {
            keys.push_back(row.key_code);
        }
        return keys;
    };
    {
        KeyboardDatabase database;
        ASSERT_TRUE(database.Open(data, "Kovrin Bolt 104"));
        ProfileRow profile;
        profile.name = "Mine";
        ASSERT_EQ(database.AddProfile(profile), 1);
        database.SetActiveProfile(1);
        for (const auto& [key, value] : {std::pair{0x04, 0xE9}, std::pair{0x2C, 0x29}}) {
            KeyAssignment a;
            a.profile = 1;
            a.key_code = key;
            a.macro_type = 2;
            a.macro_value = value;
            ASSERT_GT(database.SaveKeyAssignment(a), 0);
        }
    }
    // The kept keyboard is one file in the state folder for each model and connection mode.
    const std::string file = dir / "state/kovrin/simulated/Kovrin Bolt 104 mode 0.keyboard";
    ASSERT_EQ(Kovrinctl("--simulate-keep 'Kovrin Bolt 104' sync keys").status, 0);
    const std::string kept = test::ReadBytes(file);
    // A slot is written as "function_slot <slot> <key> <value>" in decimal: 4 and 233 are 0x04 and
    // 0xE9, and 44 and 41 are 0x2C and 0x29.
    EXPECT_NE(kept.find("\nfunction_slot 1 4 233\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\nfunction_slot 2 44 41\n"), std::string::npos) << kept;

    const CtlRun run =
        Kovrinctl("--simulate-keep 'Kovrin Bolt 104' --trace '" + dir / "trace.txt" + "' sync all");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> trace = Trace();
    ASSERT_GE(trace.size(), 5u);
    // The prune's read finds both keys in function slots 1 and 2 (bytes 14, 15).
    EXPECT_EQ(trace[0], "cmd set 07 fb 01 00 00 00 00 00");
    EXPECT_EQ(trace[3], "cmd get 07 04 2c 00 00 00 00 00");
    // The keyboard still held both keys, so the prune leaves both rows in the store.
    EXPECT_EQ(assignments(), (std::vector<int>{0x04, 0x2C}));

    const std::string after_sync = test::ReadBytes(file);
    // A plain --simulate run starts from an empty keyboard, so its prune removes both rows.
    ASSERT_EQ(Kovrinctl("--simulate 'Kovrin Bolt 104' sync all").status, 0);
    EXPECT_TRUE(assignments().empty());
    // That run left the kept keyboard as it was.
    EXPECT_EQ(test::ReadBytes(file), after_sync);
}

TEST_F(SyncCommandTest, AllOnFamilyASendsKeyMapAndLight) {
    const CtlRun run =
        Kovrinctl("--simulate 'Kovrin Arc 87' --trace '" + dir / "trace.txt" + "' sync all");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> trace = Trace();
    // The lighting page's reload puts the stored mode on the keyboard, then
    // its parameters.
    ASSERT_EQ(trace.size(), 6u);
    for (int k = 0; k < 4; ++k) {
        // The first four reports are all writes 8d, compared only to their command byte.
        EXPECT_EQ(trace[static_cast<std::size_t>(k)].substr(0, 15), "cmd write 00 8d");
    }
    // Of the mode report only its first bytes are fixed; the parameter report 89 is compared by
    // its command byte alone.
    EXPECT_EQ(trace[4].substr(0, 27), "cmd write 00 88 00 03 00 00");
    EXPECT_EQ(trace[5].substr(0, 15), "cmd write 00 89");
    EXPECT_EQ(run.out, "Kovrin Arc 87, device type 110, connection mode 0, profile 1, layer 0\n"
                       "sync all: done\nsync keys: done\nsync light: done\nsync light: done\n");
}

// Each report of the trace in short: kind and command byte (none for a get),
// and "!" when the keyboard failed the call.
std::string Attempted(const std::vector<std::string>& trace) {
    // Each line is split on spaces into handle, kind, id and command. For example, "cmd set 07 fb
    // 01 00 00 00 00 00" gives "set fb", and the same line ending in "failed" gives "set fb!". A
    // get is shown by its kind alone. Entries are joined by single spaces.
    std::string out;
    for (const std::string& line : trace) {
        std::istringstream in(line);
        std::string handle;
        std::string kind;
        std::string id;
        std::string command;
        in >> handle >> kind >> id >> command;
        out += out.empty() ? "" : " ";
        out += kind == "get" ? kind : kind + " " + command;
        out += line.ends_with("failed") ? "!" : "";
    }
    return out;
}

// A keyboard that fails in each way, for each task: every failed step is
// printed with its reason, the task ends "failed" and kovrinctl exits 1; the
// trace shows every report that was attempted.
TEST_F(SyncCommandTest, FaultsAreReportedStepByStep) {
    const std::string slots = "sync keys: reading the keyboard's slot table failed: ";
    const std::string prune = "sync all: reading the slot table to prune the stored keys failed: ";
    const std::string refused = "feature report not accepted";
    const std::string gone = "device not connected";
    const std::string key_slots = "sync keys: sending the key slots failed: ";
    const std::string light = "sync light: sending the light setting failed: ";
    const std::string one_of_one = " (1 of 1 reports refused)";
    // fault is the value passed to --simulate-fault, lines is the expected output after the
    // heading, and attempted is the Attempted() summary the trace must give.
    struct Case {
        const char* fault;
        const char* task;
        std::vector<std::string> lines; // after the heading
        const char* attempted;
    };
    const std::string header =
        "Kovrin Bolt 104, device type 201, connection mode 0, profile 1, layer 0";
    const std::string not_read = "feature report not read";
    const std::string short_reply = "short reply: 2 of 8 bytes";
    const std::string colours = "sync colors: sending the key colours failed: ";
    const std::string reset = "sync restore: resetting the keyboard failed: ";
    // Eight colour writes make up the colour task when none of its writes is refused.
    const std::string colour_writes =
        "write 8b write 8b write 8b write 8b write 8b write 8b write 8b write 8b";
    // A restore over the cable resets the keyboard to its first mode; the
    // lighting page then sends the stored light setting back.
    const Case cases[] = {
        // Every report refused.
        {"write", "light", {light + refused + one_of_one, "sync light: failed"}, "set f7!"},
        {"write",
         "keys",
         {slots + refused, key_slots + refused + one_of_one, "sync keys: failed"},
         "set fb! set fa!"},
        {"write",
         "colors",
         {colours + "write failed" + one_of_one, "sync colors: failed"},
         "write 8b! write 8b!"},
        {"write",
         "restore",
         {reset + refused + one_of_one, "sync restore: failed", slots + refused,
          key_slots + refused + one_of_one, "sync keys: failed", light + refused + one_of_one,
          "sync light: failed"},
         "set f0! set fb! set fa! set f7!"},
        {"write",
         "all",
         {prune + refused, "sync all: failed", slots + refused, key_slots + refused + one_of_one,
          "sync keys: failed", light + refused + one_of_one, "sync light: failed"},
         "set fb! set fb! set fa! set f7!"},
        // Every read fails: what is only sent still goes through.
        {"get", "light", {"sync light: done"}, "set f7"},
        {"get",
         "keys",
         {slots + not_read, "sync keys: failed"},
         "set fb get! get! get! get! set fa"},
        {"get", "colors", {"sync colors: done"}, colour_writes.c_str()},
        {"get",
         "restore",
         {"sync restore: done", slots + not_read, "sync keys: failed", "sync light: done"},
         "set f0 set fb get! get! get! get! set fa set f7"},
        {"get",
         "all",
         {prune + not_read, "sync all: failed", slots + not_read, "sync keys: failed",
          "sync light: done"},
         "set fb get! get! get! get! set fb get! get! get! get! set fa set f7"},
        // Replies cut short.
        {"short-reply", "light", {"sync light: done"}, "set f7"},
        {"short-reply",
         "keys",
         {slots + short_reply, "sync keys: failed"},
         "set fb get get get get set fa"},
        {"short-reply", "colors", {"sync colors: done"}, colour_writes.c_str()},
        {"short-reply",
         "restore",
         {"sync restore: done", slots + short_reply, "sync keys: failed", "sync light: done"},
         "set f0 set fb get get get get set fa set f7"},
        {"short-reply",
         "all",
         {prune + short_reply, "sync all: failed", slots + short_reply, "sync keys: failed",
          "sync light: done"},
         "set fb get get get get set fb get get get get set fa set f7"},
        // Unplugged after the first report, in the middle of the task.
        {"unplug:1", "light", {"sync light: done"}, "set f7"},
        {"unplug:1",
         "keys",
         {slots + gone, key_slots + gone + one_of_one, "sync keys: failed"},
         "set fb get! get! get! get! set fa!"},
        {"unplug:1",
         "colors",
         {colours + gone + " (1 of 2 reports refused)", "sync colors: failed"},
         "write 8b write 8b! write 8b!"},
        {"unplug:1",
         "restore",
         {"sync restore: done", slots + gone, key_slots + gone + one_of_one, "sync keys: failed",
          light + gone + one_of_one, "sync light: failed"},
         "set f0 set fb! set fa! set f7!"},
        {"unplug:1",
         "all",
         {prune + gone, "sync all: failed", slots + gone, key_slots + gone + one_of_one,
          "sync keys: failed", light + gone + one_of_one, "sync light: failed"},
         "set fb get! get! get! get! set fb! set fa! set f7!"},
    };
    // Each case resets profile 1 to one stored key, 0x04 with value 0xE9, and clears the trace, so
    // the reports depend only on the fault and the task.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + c.task);
        const std::string data = DatabaseFolderOf("Kovrin Bolt 104");
        {
            KeyboardDatabase database;
            ASSERT_TRUE(database.Open(data, "Kovrin Bolt 104"));
            database.DeleteProfileKeys(1);
            std::vector<ProfileRow> profiles;
            if (database.LoadProfiles(profiles) == 0) {
                ProfileRow profile;
                profile.name = "Mine";
                ASSERT_EQ(database.AddProfile(profile), 1);
                database.SetActiveProfile(1);
            }
            KeyAssignment a;
            a.profile = 1;
            a.key_code = 0x04;
            a.macro_type = 2;
            a.macro_value = 0xE9;
            ASSERT_GT(database.SaveKeyAssignment(a), 0);
        }
        std::remove((dir / "trace.txt").c_str());
        const CtlRun run =
            Kovrinctl(std::string("--simulate 'Kovrin Bolt 104' --simulate-fault ") + c.fault +
                      " --trace '" + dir / "trace.txt" + "' sync " + c.task);
        // The expected output is the heading plus each case line, every line ending in a newline.
        std::string expected = header + "\n";
        for (const std::string& line : c.lines) {
            expected += line + "\n";
        }
        EXPECT_EQ(run.out, expected);
        // The exit code follows from the lines: 1 if any line ends in ": failed", otherwise 0.
        const bool failed =
            std::any_of(c.lines.begin(), c.lines.end(),
                        [](const std::string& line) { return line.ends_with(": failed"); });
        EXPECT_EQ(run.status, failed ? 1 : 0);
        EXPECT_EQ(Attempted(Trace()), c.attempted);
    }
}

TEST_F(SyncCommandTest, ClearErrors) {
    // With the simulation variable set empty and no --simulate option, no keyboard is found and
    // the program exits 1.
    CtlRun run = Kovrinctl("sync keys", "KOVRIN_SIMULATE=");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "kovrinctl: no supported keyboard found\n");
    // Each of these malformed sync command lines must exit 2 and print the sync usage, even with a
    // keyboard present.
    for (const char* bad : {"sync", "sync nothing", "sync keys --layer", "sync keys --layer -1",
                            "sync keys --profile 0", "sync keys --profile x", "sync keys light"}) {
        run = Kovrinctl(std::string("--simulate 'Kovrin Bolt 104' ") + bad);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.out.find("usage: kovrinctl sync"), std::string::npos) << bad << run.out;
    }
}

} // namespace
} // namespace kovrin
