// The lighting page's controls: what each click stores, what it queues and
// what the controls show afterwards.

#include "tests/lighting/LightTestSupport.h"

namespace kovrin::test {
namespace {

using LightHandlers = LightFixture;

// Modes 1, 6 and 9 store the mode, send one mode request and queue a wait task. Modes 7 and 8 are
// stored and marked but send nothing. Only mode 6 gets the per-key preview. Forget clears what
// Start recorded, so only ChooseMode's effects are counted.
TEST_F(LightHandlers, ChoosingAModeMarksItAndSendsItsModeCommand) {
    const struct {
        const char* model;
        int mode;
        int mode_requests;
        std::vector<QueuedLightTask> tasks;
        int preview;
    } cases[] = {
        {kArc, 1, 1, {kLightWait}, kPreviewBuiltIn},
        {kArc, 6, 1, {kLightWait}, kPreviewPerKey},
        {kArc, 7, 0, {}, kPreviewBuiltIn}, // music: its own controls send it
        {kArc, 8, 0, {}, kPreviewBuiltIn}, // screen
        {kBolt, 9, 1, {kLightWait}, kPreviewBuiltIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " mode " + std::to_string(c.mode));
        FreshDatabase();
        Start(c.model);
        Forget();
        ChooseMode(c.mode);
        EXPECT_EQ(host.database.GetActiveLightMode(1), c.mode);
        EXPECT_EQ(host.selection.mode, c.mode);
        EXPECT_EQ(host.mode_requests, c.mode_requests);
        EXPECT_EQ(host.tasks, c.tasks);
        EXPECT_EQ(view.preview_mode, c.preview);
    }
}

// With echo set, each control change the page makes comes back to it as a notification. Loading
// twice must still store and queue nothing. The colorful row ticks the box and shows 255 in the
// red editor box. colorindex 3 checks the fourth off preset. Both the colour button and the
// preview show the stored 0x123456.
TEST_F(LightHandlers, ShowingAModeStoresAndQueuesNothingEvenWhenTheControlsAnswer) {
    Start(kArc);
    ChooseMode(1); // brightness, colour, editor, presets off
    LightRow row = Row(1);
    row.colorful = 1;
    row.color_value = 0x123456;
    row.brightness = 2;
    row.colorindex = 3;
    ASSERT_TRUE(host.database.UpdateLight(1, 1, row));
    RawDb raw(data.DbFile("Model"));
    const Rows before = raw.Query("SELECT * FROM t_light_data ORDER BY light_id");
    Forget();
    view.echo = &page;
    for (int i = 0; i < 2; ++i) {
        page.LoadLightPage(1);
        page.ShowLightMode();
    }
    EXPECT_EQ(raw.Query("SELECT * FROM t_light_data ORDER BY light_id"), before);
    EXPECT_TRUE(host.tasks.empty());
    EXPECT_EQ(host.mode_requests, 0);
    EXPECT_TRUE(view.IsChecked(ids::kMulticolour));
    EXPECT_EQ(view.edits.at(ids::kRedEdit), "255"); // the editor shows red while multi-colour
    EXPECT_EQ(view.CheckedAmong(ids::kPresetOffFirst, ids::kPresetOffFirst + 7),
              std::vector<unsigned int>{ids::kPresetOffFirst + 3});
    EXPECT_EQ(view.button_colours.at(ids::kCurrentColour), 0x123456u);
    EXPECT_EQ(view.preview_colour, std::make_pair(true, 0x123456u));
}

// When a light task already waits, a click still stores its value but queues nothing. Otherwise
// each click queues one wait task. Speed and the preset are two clicks since the last Forget, so
// the expected queue is the case's tasks doubled. No parameter click sends a mode request.
TEST_F(LightHandlers, ParametersAreStoredAndQueuedWithAWaitDialogOnlyWhenNoLightTaskWaits) {
    Start(kBolt); // mode 1: brightness, speed, direction, presets
    ChooseMode(1);
    const struct {
        bool waiting;
        std::vector<QueuedLightTask> tasks;
    } cases[] = {{false, {kLightWait}}, {true, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waiting);
        host.light_task_waiting = c.waiting;
        for (int value : {2, 5, 4}) {
            Forget();
            view.sliders[ids::kBrightness] = value;
            Click(ids::kBrightness);
            EXPECT_EQ(Row(1).brightness, value);
            EXPECT_EQ(host.tasks, c.tasks);
        }
        Forget();
        view.sliders[ids::kSpeed] = 2;
        Click(ids::kSpeed);
        EXPECT_EQ(Row(1).speed, 2);
        EXPECT_EQ(view.preview_speed, 2);
        Click(ids::kPresetFirst + 5);
        EXPECT_EQ(Row(1).colorindex, 5);
        std::vector<QueuedLightTask> twice = c.tasks;
        twice.insert(twice.end(), c.tasks.begin(), c.tasks.end());
        EXPECT_EQ(host.tasks, twice);
    }
    EXPECT_EQ(host.mode_requests, 0);
}

// What a direction button stores depends on device_type. Types 110 and 200 store left 0 and right
// 1, and 201 stores 1 and 2. Up stores 2 and down stores 1 for both 110 and 202. After the checks
// are cleared, reloading must check the clicked button again from the stored value. Only the pair
// of buttons for the current mode is shown.
TEST_F(LightHandlers, DirectionsStoreTheFamilysValuesAndShowTheStoredButton) {
    KeyboardLayout layout;
    layout.light = {.default_mode = 1, .default_brightness = 2, .default_speed = 2};
    layout.light_modes = {{.name = "400", .mode = 1, .functions = LF_DIRECTION_LR},
                          {.name = "401", .mode = 2, .functions = LF_DIRECTION_UD}};
    const struct {
        int device_type;
        int mode;
        unsigned int button;
        int stored;
    } cases[] = {
        {110, 1, ids::kDirectionLeft, 0}, {110, 1, ids::kDirectionRight, 1},
        {200, 1, ids::kDirectionLeft, 0}, {200, 1, ids::kDirectionRight, 1},
        {201, 1, ids::kDirectionLeft, 1}, {201, 1, ids::kDirectionRight, 2},
        {110, 2, ids::kDirectionUp, 2},   {110, 2, ids::kDirectionDown, 1},
        {202, 2, ids::kDirectionUp, 2},   {202, 2, ids::kDirectionDown, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.device_type) + " button " +
                     std::to_string(c.button));
        // A new folder per case makes each row start from the layout's defaults.
        TempDataFolder folder;
        ASSERT_TRUE(host.database.Open(folder.path(), "Model"));
        layout.device_type = c.device_type;
        host.device_type = c.device_type;
        page.SetLayout(std::make_shared<KeyboardLayout>(layout));
        page.LoadLightPage(1);
        ChooseMode(c.mode);
        Forget();
        view.UserChecks(c.button, true);
        Click(c.button);
        EXPECT_EQ(Row(c.mode).direction, c.stored);
        EXPECT_EQ(host.tasks, std::vector<QueuedLightTask>{kLightWait});
        // Shown again from the row, the clicked button is the checked one.
        const unsigned int first = c.mode == 1 ? ids::kDirectionLeft : ids::kDirectionUp;
        view.UserChecks(first, false);
        view.UserChecks(first + 1, false);
        page.LoadLightPage(1);
        EXPECT_EQ(view.CheckedAmong(first, first + 1), std::vector<unsigned int>{c.button});
        EXPECT_EQ(view.Shown(ids::kDirectionLeft), c.mode == 1);
        EXPECT_EQ(view.Shown(ids::kDirectionUp), c.mode == 2);
        EXPECT_TRUE(view.Shown(ids::kDirectionLabel));
        host.database.Close();
    }
}

// The colour word keeps red in its low byte. For example, 0x0000FF shows 255 in the red box, and
// the wheel's 0x804020 shows 0x20 = 32. Each click clears the multi-colour flag. A per-key mode
// (6) sets the brush and queues nothing. Mode 1 updates the preview and queues one light task.
TEST_F(LightHandlers, TheMultiColourBoxAndTheEditorControls) {
    const unsigned int kGreen = ids::kDefaultColourFirst + 2;
    const struct {
        const char* name;
        bool per_key;
        unsigned int clicked;
        std::uint32_t wheel;
        std::uint32_t colour;
        std::string red_box;
        std::vector<QueuedLightTask> tasks;
    } cases[] = {
        {"clicking the ticked box clears it and makes the colour red",
         false,
         ids::kMulticolour,
         0,
         0x0000FF,
         "255",
         {kLight}},
        {"a default colour while ticked clears it and keeps the colour",
         false,
         kGreen,
         0,
         0x00FF00,
         "0",
         {kLight}},
        {"the wheel's click", false, ids::kColourWheel, 0x804020, 0x804020, "32", {kLight}},
        {"a default colour in a per-key mode queues nothing", true, kGreen, 0, 0x00FF00, "0", {}},
        {"clearing the box in a per-key mode queues nothing",
         true,
         ids::kMulticolour,
         0,
         0x0000FF,
         "255",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDatabase();
        Start(kArc);
        const int mode = c.per_key ? 6 : 1;
        ChooseMode(mode);
        LightRow row = Row(mode);
        ASSERT_EQ(row.colorful, 1);
        ASSERT_TRUE(view.IsChecked(ids::kMulticolour));
        Forget();
        if (c.clicked == ids::kMulticolour) {
            // Unchecks the box as the user's click would, before the page handles it.
            view.UserChecks(ids::kMulticolour, false);
        }
        view.wheel = c.wheel;
        if (c.clicked == ids::kColourWheel) {
            // The wheel's colour notification only fills the editor. Storing and queuing wait for
            // the click.
            page.OnCommand(ids::kColourWheel, kLightColour); // dragging stores nothing
            EXPECT_EQ(view.edits.at(ids::kRedEdit), c.red_box);
            EXPECT_EQ(Row(mode).color_value, row.color_value);
            EXPECT_TRUE(host.tasks.empty());
        }
        Click(c.clicked);
        EXPECT_EQ(Row(mode).colorful, 0);
        EXPECT_EQ(static_cast<std::uint32_t>(Row(mode).color_value), c.colour);
        EXPECT_FALSE(view.IsChecked(ids::kMulticolour));
        EXPECT_EQ(view.edits.at(ids::kRedEdit), c.red_box);
        EXPECT_EQ(view.button_colours.at(ids::kCurrentColour), c.colour);
        if (c.per_key) {
            EXPECT_EQ(view.brush, c.colour);
        } else {
            EXPECT_EQ(view.preview_colour, std::make_pair(false, c.colour));
        }
        EXPECT_EQ(host.tasks, c.tasks);
    }
}

TEST_F(LightHandlers, TypedValuesAreClampedAndTheSliderFollows) {
    Start(kArc);
    ChooseMode(1);
    // A typed "300" is rewritten to "255" by the page. That rewrite comes back through echo but
    // must not add a second task.
    view.echo = &page; // the page's own rewrites must not count as typing
    const struct {
        unsigned int box;
        std::string typed;
        std::string shown;
        int slider;
        std::uint32_t colour;
    } cases[] = {
        {ids::kRedEdit, "300", "255", 255, 0x0000FF},
        {ids::kRedEdit + 1, "12", "12", 12, 0x000CFF},
        {ids::kRedEdit + 2, "-7", "0", 0, 0x000CFF},
        {ids::kRedEdit + 2, "99999999999999", "255", 255, 0xFF0CFF},
        {ids::kRedEdit + 1, "", "", 0, 0xFF00FF},
    };
    // The boxes are red, green and blue, and each value is clamped to 0..255. Green 12 turns
    // 0x0000FF into 0x000CFF. Blue -7 becomes 0, and the 14-digit value becomes 255, giving
    // 0xFF0CFF. An emptied green box stays empty, reads as 0 and gives 0xFF00FF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Forget();
        view.edits[c.box] = c.typed;
        page.OnCommand(c.box, kLightTextChanged);
        EXPECT_EQ(view.edits.at(c.box), c.shown);
        // A box and its slider sit at the same offset from the first box and the first slider.
        EXPECT_EQ(view.sliders.at(ids::kRedSlider + (c.box - ids::kRedEdit)), c.slider);
        EXPECT_EQ(static_cast<std::uint32_t>(Row(1).color_value), c.colour);
        EXPECT_EQ(host.tasks, std::vector<QueuedLightTask>{kLight});
    }
    // A slider writes its box; other notifications of a box change nothing.
    Forget();
    view.sliders[ids::kRedSlider + 1] = 128;
    Click(ids::kRedSlider + 1);
    EXPECT_EQ(view.edits.at(ids::kRedEdit + 1), "128");
    EXPECT_EQ(static_cast<std::uint32_t>(Row(1).color_value), 0xFF80FFu);
    // A click notification from an edit box stores nothing and queues nothing.
    page.OnCommand(ids::kRedEdit, kLightClicked);
    EXPECT_EQ(host.tasks, std::vector<QueuedLightTask>{kLight});
}

TEST_F(LightHandlers, AreaSwatchesWriteTheirNibbleAndKeepTheOther) {
    Start(kArc); // mode 9: colour areas
    ChooseMode(9);
    ASSERT_TRUE(view.Shown(ids::kAreaFirst));
    ASSERT_EQ(view.CheckedAmong(ids::kAreaFirst + 1, ids::kAreaFirst + 7),
              std::vector<unsigned int>{ids::kAreaFirst + 1}); // red
    // Each area holds a colour number in one nibble. Areas 1 and 6 share speed (high and low
    // nibble), areas 2 and 3 share direction (low and high), and areas 4 and 5 share colorindex
    // (low and high). With blue 2, magenta 4, white 6, yellow 3, green 1 and cyan 5, the values
    // come out as 0x24, 0x36 and 0x51. Red writes 0, so 0x06 stays the same.
    const struct {
        unsigned int swatch;
        int speed;
        int direction;
        int colorindex;
    } steps[] = {
        {151, 0x20, 0x00, 0x00}, // area 1 blue
        {193, 0x24, 0x00, 0x00}, // area 6 magenta keeps area 1
        {163, 0x24, 0x06, 0x00}, // area 2 white
        {165, 0x24, 0x06, 0x00}, // area 3 red
        {168, 0x24, 0x36, 0x00}, // area 3 yellow keeps area 2
        {174, 0x24, 0x36, 0x01}, // area 4 green
        {186, 0x24, 0x36, 0x51}, // area 5 cyan
        {148, 0x24, 0x36, 0x51}, // a label does nothing
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.swatch);
        Forget();
        Click(s.swatch);
        const LightRow row = Row(9);
        EXPECT_EQ(std::make_tuple(row.speed, row.direction, row.colorindex),
                  std::make_tuple(s.speed, s.direction, s.colorindex));
        EXPECT_EQ(host.tasks, s.swatch == 148 ? std::vector<QueuedLightTask>{}
                                              : std::vector<QueuedLightTask>{kLight});
    }
    // Reloading checks one swatch per area, taken back from the stored nibbles.
    page.LoadLightPage(1);
    const std::vector<unsigned int> checked = view.CheckedAmong(149, 195);
    EXPECT_EQ(checked, (std::vector<unsigned int>{151, 163, 168, 174, 186, 193}));
    // Outside area modes the swatches are hidden and write nothing.
    ChooseMode(1);
    EXPECT_FALSE(view.Shown(ids::kAreaFirst + 1));
    const LightRow before = Row(1);
    Click(193);
    EXPECT_EQ(Row(1).speed, before.speed);
}

} // namespace
} // namespace kovrin::test
