// The background worker, one cycle at a time: task order, the gate, wait
// tokens, the tasks' actions and the idle colour stream, on a simulated
// keyboard and a virtual clock.

#include "app/Worker.h"
#include "device/CommandReports.h"

#include "WorkerTestSupport.h"

#include <gtest/gtest.h>

namespace kovrin::test {
namespace {

using Events = std::vector<std::string>;

TEST(WorkerTest, StartRunsOnceAndQueuesTheFirstTasks) {
    WorkerRig rig(201);
    // Two starts are queued; after one cycle the second still waits ahead of the firmware check
    // and full sync that the first queued, and the drained events show a single start sequence, so
    // the repeated start does nothing.
    rig.worker->Queue(TASK_START);
    rig.worker->Queue(TASK_START);
    rig.worker->RunCycle();
    EXPECT_EQ(rig.worker->Tasks().Codes(),
              (std::vector<int>{TASK_START, TASK_CHECK_FIRMWARE, TASK_SYNC_ALL}));
    rig.Drain();
    // The keyboard's open count for 2 stays at 1 through the whole start-up, so neither the
    // firmware check nor the full sync opens it again.
    EXPECT_EQ(rig.keyboard->OpenCount(2), 1);
    // Every task brackets its work with "disable" and "enable"; between them the start reports the
    // device and starts the visualizer, the firmware check reports 256, and the full sync reloads
    // macros, profiles, lighting and music.
    EXPECT_EQ(rig.host.Events(),
              (Events{"disable", "device present mode 0", "enable", "visualizer", // start
                      "disable", "firmware 256", "enable",                        // firmware
                      "disable", "macros", "profiles", "lighting", "music", "enable"}));
    const Worker::Status status = rig.worker->GetStatus();
    EXPECT_TRUE(status.started);
    EXPECT_TRUE(status.device.device_present);
    EXPECT_TRUE(status.device.model_matched);
    EXPECT_EQ(rig.worker->Modes()[0].present, 1);
    // The full sync read the slot table to prune.
    EXPECT_EQ(rig.SentWith(0xFB).size(), 1u);
    rig.ExpectNoViolations();
}

TEST(WorkerTest, GatedTaskWithoutAKeyboardIsDroppedAndItsWaitDialogCloses) {
    // Without a keyboard the start still runs, but the device is reported absent, so the gated
    // tasks below are dropped.
    WorkerRig rig(201, 0, /*attach=*/false);
    rig.Start();
    EXPECT_FALSE(rig.worker->GetStatus().device.device_present);

    // One dialog appears before the worker drops the task, one after.
    auto shown_first = WaitToken::Create();
    auto shown_late = WaitToken::Create();
    int closed_first = 0;
    int closed_late = 0;
    shown_first->Attach([&] { ++closed_first; });
    rig.worker->Queue(TASK_SYNC_KEYS, shown_first);
    rig.worker->Queue(TASK_SYNC_LIGHT, shown_late);
    rig.worker->Queue(TASK_CHECK_SOFTWARE);
    rig.Drain();
    EXPECT_EQ(closed_first, 1);
    EXPECT_TRUE(shown_late->Finished());
    // Attaching to a token that has already finished runs the callback at once, so a dialog shown
    // after the worker dropped its task still closes.
    shown_late->Attach([&] { ++closed_late; });
    EXPECT_EQ(closed_late, 1);
    // Nothing was sent, the window never left its state.
    EXPECT_TRUE(rig.keyboard->Reports().empty());
    EXPECT_TRUE(rig.host.Events().empty());
}

TEST(WorkerTest, EveryTaskFinishesItsWaitTokenAfterItsWork) {
    WorkerRig rig(201);
    rig.Start();
    rig.AddLight(2);
    rig.host.selection.light = {1, 2, 0};
    // The bare code 9 is in the list too, so the token rule is checked for it as well as for the
    // named tasks.
    for (int code : std::initializer_list<int>{
             TASK_SYNC_KEYS, TASK_SYNC_LIGHT, TASK_SYNC_KEY_COLORS, TASK_RESTORE, TASK_SYNC_ALL,
             TASK_REFRESH, TASK_CHECK_FIRMWARE, TASK_UPDATE_FIRMWARE, 9}) {
        SCOPED_TRACE(code);
        auto token = WaitToken::Create();
        std::size_t reports_at_close = 0;
        // Counting reports inside the close callback and comparing with the final count shows no
        // report is sent after the token finishes.
        token->Attach([&] { reports_at_close = rig.keyboard->Reports().size(); });
        rig.worker->Queue(code, token);
        // Taking the virtual time first lets the check below see that the final pause was slept
        // during this task, not left over from an earlier one.
        const Clock::Duration before = rig.clock.Now();
        rig.worker->RunCycle();
        EXPECT_TRUE(token->Finished());
        EXPECT_EQ(reports_at_close, rig.keyboard->Reports().size());
        // The key, light, colour and restore tasks end with 100 ms.
        const auto sleeps = rig.clock.Sleeps();
        const bool pauses = code == TASK_SYNC_KEYS || code == TASK_SYNC_LIGHT ||
                            code == TASK_SYNC_KEY_COLORS || code == TASK_RESTORE;
        // Asserting first keeps sleeps.back() from reading an empty list for the pausing tasks.
        ASSERT_FALSE(pauses && sleeps.empty());
        if (pauses) {
            EXPECT_EQ(sleeps.back().length, std::chrono::milliseconds(100));
            EXPECT_GE(sleeps.back().at, before);
        }
        // Clearing the sleeps makes the next code's check see only its own pauses.
        rig.clock.ClearSleeps();
        EXPECT_TRUE(rig.worker->Tasks().Empty());
    }
    rig.ExpectNoViolations();
}

TEST(WorkerTest, SingleKeyCodeTravelsInsideItsTask) {
    WorkerRig rig(201);
    rig.Start();
    rig.AddAssignment(0x04, kTypeKeyFunction, 0x29);
    rig.AddAssignment(0x05, kTypeKeyFunction, 0x2A);
    // The single-key request carries 0x05 inside its task, so the first cycle sends exactly one
    // 0xFA report, with 0x05 in byte 4, before the plain key sync runs.
    rig.worker->QueueKeySync(0x05);
    rig.worker->Queue(TASK_SYNC_KEYS);
    rig.worker->RunCycle();
    auto slots = rig.SentWith(0xFA);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0][4], 0x05);
    rig.worker->RunCycle();
    slots = rig.SentWith(0xFA);
    // The full write: clear slot 1 (key 0x05), then both keys.
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[2][4], 0x04);
    EXPECT_EQ(slots[3][4], 0x05);
    // The host gets one report per sync: the first names key 0x05, the full one names none.
    const auto reports = rig.host.KeyReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].single_key, 0x05);
    EXPECT_EQ(reports[1].single_key, std::nullopt);
    rig.ExpectNoViolations();
}

