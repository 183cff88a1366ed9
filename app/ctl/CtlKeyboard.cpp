/*
 * Finds the keyboard to work with and runs device tasks on it on the calling thread. FindKeyboard
 * opens the keyboards, picks a present mode, matches it to a catalogue model and loads that
 * model's layout; OpenDatabaseOf then opens the model's database. KeyboardRun builds a worker with
 * a CtlHost for output and reloads, and a LightController over a recording CtlLightView. RunQueue
 * drains the worker's task list, including tasks queued while it runs.
 */
#include "app/ctl/CtlKeyboard.h"

#include "app/DeviceTasks.h"
#include "app/ModelDatabase.h"
#include "app/Paths.h"
#include "app/ProductConfig.h"
#include "app/Worker.h"
#include "app/ctl/CtlCommand.h"
#include "app/ctl/CtlHost.h"
#include "device/DeviceDiscovery.h"
#include "device/DeviceManager.h"
#include "device/DeviceTask.h"
#include "device/LightCommands.h"

#include <ostream>

namespace kovrin::ctl {

DeviceState OpenKeyboards(std::vector<ModelRecord>& modes);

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
    // The first present mode is kept unless a later one has the selected device type and the kept
    // one does not: with modes 0 (type A) and 2 (type B) present and B selected, mode 2 is chosen.
    for (std::size_t i = 0; i < found.modes.size(); ++i) {
        if (found.modes[i].present) {
            found.discovery.present_modes.push_back(i);
            if (!present || (found.modes[i].device_type == found.state.selected_type &&
                             present->device_type != found.state.selected_type)) {
                present = &found.modes[i];
            }
        }
    }
    // Matching by device type and layout name points found.model into the run's catalogue rather
    // than into found.modes.
    for (const ModelRecord& m : CatalogueOfRun().models) {
        if (present && m.device_type == present->device_type &&
            m.layout_name == present->layout_name) {
            found.model = &m;
            break;
        }
    }
    // Also reached when no mode was present, since present stays null.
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
    // Only a file that is not a database gets the hint on setting it aside.
    if (database.State() == DatabaseState::kNotADatabase) {
        err << DamagedDatabaseHint(load.model_name);
    }
    return false;
}

KeyboardRun::KeyboardRun(const FoundKeyboard& keyboard, KeyboardDatabase& database,
                         const CommandSelection& selection, std::ostream& out)
    : keyboard_(keyboard), database_(database), out_(out) {
    // The pages the program would show for this keyboard and connection,
    // which also decide what the full sync does.
    auto used_layout = std::make_shared<KeyboardLayout>(*keyboard.load.layout);
    used_layout->page_flags = PageFlagsForKeyboard(
        used_layout->page_flags, keyboard.state.selected_type, keyboard.state.connection_mode);
    layout_.Set(used_layout);
    DeviceManager& manager = DeviceManager::Instance();
    // A read failure left from before is taken here, so CtlHost reports only those of this run's
    // tasks.
    database.TakeReadFailure();
    host_ = std::make_unique<CtlHost>(out, database, selection);
    worker_ = std::make_unique<Worker>(manager, database, layout_, *host_, keyboard.modes,
                                       manager.GetClock());
    // The host needs the worker before anything is queued; without one it drops every queue
    // request.
    host_->SetWorker(worker_.get());
    host_->SetLightingReload(
        [this](LightingReload how) { light_.Reload(host_->Selection().light.profile, how); });
    worker_->AdoptDeviceState(keyboard.discovery, keyboard.state);
    std::vector<int> codes;
    for (const KeyItem& key : keyboard.load.layout->keys) {
        codes.push_back(key.code);
    }
    view_.SetKeys(codes);
    light_.SetLayout(keyboard.load.layout);
}

KeyboardRun::~KeyboardRun() = default;

void KeyboardRun::Queue(const QueuedTask& task) {
    host_->Queue(task);
}

void KeyboardRun::RunQueue() {
    // running_ tells QueueTask that this loop is already draining, so a task queued inside a cycle
    // is picked up by the next iteration rather than a nested run.
    running_ = true;
    while (!worker_->Tasks().Empty()) {
        worker_->RunCycle();
    }
    running_ = false;
}

bool KeyboardRun::AnyFailed() const {
    return host_->AnyFailed();
}

int KeyboardRun::DeviceType() const {
    return keyboard_.load.layout->device_type;
}

int KeyboardRun::ConnectionMode() const {
    return keyboard_.state.connection_mode;
}

void KeyboardRun::QueueTask(int code, bool) {
    // The wait_dialog flag is ignored: outside a run, the task runs to the end before this call
    // returns.
    worker_->Queue(code);
    // A reload queues from inside a task: the loop that runs it runs these.
    if (!running_) {
        RunQueue();
    }
}

void KeyboardRun::RequestLightMode() {
    worker_->RequestLightMode();
}

void KeyboardRun::PublishSelection(const LightSelection& selection) {
    host_->SetLightSelection(selection);
}

void KeyboardRun::SendLightPreset(const LightSelection& selection) {
    const CommandContext context{DeviceManager::Instance(), database_, layout_.Get()};
    const std::optional<SendResult> sent =
        kovrin::SendLightPreset(context, selection, DeviceType());
    // An empty result means nothing to send and is not counted as a failure.
    if (!sent) {
        out_ << "light slot: nothing to send\n";
        return;
    }
    if (!sent->Ok()) {
        out_ << "light slot: sending the custom slot failed: " << sent->error << " ("
             << sent->failed << " of " << sent->sent + sent->failed << " reports refused)\n";
        host_->MarkFailed();
    }
    out_ << "light slot: " << (sent->Ok() ? "done" : "failed") << '\n';
}

bool RunKeyboardTask(const FoundKeyboard& keyboard, KeyboardDatabase& database,
                     const CommandSelection& selection, const QueuedTask& task, std::ostream& out) {
    // Each call builds its own host and worker, so failures of an earlier run are not carried
    // over.
    KeyboardRun run(keyboard, database, selection, out);
    run.Queue(task);
    run.RunQueue();
    return !run.AnyFailed();
}

} // namespace kovrin::ctl
