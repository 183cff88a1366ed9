#include "app/ctl/CtlKeyboard.h"

#include "app/DeviceTasks.h"
#include "app/ModelDatabase.h"
#include "app/Paths.h"
#include "app/ProductConfig.h"
#include "app/Worker.h"
#include "app/ctl/CtlCommand.h"
#include "device/DeviceDiscovery.h"
#include "device/DeviceManager.h"
#include "device/DeviceTask.h"

#include <cstdio>
#include <ostream>
#include <set>

namespace kovrin::ctl {

DeviceState OpenKeyboards(std::vector<ModelRecord>& modes);

namespace {

const char* TaskName(int code) {
    switch (code) {
    case TASK_SYNC_KEYS:
        return "keys";
    case TASK_SYNC_LIGHT:
        return "light";
    case TASK_SYNC_KEY_COLORS:
        return "colors";
    case TASK_RESTORE:
        return "restore";
    case TASK_SYNC_ALL:
        return "all";
    default:
        return "task";
    }
}

// A step that reads from the keyboard rather than sending to it.
bool IsRead(TaskStep step) {
    return step == TaskStep::kSlotTable || step == TaskStep::kPrune || step == TaskStep::kFirmware;
}

std::string HexKey(int key) {
    char text[16];
    std::snprintf(text, sizeof text, "%02x", static_cast<unsigned>(key));
    return text;
}

// The main window's part, as far as a command line has one: the selection
// given on the command line, and page reloads that queue what the pages
// would send.
class CtlHost final : public WorkerHost {
public:
    CtlHost(std::ostream& out, KeyboardDatabase& database, CommandSelection selection)
        : out_(out), database_(database), selection_(std::move(selection)) {}

    void SetWorker(Worker* worker) { worker_ = worker; }
    // Queues the task once per run.
    void QueueOnce(int code) {
        if (worker_ && queued_.insert(code).second) {
            worker_->Queue(code);
        }
    }
    // The command's own task; a reload it causes does not queue it again.
    void Queue(const QueuedTask& task) {
        if (worker_) {
            queued_.insert(task.code);
            worker_->Queue(task);
        }
    }
    // A task did not run or a step of one failed.
    bool AnyFailed() const { return any_failed_; }

    CommandSelection Selection() override { return selection_; }
    void SetWindowEnabled(bool) override {}
    void ShowDeviceState(const DiscoveryResult&, const DeviceState&) override {}
    void StartVisualizer() override {}
    void ReloadMacroPage() override {}
    void ReloadProfileList() override { QueueOnce(TASK_SYNC_KEYS); }
    void ReloadKeyPage() override { QueueOnce(TASK_SYNC_KEYS); }
    void ReloadLightingPage(LightingReload) override { QueueOnce(TASK_SYNC_LIGHT); }
    void ReloadMusicLayers() override {}
    void KeysSynced(const KeySyncReport& report) override {
        if (report.macro_upload_stopped) {
            out_ << "sync keys: a macro report failed; the macros after it were not sent\n";
        }
        if (!report.not_sent.empty()) {
            out_ << "sync keys: not sent (no slot left or no place in the key map):";
            for (int key : report.not_sent) {
                out_ << ' ' << HexKey(key);
            }
            out_ << '\n';
        }
    }

    // Each failed step on a line of its own, then how the task ended.
    void TaskEnded(const TaskResult& result) override {
        const std::string task = std::string("sync ") + TaskName(result.code) + ": ";
        if (!result.ran) {
            out_ << task << "not run: no keyboard, or no layout of its family\n";
        }
        for (const FailedStep& failed : result.failures) {
            const SendResult& send = failed.send;
            out_ << task << TaskStepText(failed.step) << " failed: " << send.error;
            if (!IsRead(failed.step)) {
                out_ << " (" << send.failed << " of " << send.sent + send.failed
                     << " reports refused)";
            }
            out_ << '\n';
        }
        // A task that could not read what it needed from the database
        // did not do its work either.
        const std::string read_failure = database_.TakeReadFailure();
        if (!read_failure.empty()) {
            out_ << task << "reading the database failed: " << read_failure << '\n';
        }
        const bool ok = result.Ok() && read_failure.empty();
        out_ << task << (ok ? "done" : "failed") << '\n';
        any_failed_ = any_failed_ || !ok;
    }

private:
    std::ostream& out_;
    KeyboardDatabase& database_;
    CommandSelection selection_;
    Worker* worker_ = nullptr;
    std::set<int> queued_;
    bool any_failed_ = false;
};

} // namespace

std::optional<FoundKeyboard> FindKeyboard(std::string* error) {
    FoundKeyboard found;
    found.state = OpenKeyboards(found.modes);
    if (!found.state.device_present) {
        *error = "no supported keyboard found";
        return std::nullopt;
    }
    if (!found.state.model_matched) {
        *error = "the keyboard found matches no model of the catalogue";
        return std::nullopt;
    }
    found.discovery.device_present = found.state.device_present;
    found.discovery.model_matched = found.state.model_matched;
    const ModelRecord* present = nullptr;
    for (std::size_t i = 0; i < found.modes.size(); ++i) {
        if (found.modes[i].present) {
            found.discovery.present_modes.push_back(i);
            if (!present || (found.modes[i].device_type == found.state.selected_type &&
                             present->device_type != found.state.selected_type)) {
                present = &found.modes[i];
            }
        }
    }
    for (const ModelRecord& m : CatalogueOfRun().models) {
        if (present && m.device_type == present->device_type &&
            m.layout_name == present->layout_name) {
            found.model = &m;
            break;
        }
    }
    if (!found.model) {
        *error = "no model of the catalogue for the keyboard found";
        return std::nullopt;
    }
    found.load = LoadModelLayout(LayoutsFolder(), *found.model, nullptr);
    if (!found.load.loaded) {
        *error = "cannot load the layout of " + found.model->name + ": " + found.load.error;
        return std::nullopt;
    }
    return found;
}

bool OpenDatabaseOf(KeyboardDatabase& database, const LayoutLoad& load, std::ostream& err) {
    std::string error;
    if (OpenModelDatabase(database, load.model_name, *load.layout, &error)) {
        return true;
    }
    err << "kovrinctl: cannot open the database of " << load.model_name << ": " << error << '\n';
    if (database.State() == DatabaseState::kNotADatabase) {
        err << DamagedDatabaseHint(load.model_name);
    }
    return false;
}

bool RunKeyboardTask(const FoundKeyboard& keyboard, KeyboardDatabase& database,
                     const CommandSelection& selection, const QueuedTask& task, std::ostream& out) {
    // The pages the program would show for this keyboard and connection,
    // which also decide what the full sync does.
    auto used_layout = std::make_shared<KeyboardLayout>(*keyboard.load.layout);
    used_layout->page_flags = PageFlagsForKeyboard(
        used_layout->page_flags, keyboard.state.selected_type, keyboard.state.connection_mode);
    SharedLayout layout;
    layout.Set(used_layout);
    DeviceManager& manager = DeviceManager::Instance();
    database.TakeReadFailure();
    CtlHost host(out, database, selection);
    Worker worker(manager, database, layout, host, keyboard.modes, manager.GetClock());
    host.SetWorker(&worker);
    worker.AdoptDeviceState(keyboard.discovery, keyboard.state);
    host.Queue(task);
    while (!worker.Tasks().Empty()) {
        worker.RunCycle();
    }
    return !host.AnyFailed();
}

} // namespace kovrin::ctl
