#pragma once
// Macro steps written as text, turned into the records the recorder stores.
// One step per line:
//   down KEY [MS]   a key press, then a pause of MS milliseconds (default 0)
//   up KEY [MS]     a key release, then the pause
//   delay MS        a pause alone
// Blank lines and lines whose first visible character is '#' are skipped.
// KEY is a name of the key table in any letter case, or a virtual-key code
// in decimal or 0x hex; a number is always a code ("8" is Backspace, not the digit).
// Shift, Ctrl and Alt (names or the generic codes 16, 17, 18) are stored as
// the left-hand keys, as recording stores them.

#include "store/StoreRows.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovrin::macros {

struct StepsError {
    int line = 0; // 1-based
    std::string message;
};

struct ParsedSteps {
    // Type, value, delay and desc set; record index = position.
    std::vector<MacroRecordRow> records;
    std::optional<StepsError> error; // set: records are incomplete, store none
};

ParsedSteps ParseMacroSteps(std::string_view text);

// The virtual-key code stored for a KEY as written in a step; nothing for a
// key the table lacks.
std::optional<int> StepKeyCode(std::string_view key);

} // namespace kovrin::macros
