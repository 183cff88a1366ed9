// Starting the program twice: the second copy brings the first one's window
// to the front and ends; other device names run side by side. The copies are
// instance_probe processes on the test's X server.

#include "tests/platform/PrivateDesktop.h"
#include "tests/platform/ShellTestSupport.h"
#include "tests/platform/XScreen.h"

#include "platform/instance/InstanceLock.h"
#include "platform/instance/InstanceWindow.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <unistd.h>

using shell_test::Child;

namespace {

// Adds the process id and a counter so probes of parallel test runs and of separate cases get
// names of their own.
std::string Unique(const std::string& base) {
    static int n = 0;
    return base + " " + std::to_string(getpid()) + "-" + std::to_string(++n);
}

// Fixture that skips without a display and holds the X input lock for the test's lifetime.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!shell_test::HaveDisplay()) {
            GTEST_SKIP() << "DISPLAY is not set";
        }
        // The probes map windows and take the focus.
        input_ = std::make_unique<shell_test::XInputLock>();
    }
    // Runs instance_probe with the device name and any extra flags; the probe reports on lines
    // such as "window <id>" and "state ...".
    static std::unique_ptr<Child> Probe(const std::string& name,
                                        std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {INSTANCE_PROBE_PATH, name};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return std::make_unique<Child>(argv);
    }
    // Starts a first copy; its window id, 0 on failure.
    static unsigned long WindowOf(Child& probe) {
        const auto line = probe.WaitLine("window ", 10000);
        // Skips the 7 characters of "window " to parse the id.
        return line ? std::stoul(line->substr(7)) : 0;
    }

    std::unique_ptr<shell_test::XInputLock> input_;
};

// Two starting states of the first copy: hidden with its window unmapped, and visible but below a
// cover window. In both the second copy must exit 0 with "second raised", and the first window
// must end up viewable and above the cover.
TEST_F(SingleInstanceTest, SecondCopyBringsTheFirstWindowBackAndEnds) {
    const struct {
        const char* how;
        std::vector<std::string> args;
        const char* before; // the first copy's state before the second starts
    } cases[] = {
        {"hidden to the tray", {"--hide"}, "state visible=0 iconic=0"},
        {"covered by another window", {}, "state visible=1 iconic=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string name = Unique("Kovrin Probe");
        auto first = Probe(name, c.args);
        const unsigned long window = WindowOf(*first);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(first->WaitLine(c.before, 5000));
        EXPECT_EQ(kovrin::platform::FindMarkedWindow(name), window);

        shell_test::XScreen screen;
        ASSERT_TRUE(screen.Ok());
        // The cover goes up before the second copy starts, so the first window is below it.
        screen.Cover(1450, 800);
        EXPECT_FALSE(screen.AboveCover(window));

        auto second = Probe(name);
        const auto status = second->Wait(10000);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(second->ReadLine(1000), std::optional<std::string>("second raised"));

        // Only the hidden case has to report becoming visible first.
        if (std::string(c.before) != "state visible=1 iconic=0") {
            EXPECT_TRUE(first->WaitLine("state visible=1 iconic=0", 5000));
        }
        // Raising is asynchronous, so this polls every 20 ms for up to 5 s before checking.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(screen.Viewable(window) && screen.AboveCover(window)) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(screen.Viewable(window));
        EXPECT_TRUE(screen.AboveCover(window));
        EXPECT_TRUE(first->Running()) << "the first copy goes on";
    }
}

// Only a window manager iconifies a window; the minimised first copy is on a
// desktop of the test's own, where openbox runs.
TEST_F(SingleInstanceTest, SecondCopyBringsBackAWindowTheWindowManagerIconified) {
    shell_test::PrivateDesktop desktop({.window_manager = true});
    if (!desktop.Ok()) {
        GTEST_SKIP() << desktop.Error();
    }
    const std::string name = Unique("Kovrin Probe");
    auto first = Probe(name, {"--minimize"});
    const unsigned long window = WindowOf(*first);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(first->WaitLine("state visible=0 iconic=1", 5000));
    // IconicState of WM_STATE in ICCCM.
    constexpr long kIconic = 3;
    EXPECT_EQ(desktop.WmState(window), std::optional<long>(kIconic));

    auto second = Probe(name);
    const auto status = second->Wait(10000);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(second->ReadLine(1000), std::optional<std::string>("second raised"));
    // The second copy restores the iconified window to the normal visible state.
    EXPECT_TRUE(first->WaitLine("state visible=1 iconic=0", 5000));
    EXPECT_TRUE(desktop.Viewable(window));
    EXPECT_TRUE(first->Running()) << "the first copy goes on";
}

// Distinct names have separate locks and markers, so each is found on its own window and both
// copies are still running after 200 ms.
TEST_F(SingleInstanceTest, DifferentDeviceNamesRunSideBySide) {
    const std::string a_name = Unique("Kovrin A");
    const std::string b_name = Unique("Kovrin B");
    auto a = Probe(a_name, {"--at", "1500", "850"});
    const unsigned long a_window = WindowOf(*a);
    auto b = Probe(b_name, {"--at", "1550", "880"});
    const unsigned long b_window = WindowOf(*b);
    ASSERT_NE(a_window, 0u);
    ASSERT_NE(b_window, 0u);
    EXPECT_NE(a_window, b_window);
    EXPECT_EQ(kovrin::platform::FindMarkedWindow(a_name), a_window);
    EXPECT_EQ(kovrin::platform::FindMarkedWindow(b_name), b_window);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(a->Running());
    EXPECT_TRUE(b->Running());
}

// A window of the test's own, mapped above the others, carrying the marker
// and whatever process id and machine it is given.
class ForeignMarkedWindow {
public:
    // Opens its own display connection; on failure window_ stays 0, which callers check through
    // Id().
    ForeignMarkedWindow(const std::string& name, long pid, const std::string& host)
        : dpy_(XOpenDisplay(nullptr)) {
        if (dpy_ == nullptr) {
            return;
        }
        window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 50, 50, 0, 0, 0);
        // The marker holds one 32-bit cardinal 1; Xlib passes format-32 data as longs, hence a
        // long.
        const long one = 1;
        XChangeProperty(
            dpy_, window_,
            XInternAtom(dpy_, kovrin::platform::InstanceMarkerName(name).c_str(), False),
            XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&one), 1);
        // A pid of 0 leaves _NET_WM_PID off, and an empty host leaves WM_CLIENT_MACHINE off.
        if (pid != 0) {
            XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        }
        if (!host.empty()) {
            XChangeProperty(dpy_, window_, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(host.data()),
                            static_cast<int>(host.size()));
        }
        // Mapped raised and synced so the window exists on the server before FindMarkedWindow
        // looks.
        XMapRaised(dpy_, window_);
        XSync(dpy_, False);
    }
    ~ForeignMarkedWindow() {
        if (dpy_ != nullptr) {
            XDestroyWindow(dpy_, window_);
            XCloseDisplay(dpy_);
        }
    }
    unsigned long Id() const { return window_; }

