/*
 * Holds the constant tables behind key assignments and the lookups over them: tip titles by
 * assignment type, function description texts, the picker's items in drawing order, and display
 * names for key codes and fixed keys. Assignment builds each kind of KeyAssignment (default,
 * disabled, picker, macro, shortcut) from a type, a value and a description. Table lookups scan
 * linearly through FindCode. A code that is absent gives nullptr, 0 or an empty view. Returned
 * views point into static tables and stay valid.
 */
#include "keys/KeyFunctions.h"

#include "app/Language.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kovrin {
namespace {

// Shortcut n uses text kFirstShortcutText + n, so shortcut 3 shows text 703.
constexpr int kFirstShortcutText = 700;

struct TipRow {
    int type;
    int title_text;
};
// A type not listed here gets title 0 from TipTitleText, and then TipDescription gives no
// description.
constexpr TipRow kTips[] = {
    {kTypeDisabled, 202},  {kTypeKeyFunction, 205}, {kTypeHighCode, 205}, {kTypeMacro, 206},
    {kTypeReserved5, 207}, {kTypeReserved6, 208},   {kTypeShortcut, 209}, {kTypeLaunch, 210},
    {kTypeWebsite, 211},   {kTypeTypeText, 212},
};

constexpr FunctionText kFunctionTexts[] = {
    {232, 272}, {233, 235}, {234, 234}, {235, 236}, {236, 231}, {237, 232},
    {238, 230}, {239, 233}, {240, 271}, {241, 273}, {242, 270}, {243, 276},
    {244, 277}, {245, 275}, {246, 274}, {247, 279}, {248, 278}, {249, 252},
};

// The picker's items, row by row as it draws them.
constexpr PickerCode kPickerCodes[] = {
    {249, ""},      {242, ""},      {240, ""},       {238, ""},     {237, ""},
    {239, ""},      {233, ""},      {234, ""},       {235, ""},     {241, ""},
    {247, ""},

    {41, "Esc"},    {58, "F1"},     {59, "F2"},      {60, "F3"},    {61, "F4"},
    {62, "F5"},     {63, "F6"},     {64, "F7"},      {65, "F8"},    {66, "F9"},
    {67, "F10"},    {68, "F11"},    {69, "F12"},     {70, "Print"}, {71, "Scroll Lock"},
    {72, "Pause"},

    {53, "~"},      {30, "1"},      {31, "2"},       {32, "3"},     {33, "4"},
    {34, "5"},      {35, "6"},      {36, "7"},       {37, "8"},     {38, "9"},
    {39, "0"},      {45, "-"},      {46, "="},       {42, "Back"},  {73, "Ins"},
    {74, "Home"},   {75, "PgUp"},   {83, "NumLock"}, {84, "/"},     {85, "*"},
    {86, "-"},

    {43, "Tab"},    {20, "Q"},      {26, "W"},       {8, "E"},      {21, "R"},
    {23, "T"},      {28, "Y"},      {24, "U"},       {12, "I"},     {18, "O"},
    {19, "P"},      {47, "["},      {48, "]"},       {49, "\\"},    {76, "Del"},
    {77, "End"},    {78, "PgDn"},   {95, "7"},       {96, "8"},     {97, "9"},
    {87, "+"},

    {57, "Caps"},   {4, "A"},       {22, "S"},       {7, "D"},      {9, "F"},
    {10, "G"},      {11, "H"},      {13, "J"},       {14, "K"},     {15, "L"},
    {51, ";"},      {52, "'"},      {40, "Enter"},   {92, "4"},     {93, "5"},
    {94, "6"},

    {225, "Shift"}, {29, "Z"},      {27, "X"},       {6, "C"},      {25, "V"},
    {5, "B"},       {17, "N"},      {16, "M"},       {54, ",<"},    {55, ".>"},
    {56, "/?"},     {229, "Shift"}, {82, "Up"},      {89, "1"},     {90, "2"},
    {91, "3"},      {88, "Enter"},

    {224, "Ctrl"},  {227, "Win"},   {226, "Alt"},    {44, "Space"}, {230, "Alt"},
    {101, "App"},   {228, "Ctrl"},  {80, "Left"},    {81, "Down"},  {79, "Right"},
    {98, "0"},      {99, "."},
};
// Compilation fails if a picker row is added or dropped without changing this count
// (11+16+21+21+16+17+12 rows).
static_assert(std::size(kPickerCodes) == 114);

struct NamedCode {
    int code;
    std::string_view name;
};

// Key code names other than the letters, digits and F1 to F12.
constexpr NamedCode kKeyCodeNames[] = {
    {40, "ENTER"},   {41, "ESC"},   {42, "backspace"}, {43, "TAB"},    {44, "SPACE"},
    {45, "-_"},      {46, "+="},    {47, "[{"},        {48, "]}"},     {49, "\\"},
    {51, ";:"},      {52, "'"},     {53, "~`"},        {54, "<,"},     {55, ">."},
    {56, "/?"},      {57, "CAPS"},  {70, "PRTSC"},     {71, "SCRLK"},  {72, "PASE"},
    {73, "INS"},     {74, "HOME"},  {75, "PG UP"},     {76, "DEL"},    {77, "END"},
    {78, "PG DN"},   {79, "RIGHT"}, {80, "LEFT"},      {81, "DOWN"},   {82, "UP"},
    {83, "NumLock"}, {84, "/"},     {85, "*"},         {86, "-"},      {87, "+"},
    {88, "Enter"},   {99, "."},     {101, "MENU"},     {175, "FN"},    {224, "CTRL"},
    {225, "SHIFT"},  {226, "ALT"},  {227, "WIN"},      {228, "RCTRL"}, {229, "RSHIFT"},
    {230, "RALT"},
};

constexpr std::string_view kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                         "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                         "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr std::string_view kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
constexpr std::string_view kFunctionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                              "F7", "F8", "F9", "F10", "F11", "F12"};

