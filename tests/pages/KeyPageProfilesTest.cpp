// The key page's profile list: the first load of a fresh database, add,
// delete, rename and select, with what each stores, shows and sends.

#include "tests/pages/KeyPageTestSupport.h"

#include "device/DeviceTask.h"

namespace kovrin::test {
namespace {

using namespace Tessel;

// Name builds the shown name from text 65 of the current language plus the number, so expectations
// follow a language switch.
class KeyPageProfilesTest : public KeyPageWithDatabase {
protected:
    std::string Name(int n) { return GetText(65) + " " + std::to_string(n); }
};

TEST_F(KeyPageProfilesTest, FirstLoadMakesThreeProfilesTheFirstActiveAndSelected) {
    for (const int lcid : {1033, 2052}) {
        SCOPED_TRACE(lcid);
        SetLanguageId(lcid);
        // The store is restored to a fresh database for each language, so each pass makes its
        // first load from scratch.
        ASSERT_TRUE(context.database.RestoreDatabase(data.path() + "/", "Test Model"));
        page.LoadProfileList();
        EXPECT_EQ(Items(), (std::vector<std::string>{Name(1), Name(2), Name(3)}));
        EXPECT_EQ(List().GetCurSel(), 0);
        EXPECT_EQ(context.database.GetActiveProfile(), 1);
        EXPECT_EQ(page.CurrentProfile(), 1);
        EXPECT_EQ(context.key_profile, 1);
        EXPECT_TRUE(TakeMessages().empty());
        // A second load finds them and adds nothing.
        page.LoadProfileList();
        EXPECT_EQ(List().GetItemCount(), 3);
    }
    // The two languages must differ, or the loop could not tell a translated name from an
    // untranslated one.
    EXPECT_NE(TextIn(1033, 65), TextIn(2052, 65));
}

// With the store closed, loading the profiles fails: the list stays empty and the page shows
// 373/375.
TEST_F(KeyPageProfilesTest, WithoutProfilesThePageSaysSoAndStaysDisabled) {
    context.database.Close();
    page.LoadProfileList();
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{Message(373, 375)}));
    EXPECT_FALSE(View().IsEnabled());
    EXPECT_FALSE(Picker().IsEnabled());
    // Nothing to act on: the buttons and the picker do nothing.
    page.OnMessage(ids::kProfileDelete, CN_CLICKED, 0, 0);
    page.OnMessage(ids::kKeyPicker, CN_CLICKED, 0, 0);
    EXPECT_TRUE(context.tasks.empty());
    EXPECT_TRUE(context.key_syncs.empty());
}

TEST_F(KeyPageProfilesTest, AddTakesTheFirstFreeNumberSelectsItAndSendsItsKeys) {
    page.LoadProfileList();
    // Profile 2 is deleted behind the page, and the page is reloaded to show rows 1 and 3.
    ASSERT_TRUE(context.database.DeleteProfile(2));
    page.LoadProfileList();
    Click(page.Controls().profile_buttons[0]);
    // The new name takes the lowest free number, 2, while the profile gets id 4. The new row goes
    // to the end of the list, at row 2.
    EXPECT_EQ(Items(), (std::vector<std::string>{Name(1), Name(3), Name(2)}));
    EXPECT_EQ(List().GetCurSel(), 2);
    EXPECT_EQ(page.CurrentProfile(), 4);
    EXPECT_EQ(context.key_profile, 4);
    EXPECT_EQ(context.tasks, (std::vector<int>{TASK_SYNC_KEYS}));
    EXPECT_EQ(context.waits.size(), 1u);
    // The active mark stays where it was until a profile is selected.
    EXPECT_EQ(context.database.GetActiveProfile(), 1);
}

// The 200 profiles exist before the first load, so the load adds no default profiles and the count
// stays 200.
TEST_F(KeyPageProfilesTest, TheTwoHundredAndFirstProfileIsRefused) {
    for (int i = 0; i < 200; ++i) {
        ASSERT_GT(context.database.AddProfile({.name = "p" + std::to_string(i)}), 0);
    }
    page.LoadProfileList();
    Click(page.Controls().profile_buttons[0]);
    EXPECT_EQ(List().GetItemCount(), 200);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{Message(65, 295)}));
    EXPECT_TRUE(context.tasks.empty());
}

