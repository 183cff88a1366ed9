#pragma once
// The table every key name and every recorded key goes through: a key's
// evdev code (X keycode - 8) and the Windows virtual-key code stored for it.
// Stored codes stay Windows codes, as databases and exchange files are shared
// with Windows; a key's code comes from its position on a US layout, so that
// KeyUsage gives back the physical key: left and right Shift, Ctrl and Alt
// are 160 to 165, the keypad is 96 to 111 whatever Num Lock says and the
// keypad's Enter is 108.

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kovrin {

struct KeyTableEntry {
    int evdev;
    int virtual_key;
    int scan_code;         // set 1 make code, without the E0 prefix
    bool extended;         // E0-prefixed on the keyboard
    bool character;        // types a character whose name the active layout gives
    std::string_view name; // the key's name on a US layout
};

// Every entry, by ascending evdev code.
std::span<const KeyTableEntry> KeyTable();

// The entry of an evdev code or of a virtual-key code; null when the table
// has none. The generic Shift, Ctrl and Alt (16, 17, 18) find the left key.
const KeyTableEntry* KeyByEvdev(int evdev);
const KeyTableEntry* KeyByVirtualKey(int virtual_key);

// The character the active keyboard layout types with a key, unshifted, as
// UTF-8; empty when it types none.
using LayoutCharacter = std::function<std::string(int evdev)>;

// A virtual-key code's name as shown: the fixed name (FixedKeyName) when it
// has one, else for a character key the layout's character upper-cased, else
// the table's name; empty for a code the table lacks. A null layout names
// every key from the table.
std::string KeyName(int virtual_key, const LayoutCharacter& layout);

// Upper case of a one-character text where the letter has a single simple
// upper-case form (ASCII, Latin-1, Greek and Cyrillic letters); other texts
// unchanged.
std::string UpperCaseCharacter(std::string_view text);

} // namespace kovrin
