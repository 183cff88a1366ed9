/*
 * Implements `kovrinctl catalogue`: it loads the catalogue from the config file and prints each
 * model with its connection modes. With --layout MODEL it instead loads that model's layout and
 * prints its pages, firmware, light settings, key count and matrix. Bad usage exits 2 and load
 * errors exit 1. Catalogue problems and layout warnings go to the error stream as warnings, and
 * the output continues.
 */
#include "app/Language.h"
#include "app/Paths.h"
#include "app/ctl/CtlCommand.h"
#include "device/Catalogue.h"
#include "device/DeviceTask.h"
#include "device/LayoutLoader.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kovrin::ctl {
namespace {

// Maps a device type to its family letter; kNone and any value outside the switch print a dash.
const char* Family(int device_type) {
    switch (FamilyOf(device_type)) {
    case DeviceFamily::kA:
        return "A";
    case DeviceFamily::kB:
        return "B";
    case DeviceFamily::kNone:
        break;
    }
    return "-";
}

std::string HexId(int value, int digits) {
    char buffer[16];
    // %0*x takes its minimum width from digits and pads with zeros: 0x1a2 with 4 digits prints
    // 01a2. The cast makes a negative value print as up to 8 hex digits, which fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%0*x", digits, static_cast<unsigned>(value));
    return buffer;
}

// The modes of each (device type, layout name), in file order.
using ModelKey = std::pair<int, std::string_view>;
// Mixes the layout name and the device type. The string_view keys point into catalogue.modes, so a
// map built from them must not outlive the catalogue.
struct ModelKeyHash {
    std::size_t operator()(const ModelKey& key) const {
        return std::hash<std::string_view>()(key.second) * 31 + std::hash<int>()(key.first);
    }
};
using ModesByModel = std::unordered_map<ModelKey, std::vector<const ModelRecord*>, ModelKeyHash>;

ModesByModel GroupModes(const Catalogue& catalogue) {
    ModesByModel groups;
    for (const ModelRecord& mode : catalogue.modes) {
        // Stores pointers into catalogue.modes; they stay valid only while that vector is left
        // unchanged.
        groups[{mode.device_type, mode.layout_name}].push_back(&mode);
    }
    return groups;
}

void PrintModels(const Catalogue& catalogue, std::ostream& out) {
    const ModesByModel modes = GroupModes(catalogue);
    // Models print in catalogue order. A model with no mode of the same device type and layout
    // name prints only its own line.
    for (const ModelRecord& model : catalogue.models) {
        out << model.name << "  device type " << model.device_type << "  family "
            << Family(model.device_type) << "  layout " << model.layout_name << '\n';
        // The lookup pairs the model's device type with its layout name, so a mode with the same
        // layout name but another device type is not listed under this model.
        const auto group = modes.find({model.device_type, model.layout_name});
        if (group == modes.end()) {
            continue;
        }
        for (const ModelRecord* mode_record : group->second) {
            const ModelRecord& mode = *mode_record;
            out << "  mode " << mode.mode << "  " << HexId(mode.vendor_id, 4) << ':'
                << HexId(mode.product_id, 4) << "  "
                << (mode.interface_pattern.empty() ? "(any interface)" : mode.interface_pattern)
                << "  " << mode.description << '\n';
        }
    }
}

std::string PageNames(std::uint32_t flags) {
    std::string names;
    // Adds each named bit that is set, comma-separated, in this fixed order, and ignores other
    // bits. Example: keys and lighting set gives "keys, lighting", and no named bit set gives
    // "none".
    const auto add = [&](std::uint32_t bit, const char* name) {
        if ((flags & bit) != 0) {
            names += names.empty() ? name : std::string(", ") + name;
        }
    };
    add(kPageKeys, "keys");
    add(kPageMacros, "macros");
    add(kPageLighting, "lighting");
    add(kPageThirdView, "third keyboard view");
    return names.empty() ? "none" : names;
}

void PrintLayout(const KeyboardLayout& layout, std::ostream& out) {
    out << "layout " << layout.layout_name << "  model " << layout.model_name << "  device type "
        << layout.device_type << '\n';
    // At least two hex digits, and a wider value prints in full.
    out << "pages: 0x" << HexId(static_cast<int>(layout.page_flags), 2) << " ("
        << PageNames(layout.page_flags) << ")\n";
    out << "sleep time: " << (layout.sleep_time ? "yes" : "no") << '\n';
    out << "firmware: version \"" << layout.firmware_version << "\"  file \""
        << layout.firmware_file << "\"  upgrade button "
        << (layout.FirmwareButtonVisible() ? "shown" : "hidden") << '\n';
    const LightSettings& light = layout.light;
    out << "light: rgb " << (light.rgb_keyboard ? "yes" : "no") << "  default mode "
        << light.default_mode << "  brightness " << light.default_brightness << " (max "
        << light.brightness_max << ")  speed " << light.default_speed << " (max " << light.speed_max
        << ")\n";
    out << "light modes: " << layout.light_modes.size() << '\n';
    for (const LightModeInfo& mode : layout.light_modes) {
        // Each light mode shows the name GetText gives for its text, the raw name, and its
        // function bits both as hex and as words.
        out << "  " << mode.mode << "  " << GetText(mode.name_text) << " (text " << mode.name
            << ")  0x" << HexId(static_cast<int>(mode.functions), 3) << "  "
            << DescribeLightFunctions(mode.functions) << '\n';
    }
    out << "keys: " << layout.keys.size() << '\n';
    out << "matrix: " << layout.row_count << " rows x " << layout.col_count << " columns\n";
}

} // namespace

// kovrinctl catalogue [--layout MODEL]
int RunCatalogue(CtlContext& context) {
    bool missing = false;
    // Anything TakeOption leaves in args counts as an argument the command does not take.
    const std::string model_name = TakeOption(context.args, "--layout", &missing);
    if (missing || !context.args.empty()) {
        context.err << "usage: kovrinctl catalogue [--layout MODEL]\n";
        return 2;
    }
    Catalogue catalogue;
    std::string error;
    // Loaded here rather than through CatalogueOfRun, so a failed read ends the command with code
    // 1 instead of printing an empty catalogue.
    if (!LoadCatalogueFile(ConfigFilePath(), catalogue, &error)) {
        context.err << "kovrinctl: " << error << '\n';
        return 1;
    }
    for (const std::string& problem : catalogue.problems) {
        context.err << "kovrinctl: warning: " << problem << '\n';
    }
    if (model_name.empty()) {
        PrintModels(catalogue, context.out);
        return 0;
    }
    const ModelRecord* model = FindModelByName(catalogue.models, model_name);
    if (model == nullptr) {
        context.err << "kovrinctl: no model named \"" << model_name << "\" in " << ConfigFilePath()
                    << '\n';
        return 1;
    }
    // A failed load exits 1 before any layout output. Warnings go to the error stream, and the
    // layout still prints.
    const LayoutLoad load = LoadModelLayout(LayoutsFolder(), *model, nullptr);
    if (!load.loaded) {
        context.err << "kovrinctl: " << load.error << '\n';
        return 1;
    }
    for (const std::string& warning : load.warnings) {
        context.err << "kovrinctl: warning: " << warning << '\n';
    }
    PrintLayout(*load.layout, context.out);
    return 0;
}

} // namespace kovrin::ctl
