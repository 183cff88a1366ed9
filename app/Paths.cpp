/*
 * Works out the program's folders from the environment, the executable's place and the device
 * name, and creates the user's folders with owner-only permissions. Every program-side path comes
 * from ProgramFolder, which checks a mutex-guarded override, then KOVRIN_PROGRAM_DIR, then the
 * executable path. User-side folders come from EnvOrHome, which takes an absolute XDG variable or
 * falls back to the home folder. EnvOrHome ends the process when no home folder can be found.
 * DataFolder and ConfigFolder include DeviceName(), so they follow a later SetDeviceName.
 */
#include "app/Paths.h"

#include "app/DeviceName.h"
#include "base/Files.h"
#include "platform/Files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace kovrin {
namespace {

std::mutex g_mutex;
std::string g_program_override;

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    return path;
}

// $name when it holds an absolute path, else the home folder + fallback.
std::string EnvOrHome(const char* name, const char* below_home) {
    const char* value = std::getenv(name);
    // A relative value is ignored: XDG_DATA_HOME="data" falls back to the home folder plus
    // "/.local/share".
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    const auto home = HomeFolder();
    if (!home) {
        // Never a shared folder such as /tmp in its place: the data is private.
        std::fprintf(stderr, "kovrin: %s\n", UserFoldersError().c_str());
        // std::_Exit runs no destructors or atexit handlers; stderr is unbuffered, so the message
        // is already out.
        std::_Exit(1);
    }
    return *home + below_home;
}

std::optional<std::string> PasswordDatabaseHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no set limit, and 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // The buffer doubles on ERANGE until it reaches 1 MiB; any other failure, or no entry, leaves
    // found null.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    // A password-database home that is not absolute is refused, the same rule HOME meets above.
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    return std::string(found->pw_dir);
}

} // namespace

std::optional<std::string> HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home);
    }
    return PasswordDatabaseHome();
}

std::string UserFoldersError() {
    if (HomeFolder()) {
        return {};
    }
    return "no home folder: HOME is not set to an absolute path and the password database has "
           "none for user " +
           std::to_string(::getuid()) + "; set HOME";
}

std::string ProgramFolder() {
    {
        std::lock_guard lock(g_mutex);
        // The lock covers only the override; the environment and executable path are read without
        // it.
        if (!g_program_override.empty()) {
            return WithSlash(g_program_override);
        }
    }
    if (const char* env = std::getenv("KOVRIN_PROGRAM_DIR"); env != nullptr && env[0] != '\0') {
        return WithSlash(env);
    }
    const std::string exe = platform::ExecutablePath();
    const auto slash = exe.find_last_of('/');
    // "/opt/k/kovrin" gives "/opt/k/", and a bare file name gives "./".
    if (slash == std::string::npos) {
        return "./";
    }
    return exe.substr(0, slash + 1);
}

void SetProgramFolder(std::string_view folder) {
    std::lock_guard lock(g_mutex);
    g_program_override = folder;
}

std::string ConfigFilePath() {
    return ProgramFolder() + "config.xml";
}

std::string LanguageFilePath(int lcid) {
    return ProgramFolder() + "language/" + std::to_string(lcid) + ".lan";
}

std::string LayoutsFolder() {
    return ProgramFolder() + "layouts/";
}

std::string SkinFolder() {
    return ProgramFolder() + "skins/theme1/";
}

std::string FirmwareFolder() {
    return ProgramFolder() + "firmware/";
}

std::string DataFolder() {
    const std::string base = EnvOrHome("XDG_DATA_HOME", "/.local/share");
    // With XDG_DATA_HOME unset, HOME=/home/u and the name Kovrin, this gives
    // "/home/u/.local/share/Kovrin Files/".
    return WithSlash(base) + DeviceName() + " Files/";
}

std::string DatabaseFolder() {
    return DataFolder() + "db/";
}

bool EnsureDatabaseFolder() {
    return EnsurePrivateFolder(DataFolder()) && EnsurePrivateFolder(DatabaseFolder());
}

std::string ConfigFolder() {
    const std::string base = EnvOrHome("XDG_CONFIG_HOME", "/.config");
    return WithSlash(base) + DeviceName() + "/";
}

std::string SimulatedKeyboardsFolder() {
    const std::string base = EnvOrHome("XDG_STATE_HOME", "/.local/state");
    return WithSlash(base) + "kovrin/simulated/";
}

bool EnsurePrivateFolder(const std::string& path) {
    std::error_code ec;
    std::string folder = path;
    // Trailing slashes go so that lstat and the walk up see the folder itself; "/" stays as it is.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    // Every folder made here is the user's alone, the missing parents too
    // (such as ~/.local/share on a new account).
    std::vector<std::string> missing;
    // Collects the folder and each missing parent up to the first existing one, stopping at the
    // root.
    for (std::filesystem::path p = folder; !p.empty() && !std::filesystem::exists(p, ec);
         p = p.parent_path()) {
        missing.push_back(p.string());
        if (p == p.parent_path()) {
            break;
        }
    }
    // Outermost first, so each parent exists before its child; mkdir failures are left to the
    // lstat check below.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        ::mkdir(it->c_str(), 0700);
    }
    struct stat status {};
    // lstat does not follow links, so a symbolic link to a folder gives false.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return false;
    }
    KeepPrivate(folder);
    return true;
}

bool EnsureFolder(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return true;
    }
    std::filesystem::create_directories(path, ec);
    // The result of create_directories is not used; only whether a directory stands there now
    // decides.
    return std::filesystem::is_directory(path, ec);
}

} // namespace kovrin
