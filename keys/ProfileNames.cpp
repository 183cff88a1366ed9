/*
 * Builds the names shown for profiles and macros and the profiles a new database starts with.
 * UniqueName numbers a base name past the texts already shown. NameBlocked lower-cases only ASCII
 * letters before searching for a blocked word, so the UTF-8 bytes of Chinese entries pass through
 * unchanged and match as they are. TranslateStoredName swaps a leading base word of the other
 * language for a replacement read from the display language's file, keeping the rest of the name.
 * EnsureDefaultProfiles hands the default profile names to the database, which does the filling.
 */
#include "keys/ProfileNames.h"

#include "app/Language.h"
#include "app/Paths.h"
#include "store/KeyboardDatabase.h"

#include <algorithm>
#include <unordered_set>

namespace kovrin {
namespace {

// Names containing one of these, in any letter case, are refused. Every entry
// is lower-case ASCII or Chinese, which has no letter case.
constexpr std::string_view kBlockedWords[] = {
    "fuck", "shit",   "bitch",  "bastard", "asshole", "wanker", "cunt", "slut",
    "傻逼", "操你妈", "他妈的", "婊子",    "王八蛋",  "狗日的", "贱人",
};
// The count is checked at compile time, so adding or removing a word needs this number changed
// too.
static_assert(std::size(kBlockedWords) == 15);

// Only 'A' to 'Z' change. Bytes of multi-byte UTF-8 characters lie outside that range whether char
// is signed or not, so they are left as they are.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

std::string Replaced(std::string_view stored, std::string_view prefix,
                     std::string_view replacement) {
    // Keeps everything after the prefix. For example "Profile 2" with the prefix "Profile" and
    // replacement "R" becomes "R 2".
    return std::string(replacement) + std::string(stored.substr(prefix.size()));
}

std::string TextOfLanguage(int lcid, int id) {
    // Reads text id from the dialog section of lcid's language file.
    return ReadLanguageText(LanguageFilePath(lcid), kDialogSection, id);
}

} // namespace

std::string UniqueName(std::string_view base, const std::vector<std::string>& shown_texts) {
    const std::unordered_set<std::string> taken(shown_texts.begin(), shown_texts.end());
    std::string name;
    // When every number from 1 to kMaxNameNumber is taken, the loop ends without a break and name
    // holds the last one tried.
    for (int n = 1; n <= kMaxNameNumber; ++n) {
        name = std::string(base) + " " + std::to_string(n);
        if (!taken.count(name)) {
            break;
        }
    }
    return name;
}

bool NameBlocked(std::string_view text) {
    const std::string lower = LowerAscii(text);
    return std::any_of(
        std::begin(kBlockedWords), std::end(kBlockedWords),
        [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::string TranslateStoredName(std::string_view stored, int lcid, std::string_view english_base,
                                std::string_view chinese_base, std::string_view replacement) {
    // The match is case-sensitive and only at the start. A name in the display language's own base
    // word, or in any other language, is returned as stored.
    if (lcid == kChineseLanguageId && stored.starts_with(english_base)) {
        return Replaced(stored, english_base, replacement);
    }
    if (lcid == kEnglishLanguageId && stored.starts_with(chinese_base)) {
        return Replaced(stored, chinese_base, replacement);
    }
    return std::string(stored);
}

std::string DisplayProfileName(std::string_view stored, int lcid) {
    // The replacement text is read from the language file on every call, even when the stored name
    // is returned unchanged.
    return TranslateStoredName(stored, lcid, "Profile", "配置方案",
                               TextOfLanguage(lcid, kProfileNameText));
}

std::string DisplayMacroName(std::string_view stored, int lcid) {
    return TranslateStoredName(stored, lcid, "Macro", "宏", TextOfLanguage(lcid, kMacroNameText));
}

bool EnsureDefaultProfiles(KeyboardDatabase& database) {
    // The default profile names go in as the first field. The other two fields are an empty value
    // and 0.
    return database.EnsureDefaults(DatabaseDefaults{DefaultProfileNames(), {}, 0});
}

} // namespace kovrin
