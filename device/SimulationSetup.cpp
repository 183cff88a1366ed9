/*
 * Chooses where the DeviceManager's HID traffic goes, either to the hardware backend handed in or
 * to one simulated keyboard, and optionally wraps that backend in a trace file. A simulate text
 * "model[:mode]" becomes a SimulateRequest, which is looked up in the catalogue to build a
 * keyboard description; the parsed faults and, when a folder is given, a memory file are then
 * attached to it. Faults come from repeated AddSimulatedFault calls, each filling one
 * SimulatedFaults. Every step reports failure through an optional error string, and
 * ConfigureDevices changes the manager and *setup only after every step has succeeded.
 */
#include "device/SimulationSetup.h"

#include "base/WinNumbers.h"
#include "device/LayoutLoader.h"
#include "device/TracingHidBackend.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace kovrin {

namespace {

// Accepts a null pointer and always returns false, so callers can write return SetError(...).
bool SetError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
    return false;
}

// An empty text fails, so "K1:" is not split and stays a model name with its colon.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

} // namespace

std::optional<SimulateRequest> ParseSimulateRequest(std::string_view text, std::string* error) {
    SimulateRequest request;
    // Only the last colon counts, and only when digits follow it: "A:B:3" gives model "A:B" and
    // mode 3, while "A:B" stays a model name.
    const auto colon = text.rfind(':');
    if (colon != std::string_view::npos && AllDigits(text.substr(colon + 1))) {
        const std::string_view digits = text.substr(colon + 1);
        // More than four digits are refused before ParseDecimal, so a mode is at most 9999.
        if (digits.size() > 4) {
            SetError(error, "mode value out of range: " + std::string(digits));
            return std::nullopt;
        }
        request.mode = ParseDecimal(digits);
        text = text.substr(0, colon);
    }
    request.model = std::string(text);
    // ":3" leaves an empty model, which is refused here.
    if (request.model.empty()) {
        SetError(error, "no model named in the simulation request");
        return std::nullopt;
    }
    return request;
}

std::string SimulatedFaultHelp(std::size_t indent) {
    static constexpr const char* kLines[] = {
        "write[:N]        the keyboard refuses the reports sent to it: the next N\n",
        "                 output reports and the next N feature reports, or all\n",
        "get[:N]          feature report reads fail (the next N, or all)\n",
        "short-reply[:N]  feature report reads return only 2 bytes\n",
        "unplug[:N]       the keyboard disappears once it has received N reports\n",
        "                 (default 0)\n",
    };
    std::string help;
    for (const char* line : kLines) {
        // indent is prepended to every line, and continuation lines carry their own extra spaces
        // so they line up under the text.
        help += std::string(indent, ' ') + line;
    }
    return help;
}

bool AddSimulatedFault(std::string_view text, SimulatedFaults& faults, std::string* error) {
    std::string_view kind = text;
    std::optional<int> count;
    // The first colon splits kind from count: "write:3" gives kind "write" and count 3, while
    // plain "write" has no count.
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        kind = text.substr(0, colon);
        const std::string_view digits = text.substr(colon + 1);
        // Six digits at most, so the count is 0 to 999999; an empty or non-digit count is refused.
        if (!AllDigits(digits) || digits.size() > 6) {
            return SetError(error, "bad count in the simulated fault \"" + std::string(text) +
                                       "\": a number from 0 to 999999 is expected");
        }
        count = ParseDecimal(digits);
    }
    // Without a count, the fault applies to every call (FaultCount::kAlways).
    const FaultCount calls{count.value_or(FaultCount::kAlways), -1};
    if (kind == "write") {
        // One "write" fault covers both output reports and feature reports, as the help text says.
        faults.fail_write = calls;
        faults.fail_set_feature = calls;
    } else if (kind == "get") {
        faults.fail_get_feature = calls;
    } else if (kind == "short-reply") {
        faults.short_reply = calls;
    } else if (kind == "unplug") {
        // unplug stores a plain report count rather than a FaultCount; when no count is given it
        // is 0.
        faults.unplug_after_reports = count.value_or(0);
    } else {
        return SetError(error, "unknown simulated fault \"" + std::string(kind) +
                                   "\" (write, get, short-reply or unplug)");
    }
    return true;
}

std::string SimulateTextFromEnvironment() {
    // An unset variable gives the empty text, which ConfigureDevices treats as no simulation.
    const char* value = std::getenv(kSimulateVariable);
    return value ? value : "";
}