constexpr NamedCode kFixedKeyNames[] = {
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

// Returns the first row with a matching code, as a pointer into the static table, or nullptr.
template <typename Row> const Row* FindCode(std::span<const Row> rows, int code) {
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.code == code; });
    return it == rows.end() ? nullptr : &*it;
}

KeyAssignment Assignment(int type, int value, std::string desc) {
    KeyAssignment a;
    a.macro_type = type;
    a.macro_value = value;
    a.macro_desc = std::move(desc);
    return a;
}

} // namespace

std::optional<SlotKind> SlotKindOf(int type) {
    // kTypeDefault takes no slot. Every other type takes the macro slot or the function slot, as
    // UsesMacroSlot decides.
    if (type == kTypeDefault) {
        return std::nullopt;
    }
    return UsesMacroSlot(type) ? SlotKind::kMacro : SlotKind::kFunction;
}

int TipTitleText(int type) {
    const auto it = std::find_if(std::begin(kTips), std::end(kTips),
                                 [&](const TipRow& r) { return r.type == type; });
    return it == std::end(kTips) ? 0 : it->title_text;
}

std::string TipDescription(const KeyAssignment& assignment) {
    // A disabled assignment has a tip title, but its description is withheld, and so is the
    // description of any untitled type.
    if (assignment.macro_type == kTypeDisabled || TipTitleText(assignment.macro_type) == 0) {
        return {};
    }
    return assignment.macro_desc;
}

KeyAssignment DefaultAssignment() {
    return Assignment(kTypeDefault, 0, {});
}

KeyAssignment DisabledAssignment() {
    // A disabled assignment stores value 1 and the language's disabled text as its description.
    return Assignment(kTypeDisabled, 1, GetText(kDisabledText));
}

KeyAssignment PickerAssignment(int code, std::string label) {
    // The code is kept as macro_value. Only its position relative to kFirstHighCode chooses
    // between the two types.
    const int type = code < kFirstHighCode ? kTypeKeyFunction : kTypeHighCode;
    return Assignment(type, code, std::move(label));
}

KeyAssignment MacroAssignment(int macro_id, std::string name) {
    return Assignment(kTypeMacro, macro_id, std::move(name));
}

std::optional<KeyAssignment> ShortcutAssignment(int number) {
    const int text = ShortcutText(number);
    // Numbers outside 1..kShortcutCount give text 0 and no assignment.
    if (text == 0) {
        return std::nullopt;
    }
    return Assignment(kTypeShortcut, number, GetText(text));
}

int ShortcutText(int number) {
    return number >= 1 && number <= kShortcutCount ? kFirstShortcutText + number : 0;
}

std::span<const PickerCode> PickerCodes() {
    return kPickerCodes;
}

const PickerCode* FindPickerCode(int code) {
    return FindCode(PickerCodes(), code);
}

int FunctionDescriptionText(int code) {
    const FunctionText* row = FindCode(FunctionDescriptionTexts(), code);
    return row == nullptr ? 0 : row->text;
}

std::span<const FunctionText> FunctionDescriptionTexts() {
    return kFunctionTexts;
}

std::string PickerLabel(int code) {
    const PickerCode* item = FindPickerCode(code);
    if (item == nullptr) {
        return {};
    }
    const int text = FunctionDescriptionText(code);
    // A description text for the code, when one exists, is used instead of the table label. A code
    // not in the picker gives "" even if it has a description text.
    return text != 0 ? GetText(text) : std::string(item->label);
}

std::string_view KeyCodeName(int usage) {
    // Letters run from usage 4 ("A") to 29 ("Z"), and the digits from 30 ("1") to 39 ("0").
    if (usage >= 4 && usage <= 29) {
        return kLetters[usage - 4];
    }
    if (usage >= 30 && usage <= 39) {
        return kDigits[usage - 30];
    }
    // Usages 89 to 98 reuse the same digit names: 89 gives "1" and 98 gives "0".
    if (usage >= 89 && usage <= 98) {
        return kDigits[usage - 89];
    }
    if (usage >= 58 && usage <= 69) {
        // 58 gives "F1" and 69 gives "F12"; codes outside the four ranges fall to the name table.
        return kFunctionKeys[usage - 58];
    }
    const NamedCode* row = FindCode(std::span<const NamedCode>(kKeyCodeNames), usage);
    return row == nullptr ? std::string_view{} : row->name;
}

std::string_view FixedKeyName(int virtual_key) {
    // The lookup is by virtual_key in a table of its own, so 44 here is "Print Screen" while
    // KeyCodeName(44) is "SPACE".
    const NamedCode* row = FindCode(std::span<const NamedCode>(kFixedKeyNames), virtual_key);
    return row == nullptr ? std::string_view{} : row->name;
}

} // namespace kovrin
