// The macro page's list and steps on a real database: adding, copying,
// renaming, deleting, the play settings and the edits of the steps, with
// what each sends to the keyboard.

#include "tests/pages/MacroPageTestSupport.h"

#include "device/DeviceTask.h"

namespace kovrin::test {
namespace {

using namespace Tessel;

// No members of its own: every test here runs on the database-backed fixture.
class MacroPageEditTest : public MacroPageWithDatabase {};

TEST_F(MacroPageEditTest, AddNumbersNewMacrosAndCopiesKeepTheirSteps) {
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(C().record_start->IsEnabled()) << "nothing to record into";
    EXPECT_TRUE(C().macro_buttons[0]->IsEnabled()) << "adding works without a macro";
    Press(ids::kMacroAdd);
    // Adding from the menu takes the OnWindowMessage route, yet it must number on from the
    // button's add, giving "Macro 2" and selecting it.
    Command(kMacroCommandAdd);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Macro 1", "Macro 2"}));
    EXPECT_EQ(List().GetCurSel(), 1);
    EXPECT_TRUE(C().record_start->IsEnabled());
    MacroRow fresh;
    ASSERT_TRUE(context.database.GetMacro(List().GetItemData(1), fresh));
    // A new macro is stored with one play, delay type 1 and delay time 0. The field still shows 10
    // and stays disabled, so its text is not taken from the stored zero.
    EXPECT_EQ(fresh.play_times, 1);
    EXPECT_EQ(fresh.delay_type, 1);
    EXPECT_EQ(fresh.delay_time, 0);
    EXPECT_EQ(C().delay_time->GetEditText(), "10");
    EXPECT_FALSE(C().delay_time->IsEnabled());

    const int first = List().GetItemData(0);
    // Written straight into the store without a reload, so the page has not been told of these
    // steps.
    ASSERT_TRUE(context.database.ReplaceMacroRecords(first, ShiftA()));
    // The menu's paste copies only once a macro was copied.
    Command(kMacroCommandPaste);
    // Nothing was copied yet, so the paste adds no row and the list stays at two.
    EXPECT_EQ(Items().size(), 2u);
    SelectRow(0);
    Press(ids::kMacroCopy);
    Command(kMacroCommandCopy);
    // The button copy and the menu copy each add a row named after the source with a running
    // suffix, 1 and then 2, both for Macro 1.
    EXPECT_EQ(Items(),
              (std::vector<std::string>{"Macro 1", "Macro 2", "Macro 1 - 1", "Macro 1 - 2"}));
    EXPECT_EQ(List().GetCurSel(), 0) << "a copy is not selected";
    SelectRow(1);
    // Row 1 is selected now, but the paste still copies Macro 1, the last macro copied, and goes
    // on to suffix 3. Paste takes its source from the copy, not from the selection.
    Command(kMacroCommandPaste);
    EXPECT_EQ(Items().back(), "Macro 1 - 3");
    // Rows 2 to 4 are the three copies, and each must hold the same steps as the source. The
    // following check confirms the source kept its four.
    for (int row = 2; row < 5; ++row) {
        EXPECT_EQ(StoredSteps(List().GetItemData(row)), StoredSteps(first)) << row;
    }
    EXPECT_EQ(StoredSteps(first).size(), 4u);
    // No key assignment points at any of these macros, so neither adding nor copying queues a
    // device task.
    EXPECT_TRUE(context.tasks.empty()) << "no key plays a new macro";
}

// A right click selects the row under the pointer, or none in the empty part
// of the list; the page shows what the list selects.
TEST_F(MacroPageEditTest, RightClickSelectionIsFollowedByThePage) {
    StoreMacro("Macro 1", ShiftA());
    const int second = StoreMacro("Macro 2", {});
    // The list's selection moves first, then CN_RCLICK arrives with the same row in wParam. Row -1
    // is the click in the empty part.
    const auto right_click = [&](int row) {
        List().SetCurSel(row);
        page.OnMessage(ids::kMacroList, CN_RCLICK, static_cast<WPARAM>(row), 0);
    };
    // Only Macro 1 has four steps, so it must be the macro shown after StoreMacro's last reload.
    ASSERT_EQ(ShownSteps().size(), 4u);
    right_click(1);
    EXPECT_EQ(page.SelectedMacro(), second);
    EXPECT_TRUE(ShownSteps().empty());

    // Row 0 comes before -1 so that the empty-area click has a macro with steps to clear.
    // Otherwise Macro 2's empty step list would pass without any change.
    right_click(0);
    right_click(-1);
    EXPECT_TRUE(ShownSteps().empty());
    EXPECT_FALSE(C().record_start->IsEnabled()) << "the page works on no macro";
    // With no macro selected, pressing record start anyway must not grab the keyboard.
    Press(ids::kRecordStart);
    EXPECT_FALSE(keyboard->grabbed);
}

// Both rows come out as text 331 of language 2052 plus the number, and as "Macro N" again under
// 1033. One of them was stored as "Macro 1" and the other as "宏 2", so the list translates the
// default names rather than showing them as stored.
TEST_F(MacroPageEditTest, NamesShowInTheDisplayLanguage) {
    StoreMacro("Macro 1", {});
    context.database.AddMacro("宏 2");
    SetLanguageId(2052);
    // The first language switch is picked up by LoadMacroList and the second by ReloadTexts, so
    // both routes must retranslate the names.
    page.LoadMacroList();
    const std::string chinese = TextIn(2052, 331);
    EXPECT_EQ(Items(), (std::vector<std::string>{chinese + " 1", chinese + " 2"}));
    SetLanguageId(1033);
    page.ReloadTexts();
    EXPECT_EQ(Items(), (std::vector<std::string>{"Macro 1", "Macro 2"}));
}

TEST_F(MacroPageEditTest, RenameRefusalsPutTheStoredNameBack) {
    const int id = StoreMacro("Macro 1", {});
    context.database.AddMacro("Other");
    page.LoadMacroList();
    struct Case {
        const char* what;
        std::string text;
        bool store_fails;
        std::string message; // empty: stored
    } cases[] = {
        {"blocked word", "my SHIT", false, Message(33, 621)},
        {"empty", "", false, Message(33, 330)},
        {"store refuses", "Fine", true, Message(373, 371)},
        {"stored", "Fine", false, ""},
    };
    // The cases run in order on the same macro and only the last one stores. Each refusal is
    // therefore checked against the untouched "Macro 1".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.store_fails) {
            // The trigger aborts every update of t_macro_data, so the store refuses the rename. It
            // is dropped at the end of the case so that the following case can store again.
            Sql("CREATE TRIGGER no_rename BEFORE UPDATE ON t_macro_data BEGIN SELECT "
                "RAISE(ABORT, 'refused'); END");
        }
        // The selection moved on to row 1 before the edit of row 0 ended.
        SelectRow(1);
        List().ModifyItemString(0, c.text);
        page.OnMessage(ids::kMacroList, CN_EDITEND, 0, 0);
        std::string stored;
        MacroRow row;
        ASSERT_TRUE(context.database.GetMacro(id, row));
        if (c.message.empty()) {
            EXPECT_TRUE(TakeMessages().empty());
            EXPECT_EQ(row.name, c.text);
        } else {
            // A refusal shows exactly one message. Both the stored row and the list's row 0 must
            // hold "Macro 1" again, so the rejected text does not stay on screen.
            EXPECT_EQ(TakeMessages(), (std::vector<std::string>{c.message}));
            EXPECT_EQ(row.name, "Macro 1");
            EXPECT_EQ(List().GetItemText(0), "Macro 1");
        }
        if (c.store_fails) {
            Sql("DROP TRIGGER no_rename");
        }
    }
}

