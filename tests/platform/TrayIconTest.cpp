// The tray icon against test hosts: a StatusNotifierWatcher on the session
// bus and an XEmbed system tray on the X server.

#include "FakeTrayHosts.h"
#include "PrivateDesktop.h"
#include "ShellTestSupport.h"

#include "platform/tray/TrayBackends.h"
#include "platform/tray/TrayIcon.h"
#include "platform/window/EventLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using kovrin::platform::EventLoop;
using kovrin::platform::IconImage;
using kovrin::platform::TrayCallbacks;
using kovrin::platform::TrayHost;
using kovrin::platform::TrayIcon;
using kovrin::platform::TrayOptions;
using shell_test::FakeWatcher;
using shell_test::FakeXEmbedTray;
using shell_test::RunFor;

namespace {

// One recorded callback. The defaulted equality compares kind and both coordinates, so each test
// checks a whole click in a single EXPECT_EQ.
struct Click {
    char kind = 0; // 'a' activate, 's' secondary, 'm' menu
    int x = 0;
    int y = 0;
    bool operator==(const Click&) const = default;
};

// Left half opaque red, right half transparent.
IconImage HalfRedIcon() {
    IconImage icon;
    icon.width = 16;
    icon.height = 16;
    // Pixels go row by row, so pixel (x, y) sits at index y * 16 + x. The 256 entries hold 128
    // opaque red ones, in columns 0 to 7 of every row, and 128 zero ones.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            icon.argb.push_back(x < 8 ? 0xFFFF0000u : 0u);
        }
    }
    return icon;
}

// Each test shares one EventLoop that the fakes and the icon run on. The callbacks from Recorder
// write into clicks_ and reports_, which the tests then read.
class TrayIconTest : public ::testing::Test {
protected:
    // The lock is taken in SetUp and not in the constructor. XEmbedTest and RealTrayTest check for
    // a display before calling this, so a skipped test never takes it.
    void SetUp() override { lock_ = std::make_unique<shell_test::TrayLock>(); }

    // The caller chooses which host kinds the icon may use. The tooltip holds a non-ASCII
    // character, and the StatusNotifier test compares it byte for byte.
    TrayOptions Options(bool sni, bool xembed) {
        TrayOptions o;
        o.id = "kovrin-test";
        o.title = "Kovrin Test";
        o.tooltip = "Kovrin Test ▸ tip";
        o.icon = HalfRedIcon();
        o.window_id = 0x1234;
        o.use_status_notifier = sni;
        o.use_xembed = xembed;
        return o;
    }
    // The callbacks capture this, so a TrayIcon built with them must be destroyed before the
    // fixture is.
    TrayCallbacks Recorder() {
        TrayCallbacks c;
        c.activate = [this](int x, int y) { clicks_.push_back({'a', x, y}); };
        c.secondary_activate = [this](int x, int y) { clicks_.push_back({'s', x, y}); };
        // Running the loop inside the callback means the icon's own dispatch is re-entered while
        // it is still delivering this click.
        c.context_menu = [this](int x, int y) {
            clicks_.push_back({'m', x, y});
            // The program's menu runs a nested loop inside this callback.
            RunFor(loop_, 50, [] { return false; });
        };
        c.availability_changed = [this](bool available) { reports_.push_back(available); };
        return c;
    }
    // The predicate never holds, so RunFor always runs the full ms. This lets pending events land
    // before a test checks that something did not happen.
    void Settle(unsigned ms = 300) {
        RunFor(loop_, ms, [] { return false; });
    }

    std::unique_ptr<shell_test::TrayLock> lock_;
    EventLoop loop_;
    std::vector<Click> clicks_;
    // Holds one entry per availability_changed call, in order, so duplicate or missing reports
    // show up when the whole vector is compared.
    std::vector<bool> reports_; // availability, as reported
};

// GTEST_SKIP returns from the enclosing function, so this macro only skips when it is used
// directly in a test body.
#define REQUIRE_BUS()                                                                              \
    if (!shell_test::HaveSessionBus()) {                                                           \
        GTEST_SKIP() << "no session bus (DBUS_SESSION_BUS_ADDRESS)";                               \
    }
#define REQUIRE_DISPLAY()                                                                          \
    if (!shell_test::HaveDisplay()) {                                                              \
        GTEST_SKIP() << "DISPLAY is not set";                                                      \
    }

