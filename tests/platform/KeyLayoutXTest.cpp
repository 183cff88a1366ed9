// The active X layout's characters, on an X server of the test's own whose
// keymap the test changes with setxkbmap (the shared server is left alone).

#include "keys/KeyTable.h"
#include "platform/window/KeyLayoutReader.h"
#include "tests/platform/PrivateDesktop.h"

#include <X11/XKBlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using kovrin::platform::KeyLayoutReader;

namespace {

// Runs setxkbmap on the default display with its output discarded. It returns true only for exit
// status 0. A comma list such as "us,de" sets one group per layout.
bool SetLayout(const std::string& layouts) {
    const std::string command = "setxkbmap -layout " + layouts + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

class KeyLayoutX : public ::testing::Test {
protected:
    void SetUp() override {
        // `command -v` fails when setxkbmap is not on PATH, and the test is skipped then rather
        // than failed.
        if (std::system("command -v setxkbmap >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "setxkbmap is not installed (scripts/deps.sh installs it)";
        }
        if (!desktop.Ok()) {
            GTEST_SKIP() << desktop.Error();
        }
    }
    shell_test::PrivateDesktop desktop{{}};
};

TEST_F(KeyLayoutX, CharactersFollowTheServersLayoutAndItsActiveGroup) {
    ASSERT_TRUE(SetLayout("de"));
    // One reader, built under "de", is queried again after every layout change. The test thus
    // checks that it follows the server's current keymap instead of a copy taken at construction.
    const KeyLayoutReader reader;
    ASSERT_TRUE(reader.Ok());
    const struct {
        int evdev;
        const char* german;
        const char* us;
    } cases[] = {
        {44, "y", "z"}, {21, "z", "y"}, {30, "a", "a"}, {26, "ü", "["},
        {12, "ß", "-"}, {13, "´", "="}, {41, "^", "`"}, {86, "<", "<"},
        {2, "1", "1"},  {1, "", ""},    {28, "", ""},   {42, "", ""},
        {57, "", ""},   {59, "", ""},   {0, "", ""},    {300, "", ""},
    };
    // Entries with an empty expectation, including 0 and 300, must give no character in either
    // layout.
    for (const auto& c : cases) {
        EXPECT_EQ(reader.Character(c.evdev), c.german) << "de, evdev " << c.evdev;
    }
    const kovrin::LayoutCharacter layout = [&](int evdev) { return reader.Character(evdev); };
    EXPECT_EQ(kovrin::KeyName(0x5A, layout), "Y"); // the Z key
    EXPECT_EQ(kovrin::KeyName(0xDB, layout), "Ü");
    EXPECT_EQ(kovrin::KeyName(0xA0, layout), "Shift");

    ASSERT_TRUE(SetLayout("us"));
    for (const auto& c : cases) {
        if (c.evdev == 86) {
            continue; // the ISO key's US symbol depends on the model
        }
        EXPECT_EQ(reader.Character(c.evdev), c.us) << "us, evdev " << c.evdev;
    }

    // Two groups: the locked one decides.
    ASSERT_TRUE(SetLayout("us,de"));
    EXPECT_EQ(reader.Character(44), "z");
    // Group index 1 is the second layout of "us,de". XSync makes the lock reach the server before
    // the reader asks again.
    ASSERT_TRUE(XkbLockGroup(desktop.Dpy(), XkbUseCoreKbd, 1));
    XSync(desktop.Dpy(), False);
    EXPECT_EQ(reader.Character(44), "y");
    EXPECT_EQ(reader.Character(26), "ü");
    ASSERT_TRUE(XkbLockGroup(desktop.Dpy(), XkbUseCoreKbd, 0));
    XSync(desktop.Dpy(), False);
    EXPECT_EQ(reader.Character(44), "z");
}

TEST(KeyLayoutReader, NoDisplayGivesNoCharacters) {
    // With a display the test expects to be absent, the reader is not Ok and every code maps to an
    // empty string.
    const KeyLayoutReader reader(":4095");
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(reader.Character(44), "");
}

} // namespace
