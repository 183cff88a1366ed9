/*
 * Builds, from the keyboard layout and the current language, the contents a model's database
 * starts with, and opens that database with them. OpenModelDatabase prepares the data folder,
 * opens the model's file there and records the layout's device type. It then hands the bundle from
 * DefaultsForLayout to EnsureDefaults. EnsureLightRows fills in a single profile with the same
 * light rows and mode that bundle holds.
 */
#include "app/ModelDatabase.h"

#include "app/Language.h"
#include "app/Paths.h"
#include "device/DeviceTask.h"

namespace kovrin {
namespace {

constexpr int kDefaultProfiles = 3;
constexpr int kProfileNameText = 65;
// The light mode whose speed, direction and colour index hold area colours; its
// row starts with all of them 0.
constexpr int kModeWithoutMotion = 9;

} // namespace

std::vector<std::string> DefaultProfileNames() {
    std::vector<std::string> names;
    const std::string base = GetText(kProfileNameText);
    for (int i = 1; i <= kDefaultProfiles; ++i) {
        // Names read "<text 65> 1" to "<text 65> 3"; with text 65 missing GetText is empty and the
        // names become " 1", " 2" and " 3".
        names.push_back(base + " " + std::to_string(i));
    }
    return names;
}

std::vector<LightRow> DefaultLightRows(const KeyboardLayout& layout) {
    std::vector<LightRow> rows;
    for (const LightModeInfo& mode : layout.light_modes) {
        LightRow& row = rows.emplace_back();
        row.name = mode.name;
        row.mode = mode.mode;
        // Each row copies its mode's function bits as an int, so its configurable controls follow
        // the layout.
        row.config_func = static_cast<int>(mode.functions);
        row.brightness = layout.light.default_brightness;
        row.colorful = 1;
        row.color_value = 255;
        // Mode 9 gets no speed or direction here, leaving the row's own starting values.
        if (mode.mode != kModeWithoutMotion) {
            row.speed = layout.light.default_speed;
            row.direction = DefaultLightDirection(layout.device_type);
        }
    }
    return rows;
}

int DefaultLightMode(const KeyboardLayout& layout) {
    // The layout's default mode is used only when the layout has modes; otherwise 0 is marked.
    return layout.light_modes.empty() ? 0 : layout.light.default_mode;
}

DatabaseDefaults DefaultsForLayout(const KeyboardLayout& layout) {
    DatabaseDefaults defaults;
    defaults.profile_names = DefaultProfileNames();
    defaults.light_rows = DefaultLightRows(layout);
    defaults.active_light_mode = DefaultLightMode(layout);
    return defaults;
}

bool EnsureLightRows(KeyboardDatabase& database, int profile, const KeyboardLayout& layout) {
    return database.EnsureLightRows(profile, DefaultLightRows(layout), DefaultLightMode(layout));
}

bool OpenModelDatabase(KeyboardDatabase& database, const std::string& model,
                       const KeyboardLayout& layout, std::string* error) {
    EnsureDatabaseFolder();
    if (!database.Open(DataFolder(), model)) {
        *error = database.LastError();
        return false;
    }
    // The device type is recorded before the defaults are written.
    database.SetDeviceType(layout.device_type);
    // Open has already succeeded here, so this failure leaves the store open.
    if (!database.EnsureDefaults(DefaultsForLayout(layout))) {
        *error = "cannot write the default profiles and settings into " + database.path();
        return false;
    }
    return true;
}

} // namespace kovrin
