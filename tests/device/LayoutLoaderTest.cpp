/*
 * Tests the layout loader, which reads a device.info XML layout into a KeyboardLayout. ReadLayout
 * fills an existing layout from a parsed document. LoadLayout picks the model record for a device
 * type and reads that model's file from the layouts folder, and LoadModelLayout does the same for
 * one given model. When a previous layout is passed, a load starts from a copy of it, so elements
 * a file omits keep their earlier values, while keys, maps and matrix are rebuilt on every read.
 * Helpers build layout text in memory, and TempProgramFolder supplies files for loads that go
 * through the folder.
 */
#include "device/LayoutLoader.h"

#include "tests/device/TempProgramFolder.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <climits>

using namespace kovrin;
using kovrin::test::kXmlHeader;
using kovrin::test::TempProgramFolder;

namespace {

// Wraps a body in the XML header and the device.info root, which ReadText and the loaders require,
// with CRLF line ends.
std::string Layout(const std::string& body) {
    return std::string(kXmlHeader) + "<device.info>\r\n" + body + "</device.info>\r\n";
}

// Builds a Keyboard element around a KeyItems list. The default attributes give a 6 by 21 matrix
// at 330,105 sized 900 by 300, and tests pass their own attributes to probe the matrix size and
// image checks.
std::string Keys(const std::string& keys,
                 const std::string& keyboard_attributes = "xpos=\"330\" ypos=\"105\" width=\"900\" "
                                                          "height=\"300\" image=\"board.png\" "
                                                          "row_count=\"6\" col_count=\"21\"") {
    return "<Keyboard " + keyboard_attributes + ">\r\n<KeyItems>\r\n" + keys +
           "</KeyItems>\r\n</Keyboard>\r\n";
}

// Builds one key whose light_index is key_index plus 100, so a map filled from light_index would
// show a different number than one filled from key_index. The code is passed as text so that tests
// can feed malformed or oversized codes.
std::string Key(const std::string& code, int index, const std::string& row_col,
                const std::string& extra = "") {
    return "<key code=\"" + code + "\" name=\"K" + code + "\" desc=\"Key " + code +
           "\" key_index=\"" + std::to_string(index) + "\" light_index=\"" +
           std::to_string(index + 100) + "\" row_col=\"" + row_col + "\" rect=\"0#0#10#10\" " +
           extra + "/>\r\n";
}

// Contains every element the loader reads: menu, function, firmware, light with two info modes,
// and a Keyboard with two keys whose codes are written as 29 and 0x04 and are both read as hex.
const char* const kFullLayout =
    "<menu macro=\"1\" light_mode=\"0\"/>\r\n"
    "<function sleep_time=\"1\"/>\r\n"
    "<firmware version=\"105\" file=\"tool\" url=\"https://updates.vendor.example/fw/\"/>\r\n"
    "<light rgb_keyboard=\"1\" default_mode=\"2\" default_brightness=\"3\" default_speed=\"2\" "
    "brightness_max=\"5\" speed_max=\"6\">\r\n"
    "<info name=\"400\" mode=\"1\" attribute=\"49\"/>\r\n"
    "<info name=\"407\" mode=\"2\" attribute=\"512\"/>\r\n"
    "</light>\r\n"
    "<Keyboard xpos=\"330\" ypos=\"105\" width=\"900\" height=\"300\" image=\"board.png\" "
    "row_count=\"6\" col_count=\"21\">\r\n"
    "<KeyItems>\r\n"
    "<key code=\"29\" name=\"Esc\" desc=\"Escape\" key_index=\"0\" light_index=\"7\" "
    "row_col=\"0_0\" rect=\"10#20#30#40\" icon=\"icons/esc.png\"/>\r\n"
    "<key code=\"0x04\" name=\"A\" desc=\"Letter A\" key_index=\"31\" light_index=\"31\" "
    "row_col=\"3_12\" rect=\"100#120#36#36\" icon=\"\"/>\r\n"
    "</KeyItems>\r\n"
    "</Keyboard>\r\n";

// Builds a model record that ties a device type to a layout file name; the record's other fields
// stay default-constructed.
ModelRecord Model(const std::string& name, int device_type, const std::string& layout) {
    ModelRecord model;
    model.name = name;
    model.device_type = device_type;
    model.layout_name = layout;
    return model;
}

// Reads a layout text onto a default layout, without files.
KeyboardLayout ReadText(const std::string& text, std::vector<std::string>* warnings = nullptr) {
    XmlDocument doc;
    // These checks use EXPECT because ASSERT cannot be used in a function that returns a value; a
    // failed parse is reported and the test carries on.
    EXPECT_TRUE(doc.SetText(text));
    EXPECT_TRUE(doc.FindElement("device.info"));
    // Starts from a default layout, so the results show only what the text changes compared with
    // DefaultsBeforeAnyLayout.
    KeyboardLayout layout;
    std::vector<std::string> w;
    ReadLayout(doc, layout, w);
    // Warnings are copied out only when the caller asks for them.
    if (warnings != nullptr) {
        *warnings = w;
    }
    return layout;
}

// Counts the cells that hold a key code, meaning any value other than kNoKey; tests use it to
// prove that rejected positions left the matrix untouched.
int NonEmptyCells(const KeyMatrix& matrix) {
    int count = 0;
    for (const auto cell : matrix.cells()) {
        count += cell != kNoKey ? 1 : 0;
    }
    return count;
}

// Returns true when any warning contains the given text as a substring, so tests need not match
// whole messages.
bool Mentions(const std::vector<std::string>& warnings, const std::string& text) {
    for (const auto& w : warnings) {
        if (w.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

// Checks a default-constructed layout: device type 201, page flags 0x7F, brightness and speed
// maxima of 4, an empty matrix and no firmware button. Later tests compare against these values.
TEST(LayoutLoader, DefaultsBeforeAnyLayout) {
    const KeyboardLayout layout;
    EXPECT_EQ(layout.device_type, 201);
    EXPECT_EQ(layout.page_flags, 0x7Fu);
    EXPECT_EQ(layout.light.brightness_max, 4);
    EXPECT_EQ(layout.light.speed_max, 4);
    EXPECT_EQ(NonEmptyCells(layout.matrix), 0);
    EXPECT_FALSE(layout.FirmwareButtonVisible());
}

// LoadLayout skips the model of type 110, picks Bolt for type 201 and reads the bolt layout. A
// full file like this one gives no warnings.
TEST(LayoutLoader, LoadsEveryPartOfTheModelsFile) {
    TempProgramFolder folder;
    folder.WriteLayout("bolt", Layout(kFullLayout));
    const std::vector<ModelRecord> models = {Model("Other", 110, "other"),
                                             Model("Bolt", 201, "bolt")};
    const LayoutLoad load = LoadLayout(folder.Layouts(), 201, models, nullptr);
    ASSERT_TRUE(load.loaded) << load.error;
    EXPECT_TRUE(load.warnings.empty());
    EXPECT_EQ(load.model_name, "Bolt");
    EXPECT_EQ(load.layout_name, "bolt");
    const KeyboardLayout& l = *load.layout;

    EXPECT_EQ(l.device_type, 201);
    EXPECT_EQ(l.model_name, "Bolt");
    // macro=1 with light_mode=0 gives 0x43, which is the base 0x41 plus 0x02 for macros, so the
    // lighting page stays hidden.
    EXPECT_EQ(l.page_flags, 0x43u);
    EXPECT_TRUE(l.ShowsPage(kPageMacros));
    EXPECT_FALSE(l.ShowsPage(kPageLighting));
    EXPECT_TRUE(l.sleep_time);
    EXPECT_EQ(l.firmware_version, "105");
    EXPECT_EQ(l.firmware_file, "tool");
    EXPECT_EQ(l.firmware_url, "https://updates.vendor.example/fw/");
    EXPECT_TRUE(l.FirmwareButtonVisible());

    EXPECT_TRUE(l.light.rgb_keyboard);
    EXPECT_EQ(l.light.default_mode, 2);
    EXPECT_EQ(l.light.default_brightness, 3);
    EXPECT_EQ(l.light.default_speed, 2);
    EXPECT_EQ(l.light.brightness_max, 5);
    EXPECT_EQ(l.light.speed_max, 6);
    ASSERT_EQ(l.light_modes.size(), 2u);
    const LightModeInfo& first = l.light_modes[0];
    EXPECT_EQ(first.name, "400");
    // name keeps the attribute text, while name_text holds its numeric value.
    EXPECT_EQ(first.name_text, 400);
    EXPECT_EQ(first.mode, 1);
    // The attribute number becomes the functions mask: 49 yields brightness, rgb and colour, and
    // 512 yields music alone.
    EXPECT_EQ(first.functions, LF_BRIGHTNESS | LF_RGB | LF_COLOR);
    // Brightness 3 and speed 2 equal the light element's default_brightness and default_speed.
    EXPECT_EQ(first.brightness, 3);
    EXPECT_EQ(first.speed, 2);
    EXPECT_EQ(first.direction, 0);
    EXPECT_EQ(first.colorful, 1);
    EXPECT_EQ(first.color_index, 0);
    EXPECT_EQ(first.color_value, 16623632u);
    EXPECT_EQ(l.light_modes[1].functions, LF_MUSIC);

    EXPECT_TRUE(l.has_keyboard);
    // KeyboardRect adds width and height to xpos and ypos: 330+900=1230 and 105+300=405.
    EXPECT_EQ(l.KeyboardRect(), (KeyRect{330, 105, 1230, 405}));
    // The image name is resolved under the keyboard folder.
    EXPECT_EQ(l.KeyboardPicturePath(), "keyboard/board.png");
    EXPECT_EQ(l.row_count, 6);
    EXPECT_EQ(l.col_count, 21);

    ASSERT_EQ(l.keys.size(), 2u);
    const KeyItem& esc = l.keys[0];
    EXPECT_EQ(esc.name, "Esc");
    EXPECT_EQ(esc.desc, "Escape");
    EXPECT_EQ(esc.code, 0x29);
    // rect is read as x#y#width#height, so 10+30=40 and 20+40=60 become the right and bottom
    // edges.
    EXPECT_EQ(esc.rect, (KeyRect{10, 20, 40, 60}));
    EXPECT_EQ(esc.icon, "icons/esc.png");
    EXPECT_EQ(esc.light_index, 7);
    EXPECT_EQ(l.keys[1].code, 0x04);

    // Codes sit at the cells named by row_col, here 0_0 and 3_12.
    EXPECT_EQ(l.matrix.At(0, 0), 0x29);
    EXPECT_EQ(l.matrix.At(3, 12), 0x04);
    EXPECT_EQ(NonEmptyCells(l.matrix), 2);
    EXPECT_EQ(l.KeyIndexOf(0x04), 31);
    // Both maps come from key_index; light_index is read but not used.
    EXPECT_EQ(l.LightIndexOf(0x29), 0);
    // A code that no key uses gives nullopt rather than an index.
    EXPECT_EQ(l.KeyIndexOf(0x05), std::nullopt);
    ASSERT_NE(l.FindKey(0x04), nullptr);
    EXPECT_EQ(l.FindKey(0x04)->name, "A");
}

// Menu flags start at 0x41; macro=1 adds 0x02 and light_mode=1 adds 0x04. A macro of 2 adds
// nothing, a light_mode of 01 counts as 1, and empty values count as 0.
TEST(LayoutLoader, MenuFlagsFromMacroAndLightMode) {
    const struct {
        const char* macro;
        const char* light;
        std::uint32_t flags;
    } cases[] = {{"0", "0", 0x41}, {"1", "0", 0x43},  {"0", "1", 0x45},
                 {"1", "1", 0x47}, {"2", "01", 0x45}, {"", "", 0x41}};
    for (const auto& c : cases) {
        const KeyboardLayout l = ReadText(Layout(std::string("<menu macro=\"") + c.macro +
                                                 "\" light_mode=\"" + c.light + "\"/>"));
        EXPECT_EQ(l.page_flags, c.flags) << c.macro << " " << c.light;
    }
}

// When the new file has no menu element, page_flags carry over from the previous layout. With no
// previous layout they fall back to the defaults 0x7F.
TEST(LayoutLoader, PageFlagsSurviveALayoutWithoutMenu) {
    TempProgramFolder folder;
    folder.WriteLayout("with_menu", Layout("<menu macro=\"1\" light_mode=\"0\"/>"));
    folder.WriteLayout("no_menu", Layout(Keys(Key("04", 0, "0_0"))));
    const std::vector<ModelRecord> models = {Model("A", 201, "with_menu"),
                                             Model("B", 202, "no_menu")};
    const LayoutLoad first = LoadLayout(folder.Layouts(), 201, models, nullptr);
    ASSERT_TRUE(first.loaded);
    EXPECT_EQ(first.layout->page_flags, 0x43u);
    const LayoutLoad second = LoadLayout(folder.Layouts(), 202, models, first.layout);
    ASSERT_TRUE(second.loaded);
    EXPECT_EQ(second.layout->page_flags, 0x43u);
    EXPECT_EQ(second.layout->keys.size(), 1u);
    // The first layout is a snapshot: loading another one leaves it as it was.
    EXPECT_TRUE(first.layout->keys.empty());

    const LayoutLoad fresh = LoadLayout(folder.Layouts(), 202, models, nullptr);
    EXPECT_EQ(fresh.layout->page_flags, 0x7Fu);
}

// row_col names a row in 0..7 and a column in 0..31, separated by an underscore, a comma or a
// doubled underscore, and leading zeros are allowed. The following give nullopt: empty halves,
// signs, spaces, letters, trailing text and values outside the matrix. A few forms without a
// separator are accepted exactly as listed.
TEST(LayoutLoader, RowColTexts) {
    const struct {
        const char* text;
        std::optional<MatrixCell> cell;
    } cases[] = {
        {"0_0", MatrixCell{0, 0}},  {"3_5", MatrixCell{3, 5}},   {"3_12", MatrixCell{3, 12}},
        {"3,05", MatrixCell{3, 5}}, {"7_31", MatrixCell{7, 31}}, {"3__12", MatrixCell{3, 12}},
        {"05", MatrixCell{0, 5}},   {"00", MatrixCell{0, 0}},    {"12", MatrixCell{1, 12}},
        {"0_", std::nullopt},       {"_5", std::nullopt},        {"", std::nullopt},
        {"3", std::nullopt},        {"35", std::nullopt},        {"8_0", std::nullopt},
        {"9_9", std::nullopt},      {"0_32", std::nullopt},      {"0_99", std::nullopt},
        {"3_-5", std::nullopt},     {"-_5", std::nullopt},       {"x_5", std::nullopt},
        {"3_5x", std::nullopt},     {"3125", std::nullopt},      {"10_5", std::nullopt},
        {"3_ 5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRowCol(c.text), c.cell) << '"' << c.text << '"';
    }
}

// Of eight keys only 09 at 7_31 is placed. The positions 8_0, 0_32, 3_-1 and 9 are refused, code
// 0x1FF is not placed at 1_1, and -4 is refused, which makes the six warnings. The key with an
// empty row_col is skipped without a warning.
TEST(LayoutLoader, RowColOutsideTheMatrixTouchesNothing) {
    std::vector<std::string> warnings;
    const KeyboardLayout l =
        ReadText(Layout(Keys(Key("04", 0, "8_0") + Key("05", 1, "0_32") + Key("06", 2, "3_-1") +
                             Key("07", 3, "9") + Key("08", 4, "") + Key("09", 5, "7_31") +
                             Key("1FF", 6, "1_1") + Key("-4", 7, "2_2"))),
                 &warnings);
    EXPECT_EQ(NonEmptyCells(l.matrix), 1);
    EXPECT_EQ(l.matrix.At(7, 31), 0x09);
    // Without row_col no cell is taken either, not even cell 0.
    EXPECT_EQ(l.matrix.At(0, 0), kNoKey);
    EXPECT_EQ(l.matrix.At(1, 1), kNoKey);
    // The keys stay in the views and the maps.
    ASSERT_EQ(l.keys.size(), 8u);
    EXPECT_EQ(l.key_index_map.size(), 8u);
    EXPECT_EQ(l.KeyIndexOf(0x1FF), 6);
    // in_matrix records whether the key's cell was actually set.
    EXPECT_FALSE(l.keys[0].in_matrix);
    EXPECT_TRUE(l.keys[5].in_matrix);
    EXPECT_TRUE(Mentions(warnings, "\"8_0\""));
    EXPECT_TRUE(Mentions(warnings, "\"0_32\""));
    EXPECT_TRUE(Mentions(warnings, "\"3_-1\""));
    EXPECT_TRUE(Mentions(warnings, "0x1FF"));
    EXPECT_EQ(warnings.size(), 6u); // the key without row_col is not worth a warning
}

// Reads x#y#width#height into left, top, right and bottom. Missing fields count as 0, spaces
// around numbers are allowed and a non-number reads as 0. Right and bottom stop at the int limits
// instead of overflowing, and fields after the fourth are ignored.
TEST(LayoutLoader, KeyRectangles) {
    const struct {
        const char* text;
        KeyRect rect;
    } cases[] = {
        {"10#20#30#40", {10, 20, 40, 60}},
        {"10#20", {10, 20, 10, 20}},
        {"", {0, 0, 0, 0}},
        {"-5#-5#10#10", {-5, -5, 5, 5}},
        {" 7 # 8 #9#x", {7, 8, 16, 8}},
        {"2147483647#0#10#0", {INT_MAX, 0, INT_MAX, 0}},
        {"-2147483648#0#-1#0", {INT_MIN, 0, INT_MIN, 0}},
        {"1#2#3#4#5", {1, 2, 4, 6}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseKeyRect(c.text), c.rect) << '"' << c.text << '"';
    }
}

// A repeated code keeps both items in file order. Both maps take the later key_index, 20, and a
// warning says the second key replaces the earlier one.
TEST(LayoutLoader, DuplicateCodesKeepBothItemsAndTheSecondIndex) {
    std::vector<std::string> warnings;
    const KeyboardLayout l =
        ReadText(Layout(Keys(Key("04", 10, "1_1") + Key("04", 20, "1_1"))), &warnings);
    ASSERT_EQ(l.keys.size(), 2u);
    EXPECT_EQ(l.keys[0].key_index, 10);
    EXPECT_EQ(l.keys[1].key_index, 20);
    EXPECT_EQ(l.KeyIndexOf(0x04), 20);
    EXPECT_EQ(l.LightIndexOf(0x04), 20);
    EXPECT_TRUE(Mentions(warnings, "replaces an earlier key"));
}

// The button needs both version and file, and a file name with a parent step hides it.
TEST(LayoutLoader, FirmwareButtonNeedsVersionAndFile) {
    const struct {
        const char* attributes;
        bool visible;
    } cases[] = {
        {"version=\"105\" file=\"tool\"", true},
        {"version=\"105\"", false},
        {"file=\"tool\"", false},
        {"", false},
        {"version=\"105\" file=\"../tool\"", false},
    };
    for (const auto& c : cases) {
        const KeyboardLayout l = ReadText(Layout(std::string("<firmware ") + c.attributes + "/>"));
        EXPECT_EQ(l.FirmwareButtonVisible(), c.visible) << c.attributes;
    }
}

// firmware_url is reset at the start of every load. Layout b has no firmware element, so it loses
// a's address but keeps a's version and file.
TEST(LayoutLoader, FirmwareAddressIsClearedAtEveryLoad) {
    TempProgramFolder folder;
    folder.WriteLayout("a", Layout("<firmware version=\"1\" file=\"t\" url=\"http://x/\"/>"));
    folder.WriteLayout("b", Layout("<menu macro=\"1\"/>"));
    const std::vector<ModelRecord> models = {Model("A", 201, "a"), Model("B", 202, "b")};
    const LayoutLoad a = LoadLayout(folder.Layouts(), 201, models, nullptr);
    EXPECT_EQ(a.layout->firmware_url, "http://x/");
    const LayoutLoad b = LoadLayout(folder.Layouts(), 202, models, a.layout);
    ASSERT_TRUE(b.loaded);
    EXPECT_EQ(b.layout->firmware_url, "");
    // Without a firmware element version and file are left as they were.
    EXPECT_EQ(b.layout->firmware_version, "1");
    EXPECT_EQ(b.layout->firmware_file, "t");
}

// Reads onto an existing layout. The function element updates sleep_time, and the absent light and
// Keyboard elements leave the modes, maxima and rectangle as they were. Keys, both maps, the
// matrix and the row and column counts are still emptied, because they are rebuilt on every read.
TEST(LayoutLoader, MissingElementsKeepThePreviousValuesButKeysAreRebuilt) {
    KeyboardLayout previous = ReadText(Layout(kFullLayout));
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(Layout("<function sleep_time=\"0\"/>")));
    ASSERT_TRUE(doc.FindElement("device.info"));
    std::vector<std::string> warnings;
    ReadLayout(doc, previous, warnings);
    EXPECT_FALSE(previous.sleep_time);
    EXPECT_EQ(previous.light_modes.size(), 2u);
    EXPECT_EQ(previous.light.speed_max, 6);
    EXPECT_EQ(previous.KeyboardRect(), (KeyRect{330, 105, 1230, 405}));
    EXPECT_TRUE(previous.keys.empty());
    EXPECT_TRUE(previous.key_index_map.empty());
    EXPECT_TRUE(previous.light_index_map.empty());
    EXPECT_EQ(NonEmptyCells(previous.matrix), 0);
    EXPECT_EQ(previous.row_count, 0);
    EXPECT_EQ(previous.col_count, 0);
}

TEST(LayoutLoader, ElementsAreSearchedInTheirOrder) {
    // Each element is looked for after the one found before it: a menu that
    // follows the light element is found, the light element before it is not.
    const KeyboardLayout l = ReadText(
        Layout("<light speed_max=\"9\"><info name=\"1\" mode=\"1\" attribute=\"1\"/></light>\r\n"
               "<menu macro=\"0\" light_mode=\"0\"/>\r\n"));
    // The menu is found even though it comes after the light element.
    EXPECT_EQ(l.page_flags, 0x41u);
    EXPECT_TRUE(l.light_modes.empty());
    // speed_max keeps its default of 4 because the light element was not found.
    EXPECT_EQ(l.light.speed_max, 4);
}

// row_count and col_count are kept between 0 and 8 and between 0 and 32, with one warning per
// corrected value. So 9 and 33 give two warnings and -1 gives one, while 0 and empty values give
// none.
TEST(LayoutLoader, MatrixSizeIsKeptInsideTheMatrix) {
    const struct {
        const char* rows;
        const char* cols;
        int row_count;
        int col_count;
        std::size_t warnings;
    } cases[] = {{"6", "21", 6, 21, 0},
                 {"8", "32", 8, 32, 0},
                 {"9", "33", 8, 32, 2},
                 {"-1", "0", 0, 0, 1},
                 {"", "", 0, 0, 0}};
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        const KeyboardLayout l = ReadText(Layout(Keys("", std::string("row_count=\"") + c.rows +
                                                              "\" col_count=\"" + c.cols + "\"")),
                                          &warnings);
        EXPECT_EQ(l.row_count, c.row_count) << c.rows;
        EXPECT_EQ(l.col_count, c.col_count) << c.cols;
        EXPECT_EQ(warnings.size(), c.warnings) << c.rows << " " << c.cols;
    }
}

// Image and icon paths that climb out with .. or are absolute are emptied with one warning each,
// three in this case. A relative path that stays inside is kept.
TEST(LayoutLoader, PicturesAndIconsStayInsideTheSkin) {
    std::vector<std::string> warnings;
    const KeyboardLayout l = ReadText(Layout(Keys(Key("04", 0, "0_0", "icon=\"../../secret.png\"") +
                                                      Key("05", 1, "0_1", "icon=\"/etc/passwd\"") +
                                                      Key("06", 2, "0_2", "icon=\"icons/ok.png\""),
                                                  "image=\"../../../home/user/x.png\"")),
                                      &warnings);
    EXPECT_EQ(l.keyboard_image, "");
    EXPECT_EQ(l.KeyboardPicturePath(), "");
    ASSERT_EQ(l.keys.size(), 3u);
    EXPECT_EQ(l.keys[0].icon, "");
    EXPECT_EQ(l.keys[1].icon, "");
    EXPECT_EQ(l.keys[2].icon, "icons/ok.png");
    EXPECT_EQ(warnings.size(), 3u);
}

// Each of the four failures returns the previous layout's content unchanged except firmware_url.
// The four failures are a missing file, a malformed file, a wrong root and an unknown device type.
TEST(LayoutLoader, AFailedLoadLeavesThePreviousLayout) {
    TempProgramFolder folder;
    folder.WriteLayout("good", Layout(kFullLayout));
    folder.WriteLayout("broken", "<device.info><menu></device.info>");
    folder.WriteLayout("wrong_root", std::string(kXmlHeader) + "<layout><menu/></layout>");
    const std::vector<ModelRecord> models = {
        Model("Good", 201, "good"), Model("Missing", 202, "missing"),
        Model("Broken", 203, "broken"), Model("WrongRoot", 204, "wrong_root")};
    const LayoutLoad good = LoadLayout(folder.Layouts(), 201, models, nullptr);
    ASSERT_TRUE(good.loaded);

    const struct {
        int device_type;
        const char* model;
        const char* error;
    } cases[] = {{202, "Missing", "cannot be read"},
                 {203, "Broken", "not well-formed"},
                 {204, "WrongRoot", "no device.info root"},
                 {299, "", "no model of device type 299"}};
    // The original's address is checked first so the loop can show that failed loads never alter
    // the layout passed in.
    ASSERT_EQ(good.layout->firmware_url, "https://updates.vendor.example/fw/");
    for (const auto& c : cases) {
        const LayoutLoad load = LoadLayout(folder.Layouts(), c.device_type, models, good.layout);
        EXPECT_FALSE(load.loaded) << c.device_type;
        // Everything stays but the firmware address, which every load clears first.
        EXPECT_EQ(load.layout->firmware_url, "") << c.device_type;
        EXPECT_EQ(load.layout->firmware_version, "105");
        EXPECT_EQ(load.layout->firmware_file, "tool");
        EXPECT_EQ(load.layout->model_name, good.layout->model_name);
        EXPECT_EQ(load.layout->page_flags, good.layout->page_flags);
        EXPECT_EQ(load.layout->keys.size(), good.layout->keys.size());
        EXPECT_EQ(load.layout->key_index_map, good.layout->key_index_map);
        EXPECT_EQ(load.layout->light_modes.size(), good.layout->light_modes.size());
        EXPECT_EQ(good.layout->firmware_url, "https://updates.vendor.example/fw/");
        // Without an address to clear the previous layout comes back as it was.
        const LayoutLoad again = LoadLayout(folder.Layouts(), c.device_type, models, load.layout);
        // The pointer comparison shows that no copy is made when there is nothing to change.
        EXPECT_EQ(again.layout, load.layout) << c.device_type;
        EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
        // The model is chosen all the same; the caller switches its database.
        EXPECT_EQ(load.device_type, c.device_type);
        EXPECT_EQ(load.model_name, c.model);
    }
    // With no previous layout, a failed load still returns a non-null default layout.
    const LayoutLoad none = LoadLayout(folder.Layouts(), 202, models, nullptr);
    EXPECT_FALSE(none.loaded);
    ASSERT_NE(none.layout, nullptr);
    EXPECT_EQ(none.layout->page_flags, 0x7Fu);
}

// Layout names must be plain file names. Parent steps, subfolders, dot names, the empty name, an
// embedded NUL and absolute paths are all refused, even though outside.xml next to the folder is a
// valid layout.
TEST(LayoutLoader, LayoutNamesNeverLeaveTheLayoutsFolder) {
    TempProgramFolder folder;
    // A valid layout just outside the layouts folder, where "../outside" would lead.
    folder.Write("outside.xml", Layout(kFullLayout));
    folder.WriteLayout("inside", Layout(kFullLayout));
    const std::string names[] = {
        "../outside", "sub/inside", "..", ".", "", std::string("inside\0x", 8), "/etc/passwd"};
    for (const std::string& name : names) {
        const LayoutLoad load = LoadModelLayout(folder.Layouts(), Model("M", 201, name), nullptr);
        EXPECT_FALSE(load.loaded) << name;
        EXPECT_NE(load.error.find("not a plain file name"), std::string::npos) << load.error;
        EXPECT_TRUE(load.layout->keys.empty());
    }
    EXPECT_TRUE(LoadModelLayout(folder.Layouts(), Model("M", 201, "inside"), nullptr).loaded);
}

// The matrix has 8 rows of 32 columns stored row by row, so 7*32+31=255 is its last cell. Set
// returns false outside the matrix, and At returns kNoKey there.
TEST(LayoutLoader, KeyMatrixBounds) {
    KeyMatrix matrix;
    EXPECT_TRUE(matrix.Set(7, 31, 0x04));
    EXPECT_EQ(matrix.cells()[255], 0x04);
    const int outside[][2] = {{8, 0}, {0, 32}, {-1, 0}, {0, -1}, {100, 100}};
    for (const auto& o : outside) {
        EXPECT_FALSE(matrix.Set(o[0], o[1], 0x05));
        EXPECT_EQ(matrix.At(o[0], o[1]), kNoKey);
    }
    EXPECT_EQ(NonEmptyCells(matrix), 1);
}

// Flags are named in bit order and separated by spaces. Zero gives empty text, and unknown bits
// follow the known names in hex.
TEST(LightModes, DescribesTheFunctionBits) {
    EXPECT_EQ(DescribeLightFunctions(0), "");
    EXPECT_EQ(DescribeLightFunctions(LF_BRIGHTNESS | LF_MUSIC), "brightness music");
    EXPECT_EQ(DescribeLightFunctions(kAllLightFunctions),
              "brightness speed left-right up-down rgb colour presets presets-off per-key music "
              "screen areas");
    EXPECT_EQ(DescribeLightFunctions(0x1001), "brightness 0x1000");
}

// However many keys a layout lists, only so many are kept, and the
// warning says how many were listed.
TEST(LayoutLoader, KeysBeyondTheLimitAreCountedNotKept) {
    const struct {
        std::size_t listed;
        std::size_t kept;
        bool warned;
    } cases[] = {
        {kMaxLayoutKeys - 1, kMaxLayoutKeys - 1, false},
        {kMaxLayoutKeys, kMaxLayoutKeys, false},
        {kMaxLayoutKeys + 1, kMaxLayoutKeys, true},
        {3 * kMaxLayoutKeys, kMaxLayoutKeys, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        std::string keys;
        // Codes repeat every 100 keys, which adds only duplicate warnings. key_index cycles modulo
        // 110, so the last kept key's index shows which keys were kept.
        for (std::size_t i = 0; i < c.listed; ++i) {
            keys += "<key code=\"" + std::to_string(i % 100) + "\" key_index=\"" +
                    std::to_string(i % 110) + "\"/>\r\n";
        }
        std::vector<std::string> warnings;
        const KeyboardLayout l = ReadText(Layout(Keys(keys)), &warnings);
        EXPECT_EQ(l.keys.size(), c.kept);
        // (kept-1)%110 matches only if the first kMaxLayoutKeys keys are kept in file order.
        EXPECT_EQ(l.keys.back().key_index, static_cast<int>((c.kept - 1) % 110));
        // The warning is also checked for absence, so a layout exactly at the limit must not
        // produce it.
        EXPECT_EQ(Mentions(warnings, "the layout lists " + std::to_string(c.listed) +
                                         " keys; only the first " + std::to_string(kMaxLayoutKeys) +
                                         " are read"),
                  c.warned);
    }
}
