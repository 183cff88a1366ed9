/*
 * Implements kovrinctl key-action, which looks up a stored key action by id and carries it out on
 * this desktop. The model session is opened first, and the action's row is read from its database.
 * keys::DecideKeyAction turns the row into a decision, checking that a target profile exists. With
 * --dry-run the decision is only described; otherwise keys::RunKeyAction runs it through the
 * effects built by CtlEffects.
 */
#include "app/ctl/CtlCommand.h"
#include "app/ctl/CtlModel.h"
#include "keys/KeyAction.h"
#include "platform/process/Process.h"
#include "platform/process/Spawn.h"
#include "platform/x11/TextPaste.h"

#include <algorithm>
#include <ostream>

namespace kovrin::ctl {

namespace {

// The effects on this desktop. The paste runs on this thread so that it is
// done before kovrinctl ends; a profile switch has no page here to show
// the profile and is only told.
keys::KeyActionEffects CtlEffects(CtlContext& context) {
    keys::KeyActionEffects effects;
    effects.launch = platform::Launch;
    effects.open_url = platform::OpenUrl;
    // The lambdas capture context by reference, so the effects must not outlive the call that
    // built them; RunKeyAction uses them at once.
    effects.paste = [&context](const std::string& text) {
        const platform::PasteOutcome outcome = platform::PasteTextNow(text);
        if (outcome != platform::PasteOutcome::Fetched) {
            context.err << "kovrinctl: paste: " << platform::PasteOutcomeText(outcome) << '\n';
        }
        // Only the Fetched outcome counts as a paste done. Every other outcome is reported on err
        // and makes the action fail.
        return outcome == platform::PasteOutcome::Fetched;
    };
    effects.switch_profile = [&context](int profile) {
        context.out << "switch " << profile << '\n';
        return true;
    };
    return effects;
}

} // namespace

// kovrinctl key-action ID [--dry-run] [--model M] [--lcid L]
int RunKeyAction(CtlContext& context) {
    std::vector<std::string> args = context.args;
    // Only the first --dry-run is removed. A second one would stay in args and make the argument
    // count check fail.
    const auto dry = std::find(args.begin(), args.end(), "--dry-run");
    const bool dry_run = dry != args.end();
    if (dry_run) {
        args.erase(dry);
    }
    // The options are taken from a copy so that the ID can be checked alone while args keeps
    // --model and --lcid for OpenModelSession.
    std::vector<std::string> probe = args;
    bool missing = false;
    TakeOption(probe, "--model", &missing);
    TakeOption(probe, "--lcid", &missing);
    const std::optional<int> id = probe.size() == 1 ? WholeNumber(probe[0]) : std::nullopt;
    if (missing || !id || *id <= 0) {
        context.err << "usage: kovrinctl key-action ID [--dry-run] [--model M] [--lcid L]\n";
        return 2;
    }
    ModelSession session;
    if (const int failed = OpenModelSession(args, session, context.err); failed != 0) {
        return failed;
    }
    KeyboardDatabase& database = session.database;
    KeyOtherRow row;
    std::optional<KeyOtherRow> found;
    // A missing row is passed on as an empty optional, and DecideKeyAction decides what that
    // means.
    if (database.GetKeyOther(*id, row)) {
        found = row;
    }
    const keys::KeyActionDecision decision = keys::DecideKeyAction(found, [&database](int profile) {
        std::string name;
        return database.GetProfileName(profile, name);
    });
    // A None decision has nothing to run or show, so even a dry run exits 1 and prints the
    // description on err.
    if (decision.kind == keys::KeyActionKind::None) {
        context.err << "kovrinctl: " << keys::DescribeKeyAction(decision) << '\n';
        return 1;
    }
    if (dry_run) {
        context.out << keys::DescribeKeyAction(decision) << '\n';
        return 0;
    }
    if (!keys::RunKeyAction(decision, CtlEffects(context))) {
        context.err << "kovrinctl: could not " << keys::DescribeKeyAction(decision) << '\n';
        return 1;
    }
    return 0;
}

} // namespace kovrin::ctl