TEST_F(KeyPageProfilesTest, DeleteAsksRemovesAndSelectsTheRowAboveOrTheNewFirst) {
    page.LoadProfileList();
    struct Case {
        const char* name;
        int select_row;
        int answer;
        std::vector<std::string> left;
        int selected_row;
        int current;
    };
    const Case cases[] = {
        {"cancelled", 1, 2, {Name(1), Name(2), Name(3)}, 1, 2},
        {"second row", 1, 1, {Name(1), Name(3)}, 0, 1},
        {"first row", 0, 1, {Name(3)}, 0, 3},
        {"the last one", 0, 1, {Name(3)}, 0, 3},
    };
    // Cases run in order on one list, each starting from what the last left. Answer 2 cancels;
    // answer 1 deletes profile 2 and selects the row above; deleting row 0 selects the new first
    // row, profile 3; the last profile is kept without a question.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List().SetCurSel(c.select_row);
        // Selecting queues a sync, so tasks and messages are cleared before the delete is tried.
        page.OnMessage(ids::kProfileList, CN_CLICKED, 0, 0);
        context.tasks.clear();
        TakeMessages();
        // answer is what the confirm dialog will return.
        context.answer = c.answer;
        Click(page.Controls().profile_buttons[1]);
        EXPECT_EQ(Items(), c.left);
        EXPECT_EQ(List().GetCurSel(), c.selected_row);
        EXPECT_EQ(page.CurrentProfile(), c.current);
        const bool asked = std::string(c.name) != "the last one";
        EXPECT_EQ(TakeMessages(), asked ? std::vector<std::string>{Message(291, 290, 4)}
                                        : std::vector<std::string>{});
        const bool deleted = asked && c.answer == 1;
        EXPECT_EQ(context.tasks, deleted ? std::vector<int>{TASK_SYNC_KEYS} : std::vector<int>{});
    }
    // Only profile 3 is left in the store after all four cases.
    std::vector<ProfileRow> rows;
    context.database.LoadProfiles(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].profile_id, 3);
}

TEST_F(KeyPageProfilesTest, RenameStoresTheTextOrPutsTheStoredNameBack) {
    page.LoadProfileList();
    struct Case {
        const char* name;
        std::string typed;
        bool store_fails;
        std::string shown;
        std::vector<std::string> messages;
    };
    // Cases run in order: the first stores "Games" for profile 2, and every later case must put
    // "Games" back. The name check ignores case, an empty name is refused with the same message,
    // and a store failure shows 373/371.
    const Case cases[] = {
        {"accepted", "Games", false, "Games", {}},
        {"blocked word in any case", "myFUCKkeys", false, "Games", {Message(33, 330)}},
        {"empty", "", false, "Games", {Message(33, 330)}},
        {"store refuses", "Work", true, "Games", {Message(373, 371)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.store_fails) {
            // The trigger aborts every update of the profile table; it is made only in the last
            // case, so it stays until the test ends.
            Sql("CREATE TRIGGER no_rename BEFORE UPDATE ON t_profile_data BEGIN SELECT "
                "RAISE(ABORT, 'refused'); END;");
        }
        // The editor has put the typed text into row 1; the selection has
        // moved on to row 2 already.
        List().ModifyItemString(1, c.typed);
        List().SetCurSel(2);
        // The edited row comes in the last parameter, so the page renames row 1 although the
        // selection is on row 2.
        page.OnMessage(ids::kProfileList, CN_EDITEND, 0, 1);
        EXPECT_EQ(List().GetItemText(1), c.shown);
        EXPECT_EQ(TakeMessages(), c.messages);
        std::string stored;
        ASSERT_TRUE(context.database.GetProfileName(2, stored));
        // The store keeps "Games" after every refusal.
        EXPECT_EQ(stored, "Games");
    }
}

TEST_F(KeyPageProfilesTest, SelectMovesTheActiveMarkAndSendsThatProfilesKeys) {
    page.LoadProfileList();
    ASSERT_GT(context.database.SaveKeyAssignment({.profile = 3,
                                                  .key_code = 0x05,
                                                  .macro_type = 1,
                                                  .macro_value = 1,
                                                  .macro_desc = "off"}),
              0);
    List().SetCurSel(2);
    // Selecting row 2 makes profile 3 current and active, queues one sync task, and reloads the
    // view, which then shows profile 3's one stored key as checked.
    page.OnMessage(ids::kProfileList, CN_CLICKED, 0, 0);
    EXPECT_EQ(context.database.GetActiveProfile(), 3);
    EXPECT_EQ(context.key_profile, 3);
    EXPECT_EQ(context.tasks, (std::vector<int>{TASK_SYNC_KEYS}));
    EXPECT_EQ(View().GetCheckItemCount(), 1);
}

TEST_F(KeyPageProfilesTest, LanguageChangeTranslatesTheNamesInPlace) {
    SetLanguageId(1033);
    page.LoadProfileList();
    List().SetCurSel(1);
    page.OnMessage(ids::kProfileList, CN_CLICKED, 0, 0);
    SetLanguageId(2052);
    page.ReloadTexts();
    // The shown names follow the new language, and the selection and current profile stay put.
    EXPECT_EQ(Items(), (std::vector<std::string>{Name(1), Name(2), Name(3)}));
    EXPECT_EQ(List().GetCurSel(), 1);
    EXPECT_EQ(page.CurrentProfile(), 2);
    std::string stored;
    ASSERT_TRUE(context.database.GetProfileName(1, stored));
    // The store still holds the name in the first language, so only the display is translated.
    EXPECT_EQ(stored, TextIn(1033, 65) + " 1");
}

} // namespace
} // namespace kovrin::test
