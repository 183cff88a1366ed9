// Per-key colours: painting, the custom slots, the reloads of the worker and
// the restore of the keys.

#include "tests/lighting/LightTestSupport.h"

namespace kovrin::test {
namespace {

using LightPerKey = LightFixture;

// The first per-key mode of the shipped layouts: 6 on the Arc, 7 on the Bolts.
int PerKeyMode(const std::string& model) {
    // Any model other than kArc gets 7, kAir included; the reload cases use mode 7 as kAir's
    // per-key mode.
    return model == kArc ? 6 : 7;
}

// The status LoadKeyLights returns is dropped, so these tests judge the store only by the rows it
// leaves. The painting test expects those rows to come back in the view's key order.
std::vector<KeyLightRow> StoredKeys(KeyboardDatabase& database, int light_id) {
    std::vector<KeyLightRow> rows;
    database.LoadKeyLights(light_id, rows);
    return rows;
}

TEST_F(LightPerKey, APerKeyModeShowsTheStoredColoursAndTheSlotList) {
    Start(kArc);
    const int per_key_mode = PerKeyMode(kArc);
    const int key = view.keys.at(3).key_code;
    // The row is stored under profile 2 while the page shows profile 1, yet its colour appears on
    // profile 1's page below.
    ASSERT_TRUE(host.database.ReplaceCustomKeyLights(
        {{.profile = 2, .light_id = 128, .key_code = key, .key_rgb = 0x030201}}));
    // Only the view changes here. Choosing the mode redraws every key from the store, and
    // ShowKeyColours clears keys that have no stored row, so this key reads 0 below.
    view.UserSetsKey(view.keys.at(5).key_code, 0x777777); // not stored: shown black
    // The mode's own colour (solid green, colorful 0) goes to the brush and to the current colour
    // button, while the preview colour stays (false, 0) in per-key mode.
    LightRow row = Row(per_key_mode);
    row.colorful = 0;
    row.color_value = 0x00FF00;
    ASSERT_TRUE(host.database.UpdateLight(1, per_key_mode, row));
    ChooseMode(per_key_mode);
    EXPECT_EQ(view.preview_mode, kPreviewPerKey);
    EXPECT_EQ(view.preview_colour, std::make_pair(false, 0u));
    EXPECT_EQ(view.keys.at(3).colour, 0x030201u);
    EXPECT_EQ(view.keys.at(5).colour, 0u);
    EXPECT_EQ(view.brush, 0x00FF00u);
    EXPECT_EQ(view.button_colours.at(ids::kCurrentColour), 0x00FF00u);
    EXPECT_TRUE(view.Shown(ids::kEffectCombo));
    EXPECT_TRUE(view.Shown(ids::kEffectApply));
    EXPECT_TRUE(view.Shown(ids::kColourWheel));
    // There are three custom slots, with item data running from 1 to 3.
    EXPECT_EQ(view.slot_items,
              (std::vector<LightListItem>{{"Custom 1", 1}, {"Custom 2", 2}, {"Custom 3", 3}}));
    // Leaving per-key mode for built-in mode 1 hides the effect controls again.
    ChooseMode(1);
    EXPECT_EQ(view.preview_mode, kPreviewBuiltIn);
    EXPECT_FALSE(view.Shown(ids::kEffectCombo));
    EXPECT_FALSE(view.Shown(ids::kEffectApply));
}

TEST_F(LightPerKey, PaintingStoresEveryKeyOfTheViewAsOneTableAndSendsIt) {
    Start(kBolt);
    ChooseMode(PerKeyMode(kBolt));
    // Drops the tasks queued by start-up and by the mode choice, so only the painting's tasks are
    // compared.
    Forget();
    const int painted = view.keys.at(10).key_code;
    view.UserSetsKey(painted, 0x0000FF);
    // The click on the keyboard view stores the whole view: one row per key, in view order, under
    // profile 1, with 0 for every unpainted key. It then queues one key-colour task with the wait
    // dialog.
    Click(ids::kLightView);
    const std::vector<KeyLightRow> rows = StoredKeys(host.database, 128);
    ASSERT_EQ(rows.size(), view.keys.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(std::make_tuple(rows[i].profile, rows[i].key_code, rows[i].key_rgb),
                  std::make_tuple(1, view.keys[i].key_code,
                                  view.keys[i].key_code == painted ? 0x0000FF : 0));
    }
    EXPECT_EQ(host.tasks, std::vector<QueuedLightTask>{kKeyColoursWait});
    // Outside per-key modes the keyboard view paints nothing.
    ChooseMode(1);
    Forget();
    view.UserSetsKey(painted, 0x00FF00);
    Click(ids::kLightView);
    // Index 10 of the rows is the painted key, since the rows follow the view order checked above;
    // it keeps the blue it got in per-key mode.
    EXPECT_EQ(StoredKeys(host.database, 128).at(10).key_rgb, 0x0000FF);
    EXPECT_TRUE(host.tasks.empty());
}

TEST_F(LightPerKey, AFailedWriteShowsTheStoredTableAgainAndSendsNothing) {
    Start(kArc);
    const int kept = view.keys.at(0).key_code;
    ASSERT_TRUE(host.database.ReplaceCustomKeyLights(
        {{.profile = 1, .light_id = 128, .key_code = kept, .key_rgb = 0x00FF00}}));
    ChooseMode(PerKeyMode(kArc));
    Forget();
    // The trigger makes every insert into the key table abort, so the page's write of the table
    // fails.
    RawDb(data.DbFile("Model"))
        .Exec("CREATE TRIGGER refuse BEFORE INSERT ON t_key_light_data BEGIN SELECT "
              "RAISE(ABORT, 'refused'); END;");
    view.UserSetsKey(view.keys.at(2).key_code, 0xFF0000);
    Click(ids::kLightView);
    // Nothing is queued and the view is redrawn from the store: key 0 shows its stored green, the
    // painted key 2 is back to 0, and the single stored row survives.
    EXPECT_TRUE(host.tasks.empty());
    EXPECT_EQ(view.keys.at(0).colour, 0x00FF00u);
    EXPECT_EQ(view.keys.at(2).colour, 0u);
    EXPECT_EQ(StoredKeys(host.database, 128).size(), 1u);
}

TEST_F(LightPerKey, PaintingInOneProfileShowsInAnother) {
    Start(kArc);
    ChooseMode(PerKeyMode(kArc));
    view.UserSetsKey(view.keys.at(7).key_code, 0x112233);
    Click(ids::kLightView);
    // With the view cleared, the check below passes only if loading profile 2 redraws the key from
    // the store.
    for (PreviewKey& key : view.keys) {
        key.colour = 0;
    }
    page.LoadLightPage(2);
    ChooseMode(PerKeyMode(kArc));
    EXPECT_EQ(view.keys.at(7).colour, 0x112233u);
}

TEST_F(LightPerKey, TheSlotListSendsThePresetOnFamilyAOnly) {
    const struct {
        const char* model;
        std::size_t presets;
        std::uint32_t shown; // key 4 after choosing slot 2
    } cases[] = {{kArc, 1, 0x0A0B0C}, {kBolt, 0, 0x010101}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // Each case starts from an empty store and no recorded sends, so the previous model's rows
        // and presets don't carry over.
        FreshDatabase();
        host.presets_sent.clear();
        Start(c.model);
        const int per_key_mode = PerKeyMode(c.model);
        const int key = view.keys.at(4).key_code;
        // AddKeyLights returns the number of rows added. Light 128 is the table shown on entering
        // the mode; light 129 is the one the Arc shows for slot index 1.
        ASSERT_TRUE(host.database.AddKeyLights(
                        {{.profile = 1, .light_id = 128, .key_code = key, .key_rgb = 0x010101},
                         {.profile = 1, .light_id = 129, .key_code = key, .key_rgb = 0x0A0B0C}}) ==
                    2);
        ChooseMode(per_key_mode);
        ASSERT_EQ(view.keys.at(4).colour, 0x010101u);
        Forget();
        // Slot index 1 becomes preset 1 in the published selection on both families.
        view.selected_slot = 1;
        Click(ids::kEffectCombo);
        EXPECT_EQ(host.selection.preset, 1);
        EXPECT_EQ(host.selection.mode, per_key_mode);
        ASSERT_EQ(host.presets_sent.size(), c.presets);
        if (c.presets == 1) {
            EXPECT_EQ(host.presets_sent[0].preset, 1);
            EXPECT_EQ(host.presets_sent[0].mode, per_key_mode);
        }
        EXPECT_EQ(view.keys.at(4).colour, c.shown);
        EXPECT_TRUE(host.tasks.empty());
        // Restoring the keys returns to the first slot and checks the colour button.
        page.KeysRestored();
        EXPECT_EQ(host.selection.preset, 0);
        EXPECT_EQ(view.selected_slot, 0);
        EXPECT_TRUE(view.IsChecked(ids::kCurrentColour));
    }
}

TEST_F(LightPerKey, AReloadQueuesTheStoredLightStateOfTheFamily) {
    // The Arc asks the keyboard for its mode once and queues two light tasks, plus key colours in
    // its per-key mode 6. The Bolts request nothing and queue one light task, with key colours
    // only in mode 7 on kAir.
    const struct {
        const char* model;
        int mode;
        int mode_requests;
        std::vector<QueuedLightTask> tasks;
    } cases[] = {
        {kArc, 1, 1, {kLight, kLight}},
        {kArc, 6, 1, {kLight, kLight, kKeyColours}},
        {kBolt, 1, 0, {kLight}},
        {kBolt, 6, 0, {kLight}}, // 6 is not per-key on the Bolts
        {kAir, 7, 0, {kLight, kKeyColours}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " mode " + std::to_string(c.mode));
        // A fresh store per case keeps the previous case's rows out.
        FreshDatabase();
        Start(c.model);
        ChooseMode(c.mode);
        Forget();
        // kKeepControls leaves the chosen mode selected in the view.
        page.Reload(1, LightingReload::kKeepControls);
        EXPECT_EQ(view.selected_mode, c.mode);
        EXPECT_EQ(host.mode_requests, c.mode_requests);
        EXPECT_EQ(host.tasks, c.tasks);
    }
}

// A reset leaves the keyboard on its first mode: the reload after it puts
// the stored mode back on the keyboard and shows it, storing nothing.
TEST_F(LightPerKey, AReloadAfterAResetPutsTheStoredModeBackAndShowsIt) {
    Start(kBolt); // default mode 1, brightness max 5
    ChooseMode(3);
    view.sliders[ids::kBrightness] = 2;
    Click(ids::kBrightness);
    // A snapshot of every light row, ordered by light_id, so the comparison can show the reload
    // wrote nothing.
    RawDb raw(data.DbFile("Model"));
    const Rows before = raw.Query("SELECT * FROM t_light_data ORDER BY light_id");
    Forget();
    // kResetControls shows the stored mode 3 and brightness 2 again, publishes mode 3 and queues
    // one light task without the wait dialog.
    page.Reload(1, LightingReload::kResetControls);
    EXPECT_EQ(raw.Query("SELECT * FROM t_light_data ORDER BY light_id"), before);
    EXPECT_EQ(view.selected_mode, 3);
    EXPECT_EQ(view.sliders.at(ids::kBrightness), 2);
    EXPECT_EQ(host.selection.mode, 3);
    EXPECT_EQ(host.tasks, (std::vector<QueuedLightTask>{kLight}));
}

} // namespace
} // namespace kovrin::test