TEST_F(TrayIconTest, StatusNotifierItemIsRegisteredAndDescribesItself) {
    REQUIRE_BUS();
    // The second argument gives the watcher a host from the start. Test
    // StatusNotifierFollowsWatchersAndHostsThatComeAndGo passes false and then calls SetHost to
    // change it.
    FakeWatcher watcher(loop_, true);
    ASSERT_TRUE(watcher.Ok()) << watcher.Error();
    TrayOptions options = Options(true, false);
    // A 2 x 1 image: a half-transparent red pixel (alpha 0x80) next to an opaque green one.
    options.icon = IconImage{2, 1, {0x80FF0000u, 0xFF00FF00u}};
    TrayIcon icon(loop_, options, Recorder());
    ASSERT_TRUE(RunFor(loop_, 5000, [&] { return icon.Available(); }));
    EXPECT_EQ(icon.Host(), TrayHost::StatusNotifier);
    ASSERT_EQ(watcher.Registered().size(), 1u);
    const std::string service = watcher.Registered()[0];
    // rfind(prefix, 0) == 0 is a starts-with test. The name must begin with the prefix, this
    // process's pid and a dash; what follows is not checked.
    EXPECT_EQ(service.rfind("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-", 0), 0u)
        << service;

    // IconName is expected to be empty, while the image itself is read below from IconPixmap.
    const std::pair<const char*, const char*> strings[] = {
        {"Category", "ApplicationStatus"},
        {"Id", "kovrin-test"},
        {"Title", "Kovrin Test"},
        {"Status", "Active"},
        {"IconName", ""},
    };
    for (const auto& [property, value] : strings) {
        EXPECT_EQ(watcher.GetString(service, property), std::optional<std::string>(value))
            << property;
    }
    EXPECT_EQ(watcher.GetBool(service, "ItemIsMenu"), std::optional<bool>(false));
    EXPECT_EQ(watcher.GetToolTipTitle(service), std::optional<std::string>("Kovrin Test ▸ tip"));
    const auto pixmaps = watcher.GetPixmaps(service, "IconPixmap");
    ASSERT_TRUE(pixmaps);
    ASSERT_EQ(pixmaps->size(), 1u);
    EXPECT_EQ((*pixmaps)[0].width, 2);
    EXPECT_EQ((*pixmaps)[0].height, 1);
    // ARGB32, network byte order, straight alpha.
    const std::vector<std::uint8_t> bytes = {0x80, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0};
    // A worked example: 0x80FF0000 becomes 80 FF 00 00 and 0xFF00FF00 becomes FF 00 FF 00. With
    // straight alpha the red byte stays 0xFF and is not scaled down to 0x80.
    EXPECT_EQ((*pixmaps)[0].bytes, bytes);

    // The title is read back with no loop run in between, so the new value must already be
    // visible.
    icon.SetToolTip("changed");
    EXPECT_EQ(watcher.GetToolTipTitle(service), std::optional<std::string>("changed"));
}

TEST_F(TrayIconTest, StatusNotifierClicksReachTheCallbacks) {
    REQUIRE_BUS();
    FakeWatcher watcher(loop_, true);
    ASSERT_TRUE(watcher.Ok()) << watcher.Error();
    TrayIcon icon(loop_, Options(true, false), Recorder());
    ASSERT_TRUE(RunFor(loop_, 5000, [&] { return icon.Available(); }));
    const std::string service = watcher.Registered().at(0);
    // The negative x and the large y show that coordinates pass through unchanged, with no
    // clamping.
    const struct {
        const char* method;
        Click expected;
    } cases[] = {
        {"Activate", {'a', 10, 20}},
        {"ContextMenu", {'m', 30, 40}},
        {"SecondaryActivate", {'s', 5, 6}},
        {"Activate", {'a', -3, 1999}},
    };
    for (const auto& c : cases) {
        clicks_.clear();
        ASSERT_TRUE(watcher.Call(service, c.method, c.expected.x, c.expected.y)) << c.method;
        // The ContextMenu case also runs the recorder's nested 50 ms loop before this wait can see
        // the click.
        ASSERT_TRUE(RunFor(loop_, 2000, [&] { return !clicks_.empty(); })) << c.method;
        // Exactly one callback per bus call; a second entry would mean the call was delivered
        // twice.
        EXPECT_EQ(clicks_.size(), 1u);
        EXPECT_EQ(clicks_[0], c.expected) << c.method;
    }
}

