// A simulated keyboard's memory kept between runs: what the keyboard
// remembers, its text form, the file (written after every change, read when
// the keyboard is made) and what a damaged or hostile file gives.

#include "device/SimulatedKeyboardFile.h"

#include "app/Paths.h"
#include "device/SimulationSetup.h"
#include "device/SlotSync.h"
#include "tests/support/TempDir.h"

#include "HidTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace kovrin::test {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const std::string& path, const std::string& bytes) {
    // A temporary stream writes the text as raw bytes, and it is closed at the end of the
    // statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A memory with something in every part.
SimulatedKeyboardMemory SampleMemory() {
    SimulatedKeyboardMemory m;
    // The values differ from index to index: i × 7 wraps past 255, and the colours count down from
    // 255.
    for (std::size_t i = 0; i < m.key_map.size(); ++i) {
        m.key_map[i] = static_cast<std::uint8_t>(i * 7);
    }
    for (std::size_t i = 0; i < m.key_colours.size(); ++i) {
        m.key_colours[i] = static_cast<std::uint8_t>(255 - i % 256);
    }
    m.macros[0] = FamilyAMacro{{2, 1, 0x04, 0x0A, 0x80, 0, 0}, 6, 1};
    // Index 255 is the last macro here, and its body is 118 bytes long.
    m.macros[255] = FamilyAMacro{std::vector<std::uint8_t>(118, 0xAB), 70, 2};
    m.light_a = {-1, true, 3, true, 15, 0xFFFFFF, 255};
    m.preset_a = FamilyAPreset{1, 2, 3, 4};
    m.function_slots[0] = {0x04, 0xE9};
    m.function_slots[9] = {0xFF, 0x01};
    m.macro_slots[12].key_code = 0x2C;
    m.macro_slots[12].play_count = 3;
    m.macro_slots[12].steps[0] = 0x04;
    m.macro_slots[12].steps[163] = 0x81;
    m.light_b = FamilyBLight{true, 8, 1, 2, 3, 4, 5};
    m.firmware_version = 0x0110;
    return m;
}

TEST(SimulatedKeyboardMemoryTest, TextHoldsEveryPartAndOnlyForItsKeyboard) {
    const SimulatedKeyboardMemory memory = SampleMemory();
    // The text should give back an equal memory on parsing. An empty memory and negative device
    // type and mode also survive the round trip.
    const std::string text = FormatKeyboardMemory(memory, 202, 1);
    std::string error;
    const auto read = ParseKeyboardMemory(text, 202, 1, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, memory);
    EXPECT_EQ(ParseKeyboardMemory(FormatKeyboardMemory({}, 110, 0), 110, 0),
              SimulatedKeyboardMemory{});
    EXPECT_EQ(ParseKeyboardMemory(FormatKeyboardMemory(memory, -5, -1), -5, -1), memory);

    EXPECT_FALSE(ParseKeyboardMemory(text, 201, 1, &error));
    EXPECT_EQ(error, "line 2: the memory of a keyboard of another device type");
    EXPECT_FALSE(ParseKeyboardMemory(text, 202, 2, &error));
    EXPECT_EQ(error, "line 3: the memory of a keyboard of another mode");
}

