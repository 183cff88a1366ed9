#pragma once
// Key action effects that start nothing: each call is recorded as one line
// ("launch PATH", "open URL", "paste TEXT", "switch PROFILE") and answers
// with `result`. For tests of whatever runs key actions.

#include "keys/KeyAction.h"

#include <string>
#include <vector>

namespace kovrin::test {

struct FakeKeyActionEffects {
    std::vector<std::string> calls;
    bool result = true;

    keys::KeyActionEffects Effects() {
        keys::KeyActionEffects e;
        e.launch = [this](const std::string& p) { return Record("launch " + p); };
        e.open_url = [this](const std::string& u) { return Record("open " + u); };
        e.paste = [this](const std::string& t) { return Record("paste " + t); };
        e.switch_profile = [this](int id) { return Record("switch " + std::to_string(id)); };
        return e;
    }

private:
    bool Record(std::string call) {
        calls.push_back(std::move(call));
        return result;
    }
};

} // namespace kovrin::test
