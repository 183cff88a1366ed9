/*
 * Test support for the lighting page. RecordingLightView and RecordingLightHost implement the
 * page's view and host interfaces by storing what the page writes and what it asks for.
 * LightFixture wires both to a LightController over a KeyboardDatabase opened in a temporary data
 * folder. Tests drive the page through the fixture's Start, ChooseMode and Click, which call the
 * controller's OnCommand the way a control would, then inspect the view's fields and the host's
 * queues. ShippedLayouts loads the catalogue and each model's layout from the source tree's data
 * folder again on every call. Forget clears the task queue and the mode-request count, so a test
 * can compare only what comes after it.
 */
#pragma once
// The lighting page's logic over a view that records what it shows and a
// host that records what it asks for, with a real store in a throw-away data
// folder and the shipped layouts and language texts.

#include "app/Language.h"
#include "app/Paths.h"
#include "device/Catalogue.h"
#include "device/DeviceTask.h"
#include "device/LayoutLoader.h"
#include "lighting/LightController.h"
#include "store/KeyboardDatabase.h"
#include "tests/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kovrin::test {

// Holds every value the page gives its controls. With echo set, a control the
// page writes notifies the page at once, as a control that reports every
// change would.
class RecordingLightView : public LightPageView {
public:
    void Show(unsigned int id, bool shown) override { shown_[id] = shown; }
    // The page's own check goes through the same path as the user's, so it unchecks the rest of
    // the control's group before echoing a click.
    void Check(unsigned int id, bool checked) override {
        UserChecks(id, checked);
        Echo(id, kLightClicked);
    }
    void SetSliderRange(unsigned int id, int min, int max) override { ranges[id] = {min, max}; }
    // Setting a slider echoes a click, as a user moving it would.
    void SetSlider(unsigned int id, int value) override {
        sliders[id] = value;
        Echo(id, kLightClicked);
    }
    void SetEditText(unsigned int id, const std::string& text) override {
        edits[id] = text;
        Echo(id, kLightTextChanged);
    }
    void SetButtonColour(unsigned int id, std::uint32_t colour) override {
        button_colours[id] = colour;
    }
    // A new list leaves no mode selected until SelectMode finds one.
    void SetModeItems(const std::vector<LightListItem>& items) override {
        mode_items = items;
        selected_mode = 0;
    }
    // Selects the mode only if an item carries it as data, else 0. The click is echoed even when
    // nothing matched.
    void SelectMode(int mode) override {
        selected_mode = 0;
        for (const LightListItem& item : mode_items) {
            selected_mode = item.data == mode ? mode : selected_mode;
        }
        Echo(ids::kLightModeList, kLightClicked);
    }
    void SetSlotItems(const std::vector<LightListItem>& items) override { slot_items = items; }
    // The slot is kept as an index, not as item data.
    void SelectSlot(int index) override {
        selected_slot = index;
        Echo(ids::kEffectCombo, kLightClicked);
    }
    void SetPreviewMode(int mode) override { preview_mode = mode; }
    void SetPreviewModeColour(bool colorful, std::uint32_t colour) override {
        preview_colour = {colorful, colour};
    }
    void SetPreviewSpeed(int speed) override { preview_speed = speed; }
    void SetBrushColour(std::uint32_t colour) override { brush = colour; }
    // Every key is cleared first, so keys without an entry show 0. Entries whose code is not in
    // the view are ignored, and for a repeated code the last entry wins.
    void ShowKeyColours(const std::vector<PreviewKey>& colours) override {
        for (PreviewKey& key : keys) {
            key.colour = 0;
        }
        for (const PreviewKey& c : colours) {
            for (PreviewKey& key : keys) {
                key.colour = key.key_code == c.key_code ? c.colour : key.colour;
            }
        }
        Echo(ids::kLightView, kLightClicked);
    }

    int SelectedMode() const override { return selected_mode; }
    int SelectedSlot() const override { return selected_slot; }
    // A control never checked reads as unchecked.
    bool IsChecked(unsigned int id) const override {
        auto it = checked_.find(id);
        return it != checked_.end() && it->second;
    }
    // A slider the page never set reads -1.
    int SliderValue(unsigned int id) const override {
        auto it = sliders.find(id);
        return it != sliders.end() ? it->second : -1;
    }
    std::string EditText(unsigned int id) const override {
        auto it = edits.find(id);
        return it != edits.end() ? it->second : "";
    }
    std::uint32_t WheelColour() const override { return wheel; }
    std::vector<PreviewKey> PreviewKeys() const override { return keys; }