// Damaged or made-up texts are refused with the line and the reason.
TEST(SimulatedKeyboardMemoryTest, RefusesWhatAKeyboardCouldNotHold) {
    const std::string head = "kovrin simulated keyboard memory 1\ndevice_type 201\nmode 0\n";
    // 328 hex digits make the table a macro_slot line takes. The case adds "00" to reach 330.
    const std::string hex328(328, '0');
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "line 1: the file ends without a line end"},
        {head + "firmware 256", "line 4: the file ends without a line end"},
        {"\x7f"
         "ELF\x02\x01\x01\n",
         "line 1: not a simulated keyboard's memory"},
        {"kovrin simulated keyboard memory 2\n", "line 1: not a simulated keyboard's memory"},
        {"kovrin simulated keyboard memory 1\n", "line 2: the device type and mode are missing"},
        {"kovrin simulated keyboard memory 1\nmode 0\ndevice_type 201\n",
         "line 2: the device type is missing"},
        {head + "colour_of_the_sky 3\n", "line 4: \"colour_of_the_sky\" is not a line"},
        {head + "\n", "line 4: \"\" is not a line"},
        {head + "function_slot 11 4 5\n", "line 4: \"11\" is no number from 1 to 10"},
        {head + "function_slot 1 256 5\n", "line 4: \"256\" is no number from 0 to 255"},
        {head + "function_slot 1 -4 5\n", "line 4: \"-4\" is no number from 0 to 255"},
        {head + "function_slot 1 0x4 5\n", "line 4: \"0x4\" is no number"},
        {head + "function_slot 1 4\n", "line 4: needs 3 values, has 2"},
        {head + "function_slot 1 4 5 6\n", "line 4: needs 3 values, has 4"},
        {head + "function_slot 1  4 5\n", "line 4: needs 3 values, has 4"},
        {head + "function_slot 2 4 5\nfunction_slot 2 6 7\n",
         "line 5: \"function_slot 2\" occurs twice"},
        {head + "firmware 256\r\n", "line 4: \"256\r\" is no number"},
        {head + "firmware 99999999999999999999\n", "line 4: \"99999999999999999999\" is no"},
        {head + "firmware 65536\n", "line 4: \"65536\" is no number from 0 to 65535"},
        {head + "key_map 00\n", "line 4: a table of 2 hexadecimal digits, expected 720"},
        {head + "key_map " + std::string(719, '0') + "\n", "line 4: a table of 719"},
        {head + "key_map " + std::string(718, '0') + "zz\n", "line 4: a table with a character"},
        {head + "macro_slot 1 4 1 " + hex328 + "00\n", "line 4: a table of 330"},
        {head + "macro_a 256 3 1 0000\n", "line 4: \"256\" is no number from 0 to 255"},
        {head + "macro_a 1 3 1 " + std::string(2 * (0xFFFF + 60), '0') + "\n",
         "line 4: a table of 131190 hexadecimal digits, expected at most 131188"},
        {head + "light_a 0 2 0 0 0 0 0\n", "line 4: \"2\" is no number from 0 to 1"},
        {head + "light_b 1 1 1 1 1 1\n", "line 4: needs 7 values, has 6"},
        {head + "firmware 1\nfirmware 2\n", "line 5: \"firmware\" occurs twice"},
        {head + "firmware\n", "line 4: needs 1 value, has 0"},
        {"kovrin simulated keyboard memory 1\ndevice_type 201 0\nmode 0\n",
         "line 2: needs 1 value, has 2"},
        {head + std::string("firmware 1\0\n", 12), std::string("line 4: \"1\0\" is no number", 25)},
    };
    // Prefix match only: a few cases give just the start of the message. The exact text covers the
    // rules: a file must end in a line end, a "\r" stays part of the value, a double space counts
    // as an empty value, 20 digits are refused rather than wrapped, key_map takes 720 digits, and
    // macro_a at most 2 × (0xFFFF + 59) = 131188. The last case is built with an explicit length
    // so the NUL byte stays in it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        std::string error;
        EXPECT_FALSE(ParseKeyboardMemory(c.text, 201, 0, &error));
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
}

struct Keyboard {
    VirtualClock clock;
    // Device 201, mode 0, running on its own virtual clock.
    SimulatedKeyboard keyboard{TestKeyboard(201, 0x0201), clock};

    void Set(const Bytes& report) {
        // The 16 ms pause before each set follows the pause the manager takes before a feature
        // set.
        clock.SleepFor(std::chrono::milliseconds(16));
        keyboard.OnSetFeature(2, report);
    }
};

// The memory follows the reports, and the observer hears of each change
// once; reads and reports that change nothing are not reported.
TEST(SimulatedKeyboardMemoryTest, ObserverHearsOfEveryChange) {
    Keyboard k;
    std::vector<SimulatedKeyboardMemory> seen;
    k.keyboard.SetMemoryObserver([&](const SimulatedKeyboardMemory& m) { seen.push_back(m); });
    // Slot 3 on the wire lands in function_slots[2], because the array counts from zero while
    // GetFunctionSlot(3) below counts from one.
    k.Set(Feature({7, 0xFA, 1, 3, 0x04, 1, 0xE9, 1}));
    k.Set(Feature({7, 0xFA, 1, 3, 0x04, 1, 0xE9, 1})); // the same again
    k.Set(Feature({7, 0xFB, 1}));                      // a slot-table read
    // Four gets answering the slot-table query: reads that must not count as changes.
    for (int i = 0; i < 4; ++i) {
        k.clock.SleepFor(std::chrono::milliseconds(16));
        Bytes reply(8, 0);
        reply[0] = 7;
        k.keyboard.OnGetFeature(2, reply);
    }
    k.Set(Feature({7, 0xF7, 2, 1, 0, 3, 4, 0}));
    k.keyboard.SetFirmwareVersion(0x0120);
    // Three notices: the function slot, the light setting and the firmware version. The repeated
    // set and the read add none.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].function_slots[2], (FunctionSlot{0x04, 0xE9}));
    EXPECT_FALSE(seen[0].light_b);
    EXPECT_EQ(seen[1].light_b, (FamilyBLight{false, 2, 1, 0, 3, 4, 0}));
    EXPECT_EQ(seen[2].firmware_version, 0x0120);
    EXPECT_EQ(k.keyboard.Memory(), seen[2]);

    // Another keyboard given that memory answers as this one does.
    Keyboard other;
    // A fresh keyboard given the memory must answer reads as the first one does.
    other.keyboard.RestoreMemory(seen[2]);
    EXPECT_EQ(other.keyboard.SlotTable(), k.keyboard.SlotTable());
    EXPECT_EQ(other.keyboard.GetFunctionSlot(3).function, 0xE9);
    EXPECT_EQ(other.keyboard.FirmwareVersion(), 0x0120);
}

