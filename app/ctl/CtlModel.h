#pragma once
// What the profile and key commands work on: a model's database (given by
// --model, else the keyboard found), its layout, the display language
// (--lcid, default English) and the keyboard when one of that model is
// found, to send it what changed.

#include "app/ctl/CtlKeyboard.h"
#include "keys/KeyEdits.h"
#include "store/KeyboardDatabase.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kovrin::ctl {

struct ModelSession {
    LayoutLoad load;                       // the model's layout
    std::optional<FoundKeyboard> keyboard; // found, and of this model
    std::string no_keyboard;               // why nothing is sent when there is none
    KeyboardDatabase database;             // open, with its defaults and profiles
};

// Takes --model and --lcid out of args, sets the display language and opens
// the session. 0 when open, else the exit code, told why on err.
int OpenModelSession(std::vector<std::string>& args, ModelSession& session, std::ostream& err);

// Sends the profile's key map (or only the key) to the keyboard found,
// printing what `kovrinctl sync` prints, or says that nothing was sent.
// The exit code: 1 when the sync failed.
int SendKeys(ModelSession& session, int profile, std::optional<int> key, std::ostream& out);

// The refusal's message, in the display language, on err; exit code 1.
int Refuse(const keys::EditRefusal& refusal, std::ostream& err);

// The active profile, else the first; 0 when there is none.
int ActiveProfile(KeyboardDatabase& database);

// The profile --profile names (it must exist), else the active one. 0 when
// refused, told why on err.
int ProfileOption(std::vector<std::string>& args, ModelSession& session, std::ostream& err,
                  bool* usage_error);

} // namespace kovrin::ctl