std::optional<SimulatedKeyboardDescription> SimulatedKeyboardFor(const SimulateRequest& request,
                                                                 const Catalogue& catalogue,
                                                                 const std::string& layouts_folder,
                                                                 std::string* error) {
    const ModelRecord* model = FindModelByName(catalogue.models, request.model);
    if (!model) {
        SetError(error, "no model named \"" + request.model + "\" in the catalogue");
        return std::nullopt;
    }
    const ModelRecord* mode = nullptr;
    // Takes the first catalogue mode with the model's device type and layout name. When no mode is
    // asked for, the first such mode is used, whatever its number.
    for (const ModelRecord& m : catalogue.modes) {
        if (m.device_type == model->device_type && m.layout_name == model->layout_name &&
            (!request.mode || m.mode == *request.mode)) {
            mode = &m;
            break;
        }
    }
    if (!mode) {
        // With no mode requested, the message ends after "has no mode ".
        SetError(error, "model \"" + request.model + "\" has no mode " +
                            (request.mode ? std::to_string(*request.mode) : std::string()));
        return std::nullopt;
    }
    SimulatedKeyboardDescription board;
    board.model_name = model->name;
    board.device_type = model->device_type;
    board.connection_mode = mode->mode;
    board.vendor_id = static_cast<std::uint16_t>(mode->vendor_id);
    board.product_id = static_cast<std::uint16_t>(mode->product_id);
    // Layout problems are not reported here; the firmware version stays at its default unless the
    // layout loads and names one.
    const LayoutLoad layout = LoadModelLayout(layouts_folder, *model, nullptr);
    if (layout.loaded && layout.layout && !layout.layout->firmware_version.empty()) {
        board.firmware_version =
            static_cast<std::uint16_t>(ParseHex(layout.layout->firmware_version));
    }
    return board;
}

bool ConfigureDevices(DeviceManager& manager, const DeviceOptions& options,
                      const Catalogue& catalogue, Clock& clock, DeviceSetup* setup,
                      std::string* error) {
    DeviceSetup result;
    // Faults act only on a simulated keyboard, so asking for them without --simulate is refused.
    if (options.simulate.empty() && options.has_faults) {
        return SetError(error, "a simulated fault needs a simulated keyboard (--simulate)");
    }
    if (options.simulate.empty()) {
        if (!options.hardware) {
            return SetError(error, "no backend for the machine's HID interfaces");
        }
        result.backend = options.hardware;
    } else {
        const auto request = ParseSimulateRequest(options.simulate, error);
        if (!request) {
            return false;
        }
        auto board = SimulatedKeyboardFor(*request, catalogue, options.layouts_folder, error);
        if (!board) {
            return false;
        }
        // These are copied before *board is moved into the keyboard, after which it can no longer
        // be read.
        const std::string model = board->model_name;
        const int device_type = board->device_type;
        const int mode = board->connection_mode;
        board->faults = options.faults;
        result.keyboard = std::make_shared<SimulatedKeyboard>(std::move(*board), clock);
        // An empty folder means the memory is not kept between runs.
        if (!options.simulated_memory_folder.empty()) {
            const auto path = KeyboardMemoryPath(options.simulated_memory_folder, model, mode);
            if (path) {
                result.memory_file =
                    std::make_shared<KeyboardMemoryFile>(*path, device_type, mode, options.report);
                KeepMemoryInFile(*result.keyboard, result.memory_file);
            } else if (options.report) {
                options.report(
                    "the model name \"" + model +
                    "\" cannot name a file; the simulated keyboard's memory is not kept");
            }
        }
        auto backend = std::make_shared<SimulatedHidBackend>();
        backend->Attach(result.keyboard);
        result.backend = std::move(backend);
    }
    if (!options.trace.empty()) {
        // Whichever backend was chosen is wrapped; if the trace file cannot be opened, the
        // function returns false before the manager is touched.
        auto traced = TracingHidBackend::ToFile(result.backend, options.trace, clock, error);
        if (!traced) {
            return false;
        }
        result.backend = std::move(traced);
    }
    // The manager and *setup change only here, after every step has succeeded.
    manager.SetClock(clock);
    manager.SetBackend(result.backend);
    if (setup) {
        *setup = std::move(result);
    }
    return true;
}

} // namespace kovrin