class MemoryFileTest : public ::testing::Test {
protected:
    // The file lies under dir/simulated. Device 201, mode 0 matches the Keyboard helper.
    std::string Path() const { return dir / "simulated/Test mode 0.keyboard"; }
    std::shared_ptr<KeyboardMemoryFile> File() {
        // The lambda gathers every message the file reports.
        return std::make_shared<KeyboardMemoryFile>(
            Path(), 201, 0, [this](const std::string& text) { reports.push_back(text); });
    }
    TempDir dir;
    std::vector<std::string> reports;
};

TEST_F(MemoryFileTest, WrittenAfterEveryChangeAndReadByTheNextKeyboard) {
    // The model name and mode make the file name. A name with a slash or "..", which could leave
    // the folder, is refused.
    EXPECT_EQ(KeyboardMemoryPath(dir.path(), "Kovrin Bolt 87 Air", 1),
              dir / "Kovrin Bolt 87 Air mode 1.keyboard");
    EXPECT_FALSE(KeyboardMemoryPath(dir.path(), "a/b", 0));
    EXPECT_FALSE(KeyboardMemoryPath(dir.path(), "..", 0));

    Keyboard first;
    // There is no file yet, so the keyboard keeps its empty memory, and nothing is written until
    // the first change.
    KeepMemoryInFile(first.keyboard, File());
    EXPECT_FALSE(fs::exists(Path())); // nothing changed yet
    first.Set(Feature({7, 0xFA, 1, 1, 0x2C, 1, 0x29, 1}));
    ASSERT_TRUE(fs::exists(Path()));
    EXPECT_EQ(ParseKeyboardMemory(ReadBytes(Path()), 201, 0), first.keyboard.Memory());
    first.Set(Feature({7, 0xFA, 1, 2, 0x04, 1, 0x2A, 1}));
    EXPECT_EQ(ParseKeyboardMemory(ReadBytes(Path()), 201, 0), first.keyboard.Memory());
    // Written by renaming a complete file over it: no temporary file stays.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "simulated"), fs::directory_iterator()),
              1);

    Keyboard second;
    KeepMemoryInFile(second.keyboard, File());
    EXPECT_EQ(second.keyboard.Memory(), first.keyboard.Memory());
    // Function slots 1 and 2 from the first keyboard appear at slot-table bytes 14 and 15 of the
    // second, which loaded the file.
    EXPECT_EQ(second.keyboard.SlotTable()[14], 0x2C);
    EXPECT_EQ(second.keyboard.SlotTable()[15], 0x04);
    // Loading a good file and writing successfully produce no messages.
    EXPECT_TRUE(reports.empty());
}

// A file that cannot be used gives an empty keyboard and a message, and is
// kept aside untouched; the keyboard's next change writes a good file.
TEST_F(MemoryFileTest, UnusableFileIsReportedKeptAsideAndTheKeyboardStartsEmpty) {
    // A valid text, placed behind the symbolic link so that a refusal cannot come from bad
    // contents.
    const std::string good = FormatKeyboardMemory(SampleMemory(), 201, 0);
    const struct {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* reason;
    } cases[] = {
        {"damaged", [](const std::string& p) { WriteBytes(p, "kovrin simulated keyboard\n"); },
         "line 1: not a simulated keyboard's memory"},
        {"another keyboard's",
         [&](const std::string& p) { WriteBytes(p, FormatKeyboardMemory({}, 202, 0)); },
         "line 2: the memory of a keyboard of another device type"},
        {"a folder", [](const std::string& p) { fs::create_directories(p + "/x"); },
         "it is not a regular file"},
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
         "it is not a regular file"},
        {"a symbolic link",
         [&](const std::string& p) {
             WriteBytes(dir / "elsewhere.keyboard", good);
             fs::create_symlink(dir / "elsewhere.keyboard", p);
         },
         "it is a symbolic link"},
        {"huge",
         [](const std::string& p) {
             WriteBytes(p, "kovrin simulated keyboard memory 1\n");
             // 41u << 20 is 42,991,616 bytes, past the size limit. Only the first line is real
             // text.
             fs::resize_file(p, 41u << 20);
         },
         "it is larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        // A fresh folder for each case, so the ".damaged" left by the previous one does not change
        // the name given to the next.
        fs::remove_all(dir / "simulated");
        fs::create_directories(dir / "simulated");
        c.make(Path());
        // The type, taken without following links, lets the test check that a folder, FIFO or link
        // is moved aside as it is and not replaced.
        const auto before = fs::symlink_status(Path()).type();

        Keyboard k;
        KeepMemoryInFile(k.keyboard, File());
        // The memory is compared with a brand new keyboard's, which is what is expected when
        // nothing was loaded.
        EXPECT_EQ(k.keyboard.Memory(), Keyboard().keyboard.Memory());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(Path()), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find(c.reason), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find("kept as " + Path() + ".damaged"), std::string::npos)
            << reports[0];
        EXPECT_EQ(fs::symlink_status(Path() + ".damaged").type(), before);
        // The original path is left empty, so the next write can put a good file there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(Path())));

        k.Set(Feature({7, 0xFA, 1, 1, 0x2C, 1, 0x29, 1}));
        EXPECT_EQ(ParseKeyboardMemory(ReadBytes(Path()), 201, 0), k.keyboard.Memory());
    }
    // A second damaged file does not replace the first one kept aside.
    WriteBytes(Path(), "junk\n");
    Keyboard k;
    KeepMemoryInFile(k.keyboard, File());
    EXPECT_EQ(ReadBytes(Path() + ".damaged-2"), "junk\n");
    // The link target was never read into the keyboard or written over.
    EXPECT_EQ(ReadBytes(dir / "elsewhere.keyboard"), good);
}