TEST_F(MacroPageEditTest, PlaySettingsAreKeptWithinTheirLimits) {
    const int id = StoreMacro("Macro 1", ShiftA());
    struct Case {
        const char* times;
        int stored_times;
    } cases[] = {{"0", 1}, {"abc", 1}, {"150", 99}, {"7", 7}, {"99", 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        Enter(C().play_times, c.times);
        MacroRow row;
        ASSERT_TRUE(context.database.GetMacro(id, row));
        EXPECT_EQ(row.play_times, c.stored_times);
        EXPECT_EQ(C().play_times->GetEditText(), std::to_string(c.stored_times));
    }
    // The fixed delay: enabled with its radio, at most 31000.
    C().delay_kinds[2]->SetCheck(1);
    Press(ids::kDelayFixed);
    EXPECT_TRUE(C().delay_time->IsEnabled());
    // 99999 is over the limit, so 31000 is stored and written back into the field.
    Enter(C().delay_time, "99999");
    MacroRow row;
    ASSERT_TRUE(context.database.GetMacro(id, row));
    // Radio index 2 is stored as type 3, and index 1 is stored as type 2 further down, so the
    // stored type is the radio index plus one.
    EXPECT_EQ(row.delay_type, 3);
    EXPECT_EQ(row.delay_time, 31000);
    EXPECT_EQ(C().delay_time->GetEditText(), "31000");
    // Shown again as stored.
    page.LoadMacroList();
    EXPECT_EQ(C().delay_kinds[2]->GetCheck(), 1);
    EXPECT_EQ(C().delay_time->GetEditText(), "31000");
    C().delay_kinds[1]->SetCheck(1);
    Press(ids::kDelayNone);
    EXPECT_FALSE(C().delay_time->IsEnabled());
    ASSERT_TRUE(context.database.GetMacro(id, row));
    EXPECT_EQ(row.delay_type, 2);
}

TEST_F(MacroPageEditTest, StepEditsAreStoredAtOnce) {
    const int id = StoreMacro("Macro 1", ShiftA());
    const std::vector<std::string> stored = StoredSteps(id);
    ASSERT_EQ(ShownSteps(), stored);
    // Up at the first step and down at the last move nothing; the down
    // still stores the list (a delay edited behind its back comes back).
    Steps().SetCurSel(0);
    Press(ids::kRecordUp);
    EXPECT_EQ(StoredSteps(id), stored);
    // Sets every row of the table, not only this macro's. A stored step that the down at the last
    // row failed to rewrite would show delay 777.
    Sql("UPDATE t_macrorecord SET delay_time = 777");
    Steps().SetCurSel(3);
    Press(ids::kRecordDown);
    // Index 3 is the last row, so the selection stays put.
    EXPECT_EQ(Steps().GetCurSel(), 3);
    EXPECT_EQ(StoredSteps(id), stored);
    // Down from the second, then delete the third.
    Steps().SetCurSel(1);
    // Moving down from index 1 swaps steps 1 and 2, and the selection follows to index 2.
    Press(ids::kRecordDown);
    EXPECT_EQ(Steps().GetCurSel(), 2);
    EXPECT_EQ(StoredSteps(id),
              (std::vector<std::string>{stored[0], stored[2], stored[1], stored[3]}));
    // The deleted row at index 2 now holds original step 1, leaving [0, 2, 3] with the selection
    // on what was the last step.
    Press(ids::kRecordDelete);
    EXPECT_EQ(Steps().GetCurSel(), 2);
    EXPECT_EQ(StoredSteps(id), (std::vector<std::string>{stored[0], stored[2], stored[3]}));
    EXPECT_EQ(ShownSteps(), StoredSteps(id));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(MacroPageEditTest, FailedSaveKeepsTheOldSteps) {
    const int id = StoreMacro("Macro 1", ShiftA());
    const std::vector<std::string> stored = StoredSteps(id);
    // One insert of the rewritten list is refused. The shortened list is never stored whole, and
    // the expected result is the full original four steps.
    Sql("CREATE TRIGGER no_steps BEFORE INSERT ON t_macrorecord WHEN NEW.record_index = 2 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Steps().SetCurSel(0);
    Press(ids::kRecordDelete);
    // Exactly one message, and no partial list is kept, whether in the store or on the page.
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{Message(370, 382)}));
    EXPECT_EQ(StoredSteps(id), stored);
    EXPECT_EQ(ShownSteps(), stored) << "the page shows what is stored";
}

TEST_F(MacroPageEditTest, DeletingAPlayedMacroTakesItOffItsKeysAndSendsTheKeyMap) {
    const int kept = StoreMacro("Macro 1", ShiftA());
    const int gone = StoreMacro("Macro 2", ShiftA());
    const int profile = context.database.GetActiveProfile();
    // Two keys of the active profile play Macro 2 (type 3, with the macro's id as the value). The
    // following delete must clear both of them.
    for (const int key : {0x04, 0x05}) {
        ASSERT_GT(context.database.SaveKeyAssignment({.profile = profile,
                                                      .key_code = key,
                                                      .macro_type = 3,
                                                      .macro_value = gone,
                                                      .macro_desc = "Macro 2"}),
                  0);
    }
    page.LoadMacroList();
    SelectRow(1);
    Press(ids::kMacroDelete);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Macro 1"}));
    // After deleting row 1 the selection falls back to row 0, and Macro 1's steps are shown.
    EXPECT_EQ(List().GetCurSel(), 0);
    EXPECT_EQ(ShownSteps(), StoredSteps(kept));
    std::vector<KeyAssignment> rows;
    context.database.LoadKeyAssignments(profile, 0, rows);
    EXPECT_TRUE(rows.empty());
    // One key reload, one TASK_SYNC_KEYS and one wait. device_present is never set in this test,
    // unlike the next test, where a step edit without it sends nothing.
    EXPECT_EQ(context.key_reloads, 1);
    EXPECT_EQ(context.tasks, (std::vector<int>{TASK_SYNC_KEYS}));
    EXPECT_EQ(context.waits.size(), 1u);
    // The first row deleted: nothing selected, nothing shown.
    SelectRow(0);
    // Deleting the last macro through the menu leaves an empty list and nothing to record into.
    Command(kMacroCommandDelete);
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(C().record_start->IsEnabled());
}

TEST_F(MacroPageEditTest, AChangeToAMacroAKeyPlaysIsSentAtOnce) {
    const int played = StoreMacro("Macro 1", ShiftA());
    StoreMacro("Macro 2", ShiftA());
    ASSERT_GT(context.database.SaveKeyAssignment({.profile = context.database.GetActiveProfile(),
                                                  .key_code = 0x04,
                                                  .macro_type = 3,
                                                  .macro_value = played,
                                                  .macro_desc = "Macro 1"}),
              0);
    // Without a keyboard nothing is sent: the sync after plugging it in is.
    SelectRow(0);
    // The device is not present yet, so a change to the played macro queues no task.
    Enter(C().play_times, "4");
    EXPECT_TRUE(context.tasks.empty()) << "sent without a keyboard";

    context.device.device_present = true;
    SelectRow(1);
    Enter(C().play_times, "3");
    Steps().SetCurSel(0);
    Press(ids::kRecordDelete);
    // With the device present, neither a play-times change nor a step delete on Macro 2 queues a
    // task, because no key plays it.
    EXPECT_TRUE(context.tasks.empty()) << "no key plays Macro 2";
    SelectRow(0);
    Enter(C().play_times, "3");
    // Macro 1 goes from 4 to 3 plays and is played by a key, so exactly one key sync is queued.
    EXPECT_EQ(context.tasks, (std::vector<int>{TASK_SYNC_KEYS}));
    Steps().SetCurSel(0);
    Press(ids::kRecordDelete);
    EXPECT_EQ(context.tasks, (std::vector<int>{TASK_SYNC_KEYS, TASK_SYNC_KEYS}));
    // The step delete on the played macro adds a second sync, and each sync brings its own wait.
    EXPECT_EQ(context.waits.size(), 2u);
}

} // namespace
} // namespace kovrin::test
