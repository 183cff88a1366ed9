// Recording on the macro page with a fake desktop keyboard: the steps it
// makes, the page while it runs, and the keyboard always given back.

#include "tests/pages/MacroPageTestSupport.h"

#include "device/DeviceTask.h"

namespace kovrin::test {
namespace {

using namespace Tessel;
using GrabResult = platform::KeyboardGrab::GrabResult;

// Raw key numbers fed to the fake keyboard. The steps they make carry other values, such as 160
// for kShiftL and 116 for kF5.
constexpr int kShiftL = 42, kA = 30, kF5 = 63, kVolumeUp = 115, kX = 45;

class MacroRecordingTest : public MacroPageWithDatabase {};

TEST_F(MacroRecordingTest, RecordsTheKeysAndStoresThemAtStop) {
    const int id = StoreMacro("Macro 1", {});
    EXPECT_FALSE(C().record_stop->IsVisible()) << "stop shows before any recording";
    Press(ids::kRecordStart);
    ASSERT_TRUE(keyboard->grabbed);
    EXPECT_EQ(page.Capture(), CaptureMode::kRecording);
    EXPECT_FALSE(C().record_start->IsVisible());
    EXPECT_TRUE(C().record_stop->IsVisible());
    EXPECT_TRUE(C().record_stop->IsEnabled());
    EXPECT_FALSE(context.tabs_enabled);
    // While recording, the list, both macro buttons, play times and save are disabled, and the
    // tabs are off.
    const std::vector<MControl*> locked = {C().macro_list, C().macro_buttons[0],
                                           C().macro_buttons[1], C().play_times, C().record_save};
    for (MControl* c : locked) {
        EXPECT_FALSE(c->IsEnabled()) << c->GetControlID();
    }
    // The third argument is the gap before the event, and a step's delay is the time to the next
    // recorded step. For A's press that is 500 + 5 + 5 + 40 = 550, since the repeat and both
    // volume events add no step but keep their time.
    keyboard->Key(kShiftL, false);
    keyboard->Key(kA, false, 30);
    keyboard->Key(kA, false, 500); // repeat
    keyboard->Key(kVolumeUp, false, 5);
    keyboard->Key(kVolumeUp, true, 5);
    keyboard->Key(kA, true, 40);
    keyboard->Key(kShiftL, true, 20);
    const std::string shift = KeyName(160, nullptr);
    const std::vector<std::string> expected = {shift + " 2 160 30", "A 2 65 550", "A 3 65 20",
                                               shift + " 3 160 0"};
    EXPECT_EQ(ShownSteps(), expected);
    EXPECT_TRUE(StoredSteps(id).empty()) << "stored at stop";
    Press(ids::kRecordStop);
    // Stop releases the keyboard and stores the steps shown, in the same order.
    EXPECT_FALSE(keyboard->grabbed);
    EXPECT_EQ(page.Capture(), CaptureMode::kIdle);
    EXPECT_EQ(StoredSteps(id), expected);
    EXPECT_TRUE(C().record_start->IsVisible());
    EXPECT_FALSE(C().record_stop->IsVisible());
    EXPECT_TRUE(context.tabs_enabled);
    EXPECT_TRUE(C().macro_list->IsEnabled());
    // Keys after the stop are the desktop's again.
    keyboard->Tap(kA);
    EXPECT_EQ(ShownSteps(), expected);
}

// A played macro reaches the keyboard after a recording that added steps,
// and a recording that added none stores and sends nothing.
TEST_F(MacroRecordingTest, OnlyARecordingThatAddedStepsIsSent) {
    const int id = StoreMacro("Macro 1", ShiftA());
    ASSERT_GT(context.database.SaveKeyAssignment({.profile = context.database.GetActiveProfile(),
                                                  .key_code = 0x04,
                                                  .macro_type = 3,
                                                  .macro_value = id,
                                                  .macro_desc = "Macro 1"}),
              0);
    context.device.device_present = true;
    Press(ids::kRecordStart);
    keyboard->Key(kVolumeUp, false);
    keyboard->Key(kVolumeUp, true, 10);
    Press(ids::kRecordStop);
    // A recording of only volume events adds no steps, so nothing is stored or sent, though a key
    // plays this macro and the device is present.
    EXPECT_TRUE(context.tasks.empty());
    EXPECT_FALSE(keyboard->grabbed);

    Press(ids::kRecordStart);
    keyboard->Tap(kA, 10);
    Press(ids::kRecordStop);
    // One tap of A adds a press and a release, 4 + 2 = 6 stored steps, and queues one sync.
    EXPECT_EQ(context.tasks, (std::vector<int>{TASK_SYNC_KEYS}));
    EXPECT_EQ(StoredSteps(id).size(), 6u);
}

TEST_F(MacroRecordingTest, NewStepsFollowTheMacrosOwnWithTheFixedDelay) {
    const int id = StoreMacro("Macro 1", ShiftA());
    C().delay_kinds[2]->SetCheck(1);
    Press(ids::kDelayFixed);
    Enter(C().delay_time, "50");
    Press(ids::kRecordStart);
    keyboard->Tap(kF5, 1000);
    Press(ids::kRecordStop);
    const std::vector<std::string> steps = StoredSteps(id);
    ASSERT_EQ(steps.size(), 6u);
    // With the fixed delay set to 50, the old last step's delay goes from 0 to 50. The new press
    // gets 50 instead of the tapped 1000, and the new last step stays at 0.
    EXPECT_EQ(steps[3], "Shift 3 160 50") << "the gap to the new steps";
    EXPECT_EQ(steps[4], "F5 2 116 50");
    EXPECT_EQ(steps[5], "F5 3 116 0");
}

TEST_F(MacroRecordingTest, KeyboardHeldElsewhereRecordsNothing) {
    const int id = StoreMacro("Macro 1", ShiftA());
    keyboard->answer = GrabResult::kHeld;
    Press(ids::kRecordStart);
    // When the keyboard is held elsewhere, one message is shown and the page stays idle with
    // record start usable. The tabs stay on and the four steps are untouched.
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{Message(370, 380)}));
    EXPECT_EQ(page.Capture(), CaptureMode::kIdle);
    EXPECT_TRUE(C().record_start->IsVisible());
    EXPECT_TRUE(C().record_start->IsEnabled());
    EXPECT_TRUE(context.tabs_enabled);
    EXPECT_EQ(StoredSteps(id).size(), 4u);
}

