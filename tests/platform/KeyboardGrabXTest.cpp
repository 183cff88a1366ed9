// The X11 keyboard grab on an X server of the test's own: keys typed with
// XTest from another connection reach the grab's handler and no other client
// while the grab lasts, and the raw watch sees them without taking them.

// gtest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "platform/input/KeyboardGrab.h"
#include "platform/window/EventLoop.h"
#include "platform/x11/KeyEventFilters.h"
#include "platform/x11/X11KeyboardGrab.h"
#include "tests/platform/PrivateDesktop.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using kovrin::platform::CreateX11KeyboardGrab;
using kovrin::platform::EventLoop;
using kovrin::platform::KeyboardGrab;
using kovrin::platform::KeyInputEvent;
using kovrin::platform::RepeatReleases;
using GrabResult = kovrin::platform::KeyboardGrab::GrabResult;

namespace {

// X keycodes of the evdev/pc105 keymap.
constexpr KeyCode kShiftL = 50; // evdev 42
constexpr KeyCode kA = 38;      // evdev 30
constexpr KeyCode kF5 = 71;     // evdev 63
constexpr KeyCode kF6 = 72;     // evdev 64

// One expected event: its evdev code and whether it is a release.
struct Key {
    int evdev;
    bool released;
};

// The handler holds events by reference, so the vector must outlive every use of the grab it is
// given to.
KeyboardGrab::Handler CollectInto(std::vector<KeyInputEvent>& events) {
    return [&events](const KeyInputEvent& e) { events.push_back(e); };
}

// The size is asserted first so the loop never indexes past either vector. Each time must be
// nonzero and no earlier than the time before it.
void ExpectKeys(const std::vector<KeyInputEvent>& got, const std::vector<Key>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].evdev, expected[i].evdev) << "event " << i;
        EXPECT_EQ(got[i].released, expected[i].released) << "event " << i;
        EXPECT_NE(got[i].time, 0u) << "event " << i;
        if (i > 0) {
            EXPECT_GE(got[i].time, got[i - 1].time) << "event " << i;
        }
    }
}

// Two events of evdev 30, for example, give "30 down 1200; 30 up 1250; ".
std::string Describe(const std::vector<KeyInputEvent>& events) {
    std::string text;
    for (const KeyInputEvent& e : events) {
        text += std::to_string(e.evdev) + (e.released ? " up " : " down ") +
                std::to_string(e.time) + "; ";
    }
    return text;
}

bool HasKey(const std::vector<KeyInputEvent>& events, Key key) {
    for (const KeyInputEvent& e : events) {
        if (e.evdev == key.evdev && e.released == key.released) {
            return true;
        }
    }
    return false;
}

