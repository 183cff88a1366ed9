#include "app/ModelDatabase.h"

#include "app/Language.h"
#include "app/Paths.h"
#include "device/DeviceTask.h"

namespace kovrin {
namespace {

constexpr int kDefaultProfiles = 3;
constexpr int kProfileNameText = 65;
// The light mode that keeps no colour index, direction or speed.
constexpr int kModeWithoutMotion = 9;

} // namespace

std::vector<std::string> DefaultProfileNames() {
    std::vector<std::string> names;
    const std::string base = GetText(kProfileNameText);
    for (int i = 1; i <= kDefaultProfiles; ++i) {
        names.push_back(base + " " + std::to_string(i));
    }
    return names;
}

DatabaseDefaults DefaultsForLayout(const KeyboardLayout& layout) {
    DatabaseDefaults defaults;
    defaults.profile_names = DefaultProfileNames();
    LightRow row;
    row.brightness = layout.light.default_brightness;
    row.speed = layout.light.default_speed;
    row.direction = StartsLightRowWithDirection2(layout.device_type) ? 2 : 0;
    row.colorful = 1;
    row.color_value = 255;
    for (const LightModeInfo& mode : layout.light_modes) {
        if (mode.mode == kModeWithoutMotion) {
            row.colorindex = 0;
            row.direction = 0;
            row.speed = 0;
        }
        row.name = mode.name;
        row.mode = mode.mode;
        row.config_func = static_cast<int>(mode.functions);
        defaults.light_rows.push_back(row);
    }
    defaults.active_light_mode = layout.light_modes.empty() ? 0 : layout.light.default_mode;
    return defaults;
}

bool OpenModelDatabase(KeyboardDatabase& database, const std::string& model,
                       const KeyboardLayout& layout, std::string* error) {
    EnsureDatabaseFolder();
    if (!database.Open(DataFolder(), model)) {
        *error = database.LastError();
        return false;
    }
    database.SetDeviceType(layout.device_type);
    if (!database.EnsureDefaults(DefaultsForLayout(layout))) {
        *error = "cannot write the default profiles and settings into " + database.path();
        return false;
    }
    return true;
}

} // namespace kovrin
