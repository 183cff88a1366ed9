// The program itself on the test's X server: started as users start it, each
// run with its own device name (a program folder whose config.xml names it),
// observed and driven only from outside — window properties, pixels, the
// report trace, signals, a second copy, kovrinctl and a test tray watcher.

#include "tests/mainwindow/ProgramXTestSupport.h"

#include "store/KeyboardDatabase.h"
#include "tests/platform/FakeTrayHosts.h"

#include <map>

namespace {

using namespace program_x;
namespace fs = std::filesystem;

// The caption's buttons: minimise and close, centres and the close button's
// area (red while hovered).
constexpr int kMinimiseX = kWidth - 85;
constexpr int kCloseX = kWidth - 35;
constexpr int kButtonY = 35;
constexpr int kCloseArea[4] = {kWidth - 50, 20, kWidth - 20, 50};

// The region of the navigation bar's "Keys" entry: red while tab 1 is the
// selected page.
constexpr int kKeysTab[4] = {0, 140, 80, 215};
// The region of the "Home" entry.
constexpr int kHomeTab[4] = {0, 60, 80, 135};

TEST_F(ProgramXTest, WindowIsCentredTitledWithTheDeviceNameAndMovesByDrag) {
    ProgramFolder folder(UniqueName("Kovrin Window"));
    ASSERT_TRUE(folder.Ok());
    auto program = Start(folder);
    const Window w = MainWindow(folder.Name());
    ASSERT_NE(w, 0u) << "no painted main window";

    const XRectangle frame = screen_.Frame(w);
    EXPECT_EQ(frame.width, kWidth);
    EXPECT_EQ(frame.height, kHeight);
    EXPECT_EQ(frame.x, (screen_.Width() - kWidth) / 2);
    EXPECT_EQ(frame.y, (screen_.Height() - kHeight) / 2);
    EXPECT_EQ(screen_.Title(w), folder.Name());
    EXPECT_TRUE(screen_.SavePng(w, std::string(KOVRIN_ARTIFACT_DIR) + "/main-window.png"));
    // Without a keyboard no page shows.
    EXPECT_EQ(screen_.RedPixels(w, kKeysTab[0], kKeysTab[1], kKeysTab[2], kKeysTab[3]), 0);

    // A press on the caption's empty middle drags the window.
    screen_.Drag(frame.x + 400, frame.y + 25, frame.x + 460, frame.y + 65);
    EXPECT_TRUE(WaitFor(5000,
                        [&] {
                            const XRectangle now = screen_.Frame(w);
                            return now.x == frame.x + 60 && now.y == frame.y + 40;
                        }))
        << "window at " << screen_.Frame(w).x << "," << screen_.Frame(w).y;

    EXPECT_EQ(Quit(folder, 610), 0);
    const auto status = program->Wait(10000);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
}

TEST_F(ProgramXTest, SimulatedKeyboardIsSyncedAtStartAndFollowsUnplugAndReplug) {
    ProgramFolder folder(UniqueName("Kovrin Simulated"));
    ASSERT_TRUE(folder.Ok());
    TempDir logs;
    const std::string trace = logs / "trace.txt";
    auto program = Start(folder, {"--simulate", "Kovrin Bolt 87 Air:0", "--trace", trace});
    const Window w = MainWindow(folder.Name());
    ASSERT_NE(w, 0u);

    // The firmware check, then the key sync's slot table read.
    const std::string firmware = "cmd set 07 fd";
    const std::string slot_table = "cmd set 07 fb";
    ASSERT_TRUE(WaitFor(10000, [&] {
        const std::string t = ReadBytes(trace);
        const auto f = t.find(firmware);
        return f != std::string::npos && t.find(slot_table, f) != std::string::npos;
    })) << ReadBytes(trace);
    // The keyboard's pages show, with the key page selected.
    EXPECT_TRUE(WaitFor(5000, [&] {
        return screen_.RedPixels(w, kKeysTab[0], kKeysTab[1], kKeysTab[2], kKeysTab[3]) > 50;
    }));
    EXPECT_EQ(screen_.RedPixels(w, kHomeTab[0], kHomeTab[1], kHomeTab[2], kHomeTab[3]), 0);
    EXPECT_TRUE(screen_.SavePng(w, std::string(KOVRIN_ARTIFACT_DIR) + "/main-window-keyboard.png"));

    program->Kill(SIGUSR1);
    EXPECT_TRUE(WaitFor(5000, [&] {
        return screen_.RedPixels(w, kKeysTab[0], kKeysTab[1], kKeysTab[2], kKeysTab[3]) == 0;
    })) << "the pages hide when the keyboard goes";
    const std::size_t checks_before = ReadBytes(trace).size();

    program->Kill(SIGUSR2);
    EXPECT_TRUE(WaitFor(10000, [&] {
        return ReadBytes(trace).find(firmware, checks_before) != std::string::npos;
    })) << "plugged in again, the keyboard is checked again";
    EXPECT_TRUE(WaitFor(5000, [&] {
        return screen_.RedPixels(w, kKeysTab[0], kKeysTab[1], kKeysTab[2], kKeysTab[3]) > 50;
    })) << "and its pages come back";

    EXPECT_EQ(Quit(folder, 610), 0);
    const auto status = program->Wait(10000);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
}

// Rows per table of an SQLite file; empty when it cannot be read.
std::map<std::string, int> RowsPerTable(const std::string& path, bool read_only) {
    std::map<std::string, int> rows;
    sqlite3* db = nullptr;
    const int flags = read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) == SQLITE_OK) {
        std::vector<std::string> tables;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
        }
        sqlite3_finalize(stmt);
        for (const std::string& table : tables) {
            stmt = nullptr;
            const std::string sql = "SELECT count(*) FROM \"" + table + "\"";
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW) {
                rows[table] = sqlite3_column_int(stmt, 0);
            }
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close_v2(db);
    return rows;
}

