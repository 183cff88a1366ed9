/*
 * Holds a fixed table of keyboard keys, kept in ascending evdev order. Each row has an evdev code,
 * a virtual-key code, two further values (the second set through kExt), a flag for keys that type
 * a character, and an English name. KeyByEvdev finds a row by binary search. KeyByVirtualKey does
 * a linear scan and maps the generic Shift, Ctrl and Alt codes to the left-hand rows. KeyName
 * picks a key's label in three steps: a fixed name from KeyFunctions first, then the character the
 * layout types for a character key (upper-cased when it is one code point), then the table's name.
 */
#include "keys/KeyTable.h"

#include "base/Utf.h"
#include "keys/KeyFunctions.h"

#include <algorithm>

namespace kovrin {
namespace {

// These only make the true flags readable in the table; a false stands for the unset flag.
constexpr bool kExt = true;
constexpr bool kChar = true;

// clang-format off
constexpr KeyTableEntry kKeys[] = {
    {1, 0x1B, 0x01, false, false, "Esc"},
    {2, 0x31, 0x02, false, kChar, "1"},
    {3, 0x32, 0x03, false, kChar, "2"},
    {4, 0x33, 0x04, false, kChar, "3"},
    {5, 0x34, 0x05, false, kChar, "4"},
    {6, 0x35, 0x06, false, kChar, "5"},
    {7, 0x36, 0x07, false, kChar, "6"},
    {8, 0x37, 0x08, false, kChar, "7"},
    {9, 0x38, 0x09, false, kChar, "8"},
    {10, 0x39, 0x0A, false, kChar, "9"},
    {11, 0x30, 0x0B, false, kChar, "0"},
    {12, 0xBD, 0x0C, false, kChar, "-"},
    {13, 0xBB, 0x0D, false, kChar, "="},
    {14, 0x08, 0x0E, false, false, "Backspace"},
    {15, 0x09, 0x0F, false, false, "Tab"},
    {16, 0x51, 0x10, false, kChar, "Q"},
    {17, 0x57, 0x11, false, kChar, "W"},
    {18, 0x45, 0x12, false, kChar, "E"},
    {19, 0x52, 0x13, false, kChar, "R"},
    {20, 0x54, 0x14, false, kChar, "T"},
    {21, 0x59, 0x15, false, kChar, "Y"},
    {22, 0x55, 0x16, false, kChar, "U"},
    {23, 0x49, 0x17, false, kChar, "I"},
    {24, 0x4F, 0x18, false, kChar, "O"},
    {25, 0x50, 0x19, false, kChar, "P"},
    {26, 0xDB, 0x1A, false, kChar, "["},
    {27, 0xDD, 0x1B, false, kChar, "]"},
    {28, 0x0D, 0x1C, false, false, "Enter"},
    {29, 0xA2, 0x1D, false, false, "Ctrl"},
    {30, 0x41, 0x1E, false, kChar, "A"},
    {31, 0x53, 0x1F, false, kChar, "S"},
    {32, 0x44, 0x20, false, kChar, "D"},
    {33, 0x46, 0x21, false, kChar, "F"},
    {34, 0x47, 0x22, false, kChar, "G"},
    {35, 0x48, 0x23, false, kChar, "H"},
    {36, 0x4A, 0x24, false, kChar, "J"},
    {37, 0x4B, 0x25, false, kChar, "K"},
    {38, 0x4C, 0x26, false, kChar, "L"},
    {39, 0xBA, 0x27, false, kChar, ";"},
    {40, 0xDE, 0x28, false, kChar, "'"},
    {41, 0xC0, 0x29, false, kChar, "`"},
    {42, 0xA0, 0x2A, false, false, "Shift"},
    {43, 0xDC, 0x2B, false, kChar, "\\"},
    {44, 0x5A, 0x2C, false, kChar, "Z"},
    {45, 0x58, 0x2D, false, kChar, "X"},
    {46, 0x43, 0x2E, false, kChar, "C"},
    {47, 0x56, 0x2F, false, kChar, "V"},
    {48, 0x42, 0x30, false, kChar, "B"},
    {49, 0x4E, 0x31, false, kChar, "N"},
    {50, 0x4D, 0x32, false, kChar, "M"},
    {51, 0xBC, 0x33, false, kChar, ","},
    {52, 0xBE, 0x34, false, kChar, "."},
    {53, 0xBF, 0x35, false, kChar, "/"},
    {54, 0xA1, 0x36, false, false, "Right Shift"},
    {55, 0x6A, 0x37, false, false, "Num *"},
    {56, 0xA4, 0x38, false, false, "Alt"},
    {57, 0x20, 0x39, false, false, "Space"},
    {58, 0x14, 0x3A, false, false, "Caps Lock"},
    {59, 0x70, 0x3B, false, false, "F1"},
    {60, 0x71, 0x3C, false, false, "F2"},
    {61, 0x72, 0x3D, false, false, "F3"},
    {62, 0x73, 0x3E, false, false, "F4"},
    {63, 0x74, 0x3F, false, false, "F5"},
    {64, 0x75, 0x40, false, false, "F6"},
    {65, 0x76, 0x41, false, false, "F7"},
    {66, 0x77, 0x42, false, false, "F8"},
    {67, 0x78, 0x43, false, false, "F9"},
    {68, 0x79, 0x44, false, false, "F10"},
    {69, 0x90, 0x45, kExt, false, "Num Lock"},
    {70, 0x91, 0x46, false, false, "Scroll Lock"},
    {71, 0x67, 0x47, false, false, "Num 7"},
    {72, 0x68, 0x48, false, false, "Num 8"},
    {73, 0x69, 0x49, false, false, "Num 9"},
    {74, 0x6D, 0x4A, false, false, "Num -"},
    {75, 0x64, 0x4B, false, false, "Num 4"},
    {76, 0x65, 0x4C, false, false, "Num 5"},
    {77, 0x66, 0x4D, false, false, "Num 6"},
    {78, 0x6B, 0x4E, false, false, "Num +"},
    {79, 0x61, 0x4F, false, false, "Num 1"},
    {80, 0x62, 0x50, false, false, "Num 2"},
    {81, 0x63, 0x51, false, false, "Num 3"},
    {82, 0x60, 0x52, false, false, "Num 0"},
    {83, 0x6E, 0x53, false, false, "Num ."},
    {86, 0xE2, 0x56, false, kChar, "<"}, // the ISO key left of Z
    {87, 0x7A, 0x57, false, false, "F11"},
    {88, 0x7B, 0x58, false, false, "F12"},
    {96, 0x6C, 0x1C, kExt, false, "Num Enter"},
    {97, 0xA3, 0x1D, kExt, false, "Right Ctrl"},
    {98, 0x6F, 0x35, kExt, false, "Num /"},
    {99, 0x2C, 0x37, kExt, false, "Print Screen"},
    {100, 0xA5, 0x38, kExt, false, "Right Alt"},
    {102, 0x24, 0x47, kExt, false, "Home"},
    {103, 0x26, 0x48, kExt, false, "Up"},
    {104, 0x21, 0x49, kExt, false, "Page Up"},
    {105, 0x25, 0x4B, kExt, false, "Left"},
    {106, 0x27, 0x4D, kExt, false, "Right"},
    {107, 0x23, 0x4F, kExt, false, "End"},
    {108, 0x28, 0x50, kExt, false, "Down"},
    {109, 0x22, 0x51, kExt, false, "Page Down"},
    {110, 0x2D, 0x52, kExt, false, "Insert"},
    {111, 0x2E, 0x53, kExt, false, "Delete"},
    {113, 0xAD, 0x20, kExt, false, "Mute"},
    {114, 0xAE, 0x2E, kExt, false, "Volume Down"},
    {115, 0xAF, 0x30, kExt, false, "Volume Up"},
    {119, 0x13, 0x45, false, false, "Pause"},
    {125, 0x5B, 0x5B, kExt, false, "Left Windows"},
    {126, 0x5C, 0x5C, kExt, false, "Right Windows"},
    {127, 0x5D, 0x5D, kExt, false, "Application"},
    {128, 0xA9, 0x68, kExt, false, "Browser Stop"},
    {140, 0xB7, 0x21, kExt, false, "Calculator"},
    {155, 0xB4, 0x6C, kExt, false, "Mail"},
    {156, 0xAB, 0x66, kExt, false, "Browser Favorites"},
    {157, 0xB6, 0x6B, kExt, false, "My Computer"},
    {158, 0xA6, 0x6A, kExt, false, "Browser Back"},
    {159, 0xA7, 0x69, kExt, false, "Browser Forward"},
    {163, 0xB0, 0x19, kExt, false, "Next Track"},
    {164, 0xB3, 0x22, kExt, false, "Play/Pause"},
    {165, 0xB1, 0x10, kExt, false, "Previous Track"},
    {166, 0xB2, 0x24, kExt, false, "Stop"},
    {172, 0xAC, 0x32, kExt, false, "Browser Home"},
    {173, 0xA8, 0x67, kExt, false, "Browser Refresh"},
    {183, 0x7C, 0x64, false, false, "F13"},
    {184, 0x7D, 0x65, false, false, "F14"},
    {185, 0x7E, 0x66, false, false, "F15"},
    {186, 0x7F, 0x67, false, false, "F16"},
    {187, 0x80, 0x68, false, false, "F17"},
    {188, 0x81, 0x69, false, false, "F18"},
    {189, 0x82, 0x6A, false, false, "F19"},
    {190, 0x83, 0x6B, false, false, "F20"},
    {191, 0x84, 0x6C, false, false, "F21"},
    {192, 0x85, 0x6D, false, false, "F22"},
    {193, 0x86, 0x6E, false, false, "F23"},
    {194, 0x87, 0x76, false, false, "F24"},
    {217, 0xAA, 0x65, kExt, false, "Browser Search"},
    {226, 0xB5, 0x6D, kExt, false, "Media Select"},
};
// clang-format on

constexpr int kGenericShift = 0x10;
constexpr int kGenericControl = 0x11;
constexpr int kGenericAlt = 0x12;

// The table holds only the sided modifier codes (0xA0, 0xA2, 0xA4), so the generic codes map to
// the left rows: for example, 0x11 becomes 0xA2, the "Ctrl" row with evdev 29; other codes pass
// through.
int LeftKeyOf(int virtual_key) {
    switch (virtual_key) {
    case kGenericShift:
        return 0xA0;
    case kGenericControl:
        return 0xA2;
    case kGenericAlt:
        return 0xA4;
    default:
        return virtual_key;
    }
}

// Upper-case code point of the letters with a single simple one.
char32_t UpperCodePoint(char32_t c) {
    // These letters sit 0x20 above their upper case, for example 'q' 0x71 becomes 0x51; 0xF7 and
    // 0x3C2 fall inside the ranges but are left out, and 0xFF lies outside them, because none of
    // the three has an upper case 0x20 below.
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F)) {
        return c - 0x20;
    }
    // This block sits 0x50 above its upper case: for example, 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    // Any other code point, including one already in upper case, is returned unchanged.
    return c;
}

} // namespace