// A plain focused window of another client that counts the key presses it is sent.
class OtherClient {
public:
    // Waits up to 3 s for MapNotify before focusing, since focus cannot be given to a window that
    // is not yet viewable.
    explicit OtherClient(Display* dpy) : dpy_(dpy) {
        XSetWindowAttributes attrs{};
        attrs.event_mask = KeyPressMask | StructureNotifyMask;
        window_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), 10, 10, 200, 100, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWEventMask, &attrs);
        XMapWindow(dpy_, window_);
        XEvent event;
        mapped_ = WaitUntil(
            [&] { return XCheckTypedWindowEvent(dpy_, window_, MapNotify, &event) == True; });
        XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
        XSync(dpy_, False);
    }
    ~OtherClient() {
        XDestroyWindow(dpy_, window_);
        XSync(dpy_, False);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool Mapped() const { return mapped_; }
    // XSync first so presses already sent by the server are queued locally. The count accumulates
    // across calls, giving the total since construction.
    int Presses() {
        XSync(dpy_, False);
        XEvent event;
        while (XCheckTypedWindowEvent(dpy_, window_, KeyPress, &event)) {
            ++presses_;
        }
        return presses_;
    }
    bool WaitForPresses(int count) {
        return WaitUntil([&] { return Presses() >= count; });
    }

private:
    // Polls every 5 ms and gives up after 3 s, because this client has no event loop to wait on.
    template <typename Done> static bool WaitUntil(Done done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done()) {
            if (std::chrono::steady_clock::now() > give_up) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    Display* dpy_;
    Window window_ = 0;
    bool mapped_ = false;
    int presses_ = 0;
};

class KeyboardGrabX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!desktop.Ok()) {
            GTEST_SKIP() << desktop.Error();
        }
        // A separate connection types the keys, so XTest input comes from a client other than the
        // grab and the focused window.
        typist = XOpenDisplay(nullptr);
        ASSERT_NE(typist, nullptr);
        grab = CreateX11KeyboardGrab(loop);
        ASSERT_NE(grab, nullptr);
    }
    // The grab is released before the typing connection closes.
    void TearDown() override {
        grab.reset();
        if (typist != nullptr) {
            XCloseDisplay(typist);
        }
    }

    // XSync puts the fake event at the server before the test pumps the loop.
    void Type(KeyCode code, bool press) {
        XTestFakeKeyEvent(typist, code, press ? True : False, CurrentTime);
        XSync(typist, False);
    }
    void Tap(KeyCode code) {
        Type(code, true);
        Type(code, false);
    }
    bool PumpUntil(const std::function<bool()>& done) {
        return shell_test::RunFor(loop, 3000, done);
    }
    void PumpFor(unsigned ms) {
        shell_test::RunFor(loop, ms, [] { return false; });
    }

    // Declared before loop and grab, so both are destroyed before the desktop, and the grab before
    // the loop it watches.
    shell_test::PrivateDesktop desktop{{}};
    EventLoop loop;
    Display* typist = nullptr;
    std::unique_ptr<KeyboardGrab> grab;
};

TEST_F(KeyboardGrabX, TakesEveryKeyFromOtherClientsUntilUngrabbed) {
    OtherClient other(desktop.Dpy());
    ASSERT_TRUE(other.Mapped());
    // A press before the grab must reach the focused window, so the count of 1 later shows the
    // grab took all four keys.
    Tap(kA);
    ASSERT_TRUE(other.WaitForPresses(1)) << "the focused window should get keys before the grab";

    std::vector<KeyInputEvent> got;
    ASSERT_EQ(grab->Grab(CollectInto(got)), GrabResult::kTaken);
    EXPECT_TRUE(grab->Grabbed());
    Type(kShiftL, true);
    Type(kA, true);
    Type(kA, false);
    Type(kShiftL, false);
    ASSERT_TRUE(PumpUntil([&] { return got.size() >= 4; }));
    // Pumping until idle lets any extra events arrive, so the exact comparison would catch them.
    loop.RunUntilIdle();
    ExpectKeys(got, {{42, false}, {30, false}, {30, true}, {42, true}});
    EXPECT_EQ(other.Presses(), 1) << "a key reached another client during the grab";

    grab->Ungrab();
    EXPECT_FALSE(grab->Grabbed());
    Tap(kA);
    EXPECT_TRUE(other.WaitForPresses(2)) << "keys should reach the client again after Ungrab";
    loop.RunUntilIdle();
    EXPECT_EQ(got.size(), 4u) << "a key reached the handler after Ungrab";
}

// Both ways of dropping the releases of repeated keys, the server's and the
// grab's own (for servers without detectable auto-repeat).
TEST_F(KeyboardGrabX, AHeldKeyGivesPressesAndASingleReleaseAtTheEnd) {
    // Sets a 200 ms delay and a 30 ms interval. Held for 600 ms, a repeating key gives about (600
    // − 200) / 30 ≈ 13 extra presses.
    ASSERT_TRUE(XkbSetAutoRepeatRate(typist, XkbUseCoreKbd, 200, 30));
    XAutoRepeatOn(typist);
    XSync(typist, False);
    grab.reset();
    for (const RepeatReleases repeat :
         {RepeatReleases::kDroppedByServer, RepeatReleases::kDroppedByGrab}) {
        SCOPED_TRACE(repeat == RepeatReleases::kDroppedByServer ? "server" : "grab");
        // Each mode gets its own grab, destroyed at the end of its round before the next one
        // grabs.
        const auto held_grab = CreateX11KeyboardGrab(loop, repeat);
        ASSERT_NE(held_grab, nullptr);
        std::vector<KeyInputEvent> got;
        ASSERT_EQ(held_grab->Grab(CollectInto(got)), GrabResult::kTaken);

        Type(kA, true);
        PumpFor(600); // the key is held meanwhile
        Type(kA, false);
        ASSERT_TRUE(PumpUntil([&] { return HasKey(got, {30, true}); }));
        loop.RunUntilIdle();

        int presses = 0;
        int releases = 0;
        for (const KeyInputEvent& e : got) {
            EXPECT_EQ(e.evdev, 30);
            (e.released ? releases : presses) += 1;
        }
        EXPECT_GE(presses, 1);
        EXPECT_EQ(releases, 1) << Describe(got);
        EXPECT_TRUE(got.back().released) << Describe(got);
        // Stores the press count among the test's recorded properties for each mode.
        RecordProperty(repeat == RepeatReleases::kDroppedByServer ? "presses_server"
                                                                  : "presses_grab",
                       presses);
        if (presses == 1) {
            std::cout << "note: the server did not auto-repeat the injected key\n";
        }
    }
}

