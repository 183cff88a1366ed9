#include "app/DeviceTasks.h"
#include "app/ModelDatabase.h"
#include "app/Paths.h"
#include "app/ProductConfig.h"
#include "app/Worker.h"
#include "app/ctl/CtlCommand.h"
#include "device/Catalogue.h"
#include "device/DeviceDiscovery.h"
#include "device/DeviceManager.h"
#include "device/DeviceTask.h"
#include "device/LayoutLoader.h"
#include "store/KeyboardDatabase.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>

namespace kovrin::ctl {

DeviceState OpenKeyboards(std::vector<ModelRecord>& modes);

namespace {

const std::map<std::string, int> kSyncTasks = {
    {"keys", TASK_SYNC_KEYS},  {"light", TASK_SYNC_LIGHT}, {"colors", TASK_SYNC_KEY_COLORS},
    {"restore", TASK_RESTORE}, {"all", TASK_SYNC_ALL},
};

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

std::optional<int> Number(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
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

// kovrinctl sync TASK [--profile N] [--layer N]
int RunSync(CtlContext& context) {
    constexpr const char* kUsage =
        "usage: kovrinctl sync keys|light|colors|restore|all [--profile N] [--layer N]\n";
    std::vector<std::string> args = context.args;
    bool missing = false;
    const std::string profile_text = TakeOption(args, "--profile", &missing);
    const std::string layer_text = TakeOption(args, "--layer", &missing);
    // 0 = the active profile.
    const int profile_arg = profile_text.empty() ? 0 : Number(profile_text).value_or(-1);
    const std::optional<int> layer_arg =
        layer_text.empty() ? std::optional<int>(0) : Number(layer_text);
    if (missing || args.size() != 1 || !kSyncTasks.count(args[0]) ||
        (!profile_text.empty() && profile_arg < 1) || !layer_arg || *layer_arg < 0) {
        context.err << kUsage;
        return 2;
    }
    const int task = kSyncTasks.at(args[0]);

    std::vector<ModelRecord> modes;
    const DeviceState state = OpenKeyboards(modes);
    if (!state.device_present) {
        context.err << "kovrinctl: no supported keyboard found\n";
        return 1;
    }
    if (!state.model_matched) {
        context.err << "kovrinctl: the keyboard found matches no model of the catalogue\n";
        return 1;
    }
    DiscoveryResult discovery;
    discovery.device_present = state.device_present;
    discovery.model_matched = state.model_matched;
    const ModelRecord* present = nullptr;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].present) {
            discovery.present_modes.push_back(i);
            if (!present || (modes[i].device_type == state.selected_type &&
                             present->device_type != state.selected_type)) {
                present = &modes[i];
            }
        }
    }
    const Catalogue& catalogue = CatalogueOfRun();
    const ModelRecord* model = nullptr;
    for (const ModelRecord& m : catalogue.models) {
        if (present && m.device_type == present->device_type &&
            m.layout_name == present->layout_name) {
            model = &m;
            break;
        }
    }
    if (!model) {
        context.err << "kovrinctl: no model of the catalogue for the keyboard found\n";
        return 1;
    }
    const LayoutLoad load = LoadModelLayout(LayoutsFolder(), *model, nullptr);
    if (!load.loaded) {
        context.err << "kovrinctl: cannot load the layout of " << model->name << ": " << load.error
                    << '\n';
        return 1;
    }

    KeyboardDatabase database;
    std::string error;
    if (!OpenModelDatabase(database, load.model_name, *load.layout, &error)) {
        context.err << "kovrinctl: cannot open the database of " << load.model_name << ": " << error
                    << '\n';
        if (database.State() == DatabaseState::kNotADatabase) {
            context.err << DamagedDatabaseHint(load.model_name);
        }
        return 1;
    }

    CommandSelection selection;
    selection.keys.profile =
        profile_arg > 0 ? profile_arg : std::max(1, database.GetActiveProfile());
    selection.keys.fn_layer = *layer_arg;
    selection.light.profile = selection.keys.profile;
    selection.light.mode = database.GetActiveLightMode(selection.light.profile);

    // The pages the program would show for this keyboard and connection,
    // which also decide what the full sync does.
    auto used_layout = std::make_shared<KeyboardLayout>(*load.layout);
    used_layout->page_flags =
        PageFlagsForKeyboard(used_layout->page_flags, state.selected_type, state.connection_mode);
    SharedLayout layout;
    layout.Set(used_layout);
    DeviceManager& manager = DeviceManager::Instance();
    database.TakeReadFailure();
    CtlHost host(context.out, database, selection);
    Worker worker(manager, database, layout, host, modes, manager.GetClock());
    host.SetWorker(&worker);
    worker.AdoptDeviceState(discovery, state);

    context.out << model->name << ", device type " << load.device_type << ", connection mode "
                << state.connection_mode << ", profile " << selection.keys.profile << ", layer "
                << selection.keys.fn_layer << '\n';
    host.QueueOnce(task);
    while (!worker.Tasks().Empty()) {
        worker.RunCycle();
    }
    return host.AnyFailed() ? 1 : 0;
}

} // namespace kovrin::ctl