    bool Shown(unsigned int id) const {
        auto it = shown_.find(id);
        return it != shown_.end() && it->second;
    }
    // The ids of the checked controls among first to last.
    std::vector<unsigned int> CheckedAmong(unsigned int first, unsigned int last) const {
        std::vector<unsigned int> on;
        // Both ends are included.
        for (unsigned int id = first; id <= last; ++id) {
            if (IsChecked(id)) {
                on.push_back(id);
            }
        }
        return on;
    }
    // The user's side: the control changes, then it notifies. Checking a
    // radio button or swatch unchecks the others of its group.
    void UserChecks(unsigned int id, bool checked) {
        // Checking clears the whole group, the control itself included, and then sets it;
        // unchecking touches only this control.
        const auto [first, last] = GroupOf(id);
        for (unsigned int other = first; checked && other <= last; ++other) {
            checked_[other] = false;
        }
        checked_[id] = checked;
    }
    // Changes only the view: nothing is notified or stored, and a code that is not in the view
    // changes nothing.
    void UserSetsKey(int code, std::uint32_t colour) {
        for (PreviewKey& key : keys) {
            key.colour = key.key_code == code ? colour : key.colour;
        }
    }

    // When set, every write the page makes to an echoing control calls back into this controller.
    // The fixture leaves it null.
    LightController* echo = nullptr;
    std::map<unsigned int, std::pair<int, int>> ranges;
    std::map<unsigned int, int> sliders;
    std::map<unsigned int, std::string> edits;
    std::map<unsigned int, std::uint32_t> button_colours;
    std::vector<LightListItem> mode_items;
    int selected_mode = 0;
    std::vector<LightListItem> slot_items;
    int selected_slot = 0;
    int preview_mode = 0;
    std::pair<bool, std::uint32_t> preview_colour{false, 0};
    int preview_speed = 0;
    std::uint32_t brush = 0;
    std::uint32_t wheel = 0;
    // The keys in the order Start fills them, each with its code and shown colour.
    std::vector<PreviewKey> keys;

private:
    // Group bounds are inclusive: two direction pairs, eight presets, eight preset-offs and nine
    // default colours.
    static std::pair<unsigned int, unsigned int> GroupOf(unsigned int id) {
        const std::pair<unsigned int, unsigned int> groups[] = {
            {ids::kDirectionLeft, ids::kDirectionRight},
            {ids::kDirectionUp, ids::kDirectionDown},
            {ids::kPresetFirst, ids::kPresetFirst + 7},
            {ids::kPresetOffFirst, ids::kPresetOffFirst + 7},
            {ids::kDefaultColourFirst, ids::kDefaultColourFirst + 8},
        };
        for (const auto& g : groups) {
            if (id >= g.first && id <= g.second) {
                return g;
            }
        }
        // Custom areas come in blocks of 8 from kAreaFirst: offset 0 is the block's label and
        // stands alone, and offsets 1 to 7 form the swatch group. For kAreaFirst + 10 the offset
        // is 2, the label is kAreaFirst + 8, and the group runs from kAreaFirst + 9 to kAreaFirst
        // + 15.
        if (id > ids::kAreaFirst && id <= ids::kAreaLast && (id - ids::kAreaFirst) % 8 != 0) {
            const unsigned int label = id - (id - ids::kAreaFirst) % 8;
            return {label + 1, label + 7};
        }
        // Any other control is a group of its own.
        return {id, id};
    }
    void Echo(unsigned int id, unsigned int code) {
        if (echo != nullptr) {
            echo->OnCommand(id, code);
        }
    }
    std::map<unsigned int, bool> shown_;
    std::map<unsigned int, bool> checked_;
};

// One QueueTask call: the task code and whether the wait dialog was asked for, compared field by
// field.
struct QueuedLightTask {
    int code = 0;
    bool wait = false;
    bool operator==(const QueuedLightTask&) const = default;
};

// Lets gtest print task queues in failure messages as light or task N, with +wait when the dialog
// was asked for.
inline std::ostream& operator<<(std::ostream& out, const QueuedLightTask& t) {
    return out << (t.code == TASK_SYNC_LIGHT ? "light" : "task " + std::to_string(t.code))
               << (t.wait ? "+wait" : "");
}

inline const QueuedLightTask kLight{TASK_SYNC_LIGHT, false};
inline const QueuedLightTask kLightWait{TASK_SYNC_LIGHT, true};
inline const QueuedLightTask kKeyColours{TASK_SYNC_KEY_COLORS, false};
inline const QueuedLightTask kKeyColoursWait{TASK_SYNC_KEY_COLORS, true};

