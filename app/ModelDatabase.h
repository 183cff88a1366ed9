#pragma once
// Opening a model's database the way the program and kovrinctl both do: in
// the user's data folder, with every default a database holds filled in.

#include "device/KeyboardLayout.h"
#include "store/KeyboardDatabase.h"

#include <string>
#include <vector>

namespace kovrin {

// The names a database without profiles starts with: text 65 followed by 1,
// 2 and 3, in the current language.
std::vector<std::string> DefaultProfileNames();

// The light rows a profile starts with: one per light mode of the layout, in
// its order, with the layout's default brightness and speed, the family's
// default direction, multi-colour on and red; mode 9's row has speed,
// direction and colour index 0.
std::vector<LightRow> DefaultLightRows(const KeyboardLayout& layout);
// The mode marked in a profile's fresh light rows; 0 without light modes.
int DefaultLightMode(const KeyboardLayout& layout);

// The profile's light rows from the layout when it has none (the light half of
// OpenModelDatabase's defaults); true when the rows are there.
bool EnsureLightRows(KeyboardDatabase& database, int profile, const KeyboardLayout& layout);

// The defaults of a database of the layout's model: three profiles named
// after text 65 and the layout's light modes, the layout's default mode
// marked.
DatabaseDefaults DefaultsForLayout(const KeyboardLayout& layout);

// Creates the database folder when missing, opens the model's file, records
// the layout's device type and fills in the missing defaults. False with the
// reason in *error when the file cannot be opened or completed; the store
// stays open when only the defaults could not be written.
bool OpenModelDatabase(KeyboardDatabase& database, const std::string& model,
                       const KeyboardLayout& layout, std::string* error);

} // namespace kovrin