// After the program ends by the quit request or by SIGTERM, the database
// file alone (copied without its -wal and -shm, opened read-only) holds
// every row: here the rows kovrinctl wrote while the program had the file
// open, which stay in the log until the program folds it in.
TEST_F(ProgramXTest, DatabaseFileAloneHoldsEveryRowAfterTheProgramEnds) {
    const struct {
        const char* how;
        bool by_signal;
    } cases[] = {{"quit request", false}, {"SIGTERM", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ProgramFolder folder(UniqueName("Kovrin Store"));
        ASSERT_TRUE(folder.Ok());
        auto program = Start(folder);
        ASSERT_NE(MainWindow(folder.Name()), 0u);
        const fs::path db = fs::path(user_.dir().path()) / "data" / (folder.Name() + " Files") /
                            "db" / "Kovrin Bolt 104_data_v1.db";
        ASSERT_TRUE(WaitFor(10000, [&] { return fs::exists(db); })) << db;

        // A fresh store gets its profiles, configuration and light rows.
        Child ctl({KOVRINCTL_PATH, "--program-dir", folder.Path(), "--simulate", "Kovrin Bolt 104",
                   "sync", "light"});
        ASSERT_EQ(ctl.Wait(20000), std::optional<int>(0));
        const auto written = RowsPerTable(db.string(), true);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.at("t_profile_data"), 3);
        EXPECT_GT(written.at("t_configdata"), 0);
        EXPECT_GT(written.at("t_light_data"), 0);

        if (c.by_signal) {
            program->Kill(SIGTERM);
        } else {
            EXPECT_EQ(Quit(folder, 610), 0);
        }
        ASSERT_EQ(program->Wait(10000), std::optional<int>(0));

        TempDir alone;
        fs::copy_file(db, alone / "copy.db");
        EXPECT_EQ(RowsPerTable(alone / "copy.db", true), written);
        EXPECT_FALSE(fs::exists(db.string() + "-wal") && fs::file_size(db.string() + "-wal") > 0)
            << "the log still holds rows";
    }
}

