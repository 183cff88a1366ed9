// kovrinctl's light commands on simulated keyboards of both families and
// over a wireless link: what they print, store and send, and what they
// refuse before anything is stored or sent.

#include "device/Catalogue.h"
#include "device/LayoutLoader.h"
#include "store/KeyboardDatabase.h"
#include "tests/app/CtlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kovrin {
namespace {

using test::CtlRun;

constexpr char kArc[] = "Kovrin Arc 87";      // family A
constexpr char kBolt[] = "Kovrin Bolt 104";   // family B, over the cable
constexpr char kAir[] = "Kovrin Bolt 87 Air"; // family B, wireless as :1

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The number of times part occurs in text.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The key colour table the reports of the trace write: each report's
// length, offset (low byte first) and bytes from its sixth on.
std::vector<int> ColourTable(const std::vector<std::string>& trace) {
    std::vector<int> table;
    for (const std::string& line : trace) {
        std::istringstream in(line.substr(std::string("cmd write ").size()));
        std::vector<int> bytes;
        std::string hex;
        while (in >> hex) {
            bytes.push_back(std::stoi(hex, nullptr, 16));
        }
        const std::size_t length = static_cast<std::size_t>(bytes.at(2));
        const std::size_t offset = static_cast<std::size_t>(bytes.at(3) + 256 * bytes.at(4));
        table.resize(std::max(table.size(), offset + length));
        std::copy_n(bytes.begin() + 5, length, table.begin() + static_cast<long>(offset));
    }
    return table;
}

// How many of the table's four-byte colours are r g b a.
int ColoursEqual(const std::vector<int>& table, std::array<int, 4> rgba) {
    int n = 0;
    for (std::size_t at = 0; at + 4 <= table.size(); at += 4) {
        n += std::equal(rgba.begin(), rgba.end(), table.begin() + static_cast<long>(at)) ? 1 : 0;
    }
    return n;
}

class LightCommandsTest : public test::CtlTest {
protected:
    // The catalogue model of a --simulate argument.
    static std::string ModelOf(const std::string& keyboard) {
        return keyboard.substr(0, keyboard.find(':'));
    }
    // kovrinctl on a fresh simulated keyboard, with that model's database.
    CtlRun On(const std::string& keyboard, const std::string& arguments) {
        std::remove((dir / "trace.txt").c_str());
        return Kovrinctl("--simulate '" + keyboard + "' --trace '" + dir / "trace.txt" + "' " +
                         arguments);
    }
    // kovrinctl on the model's database without a keyboard.
    CtlRun Without(const std::string& keyboard, const std::string& arguments) {
        model = ModelOf(keyboard);
        const CtlRun run = Offline(arguments);
        EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
        return run;
    }
    // Every light row of profiles 1 to 3 and every key colour, as text.
    std::vector<std::string> Stored(const std::string& keyboard) {
        model = ModelOf(keyboard);
        KeyboardDatabase database;
        OpenDatabase(database);
        std::vector<std::string> all;
        for (int profile = 1; profile <= 3; ++profile) {
            std::vector<LightRow> rows;
            database.LoadLights(profile, rows);
            for (const LightRow& r : rows) {
                all.push_back(std::to_string(profile) + ":" + std::to_string(r.mode) + " " +
                              std::to_string(r.brightness) + " " + std::to_string(r.speed) + " " +
                              std::to_string(r.direction) + " " + std::to_string(r.colorful) + " " +
                              std::to_string(r.colorindex) + " " + std::to_string(r.color_value) +
                              " " + std::to_string(r.status));
            }
        }
        for (int id = KeyboardDatabase::kCustomLightId; id < KeyboardDatabase::kCustomLightId + 4;
             ++id) {
            std::vector<KeyLightRow> keys;
            database.LoadKeyLights(id, keys);
            for (const KeyLightRow& k : keys) {
                all.push_back(std::to_string(id) + ":" + std::to_string(k.key_code) + " " +
                              std::to_string(k.key_rgb));
            }
        }
        return all;
    }
    // The stored colour of each key of light id 128.
    std::map<int, int> KeyColours(const std::string& keyboard) {
        model = ModelOf(keyboard);
        KeyboardDatabase database;
        OpenDatabase(database);
        std::vector<KeyLightRow> rows;
        database.LoadKeyLights(KeyboardDatabase::kCustomLightId, rows);
        std::map<int, int> colours;
        for (const KeyLightRow& r : rows) {
            colours[r.key_code] = r.key_rgb;
        }
        return colours;
    }
    // The key codes of the model's shipped layout.
    static std::vector<int> LayoutKeys(const std::string& keyboard) {
        const std::string folder = std::string(KOVRIN_BUILD_PROGRAM_DIR) + "/";
        Catalogue catalogue;
        std::string error;
        EXPECT_TRUE(LoadCatalogueFile(folder + "config.xml", catalogue, &error)) << error;
        std::vector<int> codes;
        for (const ModelRecord& m : catalogue.models) {
            if (m.name == ModelOf(keyboard)) {
                const LayoutLoad load = LoadModelLayout(folder + "layouts/", m, nullptr);
                EXPECT_TRUE(load.loaded) << load.error;
                for (const KeyItem& key : load.layout->keys) {
                    codes.push_back(key.code);
                }
                return codes;
            }
        }
        ADD_FAILURE() << "no model " << keyboard;
        return codes;
    }
    // Each trace line starts with its expected text and there are no others.
    void ExpectTraceStarts(const std::vector<std::string>& starts) {
        const std::vector<std::string> trace = Trace();
        ASSERT_EQ(trace.size(), starts.size()) << Joined(trace);
        for (std::size_t i = 0; i < trace.size(); ++i) {
            EXPECT_TRUE(trace[i].starts_with(starts[i])) << trace[i] << "\nexpected " << starts[i];
        }
    }
};

// The list the page offers on each connection, in list order, with the
// model's defaults and the active mode marked; a wireless link leaves out
// the mode that is only music-reactive (0x200) and keeps 0x201.
TEST_F(LightCommandsTest, ShowPrintsTheModesOfTheConnection) {
    auto line = [](int mode, int text, const char* func, int brightness, int speed, int direction,
                   bool active = false) {
        return "mode " + std::to_string(mode) + " text " + std::to_string(text) + " func " + func +
               " brightness " + std::to_string(brightness) + " speed " + std::to_string(speed) +
               " direction " + std::to_string(direction) +
               " colorful 1 colorindex 0 color_value 255 #FF0000" + (active ? " active" : "");
    };
    struct Case {
        const char* keyboard;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {kArc,
         {line(1, 400, "0x0B1", 4, 3, 0), line(2, 401, "0x063", 4, 3, 0),
          line(3, 402, "0x027", 4, 3, 0, true), line(4, 403, "0x023", 4, 3, 0),
          line(5, 404, "0x00B", 4, 3, 0), line(6, 406, "0x131", 4, 3, 0),
          line(7, 407, "0x200", 4, 3, 0), line(8, 408, "0x400", 4, 3, 0),
          line(9, 409, "0x801", 4, 0, 0)}},
        {kBolt,
         {line(1, 402, "0x047", 4, 3, 2, true), line(2, 401, "0x043", 4, 3, 2),
          line(3, 403, "0x083", 4, 3, 2), line(4, 400, "0x031", 4, 3, 2),
          line(5, 404, "0x04B", 4, 3, 2), line(6, 405, "0x003", 4, 3, 2),
          line(7, 406, "0x131", 4, 3, 2), line(8, 407, "0x200", 4, 3, 2),
          line(9, 409, "0x801", 4, 0, 0)}},
        {"Kovrin Bolt 87 Air:1",
         {line(1, 402, "0x047", 5, 3, 2), line(2, 401, "0x043", 5, 3, 2),
          line(3, 403, "0x083", 5, 3, 2), line(4, 400, "0x031", 5, 3, 2, true),
          line(5, 404, "0x04B", 5, 3, 2), line(6, 405, "0x003", 5, 3, 2),
          line(7, 406, "0x131", 5, 3, 2), line(9, 409, "0x801", 5, 0, 0),
          line(10, 410, "0x201", 5, 3, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard);
        const CtlRun run = On(c.keyboard, "light show");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Joined(c.lines));
        EXPECT_TRUE(Trace().empty());
    }
    // Over the cable the same keyboard offers the music-only mode.
    const CtlRun cable = On("Kovrin Bolt 87 Air:0", "light show");
    EXPECT_EQ(Count(cable.out, "\nmode 8 text 407 func 0x200 "), 1) << cable.out;
}

// What light set sends, in the family's form, and the row it prints: the
// mode first, then one light task per option in the fixed order.
TEST_F(LightCommandsTest, SetChoosesTheModeThenRunsEachOptionsHandler) {
    struct Case {
        const char* keyboard;
        const char* arguments;
        const char* row; // the printed row after "mode "
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        // Family A: the mode command, then parameters (direction right is 1).
        {kArc,
         "3 --brightness 2 --speed 4 --direction right --multicolour off",
         "3 text 402 func 0x027 brightness 2 speed 4 direction 1 colorful 0 colorindex 0 "
         "color_value 255 #FF0000 active",
         {"cmd write 00 88 00 03 00", "cmd write 00 89 00 43 ff 00 00 02 00",
          "cmd write 00 89 00 44 ff 00 00 02 00", "cmd write 00 89 00 54 ff 00 00 02 00",
          "cmd write 00 89 00 14 ff 00 00 02 00"}},
        {kArc,
         "3 --direction left",
         "3 text 402 func 0x027 brightness 4 speed 3 direction 0 colorful 1 colorindex 0 "
         "color_value 255 #FF0000 active",
         {"cmd write 00 88 00 03 00", "cmd write 00 89 00 43 ff 00 00 04 00"}},
        // Areas: area 6 magenta (4) in speed's low nibble keeps area 1's 2.
        {kArc,
         "9 --area 1:2 --area 6:magenta",
         "9 text 409 func 0x801 brightness 4 speed 36 direction 0 colorful 1 colorindex 0 "
         "color_value 255 #FF0000 active",
         {"cmd write 00 88 00 09 00", "cmd write 00 89 00 40 ff 00 00 04 00",
          "cmd write 00 89 00 44 ff 00 00 04 00"}},
        // Family B over the cable: one light set per task, brightness less one.
        {kBolt,
         "2 --speed 1 --preset 3",
         "2 text 401 func 0x043 brightness 4 speed 1 direction 2 colorful 1 colorindex 3 "
         "color_value 255 #FF0000 active",
         {"cmd set 07 f7 01 00 02 02 03 00", "cmd set 07 f7 01 00 02 00 03 00",
          "cmd set 07 f7 01 03 02 00 03 00"}},
        {kBolt,
         "5 --direction up",
         "5 text 404 func 0x04B brightness 4 speed 3 direction 2 colorful 1 colorindex 0 "
         "color_value 255 #FF0000 active",
         {"cmd set 07 f7 04 00 02 02 03 00", "cmd set 07 f7 04 00 02 02 03 00"}},
        {kBolt,
         "9 --area 2:cyan --area 3:6",
         "9 text 409 func 0x801 brightness 4 speed 0 direction 101 colorful 1 colorindex 0 "
         "color_value 255 #FF0000 active",
         {"cmd set 07 f7 08 00 00 00 03 00", "cmd set 07 f7 08 00 05 00 03 00",
          "cmd set 07 f7 08 00 65 00 03 00"}},
        // The per-key mode carries the slot index in its last byte; the
        // colour is the brush's and sends nothing.
        {kBolt,
         "7 --slot 3 --colour 0000ff",
         "7 text 406 func 0x131 brightness 4 speed 3 direction 2 colorful 0 colorindex 0 "
         "color_value 16711680 #0000FF active",
         {"cmd set 07 f7 06 00 02 02 03 02"}},
        // Family A's slot command follows the mode command.
        {kArc,
         "6 --slot 2",
         "6 text 406 func 0x131 brightness 4 speed 3 direction 0 colorful 1 colorindex 0 "
         "color_value 255 #FF0000 active",
         {"cmd write 00 88 00 06 00", "cmd set 07 ff ff 05 04 03 00 01"}},
        // Wireless: the 64-byte form; mode 4 carries its colour.
        {"Kovrin Bolt 87 Air:1",
         "4 --colour 102030",
         "4 text 400 func 0x031 brightness 5 speed 3 direction 2 colorful 0 colorindex 0 "
         "color_value 3153936 #102030 active",
         {"cmd write 00 bb aa 99 88 aa 03 00 ff 00 04 00 00",
          "cmd write 00 bb aa 99 88 aa 03 00 10 20 04 30 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyboard) + " light set " + c.arguments);
        std::filesystem::remove_all(dir / "data");
        const CtlRun run = On(c.keyboard, std::string("light set ") + c.arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.ends_with(std::string("\nmode ") + c.row + "\n")) << run.out;
        // One light task for each report but the slot command.
        EXPECT_EQ(Count(run.out, "sync light: done\n"),
                  static_cast<int>(c.trace.size()) - Count(Joined(c.trace), "cmd set 07 ff"))
            << run.out;
        ExpectTraceStarts(c.trace);
        // What was printed is what is stored.
        EXPECT_EQ(Count(On(c.keyboard, "light show").out, std::string("mode ") + c.row + "\n"), 1);
    }
}

// Each profile keeps its own mode, and the database alone changes without a
// keyboard of the model.
TEST_F(LightCommandsTest, SetWithoutAKeyboardChangesTheProfilesRowOnly) {
    const CtlRun run = Without(kArc, "light set 4 --profile 2 --brightness 1");
    EXPECT_EQ(run.out, "not synced: no keyboard\n"
                       "mode 4 text 403 func 0x023 brightness 1 speed 3 direction 0 colorful 1 "
                       "colorindex 0 color_value 255 #FF0000 active\n");
    const CtlRun first = Without(kArc, "light show --profile 1");
    EXPECT_EQ(Count(first.out, " active\n"), 1);
    EXPECT_EQ(Count(first.out, "mode 3 text 402 func 0x027 brightness 4 "), 1) << first.out;
    EXPECT_EQ(Count(first.out, "#FF0000 active\nmode 4 "), 1) << first.out;
    const CtlRun second = Without(kArc, "light show --profile 2");
    EXPECT_EQ(Count(second.out, "mode 4 text 403 func 0x023 brightness 1 speed 3 direction 0 "
                                "colorful 1 colorindex 0 color_value 255 #FF0000 active\n"),
              1)
        << second.out;
}

// Painting: every key of the layout in one table, the given keys changed;
// eight key colour reports with r g b ff per key.
TEST_F(LightCommandsTest, KeysStoresTheWholeTableAndSendsIt) {
    for (const char* keyboard : {kArc, kBolt, "Kovrin Bolt 87 Air:1"}) {
        SCOPED_TRACE(keyboard);
        const std::vector<int> layout = LayoutKeys(keyboard);
        ASSERT_FALSE(layout.empty());
        Without(keyboard, std::string("light set ") + (ModelOf(keyboard) == kArc ? "6" : "7"));
        CtlRun run = On(keyboard, "light keys --all 000010 --key 4:ff0000");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "sync colors: done\n");
        std::map<int, int> colours = KeyColours(keyboard);
        ASSERT_EQ(colours.size(), std::set<int>(layout.begin(), layout.end()).size());
        for (int code : layout) {
            EXPECT_EQ(colours[code], code == 4 ? 0x0000FF : 0x100000) << code;
        }
        // Then the rest cleared: one red and one green key on black.
        run = On(keyboard, "light keys --clear --key 1d:00ff00");
        ASSERT_EQ(run.status, 0) << run.err;
        colours = KeyColours(keyboard);
        for (int code : layout) {
            EXPECT_EQ(colours[code], code == 0x1D ? 0x00FF00 : 0) << code;
        }
        const std::vector<std::string> trace = Trace();
        ASSERT_EQ(trace.size(), 8u);
        for (const std::string& line : trace) {
            EXPECT_TRUE(line.starts_with("cmd write 00 8b ")) << line;
        }
        const std::vector<int> table = ColourTable(trace);
        EXPECT_EQ(table.size(), 440u);
        EXPECT_EQ(ColoursEqual(table, {0x00, 0xFF, 0x00, 0xFF}), 1);
        EXPECT_EQ(ColoursEqual(table, {0x00, 0x00, 0x00, 0xFF}) + 1,
                  static_cast<int>(std::set<int>(layout.begin(), layout.end()).size()));
    }
}

// After the full sync and the restore the keyboard holds the stored light
// state: the per-key mode (family A: the mode command, then its parameters)
// and the painted table, also after the restore's reset.
TEST_F(LightCommandsTest, SyncPutsTheStoredLightStateOnTheKeyboard) {
    struct Case {
        const char* keyboard;
        const char* per_key_mode;
        const char* task;
        std::vector<std::string> light; // the light reports, before the colours
        bool colours;
    };
    const std::string arc_mode = "cmd write 00 88 00 06 00";
    const std::string arc_params = "cmd write 00 89 00 43 ff 00 00 02 00";
    const std::string bolt = "cmd set 07 f7 06 00 02 02 01 00";
    const std::string air = "cmd write 00 bb aa 99 88 aa 06 00 02 02 01 00";
    const Case cases[] = {
        {kArc, "6", "all", {arc_mode, arc_params}, true},
        {kArc, "6", "restore", {arc_mode, arc_params}, true},
        {kBolt, "7", "all", {bolt}, true},
        {kBolt, "7", "restore", {bolt}, true},
        {"Kovrin Bolt 87 Air:1", "7", "all", {air}, true},
        {"Kovrin Bolt 87 Air:1", "7", "restore", {air}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyboard) + " sync " + c.task);
        Without(c.keyboard, std::string("light set ") + c.per_key_mode + " --brightness 2");
        Without(c.keyboard, "light keys --clear --key 4:ff0000");
        const CtlRun run = On(c.keyboard, std::string("sync ") + c.task);
        ASSERT_EQ(run.status, 0) << run.out;
        std::vector<std::string> trace = Trace();
        const auto first_light = std::find_if(trace.begin(), trace.end(), [](const std::string& l) {
            return l.starts_with("cmd write 00 88") || l.starts_with("cmd set 07 f7") ||
                   l.starts_with("cmd write 00 bb aa 99 88 aa 0");
        });
        trace.erase(trace.begin(), first_light);
        std::vector<std::string> expected = c.light;
        expected.insert(expected.end(), c.colours ? 8 : 0, "cmd write 00 8b");
        ASSERT_EQ(trace.size(), expected.size()) << Joined(Trace());
        for (std::size_t i = 0; i < trace.size(); ++i) {
            EXPECT_TRUE(trace[i].starts_with(expected[i])) << trace[i];
        }
        if (c.colours) {
            const std::vector<std::string> reports(trace.end() - 8, trace.end());
            EXPECT_EQ(ColoursEqual(ColourTable(reports), {0xFF, 0x00, 0x00, 0xFF}), 1);
        }
    }
}

// The slot list of a per-key mode: family A sends its preset command at once
// with the index, family B nothing (its next light setting carries it).
TEST_F(LightCommandsTest, SlotRunsTheSlotListsHandler) {
    struct Case {
        const char* keyboard;
        const char* per_key_mode;
        const char* out;
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {kArc, "6", "light slot: done\n", {"cmd set 07 ff ff 05 04 03 00 02"}},
        {kBolt,
         "7",
         "light slot: nothing to send to this keyboard; the next light setting carries slot 3\n",
         {}},
        {"Kovrin Bolt 87 Air:1",
         "7",
         "light slot: nothing to send to this keyboard; the next light setting carries slot 3\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard);
        Without(c.keyboard, std::string("light set ") + c.per_key_mode);
        const CtlRun run = On(c.keyboard, "light slot 3");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        ExpectTraceStarts(c.trace);
        EXPECT_EQ(Without(c.keyboard, "light slot 3").out, "not synced: no keyboard\n");
    }
}

// Refusals and usage errors exit 2 before anything is stored or sent.
TEST_F(LightCommandsTest, RefusalsStoreAndSendNothing) {
    struct Case {
        const char* keyboard;
        const char* setup; // run without a keyboard first; empty for none
        const char* arguments;
        const char* message; // part of the error; empty for the usage
    };
    const Case cases[] = {
        {kArc, "", "light set 3 --colour 102030", "--colour: mode 3 has no such control"},
        {kArc, "", "light set 3 --speed 5", "--speed 5: mode 3 takes 1 to 4"},
        {kArc, "", "light set 3 --brightness 0", "--brightness 0: mode 3 takes 1 to 4"},
        {kArc, "", "light set 9 --speed 2", "--speed: mode 9 has no such control"},
        {kArc, "", "light set 3 --direction up", "--direction: mode 3 has no such control"},
        {kArc, "", "light set 3 --slot 2", "--slot: mode 3 has no such control"},
        {kArc, "", "light set 3 --area 1:red", "--area: mode 3 has no such control"},
        {kBolt, "", "light set 1 --multicolour on", "--multicolour: mode 1 has no such control"},
        {kBolt, "", "light set 5 --direction left", "--direction: mode 5 has no such control"},
        {kBolt, "", "light set 2 --preset-off 1", "--preset-off: mode 2 has no such control"},
        {kBolt, "", "light set 12", "mode 12 is not offered on this connection"},
        {"Kovrin Bolt 87 Air:1", "", "light set 8", "mode 8 is not offered on this connection"},
        {"Kovrin Bolt 87 Air:1", "", "light set 10 --brightness 9",
         "--brightness 9: mode 10 takes 1 to 5"},
        {kArc, "", "light keys --key 4:ff0000", "shows no key colours"},
        {kBolt, "", "light slot 2", "has no custom slots"},
        {kArc, "light set 6", "light keys --key 4:ff0000 --key fe:ffffff", "no key fe"},
        // Malformed values.
        {kArc, "", "light set 3 --brightness x", ""},
        {kArc, "", "light set 3 --direction sideways", ""},
        {kArc, "", "light set 9 --area 7:red", ""},
        {kArc, "", "light set 9 --area 1:pink", ""},
        {kArc, "", "light set 3 --multicolour yes", ""},
        {kArc, "", "light set 3 --preset 8", ""},
        {kArc, "light set 4", "light set 4 --colour 12345", ""},
        {kArc, "light set 6", "light keys --key zz:ff0000", ""},
        {kArc, "light set 6", "light keys --all red", ""},
        {kArc, "light set 6", "light slot 4", ""},
        {kArc, "", "light set", ""},
        {kArc, "", "light paint", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyboard) + " " + c.arguments);
        if (*c.setup != '\0') {
            Without(c.keyboard, c.setup);
        }
        const std::vector<std::string> before = Stored(c.keyboard);
        const CtlRun run = On(c.keyboard, c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        const std::string message = *c.message != '\0' ? c.message : "usage: kovrinctl light";
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_TRUE(Trace().empty()) << Joined(Trace());
        EXPECT_EQ(Stored(c.keyboard), before);
    }
}

} // namespace
} // namespace kovrin
