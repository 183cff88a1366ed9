// The key table: every key of a 105-key PC keyboard and the multimedia keys,
// their virtual-key codes and the key usages those give back, and the names
// shown for them.

#include "keys/KeyTable.h"
#include "device/KeyUsage.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace kovrin;

namespace {

// The position of each key of a 105-key PC keyboard (evdev code) and its
// usage on the HID Keyboard/Keypad page.
const std::map<int, int> kPc105Usages = {
    {1, 0x29},
    {2, 0x1E},
    {3, 0x1F},
    {4, 0x20},
    {5, 0x21},
    {6, 0x22},
    {7, 0x23},
    {8, 0x24},
    {9, 0x25},
    {10, 0x26},
    {11, 0x27},
    {12, 0x2D},
    {13, 0x2E},
    {14, 0x2A},
    {15, 0x2B},
    {16, 0x14},
    {17, 0x1A},
    {18, 0x08},
    {19, 0x15},
    {20, 0x17},
    {21, 0x1C},
    {22, 0x18},
    {23, 0x0C},
    {24, 0x12},
    {25, 0x13},
    {26, 0x2F},
    {27, 0x30},
    {28, 0x28},
    {29, 0xE0},
    {30, 0x04},
    {31, 0x16},
    {32, 0x07},
    {33, 0x09},
    {34, 0x0A},
    {35, 0x0B},
    {36, 0x0D},
    {37, 0x0E},
    {38, 0x0F},
    {39, 0x33},
    {40, 0x34},
    {41, 0x35},
    {42, 0xE1},
    {43, 0x31},
    {44, 0x1D},
    {45, 0x1B},
    {46, 0x06},
    {47, 0x19},
    {48, 0x05},
    {49, 0x11},
    {50, 0x10},
    {51, 0x36},
    {52, 0x37},
    {53, 0x38},
    {54, 0xE5},
    {55, 0x55},
    {56, 0xE2},
    {57, 0x2C},
    {58, 0x39},
    {59, 0x3A},
    {60, 0x3B},
    {61, 0x3C},
    {62, 0x3D},
    {63, 0x3E},
    {64, 0x3F},
    {65, 0x40},
    {66, 0x41},
    {67, 0x42},
    {68, 0x43},
    {69, 0x53},
    {70, 0x47},
    {71, 0x5F},
    {72, 0x60},
    {73, 0x61},
    {74, 0x56},
    {75, 0x5C},
    {76, 0x5D},
    {77, 0x5E},
    {78, 0x57},
    {79, 0x59},
    {80, 0x5A},
    {81, 0x5B},
    {82, 0x62},
    {83, 0x63},
    {86, 0x64},
    {87, 0x44},
    {88, 0x45},
    {96, 0x58},
    {97, 0xE4},
    {98, 0x54},
    {99, 0x46},
    {100, 0xE6},
    {102, 0x4A},
    {103, 0x52},
    {104, 0x4B},
    {105, 0x50},
    {106, 0x4F},
    {107, 0x4D},
    {108, 0x51},
    {109, 0x4E},
    {110, 0x49},
    {111, 0x4C},
    {119, 0x48},
    {125, 0xE3},
    {126, 0xE7},
    {127, 0x65},
    // F13 to F24
    {183, 0x68},
    {184, 0x69},
    {185, 0x6A},
    {186, 0x6B},
    {187, 0x6C},
    {188, 0x6D},
    {189, 0x6E},
    {190, 0x6F},
    {191, 0x70},
    {192, 0x71},
    {193, 0x72},
    {194, 0x73},
};

// Multimedia and launch keys: the keyboard's own function code (232 to 249)
// that does the same.
const std::map<int, int> kMultimediaCodes = {
    {113, 235}, // mute
    {114, 233}, // volume down
    {115, 234}, // volume up
    {128, 245}, // browser stop
    {140, 242}, // calculator
    {155, 240}, // mail
    {156, 248}, // bookmarks
    {157, 249}, // computer
    {158, 243}, // back
    {159, 244}, // forward
    {163, 239}, // next track
    {164, 238}, // play/pause
    {165, 237}, // previous track
    {166, 236}, // stop
    {172, 241}, // browser home
    {173, 246}, // refresh
    {217, 247}, // search
    {226, 232}, // media player
};

// For a multimedia key, the usage expected back is the keyboard's function code from 232 to 249.
// Each matched evdev is erased from listed, so anything left means the table holds a key the test
// does not expect.
TEST(KeyTable, EveryKeyMapsAndItsCodeGivesBackTheUsageOfItsPosition) {
    std::map<int, int> expected = kPc105Usages;
    expected.insert(kMultimediaCodes.begin(), kMultimediaCodes.end());
    std::set<int> listed;
    for (const KeyTableEntry& e : KeyTable()) {
        listed.insert(e.evdev);
    }
    for (const auto& [evdev, usage] : expected) {
        const KeyTableEntry* key = KeyByEvdev(evdev);
        ASSERT_NE(key, nullptr) << "evdev " << evdev;
        EXPECT_EQ(key->evdev, evdev);
        EXPECT_EQ(KeyUsage(key->virtual_key), usage)
            << "evdev " << evdev << " vk " << key->virtual_key;
        EXPECT_FALSE(key->name.empty()) << evdev;
        EXPECT_GT(key->scan_code, 0) << evdev;
        listed.erase(evdev);
    }
    // gtest only evaluates the message on failure, so begin() is dereferenced only when listed is
    // not empty.
    EXPECT_TRUE(listed.empty()) << "an entry without an expected usage: " << *listed.begin();
    // The gaps between listed evdev codes give no key, and so do 0 and codes above 194.
    for (int evdev : {0, 84, 85, 89, 101, 112, 116, 117, 195, 255, 256}) {
        EXPECT_EQ(KeyByEvdev(evdev), nullptr) << evdev;
    }
}

// The table must be strictly ordered by evdev and hold each virtual key once, and looking a
// virtual key up must return the very entry that holds it.
TEST(KeyTable, VirtualKeysLeadBackToTheirKey) {
    std::set<int> seen;
    int previous = 0;
    for (const KeyTableEntry& e : KeyTable()) {
        EXPECT_GT(e.evdev, previous) << "table out of order at " << e.evdev;
        previous = e.evdev;
        EXPECT_TRUE(seen.insert(e.virtual_key).second) << "vk twice: " << e.virtual_key;
        const KeyTableEntry* back = KeyByVirtualKey(e.virtual_key);
        ASSERT_NE(back, nullptr) << e.virtual_key;
        EXPECT_EQ(back->evdev, e.evdev) << e.virtual_key;
    }
    // Virtual keys absent from the table, negative ones included, give no key, shown as evdev 0.
    const struct {
        int virtual_key;
        int evdev; // 0: none
    } cases[] = {
        {16, 42}, {17, 29}, {18, 56}, // the generic modifiers find the left key
        {0, 0},   {7, 0},   {0xFF, 0}, {666, 0}, {-1, 0},
    };
    for (const auto& c : cases) {
        const KeyTableEntry* key = KeyByVirtualKey(c.virtual_key);
        EXPECT_EQ(key == nullptr ? 0 : key->evdev, c.evdev) << c.virtual_key;
    }
}

TEST(KeyTable, SidedModifiersAndTheKeypadHaveTheirOwnCodes) {
    // Left and right Ctrl and Alt share a scan code and differ only in the extended flag, as in
    // 0x1D for evdev 29 and 97. The navigation keys reuse the keypad's scan codes with the flag
    // set: Insert has 0x52 extended, keypad 0 has 0x52 plain. Keypad Enter is 0x1C extended
    // against Enter's plain 0x1C.
    const struct {
        int evdev;
        int virtual_key;
        int scan_code;
        bool extended;
    } cases[] = {
        {42, 160, 0x2A, false}, {54, 161, 0x36, false}, {29, 162, 0x1D, false},
        {97, 163, 0x1D, true},  {56, 164, 0x38, false}, {100, 165, 0x38, true},
        {82, 96, 0x52, false},  {79, 97, 0x4F, false},  {80, 98, 0x50, false},
        {81, 99, 0x51, false},  {75, 100, 0x4B, false}, {76, 101, 0x4C, false},
        {77, 102, 0x4D, false}, {71, 103, 0x47, false}, {72, 104, 0x48, false},
        {73, 105, 0x49, false}, {55, 106, 0x37, false}, {78, 107, 0x4E, false},
        {96, 108, 0x1C, true},  {74, 109, 0x4A, false}, {83, 110, 0x53, false},
        {98, 111, 0x35, true},  {28, 13, 0x1C, false},  {110, 45, 0x52, true},
        {111, 46, 0x53, true},  {102, 36, 0x47, true},  {103, 38, 0x48, true},
        {99, 44, 0x37, true},   {119, 19, 0x45, false}, {69, 144, 0x45, true},
        {125, 91, 0x5B, true},  {115, 175, 0x30, true},
    };
    for (const auto& c : cases) {
        const KeyTableEntry* key = KeyByEvdev(c.evdev);
        ASSERT_NE(key, nullptr) << c.evdev;
        EXPECT_EQ(key->virtual_key, c.virtual_key) << c.evdev;
        EXPECT_EQ(key->scan_code, c.scan_code) << c.evdev;
        EXPECT_EQ(key->extended, c.extended) << c.evdev;
    }
}

TEST(KeyTable, NamesComeFromFixedNamesThenTheLayoutThenTheTable) {
    // A German layout's unshifted characters, as the X keymap gives them.
    const LayoutCharacter german = [](int evdev) -> std::string {
        switch (evdev) {
        case 21:
            return "z";
        case 44:
            return "y";
        case 26:
            return "ü";
        case 12:
            return "ß";
        case 2:
            return "1";
        case 41:
            return "^";
        case 28:
            return "\r"; // never asked: Enter is no character key
        case 42:
            return "x"; // never asked: a fixed name wins
        default:
            return "";
        }
    };
    // With a layout, the layout's character is shown upper-cased. For example, vk 0x5A sits at
    // evdev 44, the layout gives "y", and the name is "Y". Fixed names win over the layout, and
    // the table's name is used when the layout gives nothing. Unknown virtual keys give an empty
    // name both ways.
    const struct {
        int virtual_key;
        const char* with_layout;
        const char* without_layout;
    } cases[] = {
        {0x5A, "Y", "Z"},
        {0x59, "Z", "Y"},
        {0xDB, "Ü", "["},
        {0xBD, "ß", "-"},
        {0x31, "1", "1"},
        {0xC0, "^", "`"},
        {0x41, "A", "A"}, // the layout gives nothing: the table's name
        {0x0D, "Enter", "Enter"},
        {0x6C, "Num Enter", "Num Enter"},
        {0xA0, "Shift", "Shift"},
        {0x10, "Shift", "Shift"},
        {0xA5, "RAlt", "RAlt"},
        {0x2C, "Print Screen", "Print Screen"},
        {0xAF, "Vol Up", "Vol Up"},
        {0x7C, "F13", "F13"},
        {0x64, "Num 4", "Num 4"},
        {0xE2, "<", "<"},
        {0x07, "", ""},
        {0x00, "", ""},
        {0x1000, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyName(c.virtual_key, german), c.with_layout) << c.virtual_key;
        // Passing nullptr as the layout leaves only the fixed names and the table's names.
        EXPECT_EQ(KeyName(c.virtual_key, nullptr), c.without_layout) << c.virtual_key;
    }
}

TEST(KeyTable, CharactersAreUpperCasedWhereTheyHaveOneSimpleUpperCase) {
    // Only one character with a one-character upper case changes. "ß", "ÿ" and final sigma stay as
    // they are, as do characters without case. Two characters, the empty string and a lone 0xC3
    // byte come back unchanged.
    const struct {
        const char* text;
        const char* upper;
    } cases[] = {
        {"a", "A"},   {"z", "Z"}, {"A", "A"},       {"1", "1"}, {";", ";"}, {"ü", "Ü"},
        {"é", "É"},   {"þ", "Þ"}, {"÷", "÷"},       {"ß", "ß"}, {"ÿ", "ÿ"}, {"α", "Α"},
        {"ς", "ς"},   {"ω", "Ω"}, {"я", "Я"},       {"ё", "Ё"}, {"ж", "Ж"}, {"中", "中"},
        {"ab", "ab"}, {"", ""},   {"\xC3", "\xC3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpperCaseCharacter(c.text), c.upper) << c.text;
    }
}

} // namespace
