#pragma once
// The main window's part of a device task, as far as a command line has one:
// the selection given on the command line and page reloads that queue what
// the pages would send; every task's end printed as `kovrinctl sync` prints
// it.

#include "app/WorkerHost.h"
#include "store/KeyboardDatabase.h"

#include <functional>
#include <iosfwd>
#include <set>

namespace kovrin {
class Worker;
struct QueuedTask;
} // namespace kovrin

namespace kovrin::ctl {

class CtlHost final : public WorkerHost {
public:
    CtlHost(std::ostream& out, KeyboardDatabase& database, CommandSelection selection);

    void SetWorker(Worker* worker) { worker_ = worker; }
    // The lighting page's reload; without one a reload queues a light task.
    void SetLightingReload(std::function<void(LightingReload)> reload) {
        lighting_reload_ = std::move(reload);
    }
    // The mode and slot the light tasks send from now on.
    void SetLightSelection(const LightSelection& light) { selection_.light = light; }
    // Queues the task once per run.
    void QueueOnce(int code);
    // The command's own task; a reload it causes does not queue it again.
    void Queue(const QueuedTask& task);
    // A task did not run, a step of one failed, or the command said so.
    bool AnyFailed() const { return any_failed_; }
    void MarkFailed() { any_failed_ = true; }

    CommandSelection Selection() override { return selection_; }
    void SetWindowEnabled(bool) override {}
    void ShowDeviceState(const DiscoveryResult&, const DeviceState&) override {}
    void StartVisualizer() override {}
    void ReloadMacroPage() override {}
    void ReloadProfileList() override { QueueOnce(TASK_SYNC_KEYS); }
    void ReloadKeyPage() override { QueueOnce(TASK_SYNC_KEYS); }
    void ReloadLightingPage(LightingReload how) override;
    void ReloadMusicLayers() override {}
    void KeysSynced(const KeySyncReport& report) override;
    // Each failed step on a line of its own, then how the task ended.
    void TaskEnded(const TaskResult& result) override;

private:
    std::ostream& out_;
    KeyboardDatabase& database_;
    CommandSelection selection_;
    Worker* worker_ = nullptr;
    std::function<void(LightingReload)> lighting_reload_;
    std::set<int> queued_;
    bool any_failed_ = false;
};

} // namespace kovrin::ctl
