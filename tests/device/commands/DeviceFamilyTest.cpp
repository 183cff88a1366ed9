// The family boundary and the command thresholds that do not follow it, at
// their edges.

#include "device/DeviceTask.h"

#include <gtest/gtest.h>

namespace kovrin {
namespace {

// Each row sits on one side of a boundary: 200 is the last type of family A and 201 the first of
// B, 299 the last of B and 300 the first without a family. Stream and preset stop after 199,
// pruning runs from 200 through 300, and only family B defaults to light direction 2.
TEST(DeviceFamilyTest, RulesAtTheirEdges) {
    struct Case {
        int device_type;
        DeviceFamily family;
        bool stream_and_preset;
        bool prune;
        int light_direction;
    };
    const Case cases[] = {
        {199, DeviceFamily::kA, true, false, 0},    {200, DeviceFamily::kA, false, true, 0},
        {201, DeviceFamily::kB, false, true, 2},    {299, DeviceFamily::kB, false, true, 2},
        {300, DeviceFamily::kNone, false, true, 0}, {301, DeviceFamily::kNone, false, false, 0},
    };
    for (const Case& c : cases) {
        // All rows run in one test, so the trace names the device type of any failing expectation.
        SCOPED_TRACE(c.device_type);
        EXPECT_EQ(FamilyOf(c.device_type), c.family);
        EXPECT_EQ(TakesColourStreamAndPreset(c.device_type), c.stream_and_preset);
        EXPECT_EQ(PrunesSlotTable(c.device_type), c.prune);
        EXPECT_EQ(DefaultLightDirection(c.device_type), c.light_direction);
    }
}

} // namespace
} // namespace kovrin