std::span<const KeyTableEntry> KeyTable() {
    return kKeys;
}

const KeyTableEntry* KeyByEvdev(int evdev) {
    // lower_bound needs kKeys sorted by evdev, so a new row must go in its place; a gap such as
    // 84, between 83 and 86, gives null.
    const auto it =
        std::lower_bound(std::begin(kKeys), std::end(kKeys), evdev,
                         [](const KeyTableEntry& e, int code) { return e.evdev < code; });
    return it != std::end(kKeys) && it->evdev == evdev ? &*it : nullptr;
}

const KeyTableEntry* KeyByVirtualKey(int virtual_key) {
    const int wanted = LeftKeyOf(virtual_key);
    // When two rows share a virtual-key code, the first row wins.
    const auto it = std::find_if(std::begin(kKeys), std::end(kKeys),
                                 [&](const KeyTableEntry& e) { return e.virtual_key == wanted; });
    return it == std::end(kKeys) ? nullptr : &*it;
}

std::string UpperCaseCharacter(std::string_view text) {
    // Empty or malformed UTF-8 is returned as it came.
    if (text.empty() || !IsValidUtf8(text)) {
        return std::string(text);
    }
    std::size_t pos = 0;
    const char32_t c = NextCodePoint(text, pos);
    // Text of more than one code point, such as a layout producing two characters, is returned
    // unchanged.
    if (pos != text.size()) {
        return std::string(text);
    }
    std::string upper;
    AppendUtf8(upper, UpperCodePoint(c));
    return upper;
}

std::string KeyName(int virtual_key, const LayoutCharacter& layout) {
    // Fixed names come first, so modifiers and multimedia keys keep their names whatever the
    // layout.
    if (const std::string_view fixed = FixedKeyName(virtual_key); !fixed.empty()) {
        return std::string(fixed);
    }
    const KeyTableEntry* key = KeyByVirtualKey(virtual_key);
    // A virtual-key code with no row gives an empty name.
    if (key == nullptr) {
        return {};
    }
    // Only character keys ask the layout, and only when a layout function is set; for example, a
    // layout typing "a" on evdev 16 labels that key "A".
    if (key->character && layout) {
        if (const std::string typed = layout(key->evdev); !typed.empty()) {
            return UpperCaseCharacter(typed);
        }
    }
    // When the layout gives nothing, the table's name is used, such as "Q" for evdev 16.
    return std::string(key->name);
}

} // namespace kovrin
