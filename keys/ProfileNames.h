#pragma once
// Profile and macro names: numbered unique names, the blocked-word check, the
// translation of a stored name into the display language, and the profiles
// a database without any starts with (DefaultProfileNames, shared with the
// database's opening).

#include "app/ModelDatabase.h" // DefaultProfileNames

#include <string>
#include <string_view>
#include <vector>

namespace kovrin {

class KeyboardDatabase;

inline constexpr int kProfileNameText = 65;
inline constexpr int kMacroNameText = 331;
inline constexpr int kEnglishLanguageId = 1033;
inline constexpr int kChineseLanguageId = 2052;
// Highest number UniqueName tries.
inline constexpr int kMaxNameNumber = 1000;

// "base n" for the smallest n from 1 whose text equals none of the shown
// texts (exact, case-sensitive); "base 1000" when 1 to 1000 are all taken.
std::string UniqueName(std::string_view base, const std::vector<std::string>& shown_texts);

// Whether the text, lower-cased, contains one of the blocked words.
bool NameBlocked(std::string_view text);

// The stored name as the language lcid shows it: a name that starts with the
// other language's base word shows the replacement in its place. Only
// English ("english_base") and Chinese ("chinese_base") names are
// translated, and only into the other of the two.
std::string TranslateStoredName(std::string_view stored, int lcid, std::string_view english_base,
                                std::string_view chinese_base, std::string_view replacement);

// Profile names ("Profile" / "配置方案") and macro names ("Macro" / "宏"), with
// text 65 or 331 of lcid's language file as the replacement.
std::string DisplayProfileName(std::string_view stored, int lcid);
std::string DisplayMacroName(std::string_view stored, int lcid);

// A database without profiles gets the default profiles, the configuration
// rows and the first profile marked active, all in one transaction; a
// database with profiles only gets what of that is missing. False when the
// store could not be read or written: it is then left as it was.
bool EnsureDefaultProfiles(KeyboardDatabase& database);

} // namespace kovrin
