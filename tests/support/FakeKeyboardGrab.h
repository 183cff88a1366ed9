#pragma once
// The desktop's keyboard for tests: keys are typed by the test, the grab can
// be held by "another program", and what the page did with the grab is kept.

#include "platform/input/KeyboardGrab.h"

#include <memory>

namespace kovrin::test {

struct FakeKeyboardState {
    platform::KeyboardGrab::GrabResult answer = platform::KeyboardGrab::GrabResult::kTaken;
    bool grabbed = false;
    bool raw = false;
    int grabs = 0;
    int ungrabs = 0;
    platform::KeyboardGrab::Handler grab_handler;
    platform::KeyboardGrab::Handler raw_handler;
    std::uint32_t time = 1000;

    // A key pressed or released on the desktop, ms after the previous one.
    void Key(int evdev, bool released, std::uint32_t after_ms = 0) {
        time += after_ms;
        const platform::KeyInputEvent e{released, evdev, time};
        if (grabbed && grab_handler) {
            grab_handler(e);
        }
        if (raw && raw_handler) {
            raw_handler(e);
        }
    }
    void Tap(int evdev, std::uint32_t after_ms = 0) {
        Key(evdev, false, after_ms);
        Key(evdev, true);
    }
};

class FakeKeyboardGrab : public platform::KeyboardGrab {
public:
    explicit FakeKeyboardGrab(std::shared_ptr<FakeKeyboardState> state)
        : state_(std::move(state)) {}
    ~FakeKeyboardGrab() override {
        Ungrab();
        StopRaw();
    }

    GrabResult Grab(Handler on_key) override {
        ++state_->grabs;
        if (state_->answer == GrabResult::kTaken) {
            state_->grabbed = true;
            state_->grab_handler = std::move(on_key);
        }
        return state_->answer;
    }
    void Ungrab() override {
        if (state_->grabbed) {
            ++state_->ungrabs;
        }
        state_->grabbed = false;
        state_->grab_handler = nullptr;
    }
    bool Grabbed() const override { return state_->grabbed; }
    bool WatchRaw(Handler on_key) override {
        state_->raw = true;
        state_->raw_handler = std::move(on_key);
        return true;
    }
    void StopRaw() override {
        state_->raw = false;
        state_->raw_handler = nullptr;
    }
    bool WatchingRaw() const override { return state_->raw; }

private:
    std::shared_ptr<FakeKeyboardState> state_;
};

} // namespace kovrin::test
