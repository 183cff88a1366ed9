/*
 * Tests SettingsFile, an ini-style store whose values live in a [settings] section. The file is
 * created by the first read, writes need it to exist, value names ignore case, and each write
 * replaces the whole file with modes limited to the user. The fixture gives each test fresh user
 * folders, so paths below folders.dir() start empty. The last test covers the default file named
 * after the device name and the RegReadInt and RegWriteString helpers on it.
 */
#include "app/Settings.h"
#include "app/DeviceName.h"
#include "app/Paths.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kovrin;
using kovrin::test::ReadBytes;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Lives as long as the test, keeping the user folder environment in place for every call.
    test::UserFolders folders;
};

TEST_F(SettingsTest, ReadCreatesTheFileAndWriteNeedsIt) {
    SettingsFile settings(folders.dir() / "config/Kovrin/settings.ini");
    // A write before any read finds no file and writes nothing.
    EXPECT_FALSE(settings.WriteString("LCID", "2052"));
    EXPECT_FALSE(std::filesystem::exists(settings.path()));

    // The first read creates the file and gives 0 for a value that is not there.
    EXPECT_EQ(settings.ReadInt("LCID"), 0);
    EXPECT_TRUE(std::filesystem::exists(settings.path()));

    EXPECT_TRUE(settings.WriteString("LCID", "2052"));
    EXPECT_TRUE(settings.WriteString("exit_mode", "2"));
    EXPECT_EQ(settings.ReadInt("LCID"), 2052);
    EXPECT_EQ(settings.ReadInt("lcid"), 2052); // value names ignore case
    EXPECT_EQ(settings.ReadInt("exit_mode"), 2);
    EXPECT_TRUE(settings.WriteString("LCID", "1033"));
    EXPECT_EQ(settings.ReadInt("LCID"), 1033);
    // A new file has the section header, values in the order first written, an overwritten value
    // kept in its place, and \n line ends.
    EXPECT_EQ(ReadBytes(settings.path()), "[settings]\nLCID=1033\nexit_mode=2\n");
}

unsigned ModeOf(const std::string& path) {
    return static_cast<unsigned>(std::filesystem::symlink_status(path).permissions());
}

TEST_F(SettingsTest, TheFileAndItsFolderAreTheUsersAlone) {
    SettingsFile settings(folders.dir() / "config/Kovrin/settings.ini");
    // umask 0 makes the 0600 and 0700 modes below come from SettingsFile rather than the mask; the
    // parent config folder is narrowed too.
    const mode_t old_mask = ::umask(0);
    EXPECT_EQ(settings.ReadInt("LCID"), 0);
    EXPECT_TRUE(settings.WriteString("LCID", "2052"));
    ::umask(old_mask);
    EXPECT_EQ(ModeOf(settings.path()), 0600u);
    EXPECT_EQ(ModeOf(folders.dir() / "config/Kovrin"), 0700u);
    EXPECT_EQ(ModeOf(folders.dir() / "config"), 0700u);
    // Wider modes left by an earlier version are narrowed when the file is read.
    ::chmod(settings.path().c_str(), 0644);
    ::chmod((folders.dir() / "config/Kovrin").c_str(), 0755);
    EXPECT_EQ(settings.ReadInt("LCID"), 2052);
    EXPECT_EQ(ModeOf(settings.path()), 0600u);
    EXPECT_EQ(ModeOf(folders.dir() / "config/Kovrin"), 0700u);
}

TEST_F(SettingsTest, ValuesReadLikeDecimalText) {
    // "a= 12 " reads 12 despite the spaces, "abc" reads 0, "-3x" reads its leading -3, and d lives
    // in another section so it reads as missing.
    const std::string path = folders.dir().Write(
        "settings.ini",
        "; hand-edited\r\n[settings]\r\na= 12 \r\nb=abc\r\nc=-3x\r\n[other]\r\nd=9\r\n");
    SettingsFile settings(path);
    EXPECT_EQ(settings.ReadInt("a"), 12);
    EXPECT_EQ(settings.ReadInt("b"), 0);
    EXPECT_EQ(settings.ReadInt("c"), -3);
    EXPECT_EQ(settings.ReadInt("d"), 0); // another section
    EXPECT_EQ(settings.ReadInt("missing"), 0);
    // Writing keeps the other lines and their line ends.
    EXPECT_TRUE(settings.WriteString("b", "7"));
    EXPECT_EQ(ReadBytes(path),
              "; hand-edited\r\n[settings]\r\na= 12 \r\nb=7\r\nc=-3x\r\n[other]\r\nd=9\r\n");
    // A new value goes at the end of the [settings] section, before the next section, and takes
    // the file's CRLF line ends.
    EXPECT_TRUE(settings.WriteString("e", "5"));
    EXPECT_EQ(ReadBytes(path),
              "; hand-edited\r\n[settings]\r\na= 12 \r\nb=7\r\nc=-3x\r\ne=5\r\n[other]\r\nd=9\r\n");
    EXPECT_EQ(settings.ReadInt("b"), 7);
    EXPECT_EQ(settings.ReadInt("c"), -3);
    EXPECT_EQ(settings.ReadInt("d"), 0);
}

// A newline in a value, an '=' in a name and an empty name are all refused, leaving the file
// exactly as the read created it.
TEST_F(SettingsTest, RefusesTextsThatWouldBreakTheFile) {
    SettingsFile settings(folders.dir() / "s.ini");
    settings.ReadInt("x");
    EXPECT_FALSE(settings.WriteString("LCID", "1\n[evil]"));
    EXPECT_FALSE(settings.WriteString("a=b", "1"));
    EXPECT_FALSE(settings.WriteString("", "1"));
    EXPECT_EQ(ReadBytes(settings.path()), "[settings]\n");
}

// Twenty writes leave one entry in the folder, so no temporary file stays behind, and the last
// value written is the one read.
TEST_F(SettingsTest, ReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
    SettingsFile settings(folders.dir() / "cfg/settings.ini");
    settings.ReadInt("x");
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(settings.WriteString("n", std::to_string(i)));
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folders.dir() / "cfg")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
    EXPECT_EQ(settings.ReadInt("n"), 19);
}

TEST_F(SettingsTest, AFolderThatCannotBeCreatedReadsZeroAndWritesNothing) {
    // A file where the folder should be: creating it fails even for root.
    folders.dir().Write("blocked", "x");
    SettingsFile settings(folders.dir() / "blocked/Kovrin/settings.ini");
    EXPECT_EQ(settings.ReadInt("LCID"), 0);
    EXPECT_FALSE(settings.WriteString("LCID", "1"));
    // The blocking file is left untouched.
    EXPECT_EQ(ReadBytes(folders.dir() / "blocked"), "x");
}

TEST_F(SettingsTest, DefaultFileFollowsTheDeviceName) {
    ASSERT_TRUE(SetDeviceName("Kovrin"));
    // The default path is config/<device name>/settings.ini below the config folder.
    EXPECT_EQ(SettingsFilePath(), folders.dir() / "config/Kovrin/settings.ini");
    EXPECT_EQ(RegReadInt("LCID"), 0);
    EXPECT_TRUE(RegWriteString("LCID", "2052"));
    EXPECT_EQ(RegReadInt("LCID"), 2052);
}

} // namespace
