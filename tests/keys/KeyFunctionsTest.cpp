// The function kinds: how each is stored, the slot it takes and its tip; the
// picker's codes and labels, the shortcuts and the names of key codes.

#include "keys/KeyFunctions.h"
#include "device/KeyUsage.h"
#include "tests/keys/LanguageFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

using namespace kovrin;
using namespace kovrin::test;

namespace {

// These are the three fields a function kind writes, and the defaulted equality lets EXPECT_EQ
// compare them.
struct Stored {
    int type;
    int value;
    std::string desc;
    bool operator==(const Stored&) const = default;
};

// Every other field must stay at zero or empty, so a builder that also set the profile, layer or
// key code fails here.
Stored Fields(const KeyAssignment& a) {
    EXPECT_EQ(a.profile, 0);
    EXPECT_EQ(a.fn_layer, 0);
    EXPECT_EQ(a.key_code, 0);
    EXPECT_EQ(a.layout_value, 0);
    EXPECT_EQ(a.layout_desc, "");
    EXPECT_EQ(a.macro_value2, 0);
    EXPECT_EQ(a.macro_value3, 0);
    return {a.macro_type, a.macro_value, a.macro_desc};
}

// This lets gtest print a Stored value in failure messages as type/value/desc.
std::ostream& operator<<(std::ostream& out, const Stored& s) {
    return out << s.type << "/" << s.value << "/" << s.desc;
}

TEST(KeyFunctions, EachCommandOfThePageIsStoredAsItsKind) {
    KeyTexts texts;
    // Picker codes up to 499 are stored as type 2, and codes from 500 on as type 12, with the code
    // as the value either way. A shortcut is stored as type 7 with its number as the value.
    const struct {
        const char* what;
        KeyAssignment made;
        Stored expected;
    } cases[] = {
        {"default", DefaultAssignment(), {0, 0, ""}},
        {"disable", DisabledAssignment(), {1, 1, "Disable key"}},
        {"picker letter", PickerAssignment(4, "A"), {2, 4, "A"}},
        {"picker multimedia", PickerAssignment(234, "Volume up"), {2, 234, "Volume up"}},
        {"picker code 499", PickerAssignment(499, "x"), {2, 499, "x"}},
        {"picker code 500", PickerAssignment(500, "y"), {12, 500, "y"}},
        {"picker code 731", PickerAssignment(731, "z"), {12, 731, "z"}},
        {"macro", MacroAssignment(7, "Macro 1"), {3, 7, "Macro 1"}},
        {"shortcut 4", *ShortcutAssignment(4), {7, 4, "Ctrl+V (Paste)"}},
        {"shortcut 15", *ShortcutAssignment(15), {7, 15, "Alt+F4 (Close window)"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fields(c.made), c.expected) << c.what;
    }
    // After switching the language id to 2052, a new disabled assignment carries the Chinese text,
    // so the description is taken when the assignment is built.
    SetLanguageId(2052);
    EXPECT_EQ(DisabledAssignment().macro_desc, "禁用按键");
}

TEST(KeyFunctions, ShortcutsAreNumberedOneToFifteenEachWithTextAndKeys) {
    // The range runs one step past each end. Known shortcuts 1 to 15 have text 700 + n, so 4 gives
    // 704. Others give text 0, no assignment and an empty key sequence.
    for (int n = -1; n <= 17; ++n) {
        const bool known = n >= 1 && n <= 15;
        EXPECT_EQ(ShortcutText(n), known ? 700 + n : 0) << n;
        EXPECT_EQ(ShortcutAssignment(n).has_value(), known) << n;
        EXPECT_EQ(ShortcutSequence(n).empty(), !known) << n;
    }
}

TEST(KeyFunctions, EveryKindHasItsSlotAndTip) {
    const std::optional<SlotKind> none;
    const auto function = SlotKind::kFunction;
    const auto macro = SlotKind::kMacro;
    // Only types 3 and 7 take the macro slot, type 0 takes none, and every other type here takes
    // the function slot. Types 0, 4, 11 and 13 have tip title 0 and show no description. Type 1
    // has a title but shows no description either.
    const struct {
        int type;
        std::optional<SlotKind> slot;
        int tip_title;
        bool tip_shows_desc;
    } cases[] = {
        {0, none, 0, false},       {1, function, 202, false}, {2, function, 205, true},
        {3, macro, 206, true},     {4, function, 0, false},   {5, function, 207, true},
        {6, function, 208, true},  {7, macro, 209, true},     {8, function, 210, true},
        {9, function, 211, true},  {10, function, 212, true}, {11, function, 0, false},
        {12, function, 205, true}, {13, function, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SlotKindOf(c.type), c.slot) << c.type;
        EXPECT_EQ(TipTitleText(c.type), c.tip_title) << c.type;
        KeyAssignment a;
        a.macro_type = c.type;
        a.macro_desc = "desc";
        EXPECT_EQ(TipDescription(a), c.tip_shows_desc ? "desc" : "") << c.type;
    }
}

TEST(KeyFunctions, PickerCodesAreTheKeyUsagesAndMultimediaCodesOnce) {
    KeyTexts texts;
    std::set<int> codes;
    int icons = 0;
    for (const PickerCode& item : PickerCodes()) {
        // Each code appears once and is either a key usage from 4 to 231 or has a multimedia
        // description text.
        EXPECT_TRUE(codes.insert(item.code).second) << "code twice: " << item.code;
        EXPECT_TRUE((item.code >= 4 && item.code <= 231) || FunctionDescriptionText(item.code) != 0)
            << item.code;
        // Multimedia items are icons named by their description text.
        const bool icon = item.code > 231;
        icons += icon ? 1 : 0;
        // Exactly the icon items, with codes above 231, have empty labels.
        EXPECT_EQ(item.label.empty(), icon) << item.code;
        EXPECT_EQ(FindPickerCode(item.code), &item);
    }
    // The picker offers 114 codes, 11 of them multimedia.
    EXPECT_EQ(codes.size(), 114u);
    EXPECT_EQ(icons, 11);
    EXPECT_EQ(FindPickerCode(232), nullptr); // described but not offered
    // Code 50 lies inside the usage range but is not offered either.
    EXPECT_EQ(FindPickerCode(50), nullptr);

    // Left and right modifiers share a label, as do the keypad and main keys: 225 and 229 are both
    // "Shift", 88 and 40 are both "Enter". Codes not offered as labelled keys give an empty label.
    const struct {
        int code;
        const char* label;
    } labels[] = {
        {4, "A"},
        {41, "Esc"},
        {225, "Shift"},
        {229, "Shift"},
        {40, "Enter"},
        {88, "Enter"},
        {98, "0"},
        {39, "0"},
        {49, "\\"},
        {234, "Volume up"},
        {249, "My computer"},
        {232, ""},
        {500, ""},
        {0, ""},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(PickerLabel(l.code), l.label) << l.code;
    }
}

TEST(KeyFunctions, MultimediaCodesHaveTheirDescriptionTexts) {
    const std::map<int, int> expected = {
        {232, 272}, {233, 235}, {234, 234}, {235, 236}, {236, 231}, {237, 232},
        {238, 230}, {239, 233}, {240, 271}, {241, 273}, {242, 270}, {243, 276},
        {244, 277}, {245, 275}, {246, 274}, {247, 279}, {248, 278}, {249, 252},
    };
    // The loop makes every code from 0 to 599 without an entry give 0. Because the table size must
    // also equal the 18 expected entries, none can lie outside that range.
    for (int code = 0; code < 600; ++code) {
        const auto it = expected.find(code);
        EXPECT_EQ(FunctionDescriptionText(code), it == expected.end() ? 0 : it->second) << code;
    }
    EXPECT_EQ(FunctionDescriptionTexts().size(), expected.size());
}

TEST(KeyFunctions, KeyCodeNamesAreExactlyTheListedOnes) {
    // The names are compared exactly as stored, mixed case included. Both 39 and 98 are "0".
    std::map<int, std::string> expected = {
        {40, "ENTER"},   {41, "ESC"},   {42, "backspace"}, {43, "TAB"},    {44, "SPACE"},
        {45, "-_"},      {46, "+="},    {47, "[{"},        {48, "]}"},     {49, "\\"},
        {51, ";:"},      {52, "'"},     {53, "~`"},        {54, "<,"},     {55, ">."},
        {56, "/?"},      {57, "CAPS"},  {70, "PRTSC"},     {71, "SCRLK"},  {72, "PASE"},
        {73, "INS"},     {74, "HOME"},  {75, "PG UP"},     {76, "DEL"},    {77, "END"},
        {78, "PG DN"},   {79, "RIGHT"}, {80, "LEFT"},      {81, "DOWN"},   {82, "UP"},
        {83, "NumLock"}, {84, "/"},     {85, "*"},         {86, "-"},      {87, "+"},
        {88, "Enter"},   {99, "."},     {101, "MENU"},     {175, "FN"},    {224, "CTRL"},
        {225, "SHIFT"},  {226, "ALT"},  {227, "WIN"},      {228, "RCTRL"}, {229, "RSHIFT"},
        {230, "RALT"},   {39, "0"},     {98, "0"},
    };
    // The letters fill 4 to 29, with A at 4 and Z at 29. The digits 1 to 9 fill 30 to 38 and the
    // keypad's 89 to 97. F1 to F12 fill 58 to 69.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        expected[4 + (letter - 'A')] = std::string(1, letter);
    }
    for (int digit = 1; digit <= 9; ++digit) {
        expected[29 + digit] = std::to_string(digit);
        expected[88 + digit] = std::to_string(digit);
    }
    for (int f = 1; f <= 12; ++f) {
        expected[57 + f] = "F" + std::to_string(f);
    }
    // Running from -1 to 256 checks that every code not listed gives an empty name.
    for (int code = -1; code <= 256; ++code) {
        const auto it = expected.find(code);
        EXPECT_EQ(KeyCodeName(code), it == expected.end() ? "" : it->second) << code;
    }
}

TEST(KeyFunctions, FixedVirtualKeyNamesAreExactlyTheListedOnes) {
    // The generic and left-side modifier codes share a name, such as 16 and 160 for "Shift", while
    // the right-side codes have their own.
    const std::map<int, std::string> expected = {
        {16, "Shift"},         {160, "Shift"},       {17, "Ctrl"},
        {162, "Ctrl"},         {18, "Alt"},          {164, "Alt"},
        {161, "RShift"},       {163, "RCtrl"},       {165, "RAlt"},
        {19, "Pause"},         {44, "Print Screen"}, {91, "Windows"},
        {92, "RWindows"},      {93, "Application"},  {144, "Num Lock"},
        {166, "Web-Backward"}, {167, "Web-Forward"}, {168, "Web-Refresh"},
        {169, "Web-Stop"},     {170, "Web-Search"},  {171, "Web-Favorites"},
        {172, "Web-Home"},     {173, "Vol Mute"},    {174, "Vol Down"},
        {175, "Vol Up"},       {176, "Next Track"},  {177, "Prev Track"},
        {178, "Stop"},         {179, "Play/Pause"},  {180, "EMail"},
        {181, "Multimedia"},   {182, "My Computer"}, {183, "Calculator"},
    };
    for (int vk = -1; vk <= 256; ++vk) {
        const auto it = expected.find(vk);
        EXPECT_EQ(FixedKeyName(vk), it == expected.end() ? "" : it->second) << vk;
    }
}

} // namespace