TEST_F(TrayIconTest, RemoveWithdrawsTheItemFromTheBus) {
    REQUIRE_BUS();
    FakeWatcher watcher(loop_, true);
    ASSERT_TRUE(watcher.Ok()) << watcher.Error();
    TrayIcon icon(loop_, Options(true, false), Recorder());
    ASSERT_TRUE(RunFor(loop_, 5000, [&] { return icon.Available(); }));
    const std::string service = watcher.Registered().at(0);
    // Removed, Available and Host are checked at once with no loop run, so Remove must change them
    // synchronously. Only the bus name's release is waited for.
    icon.Remove();
    EXPECT_TRUE(icon.Removed());
    EXPECT_FALSE(icon.Available());
    EXPECT_EQ(icon.Host(), TrayHost::None);
    EXPECT_TRUE(RunFor(loop_, 3000, [&] { return watcher.NameGone(service); }));
    EXPECT_FALSE(watcher.Call(service, "Activate", 1, 1));
    // Gives any stray dispatch time to arrive; none may reach the callbacks after Remove.
    Settle(50);
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(TrayIconTest, ACallbackMayDeleteTheIcon) {
    REQUIRE_BUS();
    FakeWatcher watcher(loop_, true);
    ASSERT_TRUE(watcher.Ok()) << watcher.Error();
    // The icon is held by a unique_ptr so its own callback can destroy it. The lambda captures
    // icon and runs by reference, and both outlive it.
    std::unique_ptr<TrayIcon> icon;
    int runs = 0;
    TrayCallbacks c;
    // Only context_menu is set; every other callback stays empty.
    c.context_menu = [&](int, int) {
        ++runs;
        icon.reset(); // the program's exit item
    };
    icon = std::make_unique<TrayIcon>(loop_, Options(true, false), c);
    ASSERT_TRUE(RunFor(loop_, 5000, [&] { return icon->Available(); }));
    const std::string service = watcher.Registered().at(0);
    ASSERT_TRUE(watcher.Call(service, "ContextMenu", 1, 2));
    // The icon is destroyed while it is dispatching this very call. The test needs the pointer to
    // become null, the name to leave the bus, and the callback to run exactly once.
    ASSERT_TRUE(RunFor(loop_, 2000, [&] { return icon == nullptr; }));
    EXPECT_TRUE(RunFor(loop_, 3000, [&] { return watcher.NameGone(service); }));
    EXPECT_EQ(runs, 1);
}

TEST_F(TrayIconTest, StatusNotifierFollowsWatchersAndHostsThatComeAndGo) {
    REQUIRE_BUS();
    TrayIcon icon(loop_, Options(true, false), Recorder());
    Settle();
    EXPECT_FALSE(icon.Available()) << "no watcher yet";

    // A watcher without a host. The item still registers, but Available stays false, so Available
    // means that a host shows the icon, not merely that it is registered.
    auto watcher = std::make_unique<FakeWatcher>(loop_, false);
    ASSERT_TRUE(watcher->Ok()) << watcher->Error();
    ASSERT_TRUE(RunFor(loop_, 5000, [&] { return watcher->Registered().size() == 1; }))
        << "a watcher that appears later gets the item";
    Settle(100);
    EXPECT_FALSE(icon.Available()) << "registered, but no host shows it";

    // No report is made while the icon has never been available.
    EXPECT_TRUE(reports_.empty());

    // Each change is reported once, after Available() says so.
    const auto reported = [&](std::vector<bool> expected) {
        // Waits until the full report history equals expected, then checks that Available agrees
        // with the last entry. Comparing the whole vector catches an extra or repeated report.
        return RunFor(loop_, 3000, [&] { return reports_ == expected; }) &&
               icon.Available() == expected.back();
    };
    watcher->SetHost(true);
    EXPECT_TRUE(reported({true}));
    watcher->SetHost(false);
    EXPECT_TRUE(reported({true, false}));
    watcher->SetHost(true);
    ASSERT_TRUE(reported({true, false, true}));

    // Destroying the watcher removes it from the bus; the icon has to notice this on its own and
    // report false.
    watcher.reset();
    EXPECT_TRUE(reported({true, false, true, false})) << "the watcher quit";

    // A new watcher that already has a host gets a fresh registration and brings the fifth report,
    // true.
    FakeWatcher again(loop_, true);
    ASSERT_TRUE(again.Ok()) << again.Error();
    EXPECT_TRUE(RunFor(loop_, 5000, [&] { return reports_.size() == 5; }));
    EXPECT_TRUE(icon.Available());
    EXPECT_EQ(reports_, std::vector<bool>({true, false, true, false, true}));
    EXPECT_EQ(again.Registered().size(), 1u);
}

class XEmbedTest : public TrayIconTest {
protected:
    // The display check comes before the base SetUp, so a skipped test takes neither the TrayLock
    // nor the XInputLock.
    void SetUp() override {
        if (!shell_test::HaveDisplay()) {
            GTEST_SKIP() << "DISPLAY is not set";
        }
        TrayIconTest::SetUp();
        // Held for every XEmbed test, several of which move the real pointer and click with
        // xdotool.
        input_ = std::make_unique<shell_test::XInputLock>();
    }
    static constexpr int kTrayX = 1800;
    static constexpr int kTrayY = 1000;
    std::unique_ptr<shell_test::XInputLock> input_;
};

TEST_F(XEmbedTest, WithoutWatcherTheIconDocksInTheSystemTrayAndTakesClicks) {
    FakeXEmbedTray tray(loop_, kTrayX, kTrayY, false, 0x0000FF);
    ASSERT_TRUE(tray.Ok());
    // A session bus without a watcher leads here as well as none at all.
    TrayIcon icon(loop_, Options(true, true), Recorder());
    // Both hosts are allowed, but with no watcher the icon falls back to the XEmbed tray.
    ASSERT_TRUE(RunFor(loop_, 5000, [&] { return icon.Available(); }));
    EXPECT_EQ(icon.Host(), TrayHost::XEmbed);
    // Exactly one dock request, so the icon does not ask to dock twice.
    EXPECT_EQ(tray.DockRequests(), 1);

    // The centre of the docked icon, in screen coordinates.
    const int cx = tray.IconX() + FakeXEmbedTray::kIconSize / 2;
    const int cy = tray.IconY() + FakeXEmbedTray::kIconSize / 2;
    // Button 1 maps to activate, 3 to the context menu and 2 to secondary activate. Each gets the
    // pointer's screen position.
    const struct {
        const char* button;
        Click expected;
    } cases[] = {
        {"1", {'a', cx, cy}},
        {"3", {'m', cx, cy}},
        {"2", {'s', cx, cy}},
    };
    for (const auto& c : cases) {
        clicks_.clear();
        const std::string cmd = "xdotool mousemove " + std::to_string(cx) + " " +
                                std::to_string(cy) + " click " + c.button;
        // system returns 0 only if xdotool could be run and exited with success, so this needs
        // xdotool on PATH.
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        ASSERT_TRUE(RunFor(loop_, 3000, [&] { return !clicks_.empty(); })) << c.button;
        EXPECT_EQ(clicks_.size(), 1u);
        EXPECT_EQ(clicks_[0], c.expected) << "button " << c.button;
    }
}

// Without an ARGB visual the icon is composited over the tray's blue, so the clear half reads
// 0x0000FF and the red half reads 0xFF0000. With ARGB, premultiplied pixels are handed over:
// opaque red stays 0xFFFF0000 and the clear half stays 0.
TEST_F(XEmbedTest, IconIsDrawnOverTheTraysBackgroundOrWithItsAlpha) {
    const struct {
        bool argb;
        std::uint32_t left;  // inside the red half
        std::uint32_t right; // inside the transparent half
    } cases[] = {
        {false, 0xFF0000u, 0x0000FFu},    // blended over the tray's blue
        {true, 0xFFFF0000u, 0x00000000u}, // premultiplied, for the tray to blend
    };
    for (const auto& c : cases) {
        // A new tray and a new icon in each iteration; both are destroyed when it ends.
        FakeXEmbedTray tray(loop_, kTrayX, kTrayY, c.argb, 0x0000FF);
        ASSERT_TRUE(tray.Ok());
        TrayIcon icon(loop_, Options(false, true), Recorder());
        ASSERT_TRUE(RunFor(loop_, 5000, [&] { return icon.Available(); })) << c.argb;
        const bool drawn = RunFor(loop_, 3000, [&] {
            // At the fallback size of 22 pixels, x = 3 lies in the red left half and x = 20 in the
            // clear right half.
            return tray.IconPixel(3, 12) == c.left && tray.IconPixel(20, 12) == c.right;
        });
        // value_or prints a filler when IconPixel has no value for that point.
        EXPECT_TRUE(drawn) << "argb " << c.argb << ": " << std::hex
                           << tray.IconPixel(3, 12).value_or(0xDEAD) << " "
                           << tray.IconPixel(20, 12).value_or(0xDEAD);
    }
}

TEST_F(XEmbedTest, IconTakesTheSizeTheTrayGivesItsIcons) {
    using shell_test::FakeDocking;
    // The orientation values given to FakeDocking in the cases below.
    constexpr long kHorizontal = 0;
    constexpr long kVertical = 1;
    // As the case texts read, an announced icon size wins over everything else. Otherwise the
    // orientation picks the tray's height or width, and without one the height is used. Example:
    // {0, kHorizontal, 1, 26} gives 26. When nothing is given the icon falls back to 22.
    const struct {
        const char* tray;
        FakeDocking docking;
        int side;
    } cases[] = {
        {"announces its icon size and keeps the icon's", {40, std::nullopt, 0, 0}, 40},
        {"is horizontal and gives its height", {0, kHorizontal, 1, 26}, 26},
        {"is vertical and gives its width", {0, kVertical, 28, 1}, 28},
        {"says nothing and gives its height", {0, std::nullopt, 1, 30}, 30},
        {"says and changes nothing", {0, std::nullopt, 0, 0}, 22},
    };
    for (const auto& c : cases) {
        FakeXEmbedTray tray(loop_, kTrayX, kTrayY, false, 0x0000FF, c.docking);
        ASSERT_TRUE(tray.Ok());
        TrayIcon icon(loop_, Options(false, true), Recorder());
        ASSERT_TRUE(RunFor(loop_, 5000, [&] { return icon.Available(); })) << c.tray;
        const std::pair<int, int> square(c.side, c.side);
        EXPECT_TRUE(RunFor(loop_, 3000, [&] { return tray.IconSize() == square; }))
            << "a tray that " << c.tray << ": " << tray.IconSize().first << " x "
            << tray.IconSize().second;
    }
    // A tray that announces another icon size later.
    FakeXEmbedTray tray(loop_, kTrayX, kTrayY, false, 0x0000FF, {40, std::nullopt, 0, 0});
    TrayIcon icon(loop_, Options(false, true), Recorder());
    ASSERT_TRUE(RunFor(loop_, 5000, [&] { return tray.IconSize() == std::pair(40, 40); }));
    // The tray changes its announced size while the icon is docked, and the icon has to resize
    // from 40 to 32 without docking again.
    tray.AnnounceIconSize(32);
    EXPECT_TRUE(RunFor(loop_, 3000, [&] { return tray.IconSize() == std::pair(32, 32); }));
}

TEST_F(XEmbedTest, FollowsTraysThatComeAndGo) {
    TrayIcon icon(loop_, Options(false, true), Recorder());
    Settle();
    EXPECT_FALSE(icon.Available()) << "no tray yet";

    EXPECT_TRUE(reports_.empty());

    // Holds the docked window's id after the tray is gone, so the test can check that window is no
    // longer mapped.
    unsigned long docked = 0;
    {
        // The tray lives only in this block, so the closing brace is the tray quitting.
        FakeXEmbedTray tray(loop_, kTrayX, kTrayY, false, 0x0000FF);
        ASSERT_TRUE(tray.Ok());
        ASSERT_TRUE(RunFor(loop_, 5000, [&] { return icon.Available(); }))
            << "a tray that starts later gets the icon";
        EXPECT_TRUE(RunFor(loop_, 2000, [&] { return reports_ == std::vector<bool>{true}; }));
        docked = tray.Icon();
        ASSERT_NE(docked, 0u);
        EXPECT_TRUE(RunFor(loop_, 2000, [&] { return shell_test::WindowViewable(docked); }));
    }
    // The tray quit: its save-set hands the icon back to the root window.
    EXPECT_TRUE(RunFor(loop_, 3000, [&] { return !icon.Available(); }));
    // The settle gives the icon time to unmap a window handed back to the root. It must not stay
    // viewable on the desktop.
    Settle(100);
    EXPECT_FALSE(shell_test::WindowViewable(docked)) << "no loose icon on the desktop";
    EXPECT_EQ(reports_, std::vector<bool>({true, false}));

    // A second tray after the first is gone must get the icon again, with a third report of true.
    FakeXEmbedTray next(loop_, kTrayX, kTrayY, false, 0x0000FF);
    ASSERT_TRUE(next.Ok());
    EXPECT_TRUE(RunFor(loop_, 5000, [&] { return icon.Available(); }));
    EXPECT_TRUE(RunFor(loop_, 2000, [&] { return reports_.size() == 3; }));
    EXPECT_EQ(reports_, std::vector<bool>({true, false, true}));
}

TEST_F(XEmbedTest, GivesWayToAStatusNotifierHost) {
    REQUIRE_BUS();
    FakeXEmbedTray tray(loop_, kTrayX, kTrayY, false, 0x0000FF);
    ASSERT_TRUE(tray.Ok());
    TrayIcon icon(loop_, Options(true, true), Recorder());
    ASSERT_TRUE(RunFor(loop_, 5000, [&] { return icon.Host() == TrayHost::XEmbed; }));
    // Saved so the test can check later that the XEmbed window was withdrawn.
    const unsigned long docked = tray.Icon();

    FakeWatcher watcher(loop_, true);
    ASSERT_TRUE(watcher.Ok()) << watcher.Error();
    // A watcher with a host appearing later takes the icon over from the XEmbed tray.
    ASSERT_TRUE(RunFor(loop_, 5000, [&] { return icon.Host() == TrayHost::StatusNotifier; }));
    EXPECT_TRUE(RunFor(loop_, 2000, [&] { return !shell_test::WindowViewable(docked); }))
        << "shown by one host only";
}

// The icon docked into trayer, an ordinary XEmbed system tray, under
// openbox, on a desktop of the test's own.
class RealTrayTest : public TrayIconTest {
protected:
    void SetUp() override {
        if (!shell_test::HaveDisplay()) {
            GTEST_SKIP() << "DISPLAY is not set";
        }
        TrayIconTest::SetUp();
        // Starts a window manager and a tray on a desktop of the test's own. If they cannot start,
        // the test is skipped rather than failed.
        desktop_ = std::make_unique<shell_test::PrivateDesktop>(
            shell_test::PrivateDesktop::Parts{.window_manager = true, .tray = true});
        if (!desktop_->Ok()) {
            GTEST_SKIP() << desktop_->Error();
        }
    }
    // Resets the desktop before the fixture's own members are destroyed. The icon is local to the
    // test body, so it is already gone by then.
    void TearDown() override { desktop_.reset(); }

    std::unique_ptr<shell_test::PrivateDesktop> desktop_;
};

TEST_F(RealTrayTest, XEmbedIconTakesTheTraysIconSizeAndCanBeClicked) {
    TrayOptions options = Options(false, true);
    // The tooltip doubles as a unique name, and FindNamed uses it to find the docked window.
    options.tooltip = "kovrin-docked";
    TrayIcon icon(loop_, options, Recorder());
    ASSERT_TRUE(RunFor(loop_, 10000, [&] { return icon.Available(); }));
    const unsigned long docked = desktop_->FindNamed("kovrin-docked");
    ASSERT_NE(docked, 0u);
    // trayer, 32 pixels high, gives each icon the height of its row.
    shell_test::PrivateDesktop::Frame frame;
    // Polls until the frame is square and at least 24 pixels high; the frame can change size while
    // the tray lays it out.
    const bool square = RunFor(loop_, 5000, [&] {
        frame = desktop_->FrameOf(docked);
        return frame.width == frame.height && frame.height >= 24;
    });
    EXPECT_TRUE(square) << frame.width << " x " << frame.height;
    // Drawn scaled to that size: the left half red, the right half the tray.
    const int mid = frame.y + frame.height / 2;
    const auto left = [&] { return desktop_->ScreenPixel(frame.x + frame.width / 4, mid); };
    const auto right = [&] { return desktop_->ScreenPixel(frame.x + frame.width * 3 / 4, mid); };
    EXPECT_TRUE(RunFor(loop_, 3000, [&] { return left() == 0xFF0000 && right() != 0xFF0000; }))
        << std::hex << left() << " " << right();

    // Clicks the centre of the frame. The activate callback must get those exact screen
    // coordinates.
    const int cx = frame.x + frame.width / 2;
    const std::string cmd =
        "xdotool mousemove " + std::to_string(cx) + " " + std::to_string(mid) + " click 1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(RunFor(loop_, 3000, [&] { return !clicks_.empty(); }));
    EXPECT_EQ(clicks_[0], (Click{'a', cx, mid}));
}

TEST_F(TrayIconTest, WithNoHostAtAllTheIconIsNotAvailable) {
    {
        TrayIcon icon(loop_, Options(true, true), Recorder());
        Settle();
        EXPECT_FALSE(icon.Available());
        EXPECT_EQ(icon.Host(), TrayHost::None);
        EXPECT_FALSE(icon.Removed());
    }
    // No bus and no display reachable at all.
    const char* vars[] = {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};
    // Kept in parallel with vars, so saved[i] holds vars[i]'s old value, or nullopt if it was
    // unset.
    std::vector<std::optional<std::string>> saved;
    for (const char* v : vars) {
        const char* value = std::getenv(v);
        saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        // unsetenv changes the environment of the whole process. Every variable is restored below
        // for the tests that follow.
        unsetenv(v);
    }
    {
        TrayIcon icon(loop_, Options(true, true), Recorder());
        // With no bus and no display the icon must still construct, and accept SetToolTip and
        // Remove without a host.
        Settle(100);
        EXPECT_FALSE(icon.Available());
        icon.SetToolTip("still fine");
        icon.Remove();
    }
    // Only variables that were set before are restored; ones that were unset stay unset.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) {
            setenv(vars[i], saved[i]->c_str(), 1);
        }
    }
}

