/*
 * Builds the ModelSession that the profile and key commands share, plus the helpers they call on
 * it. OpenModelSession has to run first. It takes --model and --lcid out of args, sets the display
 * language, takes the layout from the named model or from the keyboard found, and opens that
 * model's database. SendKeys, ActiveProfile and ProfileOption then read the session.database,
 * session.keyboard and session.no_keyboard it leaves behind. OpenModelSession returns 2 for bad
 * usage and 1 for a failure it reports on err.
 */
#include "app/ctl/CtlModel.h"

#include "app/Language.h"
#include "app/Paths.h"
#include "app/ProductConfig.h"
#include "app/TaskQueue.h"
#include "app/ctl/CtlCommand.h"
#include "device/DeviceTask.h"
#include "keys/ProfileNames.h" // kEnglishLanguageId

#include <ostream>

namespace kovrin::ctl {

namespace {

// The loaded layout of the catalogue model of that name.
bool LoadNamedModel(const std::string& name, LayoutLoad& load, std::ostream& err) {
    // The lookup is by name in the catalogue of this run; a name it does not hold is reported and
    // gives false, leaving load untouched.
    const ModelRecord* model = FindModelByName(CatalogueOfRun().models, name);
    if (model == nullptr) {
        err << "kovrinctl: no model " << name << " in the catalogue\n";
        return false;
    }
    load = LoadModelLayout(LayoutsFolder(), *model, nullptr);
    if (!load.loaded) {
        err << "kovrinctl: cannot load the layout of " << name << ": " << load.error << '\n';
        return false;
    }
    return true;
}

} // namespace

int OpenModelSession(std::vector<std::string>& args, ModelSession& session, std::ostream& err) {
    // A single flag is shared by both TakeOption calls, so either option reported as missing fails
    // the whole call as a usage error.
    bool missing = false;
    const std::string model = TakeOption(args, "--model", &missing);
    const std::string lcid_text = TakeOption(args, "--lcid", &missing);
    // No --lcid text means English. Text that is not a whole number, or a number of 0 or less, is
    // refused below.
    const std::optional<int> lcid =
        lcid_text.empty() ? std::optional<int>(kEnglishLanguageId) : WholeNumber(lcid_text);
    if (missing || !lcid || *lcid <= 0) {
        err << "kovrinctl: --model needs a model name and --lcid a language number\n";
        return 2;
    }
    // Default profile names are made in the display language too.
    SetLanguageId(*lcid);

    std::string keyboard_error;
    session.keyboard = FindKeyboard(&keyboard_error);
    // Without --model the keyboard found decides the model, so there must be one. Its already
    // loaded layout is reused rather than loaded again.
    if (model.empty()) {
        if (!session.keyboard) {
            err << "kovrinctl: " << keyboard_error << "; name a model with --model\n";
            return 1;
        }
        session.load = session.keyboard->load;
    } else {
        if (!LoadNamedModel(model, session.load, err)) {
            return 1;
        }
        // A keyboard of a different model is dropped so that SendKeys never writes one model's key
        // map to another keyboard. The reason is kept for its message.
        if (session.keyboard && session.keyboard->load.model_name != session.load.model_name) {
            session.no_keyboard = "the keyboard found is a " + session.keyboard->load.model_name;
            session.keyboard.reset();
        }
    }
    // This keeps no_keyboard non-empty whenever keyboard is empty, so SendKeys always has a reason
    // to print.
    if (!session.keyboard && session.no_keyboard.empty()) {
        session.no_keyboard = "no keyboard";
    }
    // The database is opened only after the layout is settled, because it is opened for
    // session.load.
    if (!OpenDatabaseOf(session.database, session.load, err)) {
        return 1;
    }
    return 0;
}

int SendKeys(ModelSession& session, int profile, std::optional<int> key, std::ostream& out) {
    // Having no keyboard is not a failure: the database change is already stored, so the command
    // still exits 0 and only says nothing was sent.
    if (!session.keyboard) {
        out << "not synced: " << session.no_keyboard << '\n';
        return 0;
    }
    CommandSelection selection;
    selection.keys.profile = profile;
    selection.keys.fn_layer = 0;
    selection.light.profile = profile;
    // The light side of the selection carries the profile's active light mode from the database,
    // so the sync runs with the mode that is stored.
    selection.light.mode = session.database.GetActiveLightMode(profile);
    return RunKeyboardTask(*session.keyboard, session.database, selection,
                           QueuedTask{TASK_SYNC_KEYS, key, nullptr}, out)
               ? 0
               : 1;
}

int Refuse(const keys::EditRefusal& refusal, std::ostream& err) {
    err << "kovrinctl: " << GetText(refusal.message) << '\n';
    return 1;
}

int ActiveProfile(KeyboardDatabase& database) {
    // A value of 0 or less is treated as no active profile. The first row LoadProfiles gives is
    // used instead, and 0 when it gives none.
    const int active = database.GetActiveProfile();
    if (active > 0) {
        return active;
    }
    std::vector<ProfileRow> profiles;
    database.LoadProfiles(profiles);
    return profiles.empty() ? 0 : profiles.front().profile_id;
}

int ProfileOption(std::vector<std::string>& args, ModelSession& session, std::ostream& err,
                  bool* usage_error) {
    bool missing = false;
    const std::string text = TakeOption(args, "--profile", &missing);
    // Both return values of 0 can be told apart by the caller. With usage_error set, the option
    // was malformed, which is exit 2. Without it, the profile is unknown and err says so, which is
    // exit 1.
    if (missing) {
        *usage_error = true;
        return 0;
    }
    // No --profile text falls back to ActiveProfile, which can also give 0, with nothing printed,
    // when the database has no profiles.
    if (text.empty()) {
        return ActiveProfile(session.database);
    }
    const std::optional<int> id = WholeNumber(text);
    std::string name;
    if (!id || *id <= 0) {
        *usage_error = true;
        return 0;
    }
    // The name itself is not used; the lookup only proves the profile exists before its id is
    // handed back.
    if (!session.database.GetProfileName(*id, name)) {
        err << "kovrinctl: no profile " << *id << '\n';
        return 0;
    }
    return *id;
}

} // namespace kovrin::ctl
