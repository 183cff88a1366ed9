// The lighting page in the main window with a simulated keyboard: what the
// page's controls send when the user works them, byte for byte, on both
// keyboard families and both links, and what they store.

#include "tests/mainwindow/MainWindowLightTestSupport.h"

#include "tessel/controls/input/MEdit.h"
#include "tessel/controls/standard/CCheckButton.h"

#include <functional>

namespace kovrin::test {
namespace {

using namespace Tessel;

// Choosing a mode sends it; a parameter changed afterwards sends that mode's
// parameters: the mode command and then the parameter command on family A,
// the light set (or its 64-byte form over 2.4 GHz) each time on family B.
TEST_F(MainWindowLightTest, ChoosingAModeThenChangingAParameterSendsBothByteExact) {
    const struct {
        const char* model;
        int mode;
        UINT control;
        int value;
        Bytes after_mode;
        Bytes after_change;
        std::size_t compared; // bytes compared from the start of each report
    } cases[] = {
        // Arc mode 2: brightness, speed, colour, presets; stored speed 3,
        // multi-colour, red, direction 0.
        {kArc,
         2,
         ids::kBrightness,
         2,
         {0x00, 0x88, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00},
         {0x00, 0x89, 0x00, 0x43, 0xFF, 0x00, 0x00, 0x02},
         8},
        {kArc,
         3,
         ids::kSpeed,
         1,
         {0x00, 0x88, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00},
         {0x00, 0x89, 0x00, 0x41, 0xFF, 0x00, 0x00, 0x04},
         8},
        // Bolt mode 1: brightness 4 and speed 3 go one lower, direction 2 (right).
        {kBolt,
         1,
         ids::kBrightness,
         5,
         {0x07, 0xF7, 0x00, 0x00, 0x02, 0x02, 0x03, 0x00},
         {0x07, 0xF7, 0x00, 0x00, 0x02, 0x02, 0x04, 0x00},
         8},
        {kBolt,
         2,
         ids::kSpeed,
         1,
         {0x07, 0xF7, 0x01, 0x00, 0x02, 0x02, 0x03, 0x00},
         {0x07, 0xF7, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00},
         8},
        // Air over 2.4 GHz: default brightness 5.
        {kAir,
         1,
         ids::kBrightness,
         2,
         {0x00, 0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x00, 0x00, 0x02, 0x02, 0x04, 0x00},
         {0x00, 0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x00, 0x00, 0x02, 0x02, 0x01, 0x00},
         12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " mode " + std::to_string(c.mode));
        Start(c.model);
        ChooseMode(c.mode);
        EXPECT_EQ(SentHeads(c.compared), (std::vector<Bytes>{c.after_mode}));
        EXPECT_EQ(database.GetActiveLightMode(1), c.mode);
        MoveSlider(c.control, c.value);
        EXPECT_EQ(SentHeads(c.compared), (std::vector<Bytes>{c.after_change}));
        const LightRow row = Row(c.mode);
        EXPECT_EQ(c.control == ids::kBrightness ? row.brightness : row.speed, c.value);
        EXPECT_EQ(dlg->Selection().light.mode, c.mode);
        ExpectNoViolations();
    }
}

// Sequences of clicks and typing after a mode was chosen: the last report
// and the row's columns it was sent from. A model's database is kept from
// case to case.
TEST_F(MainWindowLightTest, ColourAndAreaControlsSendWhatTheyStore) {
    const auto type_into = [this](UINT id, const char* text) {
        auto* box = dynamic_cast<MEdit*>(dlg->GetControl(id));
        ASSERT_NE(box, nullptr);
        box->SetEditText(text);
        Notify(id, CN_TEXTCHANGED);
    };
    const auto untick = [this] {
        C().multicolour->SetCheck(0);
        Notify(ids::kMulticolour);
    };
    const struct {
        const char* name;
        const char* model;
        int mode;
        std::function<void()> act;
        Bytes last;
        int colorful;
        int colour;
        int speed;
    } cases[] = {
        {"300 typed into the red box is 255",
         kBolt,
         4,
         [&] { type_into(ids::kRedEdit, "300"); },
         {0x07, 0xF7, 0x03, 0x00, 0xFF, 0x00, 0x03, 0x00},
         0,
         0x0000FF,
         3},
        {"mode 4's colour goes into the direction, speed and preset bytes",
         kBolt,
         4,
         [this] { Notify(ids::kDefaultColourFirst + 2); },
         {0x07, 0xF7, 0x03, 0x00, 0x00, 0xFF, 0x03, 0x00},
         0,
         0x00FF00,
         3},
        {"area 6's magenta keeps area 1's green; mode 9's speed is sent raw",
         kBolt,
         9,
         [this] {
             Notify(ids::kAreaFirst + 2);
             Notify(ids::kAreaFirst + 8 * 5 + 5);
         },
         {0x07, 0xF7, 0x08, 0x00, 0x00, 0x14, 0x03, 0x00},
         1,
         0x0000FF,
         0x14},
        {"clearing the box makes the colour red",
         kArc,
         2,
         [&] {
             Notify(ids::kPresetFirst + 2); // green preset: no colour change
             untick();
         },
         {0x00, 0x89, 0x00, 0x03, 0xFF, 0x00, 0x00, 0x04},
         0,
         0x0000FF,
         3},
        {"a default colour while ticked clears the box and keeps the colour",
         kArc,
         1,
         [this] { Notify(ids::kDefaultColourFirst + 3); },
         {0x00, 0x89, 0x00, 0x03, 0x00, 0x00, 0xFF, 0x04},
         0,
         0xFF0000,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.model);
        ChooseMode(c.mode);
        Sent();
        c.act();
        const std::vector<Bytes> sent = SentHeads();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), c.last);
        const LightRow row = Row(c.mode);
        EXPECT_EQ(row.colorful, c.colorful);
        EXPECT_EQ(row.color_value, c.colour);
        EXPECT_EQ(row.speed, c.speed);
        if ((row.config_func & LF_COLOR) != 0) {
            EXPECT_EQ(C().multicolour->GetCheck(), c.colorful);
        }
    }
    // The typed 300 shows as 255 in the box and on the slider.
    Start(kBolt);
    ChooseMode(4);
    type_into(ids::kRedEdit, "300");
    EXPECT_EQ(C().rgb_edits[0]->GetEditText(), "255");
    EXPECT_EQ(C().rgb_sliders[0]->GetProgress(), 255);
}

