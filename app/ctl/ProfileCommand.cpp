/*
 * Carries out the profile subcommands of kovrinctl on a model's database: list, add, rename,
 * delete and select. RunProfile checks the verb and its operand count and exits 2 with the usage
 * text on any mismatch. It then opens the model session, and for verbs taking an ID it confirms
 * the profile exists before dispatching. Add, delete and select end by sending a profile's key
 * map, and their exit status is that of the send. Rename and list only change or read the
 * database.
 */
#include "app/Language.h"
#include "app/ctl/CtlCommand.h"
#include "app/ctl/CtlModel.h"
#include "keys/KeyEdits.h"
#include "keys/ProfileNames.h"

#include <algorithm>
#include <ostream>

namespace kovrin::ctl {

namespace {

constexpr keys::EditRefusal kNotStored{373, 371};

constexpr const char* kUsage =
    "usage: kovrinctl profile list|add|rename ID NAME|delete ID|select ID"
    " [--model M] [--lcid L]\n";

// Loads the profiles afresh on each call, in the database's list order.
std::vector<ProfileRow> Profiles(KeyboardDatabase& database) {
    std::vector<ProfileRow> rows;
    database.LoadProfiles(rows);
    return rows;
}

// The position of the profile in list order; nothing when there is none.
std::optional<std::size_t> PositionOf(const std::vector<ProfileRow>& rows, int id) {
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const ProfileRow& r) { return r.profile_id == id; });
    if (it == rows.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - rows.begin());
}

int List(ModelSession& session, std::ostream& out) {
    const int active = session.database.GetActiveProfile();
    for (const ProfileRow& p : Profiles(session.database)) {
        // Marks the active profile with * and every other profile with -.
        out << p.profile_id << '\t' << (p.profile_id == active ? '*' : '-') << '\t'
            << DisplayProfileName(p.name, LanguageId()) << '\n';
    }
    return 0;
}

int Add(ModelSession& session, CtlContext& context) {
    const std::vector<ProfileRow> rows = Profiles(session.database);
    // The refusal is decided from the current profile count alone.
    if (const auto refusal = keys::AddProfileRefusal(static_cast<int>(rows.size()))) {
        return Refuse(*refusal, context.err);
    }
    std::vector<std::string> shown;
    for (const ProfileRow& p : rows) {
        shown.push_back(DisplayProfileName(p.name, LanguageId()));
    }
    const std::string name = UniqueName(GetText(kProfileNameText), shown);
    const int id = session.database.AddProfile({.name = name});
    // A result of 0 or below means the row was not stored. Otherwise the new id and name are
    // printed before the new profile's keys are sent.
    if (id <= 0) {
        return Refuse(kNotStored, context.err);
    }
    context.out << id << '\t' << name << '\n';
    return SendKeys(session, id, std::nullopt, context.out);
}

// Only the stored name changes; nothing is sent to the keyboard.
int Rename(ModelSession& session, CtlContext& context, int id, const std::string& name) {
    if (const auto refusal = keys::ProfileNameRefusal(name)) {
        return Refuse(*refusal, context.err);
    }
    if (keys::ProfileNameTooLong(name)) {
        context.err << "kovrinctl: a profile name has at most " << keys::kMaxProfileNameLength
                    << " characters\n";
        return 1;
    }
    if (!session.database.RenameProfile(id, name)) {
        return Refuse(kNotStored, context.err);
    }
    return 0;
}

// The profile above the deleted one becomes current and is sent, as on the
// page; after the first one, the new first.
int Delete(ModelSession& session, CtlContext& context, int id) {
    const std::vector<ProfileRow> rows = Profiles(session.database);
    if (!keys::CanDeleteProfile(static_cast<int>(rows.size()))) {
        context.err << "kovrinctl: the last profile is never deleted\n";
        return 1;
    }
    // The dereference holds because RunProfile has already found the id. The position indexes the
    // list loaded before the delete.
    const std::size_t position = *PositionOf(rows, id);
    if (!session.database.DeleteProfile(id)) {
        return Refuse(kNotStored, context.err);
    }
    // Indexes the old list. Deleting B from [A, B, C] gives position 1 and selects A; deleting A
    // gives position 0 and selects B, the new first.
    const std::size_t current = position > 0 ? position - 1 : 1;
    return SendKeys(session, rows[current].profile_id, std::nullopt, context.out);
}

int Select(ModelSession& session, CtlContext& context, int id) {
    if (!session.database.SetActiveProfile(id)) {
        return Refuse(kNotStored, context.err);
    }
    return SendKeys(session, id, std::nullopt, context.out);
}

} // namespace

// kovrinctl profile list|add|rename ID NAME|delete ID|select ID [--model M] [--lcid L]
int RunProfile(CtlContext& context) {
    std::vector<std::string> args = context.args;
    ModelSession session;
    const std::string verb = args.empty() ? "" : args[0];
    // Operands after the verb: rename takes ID and NAME, delete and select take ID, and list and
    // add take none.
    const std::size_t operands = verb == "rename"                         ? 2
                                 : (verb == "delete" || verb == "select") ? 1
                                                                          : 0;
    const bool known = verb == "list" || verb == "add" || operands > 0;
    std::optional<int> id;
    // Options may stand anywhere; the operands are what is left.
    std::vector<std::string> probe = args;
    bool missing = false;
    TakeOption(probe, "--model", &missing);
    TakeOption(probe, "--lcid", &missing);
    // Only a verb with operands parses an ID. For example, "profile rename 2 Work --model M"
    // leaves probe as rename, 2, Work.
    if (known && probe.size() == operands + 1 && operands > 0) {
        id = WholeNumber(probe[1]);
    }
    // A zero, negative or unparsed ID is a usage error, as is any operand count other than the
    // verb's.
    if (!known || missing || probe.size() != operands + 1 || (operands > 0 && (!id || *id <= 0))) {
        context.err << kUsage;
        return 2;
    }
    if (const int failed = OpenModelSession(args, session, context.err); failed != 0) {
        return failed;
    }
    if (verb == "list") {
        return List(session, context.out);
    }
    if (verb == "add") {
        return Add(session, context);
    }
    std::string stored;
    // Checks existence for rename, delete and select, so an unknown ID exits 1 before anything
    // changes.
    if (!session.database.GetProfileName(*id, stored)) {
        context.err << "kovrinctl: no profile " << *id << '\n';
        return 1;
    }
    if (verb == "rename") {
        // The name is taken from probe, after the options have been removed.
        return Rename(session, context, *id, probe[2]);
    }
    if (verb == "delete") {
        return Delete(session, context, *id);
    }
    return Select(session, context, *id);
}

} // namespace kovrin::ctl
