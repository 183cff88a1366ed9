/*
 * Runs the checks made before a key or profile edit. Each check returns a fixed pair of text
 * numbers when the edit breaks a rule, and nullopt otherwise. The two layer limits count rows by
 * slot kind through CountOf, so the caller passes every row of the layer.
 */
#include "keys/KeyEdits.h"

#include "keys/KeyFunctions.h"
#include "keys/ProfileNames.h"

#include <algorithm>

namespace kovrin::keys {

namespace {

constexpr EditRefusal kFixedKeyRefused{366, 365};
constexpr EditRefusal kFunctionLimitReached{368, 367};
constexpr EditRefusal kMacroLimitReached{364, 363};
constexpr EditRefusal kMacroWithoutActions{206, 293};
constexpr EditRefusal kTooManyProfiles{kProfileNameText, 295};
constexpr EditRefusal kNameRefused{33, 330};

// Counts the rows whose macro_type the predicate accepts; an empty span gives 0.
int CountOf(std::span<const KeyAssignment> rows, bool (*kind)(int type)) {
    return static_cast<int>(std::count_if(
        rows.begin(), rows.end(), [&](const KeyAssignment& r) { return kind(r.macro_type); }));
}

} // namespace

bool TakesFunctionSlot(int type) {
    return type == kTypeDisabled || type == kTypeKeyFunction || type == kTypeHighCode;
}

bool TakesMacroSlot(int type) {
    return type == kTypeMacro || type == kTypeShortcut;
}

std::optional<EditRefusal> FixedKeyRefusal(int key_code) {
    if (key_code == kFixedKey) {
        return kFixedKeyRefused;
    }
    return std::nullopt;
}

std::optional<EditRefusal> FunctionLimitRefusal(std::span<const KeyAssignment> layer_rows) {
    // The comparison is >=, so the check refuses once the limit is already held. With 10
    // function-slot rows it refuses; with 9 it passes.
    if (CountOf(layer_rows, TakesFunctionSlot) >= kFunctionLimit) {
        return kFunctionLimitReached;
    }
    return std::nullopt;
}

std::optional<EditRefusal> MacroLimitRefusal(std::span<const KeyAssignment> layer_rows) {
    if (CountOf(layer_rows, TakesMacroSlot) >= kMacroLimit) {
        return kMacroLimitReached;
    }
    return std::nullopt;
}

std::optional<EditRefusal> EmptyMacroRefusal(int action_count) {
    // Zero and negative counts are both refused.
    if (action_count <= 0) {
        return kMacroWithoutActions;
    }
    return std::nullopt;
}

std::optional<EditRefusal> AddProfileRefusal(int profile_count) {
    if (profile_count >= kMaxProfiles) {
        return kTooManyProfiles;
    }
    return std::nullopt;
}

bool CanDeleteProfile(int profile_count) {
    return profile_count > 1;
}

std::optional<EditRefusal> ProfileNameRefusal(std::string_view name) {
    // An empty name is refused before NameBlocked is asked.
    if (name.empty() || NameBlocked(name)) {
        return kNameRefused;
    }
    return std::nullopt;
}

bool ProfileNameTooLong(std::string_view name) {
    // Every byte that does not continue a UTF-8 sequence starts a character.
    const auto characters = std::count_if(name.begin(), name.end(), [](char c) {
        // "héllo" is 6 bytes but 5 characters. A name of 10 characters passes and one of 11 is too
        // long.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    return characters > kMaxProfileNameLength;
}

} // namespace kovrin::keys
