/*
 * Runs the queued device tasks one per cycle and streams live key colours while the queue is
 * empty. RunCycle marks the front task started, RunTask dispatches it, EndTask keeps the result,
 * tells the host and finishes the wait token, and only then is the task popped. Opening tasks
 * reopen the devices and update status_ under state_mutex_. Other tasks need an open, matched
 * keyboard and a layout of its family before RunGated sends anything. Light mode requests are
 * atomic counters, so any thread can ask and the worker marks them served.
 */
#include "app/Worker.h"

#include "device/DeviceTask.h"

namespace kovrin {

namespace {

// Tasks after which RunTask sleeps for kAfterTaskPause, before EndTask's caller pops the task.
bool PausesAfter(int code) {
    return code == TASK_SYNC_KEYS || code == TASK_SYNC_LIGHT || code == TASK_SYNC_KEY_COLORS ||
           code == TASK_RESTORE;
}

// A task may carry no wait token. Otherwise its dialog is finished whether the task ran or was
// dropped.
void FinishWait(const QueuedTask& task) {
    if (task.wait) {
        task.wait->Finish();
    }
}

// Disables the window for the life of the object.
class WindowDisabled {
public:
    // The destructor enables the window again, so it comes back on every return from the scope and
    // also during exception unwinding.
    explicit WindowDisabled(WorkerHost& host) : host_(host) { host_.SetWindowEnabled(false); }
    ~WindowDisabled() { host_.SetWindowEnabled(true); }
    WindowDisabled(const WindowDisabled&) = delete;
    WindowDisabled& operator=(const WindowDisabled&) = delete;

private:
    WorkerHost& host_;
};

} // namespace

Worker::Worker(DeviceManager& manager, KeyboardDatabase& database, SharedLayout& layout,
               WorkerHost& host, std::vector<ModelRecord> modes, Clock& clock)
    : CThreadBasic(clock), manager_(manager), database_(database), layout_(layout), host_(host),
      clock_(clock), modes_(std::move(modes)) {}

Worker::~Worker() {
    Stop();
}

void Worker::Queue(int code, std::shared_ptr<WaitToken> wait) {
    Queue(QueuedTask{code, std::nullopt, std::move(wait)});
}

void Worker::QueueKeySync(int key_code, std::shared_ptr<WaitToken> wait) {
    Queue(QueuedTask{TASK_SYNC_KEYS, key_code, std::move(wait)});
}

void Worker::Queue(QueuedTask task) {
    queue_.Push(std::move(task));
    Wake();
}

bool Worker::HasWork() {
    // streaming_ is written by Idle on the worker thread; while it is true, an empty queue still
    // counts as work.
    return !queue_.Empty() || streaming_;
}

HotplugDecision Worker::OnHotplug(HotplugAction action, const std::string& interface_name) {
    HotplugDecision decision;
    {
        std::lock_guard lock(state_mutex_);
        // Matching reads modes_, which AdoptDeviceState rewrites, so it happens under the lock;
        // queueing happens after the lock is released.
        decision = MatchHotplug(action, interface_name, modes_);
    }
    // A task of 0 means the notification asks for nothing to be queued.
    if (decision.task != 0) {
        Queue(decision.task);
    }
    return decision;
}

void Worker::RequestLightMode() {
    ++light_mode_requests_;
}

bool Worker::LightModePending() const {
    return light_mode_requests_.load() != light_mode_served_.load();
}

Worker::Status Worker::GetStatus() const {
    std::lock_guard lock(state_mutex_);
    return status_;
}

std::vector<ModelRecord> Worker::Modes() const {
    std::lock_guard lock(state_mutex_);
    return modes_;
}

std::vector<TaskResult> Worker::Results() const {
    std::lock_guard lock(state_mutex_);
    return {results_.begin(), results_.end()};
}

void Worker::AdoptDeviceState(const DiscoveryResult& discovery, const DeviceState& state) {
    std::lock_guard lock(state_mutex_);
    // Every mode is cleared first, so a mode present at the last opening and gone now reads 0.
    // Indexes past the end of the list are skipped.
    for (std::size_t i = 0; i < modes_.size(); ++i) {
        modes_[i].present = 0;
    }
    for (std::size_t i : discovery.present_modes) {
        if (i < modes_.size()) {
            modes_[i].present = 1;
        }
    }
    status_.device = state;
    // Idle compares this count with stream_opening_ to start the colour stream afresh after any
    // reopening.
    ++status_.openings;
}

void Worker::Reopen() {
    // Works on a copy so that OpenDevices runs without holding state_mutex_. AdoptDeviceState then
    // writes presence into the member list.
    std::vector<ModelRecord> modes = Modes();
    const DiscoveryResult discovery = OpenDevices(manager_, modes);
    const DeviceState state = ApplyDeviceState(manager_, discovery);
    AdoptDeviceState(discovery, state);
    host_.ShowDeviceState(discovery, state);
    // The tasks the opening asks for go behind anything already queued, after the host has shown
    // the state.
    for (int task : state.tasks) {
        Queue(task);
    }
}

bool Worker::GateOpen() const {
    std::lock_guard lock(state_mutex_);
    return status_.device.device_present && status_.device.model_matched;
}

std::optional<int> Worker::CommandDeviceType(const KeyboardLayout& layout) const {
    const int selected = GetStatus().device.selected_type;
    // With selected_type 0 the family check is skipped. Example: a family B keyboard with a family
    // A layout loaded gives nullopt, so gated tasks end with ran false and Idle streams nothing.
    if (selected != 0 && FamilyOf(selected) != FamilyOf(layout.device_type)) {
        // A layout of the other protocol: its commands would mean nothing to
        // this keyboard. The main window loads the right one on the device
        // state it was shown.
        return std::nullopt;
    }
    return layout.device_type;
}

TaskEnvironment Worker::Environment(std::shared_ptr<const KeyboardLayout> layout, int device_type) {
    return TaskEnvironment{CommandContext{manager_, database_, std::move(layout)}, host_,
                           host_.Selection(), device_type, GetStatus().device.connection_mode};
}

void Worker::RunCycle() {
    // The front is marked running before it runs, so Waiting sees only the tasks behind it.
    // Popping only after RunTask keeps Empty false while the task runs.
    const std::optional<QueuedTask> task = queue_.StartFront();
    if (!task) {
        Idle();
        return;
    }
    RunTask(*task);
    queue_.PopFront();
}

void Worker::EndTask(const QueuedTask& task, const TaskResult& result) {
    {
        std::lock_guard lock(state_mutex_);
        results_.push_back(result);
        // Keeps at most kKeptResults results by dropping the oldest: the 65th result pushes out
        // the first.
        if (results_.size() > kKeptResults) {
            results_.pop_front();
        }
    }
    // The host hears of the result before the wait dialog is finished.
    host_.TaskEnded(result);
    FinishWait(task);
}

void Worker::RunTask(const QueuedTask& task) {
    TaskResult result;
    result.code = task.code;
    result.key_code = task.key_code;
    switch (task.code) {
    case TASK_START: {
        bool first = false;
        {
            std::lock_guard lock(state_mutex_);
            // Checked and set under one lock, so only the first TASK_START of a Worker reopens the
            // devices and starts the visualizer; later ones just report a run.
            first = !status_.started;
            status_.started = true;
        }
        if (first) {
            {
                WindowDisabled disabled(host_);
                // The window is off only while the devices are reopened. StartVisualizer runs
                // after the guard's scope, with the window enabled again.
                Reopen();
            }
            host_.StartVisualizer();
        }
        result.ran = true;
        EndTask(task, result);
        return;
    }
    case TASK_DEVICE_ARRIVED:
    case TASK_DEVICE_REMOVED: {
        {
            WindowDisabled disabled(host_);
            Reopen();
        }
        result.ran = true;
        EndTask(task, result);
        return;
    }
    case TASK_CHECK_SOFTWARE:
        // The software version check comes with the online update.
        result.ran = true;
        EndTask(task, result);
        return;
    default:
        break;
    }

    // A dropped task still goes through EndTask with ran false, so its wait token is finished and
    // the host is told.
    if (!GateOpen()) {
        EndTask(task, result);
        return;
    }
    const std::shared_ptr<const KeyboardLayout> layout = layout_.Get();
    const std::optional<int> device_type = CommandDeviceType(*layout);
    // The guard lives to the end of the function, so the window stays off through EndTask and the
    // pause, and also when the family check fails.
    WindowDisabled disabled(host_);
    if (device_type) {
        TaskEnvironment env = Environment(layout, *device_type);
        // ran is true as soon as a device type is chosen, even if every step then fails. A family
        // mismatch leaves ran false.
        result.ran = true;
        RunGated(task, env, result);
    }
    EndTask(task, result);
    if (PausesAfter(task.code)) {
        clock_.SleepFor(kAfterTaskPause);
    }
}

void Worker::RunGated(const QueuedTask& task, TaskEnvironment& env, TaskResult& result) {
    switch (task.code) {
    case TASK_SYNC_ALL:
        RunSyncAll(env, env.context.layout->page_flags, result);
        return;
    case TASK_SYNC_KEYS:
        RunSyncKeys(env, task.key_code, result);
        return;
    case TASK_SYNC_LIGHT: {
        // Read once, before sending, and only this value is marked served. A request that arrives
        // during the send stays pending for the next light task.
        const std::uint64_t requests = light_mode_requests_.load();
        const bool send_mode = requests != light_mode_served_.load();
        const LightSent sent = RunSyncLight(env, send_mode, result);
        // Any other LightSent value leaves the request pending.
        if (sent == LightSent::kMode || sent == LightSent::kParams) {
            light_mode_served_ = requests;
        }
        return;
    }
    case TASK_SYNC_KEY_COLORS:
        RunSyncKeyColours(env, result);
        return;
    case TASK_RESTORE:
        RunRestore(env, result);
        return;
    case TASK_CHECK_FIRMWARE:
        RunCheckFirmware(env, result);
        return;
    case TASK_REFRESH:
        // Nothing to send: the window is disabled and enabled again.
        return;
    case TASK_UPDATE_SOFTWARE:
    case TASK_UPDATE_FIRMWARE:
    case TASK_RUN_FIRMWARE_TOOL:
        // The downloads and the firmware tool come with the online update.
        return;
    default:
        return;
    }
}

void Worker::Idle() {
    // Cleared first, so an idle cycle that returns early stops streaming from counting as work.
    streaming_ = false;
    const Status status = GetStatus();
    if (!status.device.device_present) {
        return;
    }
    // Example: the stream was set up at opening 2; after a replug openings is 3, so stream_ is
    // reset and tagged with 3.
    if (stream_opening_ != status.openings) {
        // A replugged keyboard has forgotten the stream enable.
        stream_ = {};
        stream_opening_ = status.openings;
    }
    const std::optional<std::vector<KeyColour>> colours = host_.LiveKeyColours();
    if (!colours) {
        return;
    }
    const std::shared_ptr<const KeyboardLayout> layout = layout_.Get();
    const std::optional<int> device_type = CommandDeviceType(*layout);
    if (!device_type) {
        return;
    }
    streaming_ = true;
    StreamColours(CommandContext{manager_, database_, layout}, *colours, *device_type,
                  status.device.connection_mode, stream_);
}

} // namespace kovrin