TEST_F(MacroRecordingTest, TheLimitStopsRecordingAndGivesTheKeyboardBackBeforeTheMessage) {
    std::vector<MacroRecordRow> steps;
    for (int i = 0; i < 79; ++i) {
        steps.push_back({.type = 2 + i % 2, .value = 65, .desc = "A"});
    }
    steps.push_back({.type = 1, .value = 0, .delay_time = 100});
    const int id = StoreMacro("Macro 1", steps);
    bool grabbed_during_message = true;
    // Samples the grab flag while the message would be open, so a release that happened after the
    // message would leave it true.
    context.on_message = [&] { grabbed_during_message = keyboard->grabbed; };
    Press(ids::kRecordStart);
    ASSERT_TRUE(keyboard->grabbed);
    keyboard->Tap(kA, 10);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{Message(370, 369)}));
    EXPECT_FALSE(grabbed_during_message);
    // The stop leaves the stored action count at 80.
    EXPECT_EQ(page.Capture(), CaptureMode::kIdle);
    EXPECT_EQ(context.database.CountMacroActions(id), 80);
    // At 80 recording does not start.
    Press(ids::kRecordStart);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{Message(370, 369)}));
    // grabs counts grab requests: the refused second start never asked for the keyboard.
    EXPECT_EQ(keyboard->grabs, 1);
}

TEST_F(MacroRecordingTest, LeavingThePageGivesTheKeyboardBack) {
    StoreMacro("Macro 1", {});
    struct Case {
        const char* what;
        std::function<void()> leave;
    } cases[] = {
        {"the page stops recording", [&] { page.StopRecording(); }},
        {"the list is loaded again", [&] { page.LoadMacroList(); }},
        {"the page goes", [&] { page.SetKeyboardGrab(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Installed again in every case, because the last case removes the grab.
        page.SetKeyboardGrab(std::make_unique<FakeKeyboardGrab>(keyboard));
        page.LoadMacroList();
        Press(ids::kRecordStart);
        ASSERT_TRUE(keyboard->grabbed);
        c.leave();
        EXPECT_FALSE(keyboard->grabbed);
        EXPECT_TRUE(context.tabs_enabled);
    }
}

TEST_F(MacroRecordingTest, KeyFieldShowsTheCapturedKeyAndNoTypedCharacter) {
    StoreMacro("Macro 1", {});
    Click(C().insert_key);
    ASSERT_TRUE(keyboard->raw) << "the field watches the raw keys while it is edited";
    // Clicking the key field watches raw keys without grabbing the keyboard.
    EXPECT_EQ(page.Capture(), CaptureMode::kSingleKey);
    EXPECT_FALSE(keyboard->grabbed);
    keyboard->Tap(kF5);
    EXPECT_EQ(C().insert_key->GetEditText(), "F5");
    // The same key typed into the window lands nowhere.
    ui.Type("x");
    keyboard->Tap(kX);
    EXPECT_EQ(C().insert_key->GetEditText(), "X");
    ui.Key(0x08, true); // Backspace
    ui.Key(0x08, false);
    EXPECT_EQ(C().insert_key->GetEditText(), "X");
    // Recording never takes raw keys.
    EXPECT_TRUE(StoredSteps(List().GetItemData(0)).empty());
    // Ending the field's edit stops the raw watch and returns the page to idle.
    page.OnMessage(ids::kInsertKeyField, CN_EDITEND, 0, 0);
    EXPECT_FALSE(keyboard->raw);
    EXPECT_EQ(page.Capture(), CaptureMode::kIdle);
}

} // namespace
} // namespace kovrin::test
