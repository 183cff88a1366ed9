// How soon the keyboard grab takes effect on the X server of DISPLAY (run
// under scripts/with-services.sh): the Grab() call alone, and from the call
// until a key typed with XTest right after it reaches the handler. For
// comparison, a key's way to the handler while the grab is already held.

#include "platform/input/KeyboardGrab.h"
#include "platform/window/EventLoop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <benchmark/benchmark.h>

#include <memory>

using kovrin::platform::EventLoop;
using kovrin::platform::KeyboardGrab;
using kovrin::platform::KeyInputEvent;
using GrabResult = kovrin::platform::KeyboardGrab::GrabResult;

namespace {

constexpr KeyCode kA = 38;
constexpr std::uint32_t kKeyTimeoutMs = 2000;

// The loop, the grab and a second connection that types.
class Desk {
public:
    explicit Desk(benchmark::State& state)
        : grab_(kovrin::platform::CreateX11KeyboardGrab(loop_)), typist_(XOpenDisplay(nullptr)) {
        if (!grab_ || typist_ == nullptr) {
            state.SkipWithError("no X display (run under scripts/with-services.sh)");
        }
    }
    ~Desk() {
        grab_.reset();
        if (typist_ != nullptr) {
            XCloseDisplay(typist_);
        }
    }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    bool Ok() const { return grab_ && typist_ != nullptr; }
    KeyboardGrab& Grab() { return *grab_; }

    GrabResult TakeKeyboard() {
        return grab_->Grab(
            [this](const KeyInputEvent& e) { (e.released ? releases_ : presses_)++; });
    }
    void Type(bool press) {
        XTestFakeKeyEvent(typist_, kA, press ? True : False, CurrentTime);
        XFlush(typist_);
    }
    // Runs the loop until the handler has seen that many presses or releases.
    bool WaitFor(const int& counter, int count) {
        bool expired = false;
        const auto timer = loop_.AddTimer(kKeyTimeoutMs, false, [&] { expired = true; });
        loop_.RunUntil([&] { return expired || counter >= count; });
        loop_.CancelTimer(timer);
        return counter >= count;
    }
    // Releases the key typed last and waits for the release.
    bool Release() {
        const int wanted = releases_ + 1;
        Type(false);
        return WaitFor(releases_, wanted);
    }

    int presses_ = 0;
    int releases_ = 0;

private:
    EventLoop loop_;
    std::unique_ptr<KeyboardGrab> grab_;
    Display* typist_ = nullptr;
};

void BM_GrabCall(benchmark::State& state) {
    Desk desk(state);
    if (!desk.Ok()) {
        return;
    }
    for (auto _ : state) {
        if (desk.TakeKeyboard() != GrabResult::kTaken) {
            state.SkipWithError("the grab was not taken");
            break;
        }
        state.PauseTiming();
        desk.Grab().Ungrab();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GrabCall)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_GrabUntilFirstKey(benchmark::State& state) {
    Desk desk(state);
    if (!desk.Ok()) {
        return;
    }
    for (auto _ : state) {
        const int wanted = desk.presses_ + 1;
        if (desk.TakeKeyboard() != GrabResult::kTaken) {
            state.SkipWithError("the grab was not taken");
            break;
        }
        desk.Type(true);
        if (!desk.WaitFor(desk.presses_, wanted)) {
            state.SkipWithError("the key did not reach the handler");
            break;
        }
        state.PauseTiming();
        desk.Release();
        desk.Grab().Ungrab();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GrabUntilFirstKey)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_KeyWhileGrabbed(benchmark::State& state) {
    Desk desk(state);
    if (!desk.Ok()) {
        return;
    }
    if (desk.TakeKeyboard() != GrabResult::kTaken) {
        state.SkipWithError("the grab was not taken");
        return;
    }
    for (auto _ : state) {
        const int wanted = desk.presses_ + 1;
        desk.Type(true);
        if (!desk.WaitFor(desk.presses_, wanted)) {
            state.SkipWithError("the key did not reach the handler");
            break;
        }
        state.PauseTiming();
        desk.Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeyWhileGrabbed)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
