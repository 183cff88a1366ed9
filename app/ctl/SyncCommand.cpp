/*
 * Runs one device task on the keyboard found. It maps the task name through kSyncTasks, finds the
 * keyboard, opens its database and builds a selection of profile, layer and light mode for
 * RunKeyboardTask. Usage errors exit 2. A missing keyboard or database, or a failed task, exits 1.
 */
#include "app/TaskQueue.h"
#include "app/ctl/CtlCommand.h"
#include "app/ctl/CtlKeyboard.h"
#include "device/DeviceTask.h"
#include "store/KeyboardDatabase.h"

#include <map>
#include <ostream>

namespace kovrin::ctl {

namespace {

// The only task names sync accepts; the usage check tests membership in this map.
const std::map<std::string, int> kSyncTasks = {
    {"keys", TASK_SYNC_KEYS},  {"light", TASK_SYNC_LIGHT}, {"colors", TASK_SYNC_KEY_COLORS},
    {"restore", TASK_RESTORE}, {"all", TASK_SYNC_ALL},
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
    const int profile_arg = profile_text.empty() ? 0 : WholeNumber(profile_text).value_or(-1);
    const std::optional<int> layer_arg =
        layer_text.empty() ? std::optional<int>(0) : WholeNumber(layer_text);
    if (missing || args.size() != 1 || !kSyncTasks.count(args[0]) ||
        (!profile_text.empty() && profile_arg < 1) || !layer_arg || *layer_arg < 0) {
        context.err << kUsage;
        return 2;
    }
    const int task = kSyncTasks.at(args[0]);

    std::string error;
    const std::optional<FoundKeyboard> keyboard = FindKeyboard(&error);
    if (!keyboard) {
        context.err << "kovrinctl: " << error << '\n';
        return 1;
    }
    KeyboardDatabase database;
    if (!OpenDatabaseOf(database, keyboard->load, context.err)) {
        return 1;
    }

    CommandSelection selection;
    selection.keys.profile =
        profile_arg > 0 ? profile_arg : std::max(1, database.GetActiveProfile());
    selection.keys.fn_layer = *layer_arg;
    selection.light.profile = selection.keys.profile;
    // The light selection uses the same profile, with that profile's active light mode read from
    // the database.
    selection.light.mode = database.GetActiveLightMode(selection.light.profile);

    // A summary line is printed before the task runs, whatever its outcome.
    context.out << keyboard->model->name << ", device type " << keyboard->load.device_type
                << ", connection mode " << keyboard->state.connection_mode << ", profile "
                << selection.keys.profile << ", layer " << selection.keys.fn_layer << '\n';
    return RunKeyboardTask(*keyboard, database, selection, QueuedTask{task, std::nullopt, nullptr},
                           context.out)
               ? 0
               : 1;
}

} // namespace kovrin::ctl
