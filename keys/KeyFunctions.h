#pragma once
// The functions a key can carry: their kinds, how each is written into a
// KeyAssignment, the keyboard slot each takes, the tip the keyboard view
// shows for it, the picker's codes with their labels, the built-in
// shortcuts, and the names of key codes and virtual-key codes.

#include "device/CommandReports.h" // kTypeDefault ... kTypeShortcut, UsesMacroSlot
#include "device/SlotSync.h"       // SlotKind
#include "store/StoreRows.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kovrin {

// Function kinds (macro_type) besides the ones the keyboard commands name.
inline constexpr int kTypeReserved5 = 5;
inline constexpr int kTypeReserved6 = 6;
inline constexpr int kTypeLaunch = 8;
inline constexpr int kTypeWebsite = 9;
inline constexpr int kTypeTypeText = 10;
inline constexpr int kTypeSwitchProfile = 11;
inline constexpr int kTypeHighCode = 12; // picker code of 500 or more

// Picker codes from this one on are stored with kTypeHighCode.
inline constexpr int kFirstHighCode = 500;
inline constexpr int kDisabledText = 202;
inline constexpr int kShortcutCount = 15;

// The keyboard slot a function of that kind takes on family B: none for the
// default function, a macro slot for macros and shortcuts, a function slot
// for every other kind, as the keyboard sync treats them.
std::optional<SlotKind> SlotKindOf(int type);

// The title text of the tip the keyboard view shows for an assigned key of
// that kind; 0 when the kind has no tip.
int TipTitleText(int type);
// The tip's description: the assignment's desc, empty for a disabled key.
std::string TipDescription(const KeyAssignment& assignment);

// Assignments as the page makes them; profile, layer and key are left 0 for
// the caller.
KeyAssignment DefaultAssignment();
KeyAssignment DisabledAssignment(); // desc: text 202
// A picker code (above 0) as type 2, or 12 from 500 on.
KeyAssignment PickerAssignment(int code, std::string label);
// A macro id (above 0) with the macro's name as desc.
KeyAssignment MacroAssignment(int macro_id, std::string name);
// Shortcut 1 to 15 with text 700 + n as desc; nullopt for any other number.
std::optional<KeyAssignment> ShortcutAssignment(int number);

// The text number naming shortcut 1 to 15; 0 for any other number. The keys
// each one plays are ShortcutSequence (device/KeyUsage.h).
int ShortcutText(int number);

// The picker's items in its order: code and label; the multimedia items
// have no label of their own (FunctionDescriptionText names them).
struct PickerCode {
    int code;
    std::string_view label;
};
std::span<const PickerCode> PickerCodes();
// The item with that code; null when the picker has none.
const PickerCode* FindPickerCode(int code);

// The description text of multimedia and launch code 232 to 249; 0 for any
// other code.
int FunctionDescriptionText(int code);
struct FunctionText {
    int code;
    int text;
};
std::span<const FunctionText> FunctionDescriptionTexts();

// The label an assignment of that picker code stores: the item's label, or
// the description text in the current language for a multimedia code; empty
// when the picker has no such item.
std::string PickerLabel(int code);

// The name of a key code (a HID keyboard usage) as the custom-key dialog
// shows it; empty for a code without one.
std::string_view KeyCodeName(int usage);

// The fixed name of a virtual-key code that replaces the layout's name of
// the key (modifiers, Pause, the multimedia keys ...); empty for other codes.
std::string_view FixedKeyName(int virtual_key);

} // namespace kovrin