// The recorder gives the keyboard back from inside its handler (its last
// allowed key), and a page may even end the grab object there.
TEST_F(KeyboardGrabX, AHandlerMayUngrabOrEndTheGrabWhileKeysAreQueued) {
    for (const bool end_object : {false, true}) {
        SCOPED_TRACE(end_object ? "grab object ended" : "ungrabbed");
        // Recreates the fixture's grab only when an earlier round has ended it.
        if (!grab) {
            grab = CreateX11KeyboardGrab(loop);
            ASSERT_NE(grab, nullptr);
        }
        std::vector<KeyInputEvent> got;
        ASSERT_EQ(grab->Grab([&](const KeyInputEvent& e) {
            got.push_back(e);
            if (end_object) {
                grab.reset();
            } else {
                grab->Ungrab();
            }
        }),
                  GrabResult::kTaken);
        // Two taps are queued, but the handler gives the keyboard up on the first press. Exactly
        // one event must come through.
        Tap(kA);
        Tap(kF5);
        ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
        loop.RunUntilIdle();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].evdev, 30);
        // The grab is null exactly in the round whose handler destroyed it.
        EXPECT_EQ(grab == nullptr, end_object);
        if (grab) {
            EXPECT_FALSE(grab->Grabbed());
        }
    }
}

// The desktop connection takes the keyboard first. Grab must then report kHeld without taking it,
// and succeed once that client lets go.
TEST_F(KeyboardGrabX, AGrabOfAnotherClientIsReportedUntilThatClientLetsGo) {
    Display* other = desktop.Dpy();
    const Window root = DefaultRootWindow(other);
    ASSERT_EQ(XGrabKeyboard(other, root, False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    std::vector<KeyInputEvent> got;
    EXPECT_EQ(grab->Grab(CollectInto(got)), GrabResult::kHeld);
    EXPECT_FALSE(grab->Grabbed());

    XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);
    ASSERT_EQ(grab->Grab(CollectInto(got)), GrabResult::kTaken);
    EXPECT_TRUE(grab->Grabbed());
    // While the grab is held, the other client's own attempt must fail.
    EXPECT_EQ(XGrabKeyboard(other, root, False, GrabModeAsync, GrabModeAsync, CurrentTime),
              AlreadyGrabbed);
    Tap(kA);
    ASSERT_TRUE(PumpUntil([&] { return got.size() >= 2; }));
    ExpectKeys(got, {{30, false}, {30, true}});
}

// Raw events must arrive despite another client's grab. The extra F5 release must be dropped,
// giving exactly four events.
TEST_F(KeyboardGrabX, RawKeysComeOnceEachEvenUnderAnotherGrabUntilStopped) {
    // A second watch tells when the server has sent the raw events of a key.
    auto witness = CreateX11KeyboardGrab(loop);
    ASSERT_NE(witness, nullptr);
    std::vector<KeyInputEvent> seen;
    ASSERT_TRUE(witness->WatchRaw(CollectInto(seen)));

    std::vector<KeyInputEvent> raw;
    ASSERT_TRUE(grab->WatchRaw(CollectInto(raw)));
    EXPECT_TRUE(grab->WatchingRaw());
    Display* other = desktop.Dpy();
    ASSERT_EQ(XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
    Tap(kF5);
    Type(kF5, false); // a second release, as some injecting programs send
    Tap(kF6);
    ASSERT_TRUE(PumpUntil([&] { return HasKey(raw, {64, true}); }));
    loop.RunUntilIdle();
    ExpectKeys(raw, {{63, false}, {63, true}, {64, false}, {64, true}});
    XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);

    grab->StopRaw();
    EXPECT_FALSE(grab->WatchingRaw());
    seen.clear();
    Tap(kF5);
    // The witness seeing the F5 release shows the server sent the raw events, so an unchanged raw
    // count shows StopRaw ended delivery.
    ASSERT_TRUE(PumpUntil([&] { return HasKey(seen, {63, true}); }));
    loop.RunUntilIdle();
    EXPECT_EQ(raw.size(), 4u) << "a raw key came after StopRaw";
}

TEST(KeyboardGrabNoServer, CreatingWithADeadDisplayGivesNull) {
    const char* old = std::getenv("DISPLAY");
    // The value is copied because the pointer from getenv may not survive the setenv that follows.
    const std::string saved = old != nullptr ? old : "";
    setenv("DISPLAY", ":4095", 1);
    EventLoop loop;
    EXPECT_EQ(CreateX11KeyboardGrab(loop), nullptr);
    if (old != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

// Only a KeyPress of the same keycode with the same time marks the release as a repeat. A
// differing keycode, a 1 ms gap, another release or a non-key event does not.
TEST(KeyEventFilters, ARepeatReleaseIsFollowedByAPressOfTheSameKeyAtTheSameTime) {
    XEvent release{};
    release.xkey.type = KeyRelease;
    release.xkey.keycode = kA;
    release.xkey.time = 5000;
    const struct {
        int next_type;
        unsigned next_keycode;
        Time next_time;
        bool repeat;
    } cases[] = {
        {KeyPress, kA, 5000, true},      {KeyPress, kA, 5001, false},
        {KeyPress, kF5, 5000, false},    {KeyRelease, kA, 5000, false},
        {MotionNotify, kA, 5000, false},
    };
    for (const auto& c : cases) {
        XEvent next{};
        next.xkey.type = c.next_type;
        next.xkey.keycode = c.next_keycode;
        next.xkey.time = c.next_time;
        EXPECT_EQ(kovrin::platform::IsRepeatRelease(release.xkey, next), c.repeat)
            << "next type " << c.next_type << " keycode " << c.next_keycode << " time "
            << c.next_time;
    }
    XEvent press = release;
    press.xkey.type = KeyPress;
    // A press is never a repeat release, even when paired with an identical event.
    EXPECT_FALSE(kovrin::platform::IsRepeatRelease(press.xkey, press));
}

TEST(KeyEventFilters, RawReleasesPassOnlyForHeldKeysAndEveryPressPasses) {
    kovrin::platform::RawKeyState state;
    const struct {
        int evdev;
        bool released;
        bool passed;
    } steps[] = {
        {29, false, true}, {46, false, true}, {46, true, true},
        {29, true, true},  {29, true, false}, // reported twice
        {42, true, false},                    // pressed before the watch began
        {30, false, true}, {30, false, true}, // a repeated press
        {30, true, true},  {30, true, false},
    };
    std::uint32_t time = 100;
    for (const auto& s : steps) {
        // time is incremented before each call, so the steps carry times 101, 102 and so on. Each
        // event that passes must keep its fields unchanged.
        const auto out = state.Filter({s.released, s.evdev, ++time});
        ASSERT_EQ(out.has_value(), s.passed) << "evdev " << s.evdev << " released " << s.released;
        if (out) {
            EXPECT_EQ(out->evdev, s.evdev);
            EXPECT_EQ(out->released, s.released);
            EXPECT_EQ(out->time, time);
        }
    }
    // Key 57 is pressed, so without Clear its release would pass.
    state.Filter({false, 57, 200});
    state.Clear();
    EXPECT_FALSE(state.Filter({true, 57, 201}).has_value()) << "Clear forgets held keys";
}

} // namespace