// Records each request. The database it hands out is the real store the fixture opens.
class RecordingLightHost : public LightPageHost {
public:
    KeyboardDatabase& Database() override { return database; }
    int DeviceType() const override { return device_type; }
    int ConnectionMode() const override { return connection_mode; }
    void QueueTask(int code, bool wait_dialog) override { tasks.push_back({code, wait_dialog}); }
    // Stays false unless a test sets it.
    bool LightTaskWaiting() const override { return light_task_waiting; }
    void RequestLightMode() override { ++mode_requests; }
    void PublishSelection(const LightSelection& s) override { selection = s; }
    void SendLightPreset(const LightSelection& s) override { presets_sent.push_back(s); }

    KeyboardDatabase database;
    // 110 until Start copies the layout's device type.
    int device_type = 110;
    int connection_mode = 0;
    bool light_task_waiting = false;
    std::vector<QueuedLightTask> tasks;
    int mode_requests = 0;
    // Only the last published selection is kept, whereas every preset send is appended.
    LightSelection selection;
    std::vector<LightSelection> presets_sent;
};

// Ends in a slash so that file and folder names can be appended.
const std::string kShippedData = std::string(KOVRIN_SOURCE_DIR) + "/data/";

// The shipped layouts, by model name.
inline std::map<std::string, std::shared_ptr<const KeyboardLayout>> ShippedLayouts() {
    Catalogue catalogue;
    std::string error;
    // Load failures count as test failures but don't stop the loop; a model whose layout fails to
    // load is still entered, with whatever layout the load returned.
    EXPECT_TRUE(LoadCatalogueFile(kShippedData + "config.xml", catalogue, &error)) << error;
    std::map<std::string, std::shared_ptr<const KeyboardLayout>> layouts;
    for (const ModelRecord& model : catalogue.models) {
        const LayoutLoad load = LoadModelLayout(kShippedData + "layouts/", model, nullptr);
        EXPECT_TRUE(load.loaded) << model.name << ": " << load.error;
        layouts[model.name] = load.layout;
    }
    return layouts;
}

class LightFixture : public ::testing::Test {
protected:
    LightFixture() {
        // The program folder and language are set before anything reads texts, so list items
        // resolve, for example text 400 to Static.
        SetProgramFolder(kShippedData);
        SetLanguageId(kDefaultLanguageId);
        EXPECT_TRUE(host.database.Open(data.path(), "Model"));
    }
    // Resets the program folder so that it does not outlast this test.
    ~LightFixture() override { SetProgramFolder(""); }

    // Loads the model's layout, with its keys in the view, and the page of
    // profile 1.
    void Start(const std::string& model, int profile = 1) {
        // at throws for a model name that is not shipped.
        layout = ShippedLayouts().at(model);
        ASSERT_NE(layout, nullptr);
        host.device_type = layout->device_type;
        // The view's keys follow layout->keys in order with colour 0, so view index i is the
        // layout's key i.
        view.keys.clear();
        for (const KeyItem& key : layout->keys) {
            view.keys.push_back({key.code, 0});
        }
        page.SetLayout(layout);
        page.LoadLightPage(profile);
    }
    // A click on the mode's list item.
    void ChooseMode(int mode) {
        // Writes the selection straight into the view, bypassing SelectMode, so a mode that is
        // absent from the list still reaches the page.
        view.selected_mode = mode;
        page.OnCommand(ids::kLightModeList, kLightClicked);
    }
    void Click(unsigned int id) { page.OnCommand(id, kLightClicked); }
    LightRow Row(int mode, int profile = 1) {
        LightRow row;
        // A missing row fails the test and returns a default-constructed row.
        EXPECT_TRUE(host.database.GetLight(profile, mode, row)) << "mode " << mode;
        return row;
    }
    // An empty database in place of the one open.
    void FreshDatabase() {
        // The store is closed before its file is deleted; reopening the same name gives the empty
        // store the next case starts from.
        host.database.Close();
        ASSERT_TRUE(host.database.DeleteFile(data.path(), "Model"));
        ASSERT_TRUE(host.database.Open(data.path(), "Model"));
    }
    // Keeps the published selection and the preset sends; only the task queue and the mode-request
    // count are cleared.
    void Forget() {
        host.tasks.clear();
        host.mode_requests = 0;
    }

    // Members are built in declaration order, and page takes references to view and host, so both
    // must come before it.
    TempDataFolder data;
    RecordingLightHost host;
    RecordingLightView view;
    LightController page{view, host};
    std::shared_ptr<const KeyboardLayout> layout;
};

inline constexpr char kArc[] = "Kovrin Arc 87";      // family A, type 110
inline constexpr char kBolt[] = "Kovrin Bolt 104";   // family B, type 201
inline constexpr char kAir[] = "Kovrin Bolt 87 Air"; // family B, type 202

} // namespace kovrin::test
