#pragma once
// What a device task achieved: whether it ran, and each of its steps that did
// not get onto the keyboard, with the reason.

#include "device/SendResult.h"

#include <optional>
#include <string>
#include <vector>

namespace kovrin {

enum class TaskStep {
    kSlotTable,  // reading the family B slot table before the slot commands
    kPrune,      // reading the slot table to prune the stored assignments
    kMacros,     // family A macro upload
    kKeyMap,     // family A key map
    kKeySlots,   // family B slot commands
    kLight,      // the light setting
    kKeyColours, // the per-key colours
    kReset,      // the keyboard's reset
    kFirmware,   // reading the firmware version
};

struct FailedStep {
    TaskStep step = TaskStep::kLight;
    SendResult send; // reports accepted and refused, and why
    bool operator==(const FailedStep& other) const {
        return step == other.step && send.sent == other.send.sent &&
               send.failed == other.send.failed && send.error == other.send.error;
    }
};

struct TaskResult {
    int code = 0;
    std::optional<int> key_code; // TASK_SYNC_KEYS of one key
    // False when the task was dropped: no keyboard, or no layout of the
    // keyboard's family to send with.
    bool ran = false;
    std::vector<FailedStep> failures;

    bool Ok() const { return ran && failures.empty(); }
    // Notes the step when a report of it was refused.
    void Check(TaskStep step, const SendResult& send) {
        if (!send.Ok()) {
            failures.push_back({step, send});
        }
    }
};

// What the step is, in a few words of English, for kovrinctl and logs.
const char* TaskStepText(TaskStep step);

} // namespace kovrin
