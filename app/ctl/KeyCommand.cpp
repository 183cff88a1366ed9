/*
 * Implements kovrinctl key list and key set for one profile of a model's database. RunKey
 * classifies the verb on a copy of the arguments with every option removed, then opens the model
 * session. List prints a layer's stored assignments. Set parses the key and function, runs the
 * same checks as the page in its order through CheckedAssignment, and stores the assignment. It
 * then sends only that key to the keyboard through SendKeys.
 */
#include "app/Language.h"
#include "app/ctl/CtlCommand.h"
#include "app/ctl/CtlModel.h"
#include "keys/KeyAction.h"
#include "keys/KeyEdits.h"
#include "keys/KeyFunctions.h"
#include "keys/ProfileNames.h"

#include <charconv>
#include <cstdio>
#include <ostream>

namespace kovrin::ctl {

namespace {

constexpr keys::EditRefusal kNotStored{373, 371};

// Printed for every usage error of both verbs, which then exit 2.
constexpr const char* kUsage =
    "usage: kovrinctl key list [--profile N] [--layer L] [--model M] [--lcid L]\n"
    "       kovrinctl key set KEY code:N|disable|default|macro:ID|shortcut:N [--profile N]\n"
    "                         [--model M] [--lcid L]\n";

// Two lowercase hex digits, the form key codes take on the command line; for example 10 gives
// "0a".
std::string HexByte(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", static_cast<unsigned>(value));
    return text;
}

// A key code written in hex, 1 to ff.
std::optional<int> KeyCode(const std::string& text) {
    int value = 0;
    // The whole text must be hex, because the end pointer has to reach the end. No "0x" prefix is
    // taken: "0x1f" stops at the x and is refused, while "1f" gives 31. "0" and "100" fall outside
    // 1 to ff.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > 0xFF) {
        return std::nullopt;
    }
    return value;
}

// The function a FUNCTION argument names, before the checks.
struct FunctionChoice {
    // number is the code, macro id or shortcut for the numbered kinds; disable and default leave
    // it 0.
    enum Kind { kCode, kDisable, kDefault, kMacro, kShortcut } kind;
    int number = 0;
};

std::optional<FunctionChoice> ParseFunction(const std::string& text) {
    if (text == "disable") {
        return FunctionChoice{FunctionChoice::kDisable};
    }
    if (text == "default") {
        return FunctionChoice{FunctionChoice::kDefault};
    }
    // Each prefix is followed by a positive whole number.
    const struct {
        std::string_view prefix;
        FunctionChoice::Kind kind;
    } numbered[] = {{"code:", FunctionChoice::kCode},
                    {"macro:", FunctionChoice::kMacro},
                    {"shortcut:", FunctionChoice::kShortcut}};
    for (const auto& n : numbered) {
        if (text.starts_with(n.prefix)) {
            const std::optional<int> number = WholeNumber(text.substr(n.prefix.size()));
            if (!number || *number <= 0) {
                return std::nullopt;
            }
            // Codes and shortcuts are checked for existence here. Macros are checked later against
            // the database, since only CheckedAssignment has one.
            if (n.kind == FunctionChoice::kCode && FindPickerCode(*number) == nullptr) {
                return std::nullopt;
            }
            if (n.kind == FunctionChoice::kShortcut && ShortcutText(*number) == 0) {
                return std::nullopt;
            }
            return FunctionChoice{n.kind, *number};
        }
    }
    return std::nullopt;
}

std::vector<KeyAssignment> LayerRows(KeyboardDatabase& database, int profile, int layer) {
    std::vector<KeyAssignment> rows;
    database.LoadKeyAssignments(profile, layer, rows);
    return rows;
}

// The page's checks, in its order, for the function on the key; the
// assignment to store when they pass.
std::optional<KeyAssignment> CheckedAssignment(ModelSession& session, int profile, int key,
                                               const FunctionChoice& choice,
                                               std::optional<keys::EditRefusal>* refusal) {
    KeyboardDatabase& database = session.database;
    *refusal = keys::FixedKeyRefusal(key);
    if (*refusal) {
        return std::nullopt;
    }
    // The limits are counted on layer 0 of the profile, the only layer Set writes.
    const std::vector<KeyAssignment> rows = LayerRows(database, profile, 0);
    switch (choice.kind) {
    // Restoring the default needs no limit check, so it skips every refusal below.
    case FunctionChoice::kDefault:
        return DefaultAssignment();
    case FunctionChoice::kDisable:
    case FunctionChoice::kCode:
        *refusal = keys::FunctionLimitRefusal(rows);
        if (*refusal) {
            return std::nullopt;
        }
        return choice.kind == FunctionChoice::kDisable
                   ? DisabledAssignment()
                   : PickerAssignment(choice.number, PickerLabel(choice.number));
    case FunctionChoice::kMacro: {
        *refusal = keys::MacroLimitRefusal(rows);
        if (!*refusal) {
            *refusal = keys::EmptyMacroRefusal(database.CountMacroActions(choice.number));
        }
        MacroRow macro;
        // A macro id with no row gives nullopt without a refusal; Set reports that case as "no
        // macro".
        if (*refusal || !database.GetMacro(choice.number, macro)) {
            return std::nullopt;
        }
        return MacroAssignment(choice.number, DisplayMacroName(macro.name, LanguageId()));
    }
    // Shortcuts are counted against the macro limit, not the function limit.
    case FunctionChoice::kShortcut:
        *refusal = keys::MacroLimitRefusal(rows);
        if (*refusal) {
            return std::nullopt;
        }
        return ShortcutAssignment(choice.number);
    }
    return std::nullopt;
}

int List(ModelSession& session, CtlContext& context, std::vector<std::string>& args) {
    bool usage_error = false;
    bool missing = false;
    const std::string layer_text = TakeOption(args, "--layer", &missing);
    // The layer defaults to 0; any layer of 0 or more may be listed.
    const std::optional<int> layer =
        layer_text.empty() ? std::optional<int>(0) : WholeNumber(layer_text);
    const int profile = ProfileOption(args, session, context.err, &usage_error);
    // After the options are taken, args must hold only the verb.
    if (usage_error || missing || !layer || *layer < 0 || args.size() != 1) {
        context.err << kUsage;
        return 2;
    }
    // When ProfileOption returns 0 it has printed the reason itself, or the database has no
    // profile at all.
    if (profile == 0) {
        return 1;
    }
    for (const KeyAssignment& a : LayerRows(session.database, profile, *layer)) {
        // Columns are tab separated: the key code in hex, the stored type and three values, the
        // escaped description, and the type's tip text, which is empty when TipTitleText gives 0.
        const int tip = TipTitleText(a.macro_type);
        context.out << HexByte(a.key_code) << '\t' << a.macro_type << '\t' << a.macro_value << '\t'
                    << a.macro_value2 << '\t' << a.macro_value3 << '\t'
                    << keys::EscapedText(a.macro_desc) << '\t' << (tip != 0 ? GetText(tip) : "")
                    << '\n';
    }
    return 0;
}

int Set(ModelSession& session, CtlContext& context, std::vector<std::string>& args) {
    bool usage_error = false;
    const int profile = ProfileOption(args, session, context.err, &usage_error);
    // args is exactly {"set", KEY, FUNCTION} here. An unparsed --layer or any extra word makes it
    // longer, which is a usage error.
    const std::optional<int> key = args.size() == 3 ? KeyCode(args[1]) : std::nullopt;
    const std::optional<FunctionChoice> choice =
        args.size() == 3 ? ParseFunction(args[2]) : std::nullopt;
    if (usage_error || !key || !choice) {
        context.err << kUsage;
        return 2;
    }
    if (profile == 0) {
        return 1;
    }
    // A key the model's layout lacks is refused before the database checks run.
    if (session.load.layout->FindKey(*key) == nullptr) {
        context.err << "kovrinctl: " << session.load.model_name << " has no key " << HexByte(*key)
                    << '\n';
        return 1;
    }
    std::optional<keys::EditRefusal> refusal;
    std::optional<KeyAssignment> a = CheckedAssignment(session, profile, *key, *choice, &refusal);
    if (refusal) {
        return Refuse(*refusal, context.err);
    }
    if (!a) {
        context.err << "kovrinctl: no macro " << choice->number << '\n';
        return 1;
    }
    // The assignment helpers build only the function. The profile, layer 0 and key are filled in
    // here, before saving.
    a->profile = profile;
    a->fn_layer = 0;
    a->key_code = *key;
    if (session.database.SaveKeyAssignment(*a) == KeyboardDatabase::kSaveFailed) {
        return Refuse(kNotStored, context.err);
    }
    // Sending only the changed key; the exit code is SendKeys', which is 0 when no keyboard is
    // there to take it.
    return SendKeys(session, profile, *key, context.out);
}

} // namespace

// kovrinctl key list|set ...
int RunKey(CtlContext& context) {
    std::vector<std::string> args = context.args;
    std::vector<std::string> probe = args;
    bool missing = false;
    // Every option either verb takes is stripped from the probe. A --layer given to set is
    // therefore not caught here and fails later in Set.
    for (const char* option : {"--model", "--lcid", "--profile", "--layer"}) {
        TakeOption(probe, option, &missing);
    }
    const bool list = !probe.empty() && probe[0] == "list" && probe.size() == 1;
    const bool set = !probe.empty() && probe[0] == "set" && probe.size() == 3;
    if (missing || (!list && !set)) {
        context.err << kUsage;
        return 2;
    }
    ModelSession session;
    if (const int failed = OpenModelSession(args, session, context.err); failed != 0) {
        return failed;
    }
    return list ? List(session, context, args) : Set(session, context, args);
}

} // namespace kovrin::ctl
