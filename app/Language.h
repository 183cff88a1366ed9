#pragma once
// Language texts, looked up by number in the language file of the current
// language. A file is read once and its texts kept until the file changes:
// a change of language, or of the file, shows at the next lookup.

#include <optional>
#include <string>
#include <string_view>

namespace kovrin {

inline constexpr std::string_view kDialogSection = "KB.DIALOG";
inline constexpr int kDefaultLanguageId = 1033;
// Longest text a lookup returns, in UTF-16 units.
inline constexpr std::size_t kMaxTextUnits = 259;

int LanguageId();
void SetLanguageId(int lcid);

// The language to start with: the stored LCID when its language file is
// there, so that the user's choice survives a restart; 1033 otherwise.
int StartLanguageId();

// Text number id of the section in the current language's file; empty when
// the file, the section or the key is missing.
std::string GetText(std::string_view section, int id);
inline std::string GetText(int id) {
    return GetText(kDialogSection, id);
}

// Same lookup in a given file.
std::string ReadLanguageText(const std::string& path, std::string_view section, int id);

// Largest language file read.
inline constexpr std::size_t kMaxLanguageFileBytes = std::size_t{16} << 20;

// A lookup that tells a missing text from an empty one.
struct TextLookup {
    std::optional<std::string> text; // nullopt when there is no such text
    std::string file_error;          // why the file could not be read; empty when it was
};
TextLookup LookUpLanguageText(const std::string& path, std::string_view section, int id);

} // namespace kovrin
