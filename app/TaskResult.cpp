/*
 * Gives each TaskStep a short English phrase.
 */
#include "app/TaskResult.h"

namespace kovrin {

const char* TaskStepText(TaskStep step) {
    switch (step) {
    case TaskStep::kSlotTable:
        return "reading the keyboard's slot table";
    case TaskStep::kPrune:
        return "reading the slot table to prune the stored keys";
    case TaskStep::kMacros:
        return "sending the macros";
    case TaskStep::kKeyMap:
        return "sending the key map";
    case TaskStep::kKeySlots:
        return "sending the key slots";
    case TaskStep::kLight:
        return "sending the light setting";
    case TaskStep::kKeyColours:
        return "sending the key colours";
    case TaskStep::kReset:
        return "resetting the keyboard";
    case TaskStep::kFirmware:
        return "reading the firmware version";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer. Without
    // a default label, compilers can warn about an enumerator left out of the switch.
    return "a step";
}

} // namespace kovrin