// The key page as a user drives it: key B, then the picker's Volume up; a
// right click on Esc and the menu's "Disable key". Each change is in the
// database at once and reaches the keyboard.
TEST_F(ProgramXTest, KeyPageChangesAreStoredAndSent) {
    ProgramFolder folder(UniqueName("Kovrin Keys"));
    ASSERT_TRUE(folder.Ok());
    TempDir logs;
    const std::string trace = logs / "trace.txt";
    auto program = Start(folder, {"--simulate-fresh", "Kovrin Bolt 104", "--trace", trace});
    const Window w = MainWindow(folder.Name());
    ASSERT_NE(w, 0u);
    const fs::path db = fs::path(user_.dir().path()) / "data" / (folder.Name() + " Files") / "db" /
                        "Kovrin Bolt 104_data_v1.db";
    // The first sync has read the slot table: the profiles are loaded.
    ASSERT_TRUE(WaitFor(10000, [&] {
        return ReadBytes(trace).find("cmd set 07 fb") != std::string::npos;
    })) << ReadBytes(trace);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const XRectangle at = screen_.Frame(w);
    const auto click = [&](int x, int y) {
        screen_.MoveTo(at.x + x, at.y + y);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        screen_.Click(at.x + x, at.y + y);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    click(614, 315); // B on the keyboard view
    click(710, 463); // the picker's Volume up
    EXPECT_TRUE(WaitFor(10000, [&] {
        return ReadBytes(trace).find("cmd set 07 fa 01 01 05 01 ea 01") != std::string::npos;
    })) << ReadBytes(trace);
    EXPECT_EQ(QueryRow(db.string(), "SELECT profile, fn_layer, key_code, macro_type, macro_value, "
                                    "macro_desc FROM t_key_macro_data WHERE key_code = 5"),
              "1|0|5|2|234|Volume up");
    EXPECT_TRUE(screen_.SavePng(w, std::string(KOVRIN_ARTIFACT_DIR) + "/key-page.png"));

    // The key menu at a key, by item: restore, macro, shortcut, disable.
    const auto menu_item = [&](int x, int y, int item) {
        screen_.MoveTo(at.x + x, at.y + y);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XTestFakeButtonEvent(screen_.Dpy(), 3, True, 0);
        XTestFakeButtonEvent(screen_.Dpy(), 3, False, 0);
        XSync(screen_.Dpy(), False);
        std::optional<XRectangle> menu;
        ASSERT_TRUE(WaitFor(5000, [&] { return (menu = screen_.FindPopup(w, 200)).has_value(); }));
        const int row = menu->height / 4;
        const int y_item = menu->y + row * item + row / 2;
        screen_.MoveTo(menu->x + 40, y_item);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        screen_.Click(menu->x + 40, y_item);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    menu_item(364, 135, 3); // Esc: disable
    EXPECT_TRUE(WaitFor(10000, [&] {
        return ReadBytes(trace).find("cmd set 07 fa 01 02 29 01 01 01") != std::string::npos;
    })) << ReadBytes(trace);
    EXPECT_EQ(QueryRow(db.string(), "SELECT profile, key_code, macro_type, macro_value, macro_desc "
                                    "FROM t_key_macro_data WHERE key_code = 41"),
              "1|41|1|1|" + Text(202));

    // B: the custom-key dialog in shortcut mode, its list opened and the
    // fourth shortcut chosen, then OK.
    menu_item(614, 315, 2);
    std::optional<XRectangle> dialog;
    ASSERT_TRUE(WaitFor(5000, [&] { return (dialog = screen_.FindPopup(w, 660)).has_value(); }));
    const auto click_screen = [&](int x, int y) {
        screen_.MoveTo(x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        screen_.Click(x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    };
    click_screen(dialog->x + 315, dialog->y + 195);       // the shortcut list
    click_screen(dialog->x + 290, dialog->y + 195 + 126); // its fourth row
    click_screen(dialog->x + 330, dialog->y + 322);       // OK
    EXPECT_TRUE(WaitFor(10000, [&] {
        return ReadBytes(trace).find("cmd set 07 f1 01 01 05 01 e0 01") != std::string::npos;
    })) << ReadBytes(trace);
    EXPECT_EQ(QueryRow(db.string(), "SELECT key_code, macro_type, macro_value, macro_desc FROM "
                                    "t_key_macro_data WHERE key_code = 5"),
              "5|7|4|" + Text(704));

    // Profiles: add one, select the second, delete it (confirmed). Each
    // change sends the key map; the window takes no input until it is sent.
    const auto settle = [&] {
        // The trace has been still for a while: the sync has ended.
        std::size_t size = ReadBytes(trace).size();
        for (int still = 0, i = 0; still < 8 && i < 200; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::size_t now = ReadBytes(trace).size();
            still = now == size ? still + 1 : 0;
            size = now;
        }
    };
    settle();
    click(124, 75);
    EXPECT_TRUE(WaitFor(
        5000, [&] { return QueryRow(db.string(), "SELECT count(*) FROM t_profile_data") == "4"; }));
    settle();
    click(200, 148);
    EXPECT_TRUE(WaitFor(5000, [&] {
        return QueryRow(db.string(), "SELECT profile FROM t_profile_data WHERE status = 1") == "2";
    }));
    settle();
    click(160, 75);
    std::optional<XRectangle> box;
    ASSERT_TRUE(WaitFor(5000, [&] { return (box = screen_.FindPopup(w, 380)).has_value(); }));
    click_screen(box->x + box->width / 2 - 70, box->y + box->height - 25); // Confirm
    EXPECT_TRUE(WaitFor(5000, [&] {
        return QueryRow(db.string(), "SELECT group_concat(profile) FROM t_profile_data") == "1,3,4";
    })) << QueryRow(db.string(), "SELECT group_concat(profile) FROM t_profile_data");

    EXPECT_EQ(Quit(folder, 610), 0);
    EXPECT_EQ(program->Wait(10000), std::optional<int>(0));
}

// The program's simulated keyboard keeps what it was sent between runs (here
// prepared by kovrinctl --simulate-keep): the full sync at start finds the
// stored assignments on it and keeps them. --simulate-fresh starts from an
// empty keyboard, as a reset one, whose prune deletes them.
TEST_F(ProgramXTest, SimulatedKeyboardKeepsItsMemoryBetweenRuns) {
    ProgramFolder folder(UniqueName("Kovrin Kept"));
    ASSERT_TRUE(folder.Ok());
    const fs::path data = fs::path(user_.dir().path()) / "data" / (folder.Name() + " Files");
    const fs::path db = data / "db" / "Kovrin Bolt 104_data_v1.db";
    const auto assignments = [&] {
        const auto rows = RowsPerTable(db.string(), true);
        return rows.count("t_key_macro_data") != 0 ? rows.at("t_key_macro_data") : -1;
    };
    {
        fs::create_directories(data / "db");
        kovrin::KeyboardDatabase database;
        ASSERT_TRUE(database.Open(data.string() + "/", "Kovrin Bolt 104"));
        kovrin::ProfileRow profile;
        profile.name = "Mine";
        ASSERT_EQ(database.AddProfile(profile), 1);
        database.SetActiveProfile(1);
        for (const auto& [key, value] : {std::pair{0x04, 0xE9}, std::pair{0x2C, 0x29}}) {
            kovrin::KeyAssignment a;
            a.profile = 1;
            a.key_code = key;
            a.macro_type = 2;
            a.macro_value = value;
            ASSERT_GT(database.SaveKeyAssignment(a), 0);
        }
    }
    Child prepare({KOVRINCTL_PATH, "--program-dir", folder.Path(), "--simulate-keep",
                   "Kovrin Bolt 104", "sync", "keys"});
    ASSERT_EQ(prepare.Wait(20000), std::optional<int>(0));

    const struct {
        const char* option;
        const char* slot_reply; // the third of the four slot-table replies
        int assignments_left;
    } runs[] = {{"--simulate", "cmd get 07 04 2c 00", 2},
                {"--simulate-fresh", "cmd get 07 00 00 00", 0}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.option);
        TempDir logs;
        const std::string trace = logs / "trace.txt";
        auto program = Start(folder, {r.option, "Kovrin Bolt 104", "--trace", trace});
        ASSERT_NE(MainWindow(folder.Name()), 0u);
        // The full sync's prune: the slot-table query and its four replies.
        ASSERT_TRUE(WaitFor(10000, [&] {
            const std::string t = ReadBytes(trace);
            const auto query = t.find("cmd set 07 fb 01");
            std::size_t gets = 0;
            for (auto at = t.find("cmd get", query);
                 query != std::string::npos && at != std::string::npos;
                 at = t.find("cmd get", at + 1)) {
                ++gets;
            }
            return gets >= 4 && assignments() == r.assignments_left;
        })) << ReadBytes(trace);
        EXPECT_NE(ReadBytes(trace).find(r.slot_reply), std::string::npos) << ReadBytes(trace);
        EXPECT_EQ(Quit(folder, 610), 0);
        ASSERT_EQ(program->Wait(10000), std::optional<int>(0));
        EXPECT_EQ(assignments(), r.assignments_left);
    }
}

// The program takes the simulated keyboard's faults from its command line: a
// keyboard that refuses every report fails the first start's firmware check
// and the full sync's slot-table query, as the trace shows, and the program
// carries on until it is asked to quit.
TEST_F(ProgramXTest, SimulatedFaultsReachTheKeyboard) {
    ProgramFolder folder(UniqueName("Kovrin Faults"));
    ASSERT_TRUE(folder.Ok());
    TempDir logs;
    const std::string trace = logs / "trace.txt";
    auto program = Start(folder, {"--simulate-fresh", "Kovrin Bolt 104", "--simulate-fault",
                                  "write", "--trace", trace});
    ASSERT_NE(MainWindow(folder.Name()), 0u);
    EXPECT_TRUE(WaitFor(10000, [&] {
        const std::string t = ReadBytes(trace);
        return t.find("cmd set 07 fd 00 00 00 00 00 00 failed") != std::string::npos &&
               t.find("cmd set 07 fb 01 00 00 00 00 00 failed") != std::string::npos;
    })) << ReadBytes(trace);
    EXPECT_EQ(Quit(folder, 610), 0);
    ASSERT_EQ(program->Wait(10000), std::optional<int>(0));
}

TEST_F(ProgramXTest, SecondStartRaisesTheFirstWindowAndEnds) {
    ProgramFolder folder(UniqueName("Kovrin Twice"));
    ASSERT_TRUE(folder.Ok());
    auto first = Start(folder);
    const Window w = MainWindow(folder.Name());
    ASSERT_NE(w, 0u);
    screen_.Cover(0, 0, screen_.Width(), screen_.Height());
    ASSERT_FALSE(screen_.AboveCover(w));

    const auto started = std::chrono::steady_clock::now();
    auto second = Start(folder);
    const auto status = second->Wait(10000);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    std::printf("second copy ended after %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - started)
                                           .count()));
    EXPECT_TRUE(WaitFor(5000, [&] { return screen_.AboveCover(w); }));
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(Quit(folder, 610), 0);
    EXPECT_TRUE(first->Wait(10000));
}

TEST_F(ProgramXTest, TwoDeviceNamesRunSideBySide) {
    ProgramFolder a(UniqueName("Kovrin Left"));
    ProgramFolder b(UniqueName("Kovrin Right"));
    auto first = Start(a);
    auto second = Start(b);
    // Both centred: one covers the other.
    const Window wa = MainWindow(a.Name(), false);
    const Window wb = MainWindow(b.Name(), false);
    ASSERT_NE(wa, 0u);
    ASSERT_NE(wb, 0u);
    EXPECT_NE(wa, wb);
    EXPECT_TRUE(first->Running());
    EXPECT_TRUE(second->Running());
    EXPECT_EQ(Quit(a, 610), 0);
    EXPECT_EQ(Quit(b, 610), 0);
    EXPECT_EQ(first->Wait(10000), std::optional<int>(0));
    EXPECT_EQ(second->Wait(10000), std::optional<int>(0));
}

TEST_F(ProgramXTest, MinimiseWithoutAWindowManagerLeavesTheWindowLive) {
    ProgramFolder folder(UniqueName("Kovrin Minimise"));
    ASSERT_TRUE(folder.Ok());
    auto program = Start(folder);
    const Window w = MainWindow(folder.Name());
    ASSERT_NE(w, 0u);
    const XRectangle frame = screen_.Frame(w);
    const auto close_red = [&] {
        return screen_.RedPixels(w, kCloseArea[0], kCloseArea[1], kCloseArea[2], kCloseArea[3]);
    };
    screen_.Click(frame.x + kMinimiseX, frame.y + kButtonY);
    // Nothing here can iconify a window: it stays, repaints and takes input,
    // as the close button's hover look shows.
    EXPECT_TRUE(WaitFor(5000,
                        [&] {
                            screen_.MoveTo(frame.x + kCloseX, frame.y + kButtonY);
                            return close_red() > 300;
                        }))
        << "no hover look after minimise: " << close_red();
    screen_.Park();
    EXPECT_TRUE(WaitFor(5000, [&] { return close_red() < 50; })) << close_red();
    EXPECT_TRUE(screen_.Viewable(w));
    EXPECT_TRUE(screen_.SavePng(w, std::string(KOVRIN_ARTIFACT_DIR) + "/minimised-no-wm.png"));

    EXPECT_EQ(Quit(folder, 610), 0);
    EXPECT_EQ(program->Wait(10000), std::optional<int>(0));
}

// On a desktop of the test's own with a window manager (openbox), where
// minimising really iconifies.
class ProgramDesktopTest : public ProgramXTest {
protected:
    void SetUp() override {
        ProgramXTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        desktop_ = std::make_unique<shell_test::PrivateDesktop>(
            shell_test::PrivateDesktop::Parts{.window_manager = true});
        if (!desktop_->Ok()) {
            GTEST_SKIP() << desktop_->Error();
        }
        own_ = std::make_unique<program_x::Screen>(); // on the desktop's display
        ASSERT_TRUE(own_->Ok());
    }
    void TearDown() override {
        own_.reset();
        desktop_.reset();
    }

    std::unique_ptr<shell_test::PrivateDesktop> desktop_;
    std::unique_ptr<program_x::Screen> own_;
};

TEST_F(ProgramDesktopTest, MinimiseIconifiesAndASecondStartRestores) {
    ProgramFolder folder(UniqueName("Kovrin Iconic"));
    ASSERT_TRUE(folder.Ok());
    auto program = Start(folder);
    const Window w = MainWindowOn(*own_, folder.Name());
    ASSERT_NE(w, 0u);
    constexpr long kNormal = 1;
    constexpr long kIconic = 3;
    EXPECT_TRUE(WaitFor(5000, [&] { return desktop_->WmState(w) == kNormal; }));
    const XRectangle frame = own_->Frame(w);
    own_->Click(frame.x + kMinimiseX, frame.y + kButtonY);
    EXPECT_TRUE(
        WaitFor(5000, [&] { return desktop_->WmState(w) == kIconic && !own_->Viewable(w); }))
        << "WM_STATE " << desktop_->WmState(w).value_or(-1);

    // A second copy brings it back, painted.
    auto second = Start(folder);
    EXPECT_EQ(second->Wait(10000), std::optional<int>(0));
    EXPECT_TRUE(WaitFor(5000,
                        [&] {
                            return desktop_->WmState(w) == kNormal && own_->Viewable(w) &&
                                   LogoShows(*own_, w);
                        }))
        << "WM_STATE " << desktop_->WmState(w).value_or(-1);

    EXPECT_EQ(Quit(folder, 610), 0);
    EXPECT_EQ(program->Wait(10000), std::optional<int>(0));
}

// With a tray host on the session bus: the item comes, activation brings the
// hidden window back, the quit request removes the item and ends with 0.
class ProgramTrayTest : public ProgramXTest {
protected:
    void SetUp() override {
        ProgramXTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (!shell_test::HaveSessionBus()) {
            GTEST_SKIP() << "DBUS_SESSION_BUS_ADDRESS is not set";
        }
        loop_ = std::make_unique<kovrin::platform::EventLoop>();
        watcher_ = std::make_unique<shell_test::FakeWatcher>(*loop_, true);
        ASSERT_TRUE(watcher_->Ok()) << watcher_->Error();
    }
    void TearDown() override { watcher_.reset(); }

    std::string Item() {
        shell_test::RunFor(*loop_, 20000, [&] { return !watcher_->Registered().empty(); });
        return watcher_->Registered().empty() ? std::string() : watcher_->Registered().front();
    }
    bool RunUntil(unsigned ms, const std::function<bool()>& done) {
        return shell_test::RunFor(*loop_, ms, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return done();
        });
    }
    // Rests the pointer on the close button until its tooltip reads the
    // text. Each try comes from the minimise button, so that the close
    // button's tip is taken afresh.
    bool CloseTipReads(Window w, const std::string& text) {
        const XRectangle frame = screen_.Frame(w);
        const int y = frame.y + 35;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() < end) {
            screen_.MoveTo(frame.x + kWidth - 85, y);
            RunUntil(150, [] { return false; });
            screen_.MoveTo(frame.x + kWidth - 36, y);
            screen_.MoveTo(frame.x + kWidth - 35, y);
            shown = RunUntil(1500, [&] { return screen_.ShowsWindowTitled(w, text); });
        }
        screen_.Park();
        return shown;
    }

    std::unique_ptr<kovrin::platform::EventLoop> loop_;
    std::unique_ptr<shell_test::FakeWatcher> watcher_;
};

