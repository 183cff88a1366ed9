// The family boundary and the command thresholds that do not follow it, at
// their edges.

#include "device/DeviceTask.h"

#include <gtest/gtest.h>

namespace kovrin {
namespace {

TEST(DeviceFamilyTest, RulesAtTheirEdges) {
    struct Case {
        int device_type;
        DeviceFamily family;
        bool stream_and_preset;
        bool prune;
        bool direction2;
    };
    const Case cases[] = {
        {199, DeviceFamily::kA, true, false, false},
        {200, DeviceFamily::kA, false, true, true},
        {201, DeviceFamily::kB, false, true, true},
        {299, DeviceFamily::kB, false, true, true},
        {300, DeviceFamily::kNone, false, true, false},
        {301, DeviceFamily::kNone, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device_type);
        EXPECT_EQ(FamilyOf(c.device_type), c.family);
        EXPECT_EQ(TakesColourStreamAndPreset(c.device_type), c.stream_and_preset);
        EXPECT_EQ(PrunesSlotTable(c.device_type), c.prune);
        EXPECT_EQ(StartsLightRowWithDirection2(c.device_type), c.direction2);
    }
}

} // namespace
} // namespace kovrin