TEST_F(MainWindowLightTest, DirectionsStoreAndSendTheirFamilysValues) {
    const struct {
        const char* model;
        int mode;
        UINT button;
        int stored;
        Bytes sent;
    } cases[] = {
        {kArc, 3, ids::kDirectionRight, 1, {0x00, 0x89, 0x00, 0x53, 0xFF, 0x00, 0x00, 0x04}},
        {kArc, 5, ids::kDirectionUp, 2, {0x00, 0x89, 0x00, 0x63, 0xFF, 0x00, 0x00, 0x04}},
        {kBolt, 1, ids::kDirectionRight, 2, {0x07, 0xF7, 0x00, 0x00, 0x02, 0x02, 0x03, 0x00}},
        {kBolt, 5, ids::kDirectionUp, 2, {0x07, 0xF7, 0x04, 0x00, 0x02, 0x02, 0x03, 0x00}},
        {kBolt, 5, ids::kDirectionDown, 1, {0x07, 0xF7, 0x04, 0x00, 0x01, 0x02, 0x03, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " button " + std::to_string(c.button));
        Start(c.model);
        ChooseMode(c.mode);
        Sent();
        ClickRadio(c.button);
        EXPECT_EQ(Row(c.mode).direction, c.stored);
        EXPECT_EQ(SentHeads(), (std::vector<Bytes>{c.sent}));
    }
}

// Loading and showing the page (a profile switch, a language change) writes
// to every control; none of it is the user's.
TEST_F(MainWindowLightTest, ShowingTheModesStoresAndSendsNothing) {
    Start(kArc);
    ChooseMode(6); // per-key: the colour editor and the brush
    ChooseMode(1); // RGB boxes and sliders
    Sent();
    const std::vector<std::string> before = Rows();
    dlg->Lighting().LoadLightPage(2);
    dlg->Lighting().LoadLightPage(1);
    dlg->ReloadTexts();
    RunWorker();
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(dlg->GetWorker()->Tasks().Empty());
    EXPECT_EQ(C().light_mode_list->GetCurData(), 1);
}

// Each profile keeps its chosen mode; choosing another profile in the key
// page's list shows that profile's modes, and the light tasks send them.
TEST_F(MainWindowLightTest, TheProfileListsChoiceShowsThatProfilesModes) {
    Start(kBolt);
    ChooseMode(2);
    const auto choose_profile = [this](int row) {
        dlg->Keys().Controls().profile_list->SetCurSel(row);
        Notify(ids::kProfileList);
    };
    choose_profile(1);
    EXPECT_EQ(dlg->Lighting().Profile(), 2);
    EXPECT_EQ(C().light_mode_list->GetCurData(), 1) << "profile 2's default mode";
    EXPECT_EQ(dlg->Selection().light.profile, 2);
    ChooseMode(6);
    EXPECT_EQ(SentHeads().back(), (Bytes{0x07, 0xF7, 0x05, 0x00, 0x02, 0x02, 0x03, 0x00}));
    choose_profile(0);
    EXPECT_EQ(C().light_mode_list->GetCurData(), 2);
    EXPECT_EQ(dlg->Selection().light.profile, 1);
    EXPECT_EQ(dlg->Selection().light.mode, 2);
    EXPECT_EQ(database.GetActiveLightMode(1), 2);
    EXPECT_EQ(database.GetActiveLightMode(2), 6);
}

TEST_F(MainWindowLightTest, APaintedKeyReachesTheKeyboardsColourTable) {
    Start(kArc);
    ChooseMode(6);
    Sent();
    const std::shared_ptr<const KeyboardLayout> layout = dlg->Layout();
    const int key = 0x04;
    const std::optional<int> index = layout->LightIndexOf(key);
    ASSERT_TRUE(index.has_value());
    // The brush: green from the default colours.
    Notify(ids::kDefaultColourFirst + 2);
    EXPECT_TRUE(Sent().empty()) << "a colour in a per-key mode sends nothing";
    PaintKey(key);

    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), 8u);
    for (const Bytes& b : sent) {
        EXPECT_EQ(Head(b, 2), (Bytes{0x00, CMD_KEY_COLORS}));
    }
    const auto table = keyboard->KeyColourTable();
    const std::size_t at = 4 * static_cast<std::size_t>(*index);
    EXPECT_EQ(Bytes(table.begin() + at, table.begin() + at + 4), (Bytes{0x00, 0xFF, 0x00, 0xFF}));

    std::vector<KeyLightRow> rows;
    database.LoadKeyLights(KeyboardDatabase::kCustomLightId, rows);
    EXPECT_EQ(rows.size(), layout->keys.size()) << "every key of the view is stored";
    std::array<std::uint8_t, SimulatedKeyboard::kColourTableSize> expected{};
    for (const KeyLightRow& r : rows) {
        if (const std::optional<int> i = layout->LightIndexOf(r.key_code)) {
            const std::size_t o = 4 * static_cast<std::size_t>(*i);
            expected[o] = static_cast<std::uint8_t>(r.key_rgb & 0xFF);
            expected[o + 1] = static_cast<std::uint8_t>((r.key_rgb >> 8) & 0xFF);
            expected[o + 2] = static_cast<std::uint8_t>((r.key_rgb >> 16) & 0xFF);
            expected[o + 3] = 0xFF;
        }
    }
    EXPECT_EQ(table, expected);
    ExpectNoViolations();
}