TEST(WorkerTest, KeySyncReportsWhatDidNotFit) {
    WorkerRig rig(201);
    rig.Start();
    // Eleven keys, 0x04 through 0x0E, are assigned; the expectation has only the eleventh, 0x0E,
    // reported as not sent.
    for (int i = 0; i < 11; ++i) {
        rig.AddAssignment(0x04 + i, kTypeKeyFunction, 0x29);
    }
    rig.worker->Queue(TASK_SYNC_KEYS);
    rig.worker->RunCycle();
    const auto reports = rig.host.KeyReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].family, DeviceFamily::kB);
    // The family-B sync read the slot table before writing the keys.
    EXPECT_TRUE(reports[0].slot_table_read);
    EXPECT_EQ(reports[0].not_sent, std::vector<int>{0x04 + 10});
    rig.ExpectNoViolations();
}

TEST(WorkerTest, RestoreResetsAndReloadsByFamilyAndConnection) {
    struct Case {
        int device_type;
        int mode;
        Events events;
    };
    // Device 300 sends nothing and reloads no page; 110 reloads macros; 201 in mode 0 resets the
    // lighting controls, while 202 in mode 1 only reloads them.
    const Case cases[] = {
        {110, 0, {"disable", "macros", "profiles", "lighting", "enable"}},
        {201, 0, {"disable", "keys", "profiles", "lighting reset", "enable"}},
        {202, 1, {"disable", "keys", "profiles", "lighting", "enable"}},
        {300, 0, {"disable", "enable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device_type);
        WorkerRig rig(c.device_type, c.mode);
        rig.Start();
        rig.worker->Queue(TASK_RESTORE);
        rig.worker->RunCycle();
        EXPECT_EQ(rig.host.Events(), c.events);
        // Either kind of reset counts, so the check holds whichever one a device type uses:
        // exactly one for every type but 300.
        const int resets = rig.keyboard->FactoryResets() + rig.keyboard->Resets();
        EXPECT_EQ(resets, c.device_type == 300 ? 0 : 1);
        rig.ExpectNoViolations();
    }
}

TEST(WorkerTest, PageFlagsForKeyboardByFamilyAndConnection) {
    struct Case {
        int device_type;
        int mode;
        std::uint32_t flags;
    };
    // The layout's own flags are 0x43 throughout.
    const Case cases[] = {
        {110, 0, 0x43}, {110, 1, 0x43}, {200, 2, 0x43},  {201, 0, 0x47}, {201, 1, 0x44},
        {202, 2, 0x44}, {299, 0, 0x47}, {299, -1, 0x47}, {300, 1, 0x43}, {301, 0, 0x43},
    };
    // The table gives the rule by example: 0x43 comes back unchanged for 110, for 200 in mode 2,
    // for 300 and for 301; 201 and 299 in modes 0 and -1 add 0x04 to give 0x47; 201 in mode 1 and
    // 202 in mode 2 give 0x44, which keeps 0x40 and 0x04 but drops 0x03.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.device_type) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(PageFlagsForKeyboard(0x43, c.device_type, c.mode), c.flags);
    }
}

// The full sync prunes for device types 200 to 300, both included: it reads
// the slot table and deletes the layer's assignments of keys it does not
// hold. Outside that range nothing is read and nothing deleted.
TEST(WorkerTest, FullSyncPrunesDeviceTypes200To300) {
    struct Case {
        int device_type;
        bool prunes;
    };
    const Case cases[] = {{199, false}, {200, true}, {201, true},
                          {299, true},  {300, true}, {301, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device_type);
        WorkerRig rig(c.device_type);
        // Key 0x04 sits in function slot 1 of the keyboard; 0x05 in none.
        std::array<std::uint8_t, 28> table{};
        table[14] = 0x04;
        // The keyboard is replaced before Start, so the start-up opens the one holding this slot
        // table.
        rig.ReplaceKeyboard(table);
        rig.Start();
        rig.AddAssignment(0x04, kTypeKeyFunction, 0x29);
        rig.AddAssignment(0x05, kTypeKeyFunction, 0x2A);
        rig.worker->Queue(TASK_SYNC_ALL);
        rig.Drain();

        // Every recorded report, gets included, goes into the list, so the expectation covers both
        // the request and the replies.
        std::vector<std::vector<std::uint8_t>> exchanged;
        for (const RecordedReport& r : rig.keyboard->Reports()) {
            exchanged.push_back(r.bytes);
        }
        std::vector<int> kept;
        std::vector<KeyAssignment> rows;
        // AddAssignment saved both rows under profile 1, so this list shows which assignments
        // survived the prune.
        rig.database.LoadKeyAssignments(1, 0, rows);
        for (const KeyAssignment& row : rows) {
            kept.push_back(row.key_code);
        }
        if (c.prunes) {
            using Bytes = std::vector<std::uint8_t>;
            // One 0xFB request is followed by four replies; after their first byte they carry the
            // 28-byte table seven bytes at a time, so table[14] is the first byte of the third
            // reply, the fourth report here.
            EXPECT_EQ(exchanged, (std::vector<Bytes>{{7, 0xFB, 1, 0, 0, 0, 0, 0},
                                                     {7, 0, 0, 0, 0, 0, 0, 0},
                                                     {7, 0, 0, 0, 0, 0, 0, 0},
                                                     {7, 0x04, 0, 0, 0, 0, 0, 0},
                                                     {7, 0, 0, 0, 0, 0, 0, 0}}));
            EXPECT_EQ(kept, (std::vector<int>{0x04}));
        } else {
            EXPECT_TRUE(exchanged.empty());
            // Outside the range no report is exchanged at all and both assignments stay, even
            // 0x05, which the keyboard does not hold.
            EXPECT_EQ(kept, (std::vector<int>{0x04, 0x05}));
        }
        // The page reloads are the same whether or not the sync pruned.
        EXPECT_EQ(rig.host.Events(),
                  (Events{"disable", "macros", "profiles", "lighting", "music", "enable"}));
        rig.ExpectNoViolations();
    }
}

TEST(WorkerTest, FamilyALightSendsTheModeOnceAfterEachRequest) {
    WorkerRig rig(110);
    rig.Start();
    rig.AddLight(4);
    rig.host.selection.light = {1, 4, 0};
    EXPECT_FALSE(rig.worker->LightModePending());
    rig.worker->Queue(TASK_SYNC_LIGHT);
    // Before any request, the first light task already sends a 0x89 report.
    rig.worker->RunCycle();
    rig.worker->RequestLightMode();
    EXPECT_TRUE(rig.worker->LightModePending());
    rig.worker->Queue(TASK_SYNC_LIGHT);
    rig.worker->Queue(TASK_SYNC_LIGHT);
    rig.Drain();
    std::vector<int> commands;
    for (const auto& r : rig.keyboard->Reports()) {
        commands.push_back(r.bytes[1]);
    }
    // Only the first light task after RequestLightMode sends 0x88 in place of 0x89; the second
    // sends 0x89 again, and the pending flag is then cleared.
    EXPECT_EQ(commands, (std::vector<int>{0x89, 0x88, 0x89}));
    EXPECT_FALSE(rig.worker->LightModePending());
    // Without a row the request stays for the next light task.
    rig.host.selection.light = {1, 5, 0};
    rig.worker->RequestLightMode();
    rig.worker->Queue(TASK_SYNC_LIGHT);
    rig.Drain();
    EXPECT_TRUE(rig.worker->LightModePending());
    rig.ExpectNoViolations();
}

TEST(WorkerTest, LayoutOfTheOtherFamilySendsNothing) {
    WorkerRig rig(201);
    rig.Start();
    // The layout now belongs to device type 110 while the attached keyboard is 201.
    rig.layout.Set(WorkerLayout(110));
    rig.AddLight(1);
    rig.host.selection.light = {1, 1, 0};
    auto token = WaitToken::Create();
    rig.worker->Queue(TASK_SYNC_LIGHT, token);
    rig.worker->Queue(TASK_SYNC_KEYS);
    rig.Drain();
    EXPECT_TRUE(token->Finished());
    EXPECT_TRUE(rig.keyboard->Reports().empty());
    // Both tasks still put disable and enable around their turn, but neither sends a report, and
    // the light task's token still finishes.
    EXPECT_EQ(rig.host.Events(), (Events{"disable", "enable", "disable", "enable"}));
}

TEST(WorkerTest, IdleStreamEnablesAgainAfterEveryReopen) {
    WorkerRig rig(110);
    rig.Start();
    rig.worker->RunCycle();
    EXPECT_TRUE(rig.keyboard->Reports().empty()); // no colours offered

    // Two colours are offered, so each of the next two cycles sends a frame.
    rig.host.live_colours = std::vector<KeyColour>{{0x04, 0x00FF0000}, {0x05, 0x00000001}};
    rig.worker->RunCycle();
    rig.worker->RunCycle();
    // The two frames share one 0xF0 report, and their 12 0xF1 reports come to six per frame with
    // two colours.
    EXPECT_EQ(rig.SentWith(0xF0).size(), 1u);
    EXPECT_EQ(rig.SentWith(0xF1).size(), 12u);
    EXPECT_EQ(rig.keyboard->StreamFramesCompleted(), 2);

    // Unplugged and plugged again: the keyboard has forgotten the enable.
    rig.keyboard->Unplug();
    // Removal and arrival each run in their own cycle, on either side of the replug.
    rig.worker->Queue(TASK_DEVICE_REMOVED);
    rig.worker->RunCycle();
    rig.keyboard->Replug();
    rig.worker->Queue(TASK_DEVICE_ARRIVED);
    rig.worker->RunCycle();
    rig.Drain(); // the firmware check and the full sync it queued
    // Clearing the records makes the counts below cover only the first idle cycle after the
    // reopen.
    rig.keyboard->ClearRecords();
    rig.worker->RunCycle();
    // The stream sends 0xF0 again after the reopen, followed by one frame of six 0xF1 reports.
    EXPECT_EQ(rig.SentWith(0xF0).size(), 1u);
    EXPECT_EQ(rig.SentWith(0xF1).size(), 6u);
    rig.ExpectNoViolations();
}

TEST(WorkerTest, HotplugQueuesReopeningOfKnownModesOnly) {
    WorkerRig rig(201);
    rig.Start();
    // The lower-case path still matches the mode's upper-case pattern VID_3A5C&PID_0300 inside a
    // longer device path, so an arrival is queued.
    HotplugDecision d =
        rig.worker->OnHotplug(HotplugAction::kArrival, "/devices/hid/vid_3a5c&pid_0300&mi_02");
    EXPECT_EQ(d.task, TASK_DEVICE_ARRIVED);
    // Another vendor id gives task 0, and nothing is queued for it.
    d = rig.worker->OnHotplug(HotplugAction::kArrival, "vid_1234&pid_0300");
    EXPECT_EQ(d.task, 0);
    d = rig.worker->OnHotplug(HotplugAction::kRemoval, "VID_3A5C&PID_0300");
    EXPECT_EQ(d.task, TASK_DEVICE_REMOVED);
    // The removal marks the mode absent straight away, before its queued task runs.
    EXPECT_EQ(rig.worker->Modes()[0].present, 0);
    // Only the two matched events are queued, in the order they arrived.
    EXPECT_EQ(rig.worker->Tasks().Codes(),
              (std::vector<int>{TASK_DEVICE_ARRIVED, TASK_DEVICE_REMOVED}));
}

} // namespace
} // namespace kovrin::test
