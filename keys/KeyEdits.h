#pragma once
// The checks the key page makes before it changes a key or a profile, with
// the caption and message texts it shows for a refusal; kovrinctl makes the
// same checks in the same order.

#include "store/StoreRows.h"

#include <optional>
#include <span>
#include <string_view>

namespace kovrin::keys {

// The text numbers of a refusal's message box.
struct EditRefusal {
    int caption;
    int message;
    bool operator==(const EditRefusal&) const = default;
};

// The key the keyboard keeps for itself.
inline constexpr int kFixedKey = 255;
// Function-slot assignments (types 1, 2 and 12) one layer may hold.
inline constexpr int kFunctionLimit = 10;
// Macro-slot assignments (types 3 and 7) one layer may hold.
inline constexpr int kMacroLimit = 12;
inline constexpr int kMaxProfiles = 200;
// The list's in-place editor takes at most this many characters.
inline constexpr int kMaxProfileNameLength = 10;

bool TakesFunctionSlot(int type);
bool TakesMacroSlot(int type);

// Key 255 cannot be changed (366/365).
std::optional<EditRefusal> FixedKeyRefusal(int key_code);
// A function-slot assignment when the layer's rows, the edited key's own
// row included, hold the limit already (368/367).
std::optional<EditRefusal> FunctionLimitRefusal(std::span<const KeyAssignment> layer_rows);
// A macro or shortcut when the layer holds the limit already (364/363).
std::optional<EditRefusal> MacroLimitRefusal(std::span<const KeyAssignment> layer_rows);
// A macro with no actions to play (206/293); action_count as
// KeyboardDatabase::CountMacroActions gives it.
std::optional<EditRefusal> EmptyMacroRefusal(int action_count);

// Adding a profile to a list of profile_count (65/295).
std::optional<EditRefusal> AddProfileRefusal(int profile_count);
// The last profile is never deleted; the page refuses without a message.
bool CanDeleteProfile(int profile_count);
// An empty name or one holding a blocked word (33/330).
std::optional<EditRefusal> ProfileNameRefusal(std::string_view name);
// More characters (UTF-8 code points) than the list's editor takes.
bool ProfileNameTooLong(std::string_view name);

} // namespace kovrin::keys
