#pragma once
// What the program does itself for a key carrying a program-side function
// (key types 8 to 11): the decision taken from the key's t_key_otherdata row,
// and running a decision through effects the caller supplies.
//
// The decision is pure: it starts nothing, reads no file and asks the
// database nothing. The caller fetches the row (KeyboardDatabase::GetKeyOther)
// and says which profiles exist.

#include "store/StoreRows.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kovrin::keys {

enum class KeyActionKind {
    None,   // nothing is done; see the refusal
    Launch, // start the program or open the file at an absolute path
    Open,   // open an http or https address in the browser
    Paste,  // paste a text into the focused window
    Switch, // make a profile the current one
};

enum class KeyActionRefusal {
    None,
    MissingRow,        // no t_key_otherdata row with that id
    NotAnAction,       // the row's type is not 8, 9, 10 or 11
    EmptyText,         // nothing to launch, open or paste
    PathNotAbsolute,   // a relative path, a Windows path, an option, shell text
    ControlCharacters, // a path or address holding control characters
    BadScheme,         // an address of a scheme other than http and https
    BadProfileId,      // the profile id is not a positive decimal number
    ProfileMissing,    // no profile with that id
};

struct KeyActionDecision {
    KeyActionKind kind = KeyActionKind::None;
    // The path, the address (always with its http:// or https:// scheme) or
    // the text; empty for Switch and None.
    std::string target;
    int profile = 0; // Switch only
    KeyActionRefusal refusal = KeyActionRefusal::None;
};

// The key action row's types.
constexpr int kKeyActionLaunch = 8;
constexpr int kKeyActionOpen = 9;
constexpr int kKeyActionPaste = 10;
constexpr int kKeyActionSwitch = 11;

// Decides from the row (nothing when the row is missing). Type 8 takes the
// path from param, types 9 and 10 the address or text from macro_desc, type
// 11 the profile id from param; profile_exists is asked about that id only.
KeyActionDecision DecideKeyAction(const std::optional<KeyOtherRow>& row,
                                  const std::function<bool(int)>& profile_exists);

// The address the browser is given for a type 9 text, or nothing with the
// refusal. A text with a scheme must be http or https and is kept as it is
// (the scheme lower-cased); a text without one gets "www." in front unless it
// holds "www." already, and then "http://".
std::optional<std::string> KeyActionAddress(std::string_view text, KeyActionRefusal* refusal);

// One line for a decision: "launch PATH", "open URL", "paste TEXT",
// "switch PROFILE", or for a refused one the reason. Control characters are
// written as \n, \r, \t or \xHH and a backslash as \\, so that a text of
// several lines stays on one.
std::string DescribeKeyAction(const KeyActionDecision& decision);

// The text with control characters written as in DescribeKeyAction.
std::string EscapedText(std::string_view text);

// The reason for a refusal, in English ("" for None).
std::string_view KeyActionRefusalText(KeyActionRefusal refusal);

// What running a decision does; each effect reports whether it was started.
// The program passes the platform's launcher, browser opener and paster and
// its own profile switch; tests pass recorders.
struct KeyActionEffects {
    std::function<bool(const std::string& path)> launch;
    std::function<bool(const std::string& url)> open_url;
    std::function<bool(const std::string& text)> paste;
    std::function<bool(int profile)> switch_profile;
};

// Runs the decision's effect; false for a refused decision (nothing is
// called) and when the effect reports failure.
bool RunKeyAction(const KeyActionDecision& decision, const KeyActionEffects& effects);

} // namespace kovrin::keys
