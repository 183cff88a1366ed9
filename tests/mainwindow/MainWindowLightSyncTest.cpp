// The lighting page and the worker: the stored light state the syncs put
// back on the keyboard, and values changed while a light task waits or runs.

#include "tests/mainwindow/MainWindowLightTestSupport.h"

#include "app/TaskQueue.h"

#include <chrono>
#include <thread>

namespace kovrin::test {
namespace {

using namespace Tessel;

// The worker's syncs put the stored light state on the keyboard.
TEST_F(MainWindowLightTest, SyncAllAndRestorePutTheStoredLightStateOnTheKeyboard) {
    for (const int task : {TASK_SYNC_ALL, TASK_RESTORE}) {
        SCOPED_TRACE(task);
        Start(kArc);
        ChooseMode(3);
        MoveSlider(ids::kBrightness, 2);
        ClickRadio(ids::kDirectionRight);
        keyboard->RestoreMemory(SimulatedKeyboardMemory{});
        Sent();
        WorkerRunsDuringTheWait();
        dlg->GetWorker()->Queue(task);
        RunWorker();
        const FamilyALight light = keyboard->LightA();
        EXPECT_EQ(light.mode, 3);
        EXPECT_TRUE(light.has_params);
        EXPECT_EQ(light.brightness, 2);
        EXPECT_EQ(light.direction, 1);
        EXPECT_EQ(light.speed, 3);
    }
}

// Family B gets its light set back, and a per-key mode its colour table,
// also after the restore's reset.
TEST_F(MainWindowLightTest, SyncAllAndRestorePutTheStoredPerKeyStateOnTheKeyboard) {
    const struct {
        const char* model;
        int mode;
        int task;
    } cases[] = {{kArc, 6, TASK_SYNC_ALL},
                 {kArc, 6, TASK_RESTORE},
                 {kBolt, 7, TASK_SYNC_ALL},
                 {kBolt, 7, TASK_RESTORE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " task " + std::to_string(c.task));
        Start(c.model);
        ChooseMode(c.mode);
        MoveSlider(ids::kBrightness, 3);
        PaintKey(0x04);
        const auto painted = keyboard->KeyColourTable();
        keyboard->RestoreMemory(SimulatedKeyboardMemory{});
        WorkerRunsDuringTheWait();
        dlg->GetWorker()->Queue(c.task);
        RunWorker();
        if (keyboard->FamilyA()) {
            EXPECT_EQ(keyboard->LightA().mode, c.mode);
            EXPECT_EQ(keyboard->LightA().brightness, 3);
        } else {
            const FamilyBLight expected{
                .mode_index = c.mode - 1, .direction = 2, .speed = 2, .brightness = 2};
            EXPECT_EQ(keyboard->LightB(), expected);
        }
        EXPECT_EQ(keyboard->KeyColourTable(), painted);
        ExpectNoViolations();
    }
}

// Brightness moved to 2 and then to 1 while the light task of the 2 waits
// or is already running: every value is stored, no second task waits behind
// a waiting one, and the keyboard ends at 1 either way.
TEST_F(MainWindowLightTest, AValueSetWhileALightTaskWaitsOrRunsReachesTheKeyboard) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "while it runs" : "while it waits");
        Start(kArc);
        ChooseMode(3);
        Sent();
        MSlider* slider = C().brightness;
        std::vector<int> queue_after_second; // before the worker goes on
        std::thread worker;
        if (running) {
            SimulatedFaults faults;
            faults.stall = FaultCount{1, -1};
            keyboard->SetFaults(faults);
        }
        // Runs inside the wait dialog of the first value.
        PostToUi([&] {
            if (running) {
                worker = std::thread([this] { dlg->GetWorker()->RunCycle(); });
                ASSERT_TRUE(keyboard->WaitForStall(std::chrono::seconds(10)));
            }
            // Runs inside the second value's wait dialog, when there is one.
            PostToUi([&] {
                queue_after_second = dlg->GetWorker()->Tasks().Codes();
                if (worker.joinable()) {
                    keyboard->ReleaseStall();
                    worker.join();
                }
                for (int i = 0; i < 20 && !dlg->GetWorker()->Tasks().Empty(); ++i) {
                    dlg->GetWorker()->RunCycle();
                }
            });
            slider->SetProgress(1);
            dlg->OnMessage(ids::kBrightness, CN_CLICKED, 0, 0);
            EXPECT_EQ(Row(3).brightness, 1);
        });
        slider->SetProgress(2);
        dlg->OnMessage(ids::kBrightness, CN_CLICKED, 0, 0);
        RunWorker();
        if (worker.joinable()) {
            keyboard->ReleaseStall();
            worker.join();
        }
        EXPECT_EQ(Row(3).brightness, 1);
        EXPECT_EQ(queue_after_second, running ? (std::vector<int>{TASK_SYNC_LIGHT, TASK_SYNC_LIGHT})
                                              : (std::vector<int>{TASK_SYNC_LIGHT}));
        const std::vector<Bytes> sent = SentHeads();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), (Bytes{0x00, 0x89, 0x00, 0x43, 0xFF, 0x00, 0x00, 0x01}));
        EXPECT_EQ(sent.size(), running ? 2u : 1u);
        EXPECT_EQ(keyboard->LightA().brightness, 1);
    }
}

// A light task that has started no longer counts as waiting.
TEST(TaskQueueWaiting, ARunningTaskIsNotWaiting) {
    TaskQueue queue;
    EXPECT_FALSE(queue.Waiting(TASK_SYNC_LIGHT));
    queue.Push({.code = TASK_SYNC_LIGHT});
    EXPECT_TRUE(queue.Waiting(TASK_SYNC_LIGHT));
    ASSERT_TRUE(queue.StartFront());
    EXPECT_FALSE(queue.Waiting(TASK_SYNC_LIGHT)) << "the running one";
    queue.Push({.code = TASK_SYNC_KEYS});
    queue.Push({.code = TASK_SYNC_LIGHT});
    EXPECT_TRUE(queue.Waiting(TASK_SYNC_LIGHT)) << "the one behind it";
    EXPECT_TRUE(queue.Waiting(TASK_SYNC_KEYS));
    queue.PopFront();
    EXPECT_TRUE(queue.Waiting(TASK_SYNC_KEYS)) << "the new front has not started";
    ASSERT_TRUE(queue.StartFront());
    EXPECT_FALSE(queue.Waiting(TASK_SYNC_KEYS));
    EXPECT_TRUE(queue.Waiting(TASK_SYNC_LIGHT));
}

} // namespace
} // namespace kovrin::test
