#pragma once
// The keyboard kovrinctl works with, found as the program finds it, and the
// device tasks the worker runs on it, each ending in lines as
// `kovrinctl sync` prints them.

#include "app/WorkerHost.h"
#include "device/Catalogue.h"
#include "device/LayoutLoader.h"
#include "store/KeyboardDatabase.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kovrin {
struct QueuedTask;
}

namespace kovrin::ctl {

struct FoundKeyboard {
    std::vector<ModelRecord> modes; // the catalogue's, those found marked present
    DeviceState state;
    DiscoveryResult discovery;
    const ModelRecord* model = nullptr; // the catalogue model of the keyboard
    LayoutLoad load;                    // its layout, loaded
};

// Opens the keyboards; nothing, with the reason in *error, when none is
// found, it matches no model or its layout cannot be loaded.
std::optional<FoundKeyboard> FindKeyboard(std::string* error);

// Opens the database of the loaded layout's model with its defaults; on
// failure tells why on err (with the way out for a damaged file).
bool OpenDatabaseOf(KeyboardDatabase& database, const LayoutLoad& load, std::ostream& err);

// Runs the task and what the page reloads it causes queue, on the calling
// thread, printing the failed steps and how each task ended; false when one
// failed.
bool RunKeyboardTask(const FoundKeyboard& keyboard, KeyboardDatabase& database,
                     const CommandSelection& selection, const QueuedTask& task, std::ostream& out);

} // namespace kovrin::ctl
