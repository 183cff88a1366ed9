/*
 * Keeps integer and string settings in the [settings] section of settings.ini in the config
 * folder. Reading creates the file, holding only the section header, when it is missing. Writing
 * rewrites the whole file atomically with owner-only permissions. RegReadInt and RegWriteString
 * build a SettingsFile on the path at each call, so nothing is cached between calls.
 */
#include "app/Settings.h"

#include "app/IniFile.h"
#include "app/Paths.h"
#include "base/Files.h"
#include "base/WinNumbers.h"

#include <filesystem>

using namespace std::string_view_literals;

namespace kovrin {
namespace {

constexpr std::string_view kSection = "settings";
// Only the user reads and writes the settings.
constexpr unsigned kPrivateFileMode = 0600;

} // namespace

int SettingsFile::ReadInt(std::string_view name) const {
    std::error_code ec;
    // A missing file reads as 0 for every name. The header is still written because WriteString
    // fails when it cannot read the file.
    if (!std::filesystem::exists(path_, ec)) {
        const auto folder = std::filesystem::path(path_).parent_path().string();
        if (EnsurePrivateFolder(folder)) {
            std::string header(1, '[');
            header.append(kSection).append("]\n");
            WriteFileAtomically(path_, header, kPrivateFileMode);
        }
        return 0;
    }
    // The folder and file permissions are tightened again on each read of an existing file, and
    // the results are not checked.
    KeepPrivate(std::filesystem::path(path_).parent_path().string());
    KeepPrivate(path_);
    const auto bytes = ReadWholeFile(path_);
    if (!bytes) {
        return 0;
    }
    const auto value = IniLookup(DecodeIniBytes(*bytes), kSection, name);
    // An absent name or an unreadable file also gives 0, so a stored zero cannot be told apart
    // from no value.
    return value ? ParseDecimal(*value) : 0;
}

bool SettingsFile::WriteString(std::string_view name, std::string_view text) const {
    // Line breaks and NULs in either part, and =, [ or ] in the name, would let one setting be
    // read back as another key or a section line. The sv literal keeps its embedded NUL in the
    // searched set.
    if (text.find_first_of("\r\n\0"sv) != std::string_view::npos ||
        name.find_first_of("\r\n\0=[]"sv) != std::string_view::npos || name.empty()) {
        return false;
    }
    const auto bytes = ReadWholeFile(path_);
    if (!bytes) {
        return false;
    }
    return WriteFileAtomically(path_, IniSet(DecodeIniBytes(*bytes), kSection, name, text),
                               kPrivateFileMode);
}

std::string SettingsFilePath() {
    return ConfigFolder() + "settings.ini";
}

int RegReadInt(std::string_view name) {
    return SettingsFile(SettingsFilePath()).ReadInt(name);
}

bool RegWriteString(std::string_view name, std::string_view text) {
    return SettingsFile(SettingsFilePath()).WriteString(name, text);
}

} // namespace kovrin