TEST_F(MemoryFileTest, WriteFailureIsReportedOnceUntilAWriteSucceeds) {
    // A plain file at the folder's place makes the folder, and so every write, impossible.
    WriteBytes(dir / "simulated", "a file where the folder should be");
    Keyboard k;
    KeepMemoryInFile(k.keyboard, File());
    k.Set(Feature({7, 0xFA, 1, 1, 0x2C, 1, 0x29, 1}));
    k.Set(Feature({7, 0xFA, 1, 2, 0x04, 1, 0x2A, 1}));
    // Two failed writes give a single message.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("cannot write"), std::string::npos) << reports[0];
    // With the blocking file gone, the next change writes, and no new message follows.
    fs::remove(dir / "simulated");
    k.Set(Feature({7, 0xFA, 1, 3, 0x05, 1, 0x2B, 1}));
    EXPECT_EQ(ParseKeyboardMemory(ReadBytes(Path()), 201, 0), k.keyboard.Memory());
    EXPECT_EQ(reports.size(), 1u);
}

// Through the set-up the programs use: with a folder the keyboard of the
// next run holds what this run's keyboard was sent; without one it starts
// empty whatever the file holds.
TEST(SimulatedKeyboardSetupTest, MemoryFolderKeepsTheKeyboardBetweenRuns) {
    UserFolders user;
    // Points at the source tree's data so the catalogue file loads. It is reset at the end of the
    // test.
    SetProgramFolder(std::string(KOVRIN_SOURCE_DIR) + "/data/");
    Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(LoadCatalogueFile(ConfigFilePath(), catalogue, &error)) << error;
    // Each run gets a fresh clock and manager and simulates the model in mode 2. The memory folder
    // is set only when keep is true.
    const auto run = [&](bool keep) {
        VirtualClock clock;
        DeviceOptions options;
        options.simulate = "Kovrin Bolt 87 Air:2";
        options.layouts_folder = LayoutsFolder();
        if (keep) {
            options.simulated_memory_folder = SimulatedKeyboardsFolder();
        }
        DeviceSetup setup;
        auto manager = std::make_unique<DeviceManager>(nullptr, clock);
        EXPECT_TRUE(ConfigureDevices(*manager, options, catalogue, clock, &setup, &error)) << error;
        return std::pair(std::move(setup), std::move(manager));
    };
    {
        auto [setup, manager] = run(true);
        ASSERT_TRUE(setup.memory_file);
        EXPECT_EQ(setup.memory_file->Path(),
                  user.dir() / "state/kovrin/simulated/Kovrin Bolt 87 Air mode 2.keyboard");
        EXPECT_EQ(setup.keyboard->FirmwareVersion(), 0x0110); // the layout's
        // RestoreMemory counts as a change, so it is written to the file that the next run loads.
        setup.keyboard->RestoreMemory(SampleMemory());
    }
    {
        auto [setup, manager] = run(true);
        EXPECT_EQ(setup.keyboard->Memory(), SampleMemory());
    }
    {
        // Without a folder no file is used, even though one is left from the runs above. The
        // keyboard starts with a zero slot table and the layout's firmware version.
        auto [setup, manager] = run(false);
        EXPECT_FALSE(setup.memory_file);
        EXPECT_EQ(setup.keyboard->SlotTable(), (std::array<std::uint8_t, 28>{}));
        EXPECT_EQ(setup.keyboard->FirmwareVersion(), 0x0110);
    }
    SetProgramFolder("");
}

} // namespace
} // namespace kovrin::test