TEST_F(ProgramTrayTest, ActivationShowsTheHiddenWindowAndQuitRequestRemovesTheItem) {
    ProgramFolder folder(UniqueName("Kovrin Tray"));
    ASSERT_TRUE(folder.Ok());
    auto program = Start(folder);
    const Window w = MainWindow(folder.Name());
    ASSERT_NE(w, 0u);
    const std::string item = Item();
    ASSERT_FALSE(item.empty()) << "no tray item registered";
    EXPECT_EQ(watcher_->GetToolTipTitle(item), std::optional<std::string>(folder.Name()));
    // The program has the watcher's answer once the close button says it
    // hides the window.
    ASSERT_TRUE(CloseTipReads(w, Text(171)));

    // Close with a tray host and no close behaviour chosen: hidden to the tray.
    const XRectangle frame = screen_.Frame(w);
    screen_.Click(frame.x + kWidth - 35, frame.y + 35);
    ASSERT_TRUE(RunUntil(5000, [&] { return !screen_.Viewable(w); }));
    EXPECT_TRUE(program->Running());

    ASSERT_TRUE(watcher_->Call(item, "Activate", 100, 100));
    EXPECT_TRUE(RunUntil(5000, [&] { return screen_.Viewable(w); }));

    EXPECT_EQ(Quit(folder, 611), 0) << "the request reaches the window";
    RunUntil(300, [] { return false; });
    EXPECT_TRUE(program->Running()) << "any value but 610 is ignored";
    EXPECT_FALSE(watcher_->NameGone(item));

    EXPECT_EQ(Quit(folder, 610), 0);
    EXPECT_TRUE(RunUntil(10000, [&] { return !program->Running(); }));
    EXPECT_EQ(program->Wait(0), std::optional<int>(0));
    EXPECT_TRUE(RunUntil(5000, [&] { return watcher_->NameGone(item); }))
        << "the tray item goes with the program";
}

