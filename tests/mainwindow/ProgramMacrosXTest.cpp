// Recording macros in the program itself on the test's X server, keys typed
// with XTest: what is recorded, that no other client receives keys while it
// runs, and that the keyboard always comes back.

#include "tests/mainwindow/ProgramXTestSupport.h"

#include <X11/keysym.h>
#include <csignal>

namespace {

using namespace program_x;
namespace fs = std::filesystem;

// The navigation bar's Macros entry and the macro page's controls, in window
// coordinates.
constexpr int kMacrosTab[2] = {40, 250};
constexpr int kAddButton[2] = {146, 598};
constexpr int kStartButton[2] = {425, 203};
constexpr int kStopButton[2] = {595, 203};
constexpr int kKeyField[2] = {1077, 412};
constexpr int kKeyFieldArea[4] = {906, 398, 1249, 426};
constexpr int kMinimiseButton[2] = {kWidth - 85, 35};

// X keycodes (evdev + 8) of the keys the tests type.
constexpr int kShiftL = 50;
constexpr int kKeyA = 38;
constexpr int kKeyB = 56;
constexpr int kVolumeUp = 123;

// A window of another program, focused, that counts the keys it receives.
class KeyClient {
public:
    KeyClient() : dpy_(XOpenDisplay(nullptr)) {
        if (dpy_ == nullptr) {
            return;
        }
        window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 60, 60, 0, 0, 0);
        XSelectInput(dpy_, window_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapRaised(dpy_, window_);
        XSync(dpy_, False);
        WaitFor(2000, [&] {
            XWindowAttributes a{};
            return XGetWindowAttributes(dpy_, window_, &a) != 0 && a.map_state == IsViewable;
        });
        Focus();
    }
    ~KeyClient() {
        if (dpy_ != nullptr) {
            XCloseDisplay(dpy_);
        }
    }
    bool Ok() const { return window_ != 0; }
    void Focus() {
        XSetInputFocus(dpy_, window_, RevertToPointerRoot, CurrentTime);
        XSync(dpy_, False);
    }
    // Key presses that arrived since the last call.
    int TakePresses() {
        XSync(dpy_, False);
        int presses = 0;
        XEvent e;
        while (XCheckWindowEvent(dpy_, window_, KeyPressMask | KeyReleaseMask, &e)) {
            presses += e.type == KeyPress ? 1 : 0;
        }
        return presses;
    }
    // Waits until a press arrives.
    bool Receives(int ms = 3000) {
        int presses = 0;
        WaitFor(ms, [&] { return (presses += TakePresses()) > 0; });
        return presses > 0;
    }
    Display* Dpy() const { return dpy_; }

private:
    Display* dpy_;
    Window window_ = 0;
};

class ProgramMacrosXTest : public ProgramXTest {
protected:
    // The program with a simulated keyboard, on its Macros tab with one new
    // macro selected.
    Window StartOnMacroPage(const std::vector<std::string>& extra = {}) {
        if (!folder_) {
            folder_ = std::make_unique<ProgramFolder>(UniqueName("Kovrin Macros"));
        }
        if (!folder_->Ok()) {
            return 0;
        }
        std::vector<std::string> args = {"--simulate-fresh", "Kovrin Arc 87", "--trace", trace_};
        args.insert(args.end(), extra.begin(), extra.end());
        program_ = Start(*folder_, args);
        const Window w = MainWindow(folder_->Name());
        if (w == 0 || !WaitFor(10000, [&] { return !ReadBytes(trace_).empty(); })) {
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        at_ = screen_.Frame(w);
        Click(kMacrosTab);
        if (!macros_present_) {
            Click(kAddButton);
        }
        return w;
    }
    void Click(const int (&point)[2]) {
        screen_.MoveTo(at_.x + point[0], at_.y + point[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        screen_.Click(at_.x + point[0], at_.y + point[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    void Key(int keycode, bool down, int then_ms = 40) {
        XTestFakeKeyEvent(screen_.Dpy(), static_cast<unsigned>(keycode), down ? True : False, 0);
        XSync(screen_.Dpy(), False);
        std::this_thread::sleep_for(std::chrono::milliseconds(then_ms));
    }
    std::string Database() const {
        return (fs::path(user_.dir().path()) / "data" / (folder_->Name() + " Files") / "db" /
                "Kovrin Arc 87_data_v1.db")
            .string();
    }
    // The first macro's steps as "desc type value" lines joined by ';'.
    std::string Steps() const {
        std::string steps;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db,
                                   "SELECT desc, type, value FROM t_macrorecord "
                                   "ORDER BY record_index",
                                   -1, &stmt, nullptr) == SQLITE_OK) {
                while (sqlite3_step(stmt) == SQLITE_ROW) {
                    const auto* desc = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                    steps += std::string(desc != nullptr ? desc : "") + " " +
                             std::to_string(sqlite3_column_int(stmt, 1)) + " " +
                             std::to_string(sqlite3_column_int(stmt, 2)) + ";";
                }
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close_v2(db);
        return steps;
    }
    bool MessageBoxShows(Window w) {
        return WaitFor(5000, [&] { return screen_.ShowsWindowTitled(w, "MessageBox"); });
    }
    void TearDown() override {
        if (program_) {
            EXPECT_EQ(Quit(*folder_, 610), 0);
            EXPECT_EQ(program_->Wait(10000), std::optional<int>(0));
        }
    }

    TempDir logs_;
    std::string trace_ = logs_ / "trace.txt";
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<Child> program_;
    XRectangle at_{};
    bool macros_present_ = false;
};

// Shift held, a, Shift released, and Volume Up, which is not recorded. While
// the recording runs, a focused window of another client receives nothing;
// after Stop it receives keys again.
TEST_F(ProgramMacrosXTest, RecordsShiftAAndTakesTheKeysFromEveryOtherClient) {
    const Window w = StartOnMacroPage();
    ASSERT_NE(w, 0u);
    KeyClient client;
    ASSERT_TRUE(client.Ok());

    Click(kStartButton);
    client.Focus();
    client.TakePresses();
    Key(kShiftL, true, 30);
    Key(kKeyA, true, 50);
    Key(kKeyA, false, 20);
    Key(kShiftL, false);
    Key(kVolumeUp, true);
    Key(kVolumeUp, false, 200);
    EXPECT_EQ(client.TakePresses(), 0) << "another client received keys during the recording";
    EXPECT_TRUE(screen_.SavePng(w, std::string(KOVRIN_ARTIFACT_DIR) + "/macro-recording.png"));

    Click(kStopButton);
    EXPECT_TRUE(WaitFor(5000, [&] { return !Steps().empty(); }));
    EXPECT_EQ(Steps(), "Shift 2 160;A 2 65;A 3 65;Shift 3 160;");
    EXPECT_TRUE(screen_.SavePng(w, std::string(KOVRIN_ARTIFACT_DIR) + "/macro-recorded.png"));

    client.Focus();
    Key(kKeyB, true);
    Key(kKeyB, false);
    EXPECT_TRUE(client.Receives()) << "the keyboard was not given back after Stop";
}

// A key held for a second with the server's fast auto-repeat is one press
// and one release.
TEST_F(ProgramMacrosXTest, AHeldKeyIsOnePressAndOneRelease) {
    Child rate({"/usr/bin/xset", "r", "rate", "200", "30"});
    ASSERT_EQ(rate.Wait(5000), std::optional<int>(0));
    const Window w = StartOnMacroPage();
    ASSERT_NE(w, 0u);
    Click(kStartButton);
    Key(kKeyA, true, 1000);
    Key(kKeyA, false);
    Click(kStopButton);
    EXPECT_TRUE(WaitFor(5000, [&] { return !Steps().empty(); }));
    EXPECT_EQ(Steps(), "A 2 65;A 3 65;");
    Child reset({"/usr/bin/xset", "r", "rate"});
    reset.Wait(5000);
}

// The keyboard comes back at once when the page stops being usable: the
// simulated keyboard unplugged, or the window minimised.
TEST_F(ProgramMacrosXTest, UnplugOrMinimiseGivesTheKeyboardBack) {
    const struct {
        const char* what;
        bool unplug;
    } cases[] = {{"unplugged", true}, {"minimised", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Window w = StartOnMacroPage();
        ASSERT_NE(w, 0u);
        KeyClient client;
        ASSERT_TRUE(client.Ok());
        Click(kStartButton);
        client.Focus();
        Key(kKeyB, true);
        Key(kKeyB, false, 200);
        ASSERT_EQ(client.TakePresses(), 0) << "the recording did not take the keyboard";
        if (c.unplug) {
            program_->Kill(SIGUSR1);
        } else {
            Click(kMinimiseButton);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client.Focus();
        Key(kKeyB, true);
        Key(kKeyB, false);
        EXPECT_TRUE(client.Receives());
        EXPECT_EQ(Quit(*folder_, 610), 0);
        EXPECT_EQ(program_->Wait(10000), std::optional<int>(0));
        program_.reset();
        folder_.reset();
    }
}

// A macro of 79 actions and one more key: the recording stops by itself and
// says so, with 80 actions stored.
TEST_F(ProgramMacrosXTest, TheEightiethActionEndsTheRecording) {
    folder_ = std::make_unique<ProgramFolder>(UniqueName("Kovrin Macros"));
    ASSERT_TRUE(folder_->Ok());
    std::string steps;
    for (int i = 0; i < 79; ++i) {
        steps += i % 2 == 0 ? "down A 10\n" : "up A 10\n";
    }
    TempDir files;
    files.Write("steps.txt", steps);
    Child add({KOVRINCTL_PATH, "--program-dir", folder_->Path(), "macro", "add", "Long",
               files / "steps.txt", "--model", "Kovrin Arc 87"});
    ASSERT_EQ(add.Wait(10000), std::optional<int>(0));
    macros_present_ = true;
    const Window w = StartOnMacroPage();
    ASSERT_NE(w, 0u);

    Click(kStartButton);
    Key(kKeyA, true);
    EXPECT_TRUE(MessageBoxShows(w));
    // Released at once: a key left down would repeat into the next test's
    // windows.
    Key(kKeyA, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // painted, for the picture
    EXPECT_TRUE(screen_.SavePng(w, std::string(KOVRIN_ARTIFACT_DIR) + "/macro-80-actions.png"));
    KeyClient client;
    ASSERT_TRUE(client.Ok());
    Key(kKeyB, true);
    Key(kKeyB, false);
    EXPECT_TRUE(client.Receives()) << "the keyboard was not given back before the message";
    EXPECT_EQ(QueryRow(Database(), "SELECT count(*) FROM t_macrorecord WHERE type IN (2, 3)"),
              "80");
}

// The insert panel's key field captures the key pressed and shows its name;
// no typed character lands in it.
TEST_F(ProgramMacrosXTest, TheKeyFieldShowsTheCapturedKeyOnly) {
    const Window w = StartOnMacroPage();
    ASSERT_NE(w, 0u);
    Click(kKeyField);
    const auto field = [&] {
        int width = kKeyFieldArea[2] - kKeyFieldArea[0];
        int height = kKeyFieldArea[3] - kKeyFieldArea[1];
        return screen_.Capture(w, kKeyFieldArea[0], kKeyFieldArea[1], &width, &height);
    };
    const auto empty = field();
    const int kF5 = 71;
    Key(kF5, true);
    Key(kF5, false, 300);
    const auto f5 = field();
    EXPECT_NE(f5, empty) << "the field shows nothing after F5";
    EXPECT_TRUE(screen_.SavePng(w, std::string(KOVRIN_ARTIFACT_DIR) + "/macro-key-field.png"));
    Key(kKeyB, true);
    Key(kKeyB, false, 300);
    const auto b = field();
    EXPECT_NE(b, f5);
    Key(kF5, true);
    Key(kF5, false, 300);
    EXPECT_EQ(field(), f5) << "a typed character stayed in the field";
    EXPECT_EQ(Steps(), "");
}

// Another client holds the keyboard: the page says so and records nothing.
TEST_F(ProgramMacrosXTest, AKeyboardHeldByAnotherClientIsTold) {
    const Window w = StartOnMacroPage();
    ASSERT_NE(w, 0u);
    KeyClient holder;
    ASSERT_TRUE(holder.Ok());
    ASSERT_EQ(XGrabKeyboard(holder.Dpy(), DefaultRootWindow(holder.Dpy()), False, GrabModeAsync,
                            GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(holder.Dpy(), False);
    Click(kStartButton);
    EXPECT_TRUE(MessageBoxShows(w));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(screen_.SavePng(w, std::string(KOVRIN_ARTIFACT_DIR) + "/macro-grab-held.png"));
    Key(kKeyA, true);
    Key(kKeyA, false);
    XUngrabKeyboard(holder.Dpy(), CurrentTime);
    XSync(holder.Dpy(), False);
    EXPECT_EQ(Steps(), "");
}

} // namespace
