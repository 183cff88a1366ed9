/*
 * Carries out the macro subcommands of kovrinctl against a model's keyboard database: list and
 * show print tab-separated rows, add stores a new macro built from a steps text, and delete
 * removes one and sends the key map again. RunMacro checks the whole command line first, exiting 2
 * with the usage text. Only then does it open the model session that every subcommand shares. Add
 * runs its checks in a fixed order: play settings, steps text, parsed steps and name. Nothing is
 * written until all of them pass, and then the macro row and its records are stored in one
 * transaction.
 */
#include "app/Language.h"
#include "app/ctl/CtlCommand.h"
#include "app/ctl/CtlModel.h"
#include "keys/KeyAction.h" // EscapedText
#include "keys/ProfileNames.h"
#include "macros/MacroEdits.h"
#include "macros/MacroSteps.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace kovrin::ctl {

namespace {

// Refusal reported whenever the database rejects a write; the same pair answers a failed insert,
// record replacement, commit or delete in this file.
constexpr keys::EditRefusal kNotStored{373, 371};

constexpr const char* kUsage =
    "usage: kovrinctl macro list|show ID|delete ID [--model M] [--lcid L]\n"
    "       kovrinctl macro add NAME [--times N] [--delay-type T] [--delay-time MS] [FILE]\n"
    "                           [--model M] [--lcid L]\n";

// The play settings of a new macro, as the options give them.
struct PlayOptions {
    // Raw option text; an empty string means the option was not given, so OptionNumber falls back
    // to a default for it.
    std::string times;
    std::string delay_type;
    std::string delay_time;
    // True when any play option was given; RunMacro uses it to refuse these options on every verb
    // but add.
    bool Given() const { return !times.empty() || !delay_type.empty() || !delay_time.empty(); }
};

// The option's number, or the default when it is absent; nothing when it is
// not a number.
std::optional<int> OptionNumber(const std::string& text, int absent) {
    return text.empty() ? std::optional<int>(absent) : WholeNumber(text);
}

// Maps a stored record type to the word show prints; any other type prints as a question mark.
const char* RecordKind(int type) {
    switch (type) {
    case macros::kRecordDelay:
        return "delay";
    case macros::kRecordPress:
        return "down";
    case macros::kRecordRelease:
        return "up";
    default:
        return "?";
    }
}

// Prints one row per macro, separated by tabs: id, the name as displayed in the current language,
// play times, delay type, delay time and the count of its stored actions.
int List(ModelSession& session, std::ostream& out) {
    std::vector<MacroRow> macros;
    session.database.LoadMacros(macros);
    for (const MacroRow& m : macros) {
        out << m.macro_id << '\t' << keys::EscapedText(DisplayMacroName(m.name, LanguageId()))
            << '\t' << m.play_times << '\t' << m.delay_type << '\t' << m.delay_time << '\t'
            << session.database.CountMacroActions(m.macro_id) << '\n';
    }
    return 0;
}

// Prints the settings row, then one row per record with index, kind, value, delay and description.
// Unlike List it prints the stored name rather than the displayed one. An unknown id exits 1.
int Show(ModelSession& session, CtlContext& context, int id) {
    MacroRow macro;
    if (!session.database.GetMacro(id, macro)) {
        context.err << "kovrinctl: no macro " << id << '\n';
        return 1;
    }
    context.out << macro.macro_id << '\t' << keys::EscapedText(macro.name) << '\t'
                << macro.play_times << '\t' << macro.delay_type << '\t' << macro.delay_time << '\n';
    std::vector<MacroRecordRow> records;
    session.database.LoadMacroRecords(id, records);
    for (const MacroRecordRow& r : records) {
        context.out << r.record_index << '\t' << RecordKind(r.type) << '\t' << r.value << '\t'
                    << r.delay_time << '\t' << keys::EscapedText(r.desc) << '\n';
    }
    return 0;
}

// The macro's play settings from the options, checked; nothing, told why on
// err, when one is out of range.
std::optional<MacroRow> CheckedPlaySettings(const PlayOptions& options, std::ostream& err) {
    MacroRow row;
    // The dereferences rely on RunMacro having already refused any option text that is not a whole
    // number. A missing option takes kMinPlayTimes, kDelayRecorded or 0.
    row.play_times = *OptionNumber(options.times, macros::kMinPlayTimes);
    row.delay_type = *OptionNumber(options.delay_type, macros::kDelayRecorded);
    row.delay_time = *OptionNumber(options.delay_time, 0);
    // The ranges are checked in turn, so only the first failure is reported.
    if (row.play_times < macros::kMinPlayTimes || row.play_times > macros::kMaxPlayTimes) {
        err << "kovrinctl: --times is " << macros::kMinPlayTimes << " to " << macros::kMaxPlayTimes
            << '\n';
        return std::nullopt;
    }
    if (row.delay_type < macros::kDelayRecorded || row.delay_type > macros::kDelayFixed) {
        err << "kovrinctl: --delay-type is " << macros::kDelayRecorded << " to "
            << macros::kDelayFixed << '\n';
        return std::nullopt;
    }
    if (row.delay_time < 0 || row.delay_time > macros::kMaxDelay) {
        err << "kovrinctl: --delay-time is 0 to " << macros::kMaxDelay << " ms\n";
        return std::nullopt;
    }
    return row;
}

// The steps' text from the file, or standard input without one.
std::optional<std::string> StepsText(const std::vector<std::string>& args, std::ostream& err) {
    // args holds add, NAME and an optional FILE, so fewer than three entries means no file, and
    // the steps are read from standard input up to its end.
    if (args.size() < 3) {
        std::string text(std::istreambuf_iterator<char>(std::cin), {});
        // Only a hard read error fails here; an empty input is passed on to the parser as an empty
        // text.
        if (std::cin.bad()) {
            err << "kovrinctl: cannot read the standard input\n";
            return std::nullopt;
        }
        return text;
    }
    std::error_code error;
    std::ifstream in(args[2], std::ios::binary);
    // The error_code overload keeps is_directory from throwing on a missing path; a directory is
    // refused as well as a stream that did not open.
    if (std::filesystem::is_directory(args[2], error) || !in) {
        err << "kovrinctl: cannot read " << args[2] << '\n';
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The name to store: the given one after the rename's checks, or for an
// empty one the first free "Macro n" among the shown names.
std::optional<std::string> CheckedName(ModelSession& session, const std::string& name,
                                       std::ostream& err) {
    // An empty NAME skips the name checks below and is never refused.
    if (name.empty()) {
        std::vector<MacroRow> macros;
        session.database.LoadMacros(macros);
        std::vector<std::string> shown;
        for (const MacroRow& m : macros) {
            shown.push_back(DisplayMacroName(m.name, LanguageId()));
        }
        return UniqueName(GetText(kMacroNameText), shown);
    }
    // The refusal is checked before the length, so a name failing both reports only the refusal.
    if (const auto refusal = macros::MacroNameRefusal(name)) {
        Refuse(*refusal, err);
        return std::nullopt;
    }
    if (macros::MacroNameTooLong(name)) {
        err << "kovrinctl: a macro name has at most " << keys::kMaxProfileNameLength
            << " characters\n";
        return std::nullopt;
    }
    return name;
}

// Returns 1 at the first failed check, having printed why; a parse error names the line of the
// steps text. On success it prints the new id and the stored name.
int Add(ModelSession& session, CtlContext& context, const std::vector<std::string>& args,
        const PlayOptions& options) {
    std::optional<MacroRow> macro = CheckedPlaySettings(options, context.err);
    if (!macro) {
        return 1;
    }
    const std::optional<std::string> text = StepsText(args, context.err);
    if (!text) {
        return 1;
    }
    const macros::ParsedSteps steps = macros::ParseMacroSteps(*text);
    if (steps.error) {
        context.err << "kovrinctl: line " << steps.error->line << ": " << steps.error->message
                    << '\n';
        return 1;
    }
    const std::optional<std::string> name = CheckedName(session, args[1], context.err);
    if (!name) {
        return 1;
    }
    macro->name = *name;
    KeyboardDatabase& database = session.database;
    int id = 0;
    {
        KeyboardDatabase::Transaction transaction(database);
        id = database.InsertMacro(*macro);
        // Insert, record replacement and commit must all succeed, and a non-positive id skips the
        // other two. Any failure leaves id at 0, so kNotStored is reported and no id is printed.
        if (id <= 0 || !database.ReplaceMacroRecords(id, steps.records) || !transaction.Commit()) {
            id = 0;
        }
    }
    if (id <= 0) {
        return Refuse(kNotStored, context.err);
    }
    context.out << id << '\t' << keys::EscapedText(*name) << '\n';
    return 0;
}

// As the page: the macro, its records and the keys that play it go, and the
// current profile's key map is sent again.
int Delete(ModelSession& session, CtlContext& context, int id) {
    MacroRow macro;
    // Existence is checked first so that an unknown id reports no macro rather than the store
    // refusal.
    if (!session.database.GetMacro(id, macro)) {
        context.err << "kovrinctl: no macro " << id << '\n';
        return 1;
    }
    if (!session.database.DeleteMacro(id)) {
        return Refuse(kNotStored, context.err);
    }
    // After a delete, the exit status is that of sending the active profile's keys.
    return SendKeys(session, ActiveProfile(session.database), std::nullopt, context.out);
}

} // namespace

// kovrinctl macro list|show ID|add NAME ...|delete ID
int RunMacro(CtlContext& context) {
    // The play options are taken out of args for good. --model and --lcid are taken only from the
    // copy, probe, to count the operands, so args still holds them for OpenModelSession.
    std::vector<std::string> args = context.args;
    bool missing = false;
    PlayOptions play;
    play.times = TakeOption(args, "--times", &missing);
    play.delay_type = TakeOption(args, "--delay-type", &missing);
    play.delay_time = TakeOption(args, "--delay-time", &missing);
    std::vector<std::string> probe = args;
    TakeOption(probe, "--model", &missing);
    TakeOption(probe, "--lcid", &missing);
    const std::string verb = probe.empty() ? "" : probe[0];
    const bool takes_id = verb == "show" || verb == "delete";
    // Verbs without an id get 0, which still counts as present. For show or delete, text that is
    // not a number gives nothing, and known then fails.
    const std::optional<int> id = takes_id && probe.size() == 2 ? WholeNumber(probe[1]) : 0;
    // Accepted forms: list alone, show or delete with a positive id, and add with NAME and an
    // optional FILE. For example, "macro add Tmp steps.txt extra" has four operands and gets the
    // usage text.
    const bool known = (verb == "list" && probe.size() == 1) ||
                       (takes_id && probe.size() == 2 && id && *id > 0) ||
                       (verb == "add" && (probe.size() == 2 || probe.size() == 3));
    // Every given play option must be a whole number. This is what lets CheckedPlaySettings
    // dereference OptionNumber without a test.
    const bool numbers = OptionNumber(play.times, 0) && OptionNumber(play.delay_type, 0) &&
                         OptionNumber(play.delay_time, 0);
    // Play options on any verb but add are a usage error, with exit 2.
    if (!known || missing || !numbers || (verb != "add" && play.Given())) {
        context.err << kUsage;
        return 2;
    }
    ModelSession session;
    if (const int failed = OpenModelSession(args, session, context.err); failed != 0) {
        return failed;
    }
    if (verb == "list") {
        return List(session, context.out);
    }
    if (verb == "show") {
        return Show(session, context, *id);
    }
    if (verb == "delete") {
        return Delete(session, context, *id);
    }
    // known leaves add as the only verb that reaches here.
    return Add(session, context, args, play);
}

} // namespace kovrin::ctl