private:
    Display* dpy_;
    Window window_ = 0;
};

// Each foreign window fails one check: the test's own pid instead of the holder's, the holder's
// pid on another host, or no pid. Though mapped above, it is passed over and the probe's window is
// still found.
TEST_F(SingleInstanceTest, AMarkerOnAnotherProcesssWindowIsIgnored) {
    char host[256] = {};
    // Passing one byte less than the buffer keeps a final NUL even if the name is cut short.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const std::string name = Unique("Kovrin Marked");
    auto first = Probe(name);
    const unsigned long window = WindowOf(*first);
    ASSERT_NE(window, 0u);
    const long holder = kovrin::platform::InstanceLock::HolderPid(name);
    ASSERT_GT(holder, 0) << "the first copy holds the lock and names itself in it";
    EXPECT_NE(holder, static_cast<long>(getpid()));
    const struct {
        const char* whose;
        long pid;
        std::string host;
    } cases[] = {
        {"another process on this machine", getpid(), host},
        {"the holder's id on another machine", holder, "elsewhere.example"},
        {"no process id", 0, host},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.whose);
        ForeignMarkedWindow foreign(name, c.pid, c.host);
        ASSERT_NE(foreign.Id(), 0u);
        EXPECT_EQ(kovrin::platform::FindMarkedWindow(name), window);
    }
    // Once the holder is killed the lock names nobody, so even a marker carrying this process's
    // pid and host is not found.
    first->Kill(SIGKILL);
    ASSERT_TRUE(first->Wait(5000));
    EXPECT_EQ(kovrin::platform::InstanceLock::HolderPid(name), 0);
    ForeignMarkedWindow alone(name, getpid(), host);
    EXPECT_EQ(kovrin::platform::FindMarkedWindow(name), 0u) << "nobody holds the lock";
}

TEST_F(SingleInstanceTest, SecondCopyEndsAlsoWhenNoMarkedWindowIsFound) {
    // The lock is held (here by the test itself) but no window is marked.
    const std::string name = Unique("Kovrin Unmarked");
    kovrin::platform::InstanceLock held(name);
    ASSERT_TRUE(held.Owned()) << held.Error();
    // With the lock held and no marked window, the probe reports "second notfound" yet still exits
    // 0.
    auto second = Probe(name, {"--wait", "200"});
    const auto status = second->Wait(10000);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(second->ReadLine(1000), std::optional<std::string>("second notfound"));
}

// The lock is released with its holder, so a SIGKILLed first copy leaves nothing that blocks the
// next start.
TEST_F(SingleInstanceTest, AKilledFirstCopyLeavesTheNameFree) {
    const std::string name = Unique("Kovrin Killed");
    auto first = Probe(name);
    ASSERT_NE(WindowOf(*first), 0u);
    first->Kill(SIGKILL);
    ASSERT_TRUE(first->Wait(5000));
    auto next = Probe(name);
    EXPECT_NE(WindowOf(*next), 0u) << "the next start is a first copy again";
}

} // namespace
