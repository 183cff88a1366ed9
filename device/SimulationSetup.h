#pragma once
// Attaching a simulated keyboard of a catalogue model instead of the real HID
// interfaces (kovrinctl --simulate, KOVRIN_SIMULATE), and tracing reports to
// a file (--trace). Shared by kovrinctl and the program.

#include "device/Catalogue.h"
#include "device/Clock.h"
#include "device/DeviceManager.h"
#include "device/SimulatedHidBackend.h"
#include "device/SimulatedKeyboard.h"
#include "device/SimulatedKeyboardFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kovrin {

inline constexpr const char* kSimulateVariable = "KOVRIN_SIMULATE";

// "MODEL[:MODE]": a model name, optionally followed by a colon and a mode value.
struct SimulateRequest {
    std::string model;
    std::optional<int> mode;
};

// nullopt, with the reason in *error, for an empty model or a bad mode value.
// A name that contains a colon not followed by digits is the whole model name.
std::optional<SimulateRequest> ParseSimulateRequest(std::string_view text,
                                                    std::string* error = nullptr);

// The text of KOVRIN_SIMULATE; empty when unset.
std::string SimulateTextFromEnvironment();

// The keyboard of the catalogue's model in the mode (the model's first mode
// when none is asked for); its firmware version is the one of the model's
// layout in layouts_folder, when it names one.
std::optional<SimulatedKeyboardDescription> SimulatedKeyboardFor(const SimulateRequest& request,
                                                                 const Catalogue& catalogue,
                                                                 const std::string& layouts_folder,
                                                                 std::string* error = nullptr);

// The kinds of --simulate-fault KIND[:N] for the help texts, each line
// indented by `indent` spaces.
std::string SimulatedFaultHelp(std::size_t indent);

// Adds the fault of "KIND[:N]" to faults; false, with the reason in *error,
// for an unknown kind or a bad count.
bool AddSimulatedFault(std::string_view text, SimulatedFaults& faults,
                       std::string* error = nullptr);

struct DeviceOptions {
    std::string simulate;       // MODEL[:MODE]; empty: the real interfaces
    std::string trace;          // file to append the reports to; empty: none
    std::string layouts_folder; // the models' layout files, for --simulate
    // The machine's HID interfaces, used when simulate is empty.
    std::shared_ptr<HidBackend> hardware;
    // Folder of the simulated keyboards' memory files (KeyboardMemoryPath):
    // the simulated keyboard starts with what its file holds and keeps it
    // up to date. Empty: it starts empty and forgets when the run ends.
    std::string simulated_memory_folder;
    // Told what goes wrong with that file (damaged, cannot be written).
    std::function<void(const std::string&)> report;
    // Faults of the simulated keyboard (--simulate-fault); refused without
    // simulate.
    SimulatedFaults faults;
    bool has_faults = false;
};

struct DeviceSetup {
    std::shared_ptr<HidBackend> backend;
    std::shared_ptr<SimulatedKeyboard> keyboard; // null without --simulate
    // The keyboard's memory file; null when its memory is not kept.
    std::shared_ptr<KeyboardMemoryFile> memory_file;
};

// Builds the backend the options ask for (the hardware one when simulate is
// empty) and gives it to the manager. False, with the reason, for an unknown
// model, a missing hardware backend, faults without a simulated keyboard or a
// trace file that cannot be opened; the manager is then left as it was.
bool ConfigureDevices(DeviceManager& manager, const DeviceOptions& options,
                      const Catalogue& catalogue, Clock& clock, DeviceSetup* setup,
                      std::string* error);

} // namespace kovrin
