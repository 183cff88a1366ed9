// What the worker keeps and tells about each task: the steps that did not get
// onto the keyboard and why, against the simulated keyboard's faults.

#include "app/Worker.h"

#include "WorkerTestSupport.h"

#include <gtest/gtest.h>

namespace kovrin::test {
namespace {

// Sets only the fault member that the member pointer names, to {FaultCount::kAlways, -1}, so one
// helper builds every single-fault case while all other fault kinds keep their defaults.
SimulatedFaults Faults(FaultCount SimulatedFaults::*kind) {
    SimulatedFaults f;
    f.*kind = {FaultCount::kAlways, -1};
    return f;
}

// Only unplug_after_reports changes, set to 0, so no other fault is switched on; the light case
// expects its one step to fail with "device not connected".
SimulatedFaults Unplugged() {
    SimulatedFaults f;
    f.unplug_after_reports = 0;
    return f;
}

// Builds the expected FailedStep that the test compares whole against the worker's, so the step,
// the sent and failed counts and the error text must all match.
FailedStep Step(TaskStep step, int sent, int failed, const char* error) {
    FailedStep s;
    s.step = step;
    s.send.sent = sent;
    s.send.failed = failed;
    s.send.error = error;
    return s;
}

TEST(WorkerResultTest, EachTaskKeepsItsFailedStepsWithTheReason) {
    const char* refused = "feature report not accepted";
    struct Case {
        const char* name;
        int device_type;
        int task;
        SimulatedFaults faults;
        std::vector<FailedStep> failures;
    };
    // Each case sets one fault and lists the failed steps in order; one step may count several
    // failures, as the family-A key map with four failed writes, and one fault may fail two steps,
    // as the refused sets that fail both kSlotTable and kKeySlots.
    const Case cases[] = {
        {"light, no fault", 201, TASK_SYNC_LIGHT, {}, {}},
        {"light, refused",
         201,
         TASK_SYNC_LIGHT,
         Faults(&SimulatedFaults::fail_set_feature),
         {Step(TaskStep::kLight, 0, 1, refused)}},
        {"light, unplugged",
         201,
         TASK_SYNC_LIGHT,
         Unplugged(),
         {Step(TaskStep::kLight, 0, 1, "device not connected")}},
        {"keys B, failed gets",
         201,
         TASK_SYNC_KEYS,
         Faults(&SimulatedFaults::fail_get_feature),
         {Step(TaskStep::kSlotTable, 0, 1, "feature report not read")}},
        {"keys B, refused slots",
         201,
         TASK_SYNC_KEYS,
         Faults(&SimulatedFaults::fail_set_feature),
         {Step(TaskStep::kSlotTable, 0, 1, refused), Step(TaskStep::kKeySlots, 0, 1, refused)}},
        {"keys A, refused writes",
         110,
         TASK_SYNC_KEYS,
         Faults(&SimulatedFaults::fail_write),
         {Step(TaskStep::kKeyMap, 0, 4, "write failed")}},
        {"colours, refused",
         201,
         TASK_SYNC_KEY_COLORS,
         Faults(&SimulatedFaults::fail_write),
         {Step(TaskStep::kKeyColours, 0, 1, "write failed")}},
        {"restore, refused",
         201,
         TASK_RESTORE,
         Faults(&SimulatedFaults::fail_set_feature),
         {Step(TaskStep::kReset, 0, 1, refused)}},
        {"full sync, short replies",
         201,
         TASK_SYNC_ALL,
         Faults(&SimulatedFaults::short_reply),
         {Step(TaskStep::kPrune, 0, 1, "short reply: 2 of 8 bytes")}},
        {"firmware, failed gets",
         201,
         TASK_CHECK_FIRMWARE,
         Faults(&SimulatedFaults::fail_get_feature),
         {Step(TaskStep::kFirmware, 0, 1, "feature report not read")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case keeps one case's faults, queue and kept results from reaching the
        // next.
        WorkerRig rig(c.device_type);
        rig.Start();
        rig.AddLight(2);
        rig.AddAssignment(0x05, kTypeKeyFunction, 0x29);
        rig.host.selection.light = {1, 2, 0};
        // Faults are set only after Start, so the start-up tasks run on a sound keyboard and only
        // the task under test meets them.
        rig.keyboard->SetFaults(c.faults);
        // The host has the result when the wait dialog closes.
        auto token = WaitToken::Create();
        std::size_t told_before_close = 0;
        // The close callback records how many results the host had at that moment, so the check
        // below proves TaskEnded was called before the token finished.
        token->Attach([&] { told_before_close = rig.host.ended.size(); });
        rig.worker->Queue(c.task, token);
        rig.worker->RunCycle();

        ASSERT_FALSE(rig.host.ended.empty());
        const TaskResult& told = rig.host.ended.back();
        EXPECT_EQ(told_before_close, rig.host.ended.size());
        EXPECT_EQ(told.code, c.task);
        EXPECT_TRUE(told.ran);
        EXPECT_EQ(told.failures, c.failures);
        EXPECT_EQ(told.Ok(), c.failures.empty());
        const std::vector<TaskResult> kept = rig.worker->Results();
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(kept.back().code, c.task);
        EXPECT_EQ(kept.back().failures, c.failures);
    }
}

TEST(WorkerResultTest, DroppedTaskDidNotRunAndOlderResultsAreLetGo) {
    WorkerRig rig(201, 0, /*attach=*/false);
    rig.Start();
    // Without an attached keyboard the key sync is dropped, yet the host still gets a result that
    // carries the single key code, with ran false and Ok() false although no step failed.
    rig.worker->QueueKeySync(0x2C);
    rig.Drain();
    ASSERT_FALSE(rig.host.ended.empty());
    const TaskResult told = rig.host.ended.back();
    EXPECT_EQ(told.code, TASK_SYNC_KEYS);
    EXPECT_EQ(told.key_code, std::optional<int>(0x2C));
    EXPECT_FALSE(told.ran);
    EXPECT_FALSE(told.Ok());

    // Queueing kKeptResults + 3 tasks overfills the kept list, so the oldest results, the dropped
    // key sync among them, are let go and only software checks remain from front to back.
    for (std::size_t i = 0; i < Worker::kKeptResults + 3; ++i) {
        rig.worker->Queue(TASK_CHECK_SOFTWARE);
    }
    rig.Drain();
    const std::vector<TaskResult> kept = rig.worker->Results();
    ASSERT_EQ(kept.size(), Worker::kKeptResults);
    EXPECT_EQ(kept.front().code, TASK_CHECK_SOFTWARE);
    EXPECT_TRUE(kept.back().Ok());
}

} // namespace
} // namespace kovrin::test
