/*
 * Tests the path helpers: device-name checks, user folders taken from the XDG variables with
 * fallbacks below HOME and the password database, the lookup order of the program folder, and
 * folder creation with and without private modes. test::UserFolders points the user folder
 * variables below its own directory, so expected paths are built from folders.dir(). Several tests
 * change process-wide state (device name, environment, umask) and put it back where later tests
 * depend on it. The refusal test runs in a forked child because DataFolder ends the process there.
 */
#include "app/Paths.h"
#include "app/DeviceName.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kovrin;

namespace {

// Each bad name is refused and leaves the earlier name in place; the last case holds an embedded
// NUL, so it is built with an explicit length of 3 because a plain literal would stop at the NUL.
TEST(DeviceName, UnusableNamesKeepTheCurrentOne) {
    ASSERT_TRUE(SetDeviceName("Kovrin"));
    for (const std::string_view bad :
         {std::string_view(""), std::string_view("."), std::string_view(".."),
          std::string_view("a/b"), std::string_view("/abs"), std::string_view("x\0y", 3)}) {
        EXPECT_FALSE(SetDeviceName(bad));
        EXPECT_EQ(DeviceName(), "Kovrin");
    }
    // A name that merely contains dots and spaces is accepted, unlike the exact "." and "..".
    EXPECT_TRUE(SetDeviceName("Kovrin Pro ..."));
    EXPECT_EQ(DeviceName(), "Kovrin Pro ...");
    // Restores the name that the other tests expect.
    SetDeviceName("Kovrin");
}

// The data and config folders carry the device name, while the simulated keyboards folder below
// the state folder uses a fixed lower-case name.
TEST(Paths, UserFoldersFollowXdgAndTheDeviceName) {
    test::UserFolders folders;
    SetDeviceName("Kovrin");
    EXPECT_EQ(DataFolder(), folders.dir() / "data/Kovrin Files/");
    EXPECT_EQ(DatabaseFolder(), folders.dir() / "data/Kovrin Files/db/");
    EXPECT_EQ(ConfigFolder(), folders.dir() / "config/Kovrin/");
    EXPECT_EQ(SimulatedKeyboardsFolder(), folders.dir() / "state/kovrin/simulated/");
    // Unset or relative XDG variables fall back to the defaults below HOME.
    ::setenv("XDG_DATA_HOME", "relative/path", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_STATE_HOME");
    // The relative XDG_DATA_HOME is treated like an unset one, so data falls back to
    // HOME/.local/share.
    EXPECT_EQ(DataFolder(), folders.dir() / "home/.local/share/Kovrin Files/");
    EXPECT_EQ(ConfigFolder(), folders.dir() / "home/.config/Kovrin/");
    EXPECT_EQ(SimulatedKeyboardsFolder(), folders.dir() / "home/.local/state/kovrin/simulated/");
}

// An explicit SetProgramFolder wins over KOVRIN_PROGRAM_DIR, which wins over the executable's own
// folder; every result ends in a slash.
TEST(Paths, ProgramFolderOverrideThenEnvironmentThenExecutable) {
    SetProgramFolder("/opt/k");
    ::setenv("KOVRIN_PROGRAM_DIR", "/env/k/", 1);
    EXPECT_EQ(ProgramFolder(), "/opt/k/");
    // File paths are built on the program folder: language 2052 becomes language/2052.lan.
    EXPECT_EQ(LanguageFilePath(2052), "/opt/k/language/2052.lan");
    EXPECT_EQ(ConfigFilePath(), "/opt/k/config.xml");
    EXPECT_EQ(SkinFolder(), "/opt/k/skins/theme1/");
    // An empty folder clears the override, so the environment variable takes over.
    SetProgramFolder("");
    EXPECT_EQ(ProgramFolder(), "/env/k/");
    ::unsetenv("KOVRIN_PROGRAM_DIR");
    const std::string exe_folder = ProgramFolder();
    // With neither override nor variable, the folder is the one holding the test binary test_app.
    EXPECT_TRUE(std::filesystem::exists(exe_folder + "test_app")) << exe_folder;
}

TEST(EnsureFolder, CreatesParentsAndNeedsADirectoryAtTheEnd) {
    test::TempDir dir;
    // Missing parents a and a/b are created along with c.
    EXPECT_TRUE(EnsureFolder(dir / "a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(EnsureFolder(dir / "a/b/c"));  // already there
    EXPECT_TRUE(EnsureFolder(dir / "a/b/c/")); // trailing slash
    dir.Write("file", "x");
    // A regular file at the target, or above it, makes EnsureFolder fail without touching the
    // file.
    EXPECT_FALSE(EnsureFolder(dir / "file"));
    EXPECT_FALSE(EnsureFolder(dir / "file/below"));
    EXPECT_EQ(test::ReadBytes(dir / "file"), "x");
}

// Home of the real user id from the password database, or empty when there is no entry or no
// directory in it.
std::string PasswordHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// An unset, empty or relative HOME is replaced by the password-database home; an absolute HOME is
// used as given, and no user-folder error is reported in any of the four cases.
TEST(Paths, WithoutAnAbsoluteHomeTheUsersOwnHomeFolderIsUsed) {
    test::UserFolders folders;
    SetDeviceName("Kovrin");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    const std::string home = PasswordHome();
    ASSERT_FALSE(home.empty()) << "the test user needs a home folder in the password database";
    const struct {
        const char* home; // nullptr: unset
        std::string expected;
    } cases[] = {
        {nullptr, home}, {"", home}, {"relative/home", home}, {"/srv/someone", "/srv/someone"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home ? c.home : "(unset)");
        if (c.home) {
            ::setenv("HOME", c.home, 1);
        } else {
            ::unsetenv("HOME");
        }
        EXPECT_EQ(HomeFolder(), c.expected);
        EXPECT_EQ(UserFoldersError(), "");
        EXPECT_EQ(DataFolder(), c.expected + "/.local/share/Kovrin Files/");
        EXPECT_EQ(ConfigFolder(), c.expected + "/.config/Kovrin/");
    }
}

// An id that the password database does not know.
uid_t UnknownUserId() {
    // Scans 100 ids from 54321 for one without an entry; 0 means none was found and makes the
    // caller skip.
    for (uid_t id = 54321; id < 54421; ++id) {
        if (::getpwuid(id) == nullptr) {
            return id;
        }
    }
    return 0;
}

TEST(Paths, WithoutAnyHomeFolderTheUserFoldersAreRefused) {
    const uid_t unknown = UnknownUserId();
    if (::geteuid() != 0 || unknown == 0) {
        GTEST_SKIP() << "needs root to become a user the password database does not know";
    }
    // The identity change cannot be undone, so it happens in a forked child and the test process
    // stays as it was.
    const pid_t child = ::fork();
    if (child == 0) {
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        // Group first: once setuid drops root, setgid would no longer be permitted.
        if (::setgid(unknown) != 0 || ::setuid(unknown) != 0) {
            ::_exit(10);
        }
        // HomeFolder must yield nothing and the error text must name the missing home; exit code
        // 11 marks either failure.
        if (HomeFolder() || UserFoldersError().find("no home folder") == std::string::npos) {
            ::_exit(11);
        }
        ::freopen("/dev/null", "w", stderr);
        // stderr was sent to /dev/null to keep the child's message out of the test output;
        // returning from DataFolder reaches _exit(12), a failure.
        DataFolder(); // ends the process
        ::_exit(12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 1 comes from DataFolder itself; 10, 11 and 12 are the child's own failure codes.
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Permission bits plus setuid, setgid and sticky; lstat reports a symlink's own mode instead of
// its target's.
unsigned ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(EnsurePrivateFolder, CreatesOrNarrowsTheFolderToTheUser) {
    test::TempDir dir;
    // With umask 0 any 0700 seen below comes from EnsurePrivateFolder, not from the mask; both the
    // created parent and the leaf get 0700, and an existing 0777 folder is narrowed.
    const mode_t old_mask = ::umask(0);
    EXPECT_TRUE(EnsurePrivateFolder(dir / "share/Kovrin Files/"));
    EXPECT_EQ(ModeOf(dir / "share"), 0700u);
    EXPECT_EQ(ModeOf(dir / "share/Kovrin Files"), 0700u);
    ::mkdir((dir / "wide").c_str(), 0777);
    EXPECT_TRUE(EnsurePrivateFolder(dir / "wide"));
    EXPECT_EQ(ModeOf(dir / "wide"), 0700u);
    ::umask(old_mask);
    dir.Write("file", "x");
    // A regular file at the path is refused and left as it was.
    EXPECT_FALSE(EnsurePrivateFolder(dir / "file"));
    EXPECT_EQ(test::ReadBytes(dir / "file"), "x");
}

} // namespace
