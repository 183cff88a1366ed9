#pragma once
// The program's places. Folder getters return a new string each time, ending
// in '/'.

#include <optional>
#include <string>
#include <string_view>

namespace kovrin {

// Folder of the program file, or $KOVRIN_PROGRAM_DIR, or the override set
// with SetProgramFolder (kovrinctl --program-dir); in that order of priority:
// override, environment, executable.
std::string ProgramFolder();
void SetProgramFolder(std::string_view folder);

std::string ConfigFilePath();           // <program>/config.xml
std::string LanguageFilePath(int lcid); // <program>/language/<lcid>.lan
std::string LayoutsFolder();            // <program>/layouts/
std::string SkinFolder();               // <program>/skins/theme1/
std::string FirmwareFolder();           // <program>/firmware/

// $HOME when it is an absolute path, else the user's home folder in the
// password database; nullopt when neither names one.
std::optional<std::string> HomeFolder();
// Why the user's folders cannot be found; empty when they can. Without a
// home folder the folder getters below that need it end the process with
// this message rather than fall back to a folder other users can write.
std::string UserFoldersError();

// $XDG_DATA_HOME (default ~/.local/share) + "/<device name> Files/".
std::string DataFolder();
std::string DatabaseFolder(); // DataFolder() + "db/"
// EnsurePrivateFolder for the data folder and its db/ folder.
bool EnsureDatabaseFolder();

// $XDG_CONFIG_HOME (default ~/.config) + "/<device name>/".
std::string ConfigFolder();

// $XDG_STATE_HOME (default ~/.local/state) + "/kovrin/simulated/": the
// memory of the program's simulated keyboards, one file per model and mode.
std::string SimulatedKeyboardsFolder();

// Creates the folder and its missing parents (mode 0700 each), and
// narrows an existing folder of the user to 0700. True only when a directory
// (not a symbolic link) exists at the path at the end.
bool EnsurePrivateFolder(const std::string& path);

// Creates the folder and its missing parents. True only when a directory
// exists at the path at the end; a file at the path gives false.
bool EnsureFolder(const std::string& path);

} // namespace kovrin