TEST_F(ProgramTrayTest, CloseTipFollowsTheTrayHostComingAndGoing) {
    ProgramFolder folder(UniqueName("Kovrin Tray Tip"));
    ASSERT_TRUE(folder.Ok());
    auto program = Start(folder);
    const Window w = MainWindow(folder.Name());
    ASSERT_NE(w, 0u);
    ASSERT_FALSE(Item().empty());
    const std::string hides = Text(171);
    const std::string quits = Text(172);
    ASSERT_NE(hides, quits);
    // No close behaviour chosen: a click hides while a host shows the item,
    // and quits otherwise.
    EXPECT_TRUE(CloseTipReads(w, hides));
    watcher_->SetHost(false);
    EXPECT_TRUE(CloseTipReads(w, quits)) << "the host went";
    watcher_->SetHost(true);
    EXPECT_TRUE(CloseTipReads(w, hides)) << "the host came back";
    watcher_.reset();
    EXPECT_TRUE(CloseTipReads(w, quits)) << "the watcher quit";

    EXPECT_EQ(Quit(folder, 610), 0);
    EXPECT_TRUE(RunUntil(10000, [&] { return !program->Running(); }));
}

TEST_F(ProgramTrayTest, TrayMenuHoversInTheSkinsCrimsonAndExitEndsTheProgram) {
    ProgramFolder folder(UniqueName("Kovrin Tray Menu"));
    ASSERT_TRUE(folder.Ok());
    auto program = Start(folder);
    const Window w = MainWindow(folder.Name());
    ASSERT_NE(w, 0u);
    const std::string item = Item();
    ASSERT_FALSE(item.empty());

    ASSERT_TRUE(watcher_->Call(item, "ContextMenu", 600, 600));
    std::optional<XRectangle> menu;
    ASSERT_TRUE(RunUntil(5000, [&] {
        return (menu = screen_.FindPopup(w, kTrayMenuWidth)).has_value();
    })) << "no tray menu";
    // The hovered entry is filled with the skin's crimson (not pure red).
    const XRectangle m = *menu;
    XTestFakeMotionEvent(screen_.Dpy(), -1, m.x + m.width / 2, m.y + m.height / 4, 0);
    XSync(screen_.Dpy(), False);
    std::uint32_t fill = 0;
    EXPECT_TRUE(RunUntil(5000,
                         [&] {
                             int width = 1;
                             int height = 1;
                             const auto px =
                                 screen_.Capture(DefaultRootWindow(screen_.Dpy()),
                                                 m.x + m.width - 10, m.y + 9, &width, &height);
                             fill = px.empty() ? 0 : px.front();
                             return fill == 0xE0202F;
                         }))
        << std::hex << fill;
    // Its second entry, "exit", fills the lower half.
    screen_.Click(menu->x + menu->width / 2, menu->y + menu->height * 3 / 4);
    EXPECT_TRUE(RunUntil(10000, [&] { return !program->Running(); }));
    EXPECT_EQ(program->Wait(0), std::optional<int>(0));
}

} // namespace
