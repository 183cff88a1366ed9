// What each sender tells about the reports the keyboard refused, against the
// simulated keyboard's faults on a virtual clock: how many were accepted and
// refused, why, and that the bytes attempted are those of a good run.

#include "device/ColourCommands.h"
#include "device/KeyCommands.h"
#include "device/LightCommands.h"
#include "device/ResetCommands.h"
#include "device/SlotSync.h"

#include "CommandTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace kovrin::test {
namespace {

using Sender = std::function<SendResult(CommandRig&)>;

SendResult Light(CommandRig& rig) {
    rig.AddLight(2, 3, 2, 1, 0, 0, 0x00FF00, 0);
    const int type = rig.keyboard->Description().device_type;
    const int mode = rig.keyboard->Description().connection_mode;
    return SendLight(rig.Context(), {1, 2, 0}, type, mode, false).send;
}

SendResult Reset(CommandRig& rig) {
    const int type = rig.keyboard->Description().device_type;
    const int mode = rig.keyboard->Description().connection_mode;
    return SendReset(rig.Context(), type, mode).send;
}

SendResult Colours(CommandRig& rig) {
    return SendKeyColours(rig.Context()).send;
}

// A recorded macro on A and a key function on B: 28 macro slot reports and
// one key slot report.
SendResult Slots(CommandRig& rig) {
    const int macro = rig.AddMacro(1, {{2, 0x04, 10}, {3, 0x04, 10}});
    rig.AddAssignment(0x04, kTypeMacro, macro);
    rig.AddAssignment(0x05, kTypeKeyFunction, 0x29);
    return SyncKeySlots(rig.Context(), {1, 0}, std::nullopt).send;
}

SendResult SlotTable(CommandRig& rig) {
    return SyncKeySlots(rig.Context(), {1, 0}, std::nullopt).slot_table;
}

SendResult KeyMap(CommandRig& rig) {
    rig.AddAssignment(0x05, kTypeKeyFunction, 0x29);
    const KeyMapSyncResult result = SyncKeyMap(rig.Context(), {1, 0});
    SendResult all = result.upload.send;
    all.Add(result.key_map);
    return all;
}

SendResult Macros(CommandRig& rig) {
    const int macro = rig.AddMacro(1, {{2, 0x04, 10}, {3, 0x04, 10}});
    rig.AddAssignment(0x04, kTypeMacro, macro);
    rig.AddAssignment(0x06, kTypeShortcut, 1);
    return SyncKeyMap(rig.Context(), {1, 0}).upload.send;
}

SendResult Firmware(CommandRig& rig) {
    SendResult result;
    DeviceManager::Exchange exchange = rig.manager.BeginExchange();
    result.Count(QueryFirmwareVersion(rig.manager).has_value(), rig.manager);
    return result;
}

struct Case {
    const char* name;
    int device_type;
    int connection_mode;
    SimulatedFaults faults;
    Sender send;
    int sent;
    int failed;
    const char* error;
    // The keyboard saw the same reports as in a run without the fault (the
    // protocol carries on past a refused feature report; the transport
    // retries a refused write once, so those runs differ).
    bool same_bytes;
};

SimulatedFaults FailSets(int times) {
    SimulatedFaults f;
    f.fail_set_feature = {times, -1};
    return f;
}
SimulatedFaults FailWrites(int times) {
    SimulatedFaults f;
    f.fail_write = {times, -1};
    return f;
}
SimulatedFaults FailGets(int times) {
    SimulatedFaults f;
    f.fail_get_feature = {times, -1};
    return f;
}
SimulatedFaults ShortReplies() {
    SimulatedFaults f;
    f.short_reply = {FaultCount::kAlways, -1};
    return f;
}
SimulatedFaults UnplugAfter(int reports) {
    SimulatedFaults f;
    f.unplug_after_reports = reports;
    return f;
}

std::vector<Case> Cases() {
    const int always = FaultCount::kAlways;
    return {
        {"no fault, light B", 201, 0, {}, Light, 1, 0, "", true},
        {"refused light B", 201, 0, FailSets(always), Light, 0, 1, "feature report not accepted",
         true},
        {"refused light A", 110, 0, FailWrites(always), Light, 0, 1, "write failed", false},
        {"unplugged light B long", 202, 1, UnplugAfter(0), Light, 0, 1, "device not connected",
         false},
        {"refused reset B", 201, 0, FailSets(always), Reset, 0, 1, "feature report not accepted",
         true},
        // The request and its retry fail; the confirmation still goes out.
        {"refused long reset request", 202, 2, FailWrites(2), Reset, 1, 1, "write failed", false},
        {"refused colours stop", 201, 0, FailWrites(always), Colours, 0, 1, "write failed", false},
        {"no fault, slots", 201, 0, {}, Slots, 29, 0, "", true},
        // The slot table query and the first macro slot report are refused;
        // the other 27 and the key slot still go out.
        {"one refused slot report", 201, 0, FailSets(2), Slots, 28, 1,
         "feature report not accepted", true},
        {"unplugged during the slots", 201, 0, UnplugAfter(10), Slots, 5, 24,
         "device not connected", false},
        {"slot table, failed gets", 201, 0, FailGets(always), SlotTable, 0, 1,
         "feature report not read", false},
        {"slot table, short replies", 201, 0, ShortReplies(), SlotTable, 0, 1,
         "short reply: 2 of 8 bytes", false},
        {"refused key map", 110, 0, FailWrites(always), KeyMap, 0, 4, "write failed", false},
        // A refused macro report ends the upload: the shortcut is not sent.
        {"refused macro stops the upload", 110, 0, FailWrites(2), Macros, 0, 1, "write failed",
         false},
        {"firmware, short replies", 201, 0, ShortReplies(), Firmware, 0, 1,
         "short reply: 2 of 3 bytes", false},
    };
}

std::vector<Bytes> AttemptedWithout(const Case& c) {
    CommandRig rig(c.device_type, c.connection_mode);
    c.send(rig);
    return rig.Sent();
}

TEST(SendFailureTest, EachSenderCountsRefusedReportsAndTellsWhy) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        CommandRig rig(c.device_type, c.connection_mode);
        rig.keyboard->SetFaults(c.faults);
        const SendResult result = c.send(rig);
        EXPECT_EQ(result.sent, c.sent);
        EXPECT_EQ(result.failed, c.failed);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.Ok(), c.failed == 0);
        if (c.same_bytes) {
            EXPECT_EQ(rig.Sent(), AttemptedWithout(c));
        }
    }
}

TEST(SendFailureTest, WithoutAKeyboardNothingIsSentAndThatIsTheReason) {
    CommandRig rig(201);
    rig.manager.CloseAll();
    const SendResult result = Light(rig);
    EXPECT_EQ(result.sent, 0);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.error, "no keyboard connected");
    EXPECT_TRUE(rig.Reports().empty());
}

} // namespace
} // namespace kovrin::test
