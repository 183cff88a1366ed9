#pragma once
// Pasting a text into the focused window of the X display: the text is put
// on the CLIPBOARD, Ctrl+V is injected with XTest, the text is served until
// the focused program fetched it (or 1 s passed), and the clipboard is left
// empty. Each paste uses an X connection of its own.
//
// On a Wayland desktop the program runs through XWayland: the injected keys
// reach X11 programs only.

#include <future>
#include <string>
#include <string_view>

namespace kovrin::platform {

enum class PasteOutcome {
    Fetched,    // the text was handed to a program that asked for it
    NotFetched, // nobody asked for the text within 1 s of the keys
    Taken,      // another program took the clipboard before the text was asked
    TooLong,    // the text does not fit one reply of this server
    NoDisplay,  // DISPLAY is unset or the server cannot be reached
    NoXTest,    // the server cannot inject keys
    NotOwner,   // the clipboard could not be taken
};

// Pastes on the calling thread and returns when done (about 0.1 s when a
// program fetches the text, at most about 1.1 s).
PasteOutcome PasteTextNow(const std::string& text);

// Starts PasteTextNow on a thread of its own and returns at once; pastes
// asked for meanwhile run one after another. The future may be dropped.
std::future<PasteOutcome> PasteText(std::string text);

std::string_view PasteOutcomeText(PasteOutcome outcome);

} // namespace kovrin::platform