// Combo 101: family A sends the slot's preset command at once; family B
// sends nothing and the next light set carries the slot.
TEST_F(MainWindowLightTest, ACustomSlotIsSentByFamilyAOnlyAndCarriedByFamilyBsLightSet) {
    const struct {
        const char* model;
        int mode;
        std::vector<Bytes> on_slot;
        // Keys 0x04 (green in slot 2) and 0x05 (painted red) in the view
        // after the choice.
        COLORREF key_04;
        COLORREF key_05;
        Bytes next_light;
    } cases[] = {
        {kArc,
         6,
         {{0x07, 0xFF, 0xFF, 0x05, 0x04, 0x03, 0x00, 0x01}},
         0x00FF00,
         0,
         {0x00, 0x89, 0x00, 0x43, 0xFF, 0x00, 0x00, 0x03}},
        {kBolt, 7, {}, 0, 0x0000FF, {0x07, 0xF7, 0x06, 0x00, 0x02, 0x02, 0x02, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        Start(c.model);
        ASSERT_EQ(database.AddKeyLights({{.profile = 1,
                                          .light_id = KeyboardDatabase::kCustomLightId + 1,
                                          .key_code = 0x04,
                                          .key_rgb = 0x00FF00}}),
                  1);
        ChooseMode(c.mode);
        PaintKey(0x05);
        Sent();
        C().effect_combo->SetCurSel(1);
        Notify(ids::kEffectCombo);
        EXPECT_EQ(SentHeads(), c.on_slot);
        EXPECT_EQ(dlg->Selection().light.preset, 1);
        // Family A shows the second slot's colours on a cleared view.
        EXPECT_EQ(C().light_view->GetKeyColor(0x04), c.key_04);
        EXPECT_EQ(C().light_view->GetKeyColor(0x05), c.key_05);
        MoveSlider(ids::kBrightness, 3);
        const std::vector<Bytes> sent = SentHeads();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), c.next_light);
    }
}

} // namespace
} // namespace kovrin::test