TEST(TrayIconScale, IconIsScaledIntoTheSquareKeepingItsShapeAndAlpha) {
    // 4 x 2: a wide icon lands centred in a square, averaged where shrunk.
    IconImage icon{4, 2, {0xFFFF0000u, 0xFFFF0000u, 0u, 0u, 0xFFFF0000u, 0xFFFF0000u, 0u, 0u}};
    // The 4 x 2 icon keeps its 2 : 1 shape as 2 x 1, placed at row offset (2 − 1) / 2 = 0. Each
    // output pixel averages a 2 x 2 block: the left block is all red and the right block all
    // clear.
    const auto half = kovrin::platform::tray::ScaledPremultiplied(icon, 2, 2);
    // Halved to 2 x 1, in the top row of the 2 x 2 square.
    ASSERT_EQ(half.size(), 4u);
    EXPECT_EQ(half[0], 0xFFFF0000u);
    EXPECT_EQ(half[1], 0u);
    EXPECT_EQ(half[2], 0u);
    EXPECT_EQ(half[3], 0u);

    // Grown to 8 x 4, the icon is placed at row offset (8 − 4) / 2 = 2, so it fills rows 2 to 5.
    // Columns 0 to 3 are red and columns 4 to 7 are clear.
    const auto grown = kovrin::platform::tray::ScaledPremultiplied(icon, 8, 8);
    ASSERT_EQ(grown.size(), 64u);
    EXPECT_EQ(grown[2 * 8 + 0], 0xFFFF0000u) << "rows 2..5 hold the icon";
    EXPECT_EQ(grown[2 * 8 + 7], 0u);
    EXPECT_EQ(grown[0], 0u) << "above it stays clear";
    EXPECT_EQ(grown[6 * 8 + 0], 0u);

    // Half-transparent white averaged with clear: premultiplied.
    IconImage soft{2, 1, {0x80FFFFFFu, 0u}};
    // Premultiplying 0x80FFFFFF gives about 0x80808080. Averaged with the clear pixel, that
    // becomes 0x40404040.
    const auto one = kovrin::platform::tray::ScaledPremultiplied(soft, 1, 1);
    EXPECT_EQ(one[0], 0x40404040u);

    // An empty icon, and one whose argb count does not match width × height, both give an
    // all-clear square of the requested size.
    EXPECT_EQ(kovrin::platform::tray::ScaledPremultiplied(IconImage{}, 3, 3),
              std::vector<std::uint32_t>(9, 0u));
    EXPECT_EQ(kovrin::platform::tray::ScaledPremultiplied(IconImage{2, 2, {1}}, 2, 2),
              std::vector<std::uint32_t>(4, 0u))
        << "inconsistent size";
}

} // namespace
