// Whole-file replacing: the new file's permissions, and taking other users'
// permissions away.

#include "base/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kovrin;

namespace {

// lstat does not follow a symbolic link, and masking with 07777 keeps the permission, setuid,
// setgid and sticky bits while dropping the file type; a failed lstat is recorded as a test
// failure.
unsigned ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Sets the process's umask for one scope.
class ScopedUmask {
public:
    // umask returns the previous mask, and the destructor puts it back.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

TEST(WriteFileAtomically, TheNewFileTakesTheModeAskedForWhateverTheUmask) {
    const struct {
        mode_t umask;
        unsigned mode;
    } cases[] = {{022, 0600}, {077, 0644}, {000, 0600}, {000, 0640}};
    // One case uses umask 077 with mode 0644, where the umask alone would strip group and other
    // read, so a match shows the mode is applied whatever the umask.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << " mode " << c.mode);
        test::TempDir dir;
        const std::string file = dir / "settings.ini";
        ScopedUmask mask(c.umask);
        ASSERT_TRUE(WriteFileAtomically(file, "[settings]\n", c.mode));
        EXPECT_EQ(ModeOf(file), c.mode);
        EXPECT_EQ(test::ReadBytes(file), "[settings]\n");
        // Replacing gives the mode again; the umask stays the process's.
        ASSERT_TRUE(WriteFileAtomically(file, "[settings]\na=1\n", c.mode));
        EXPECT_EQ(ModeOf(file), c.mode);
        // Setting the same umask returns the mask in force, which must still be the case's own, so
        // writing did not leave the process umask changed.
        EXPECT_EQ(::umask(c.umask), c.umask);
    }
}

TEST(KeepPrivate, NarrowsFilesAndFoldersToTheUser) {
    test::TempDir dir;
    const std::string file = dir.Write("data.db", "x");
    const std::string folder = dir / "db";
    // chmod sets the folder's exact mode in each case, whatever mode mkdir left.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const struct {
        std::string path;
        unsigned before;
        unsigned after;
    } cases[] = {
        {file, 0644, 0600},   {file, 0666, 0600},   {file, 0600, 0600},   {file, 0400, 0400},
        {folder, 0755, 0700}, {folder, 0777, 0700}, {folder, 0700, 0700},
    };
    // Group and other bits are removed and nothing is added: 0644 and 0666 become 0600, 0400 stays
    // 0400, and folders at 0755 or 0777 become 0700.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << std::oct << " " << c.before);
        ASSERT_EQ(::chmod(c.path.c_str(), c.before), 0);
        EXPECT_TRUE(KeepPrivate(c.path));
        EXPECT_EQ(ModeOf(c.path), c.after);
    }
    // A path that does not exist still gives true.
    EXPECT_TRUE(KeepPrivate(dir / "missing"));
}

} // namespace
