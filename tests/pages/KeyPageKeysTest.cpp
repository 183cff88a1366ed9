// The key page's keys: what the view shows for the current profile, the
// functions given from the picker and the key menu, the limits, and the
// messages of a sync that did not reach the keyboard.

#include "tests/pages/KeyPageTestSupport.h"

#include "device/DeviceTask.h"
#include "keys/KeyFunctions.h"
#include "tests/support/FakeKeyActionEffects.h"

namespace kovrin::test {
namespace {

using namespace Tessel;

// The fixture loads the profile list before each test, so profile 1 is current. The helpers read
// and write that profile's layer 0, which is the second argument of the store's key calls.
class KeyPageKeysTest : public KeyPageWithDatabase {
protected:
    void SetUp() override {
        KeyPageWithDatabase::SetUp();
        page.LoadProfileList();
    }

    // Returns nullopt when the store has no row for the key, so a test can assert a restore
    // removed the row by the optional's truthiness.
    std::optional<KeyAssignment> Row(int key) {
        KeyAssignment a;
        if (!context.database.GetKeyAssignment(1, 0, key, a)) {
            return std::nullopt;
        }
        return a;
    }
    // The vector is static so the returned pointer outlives the call. Each call reassigns it, so a
    // pointer from an earlier call must not be used after the next one; the tests call Key afresh
    // for every check.
    const KEY_INFO* Key(std::uint32_t key) {
        static std::vector<KEY_INFO> items;
        items = View().GetKeyItems();
        for (const KEY_INFO& k : items) {
            if (k.keyValue == key) {
                return &k;
            }
        }
        return nullptr;
    }
    // ASSERT_GT inside a void helper stops only this helper on failure, not the calling test. A
    // positive return from SaveKeyAssignment counts as success.
    void Store(int key, int type, int value, const std::string& desc = "d") {
        ASSERT_GT(context.database.SaveKeyAssignment({.profile = 1,
                                                      .key_code = key,
                                                      .macro_type = type,
                                                      .macro_value = value,
                                                      .macro_desc = desc}),
                  0);
    }
    // The command is sent as the last message parameter, and the assertion requires the page to
    // claim the message.
    void Menu(int command) {
        LRESULT result = 0;
        ASSERT_TRUE(page.OnWindowMessage(WM_KEY_MENU_COMMAND, 0, command, &result));
    }
};

TEST_F(KeyPageKeysTest, PickerFunctionIsStoredMarkedTippedAndSentForThatKey) {
    ClickKey(0x05);
    EXPECT_EQ(page.SelectedKey(), 0x05);
    ClickPicker(234);
    const auto row = Row(0x05);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->macro_type, kTypeKeyFunction);
    EXPECT_EQ(row->macro_value, 234);
    EXPECT_EQ(row->macro_desc, GetText(234));
    // key_syncs records each key sent to the keyboard on its own; exactly one entry means the
    // picker click sent just this key, once.
    EXPECT_EQ(context.key_syncs, (std::vector<int>{0x05}));
    // Each sync is run under one wait dialog.
    EXPECT_EQ(context.waits.size(), 1u);
    ASSERT_NE(Key(0x05), nullptr);
    // check 1 is the view's mark that the key has a stored assignment.
    EXPECT_EQ(Key(0x05)->check, 1);
    EXPECT_EQ(Key(0x05)->tipTitle, GetText(205));
    EXPECT_EQ(Key(0x05)->tipText, GetText(234));
    // A non-negative marked item means the picker highlights the function of the selected key.
    EXPECT_EQ(Picker().GetMarkedItem() >= 0, true);
    // Clicking the key again marks its function in the picker; another key
    // clears the mark.
    ClickKey(0x04);
    EXPECT_LT(Picker().GetMarkedItem(), 0);
    ClickKey(0x05);
    EXPECT_GE(Picker().GetMarkedItem(), 0);
}

TEST_F(KeyPageKeysTest, MenuRestoresAndDisables) {
    Store(0x05, kTypeKeyFunction, 234);
    // The page is reloaded so the view reflects the row stored behind its back before the key is
    // clicked.
    page.LoadKeyPage();
    ClickKey(0x05);
    Menu(kMenuRestoreKey);
    // Restore removes the row outright rather than storing a default.
    EXPECT_FALSE(Row(0x05));
    EXPECT_EQ(Key(0x05)->check, 0);
    EXPECT_EQ(Key(0x05)->tipTitle, "");
    ClickKey(0x29);
    Menu(kMenuDisableKey);
    const auto row = Row(0x29);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->macro_type, kTypeDisabled);
    EXPECT_EQ(row->macro_value, 1);
    EXPECT_EQ(row->macro_desc, GetText(202));
    EXPECT_EQ(Key(0x29)->tipTitle, GetText(202));
    EXPECT_EQ(Key(0x29)->tipText, "");
    // Each menu action syncs its own key, in the order the actions were taken.
    EXPECT_EQ(context.key_syncs, (std::vector<int>{0x05, 0x29}));
}

// Each refusal is checked three ways: the messages shown, the row count in the store before and
// after, and an empty key_syncs.
TEST_F(KeyPageKeysTest, RefusalsChangeNothingAndSendNothing) {
    struct Case {
        const char* name;
        int stored_functions;
        int stored_macros;
        std::uint32_t key;
        std::function<void()> act;
        std::vector<std::string> messages;
    };
    const auto picker = [this] { ClickPicker(234); };
    const auto disable = [this] { Menu(kMenuDisableKey); };
    const auto shortcut = [this] { Menu(kMenuShortcutKey); };
    const std::string function_limit = Message(368, 367);
    // With ten functions stored, giving one to a new key (05) is refused, and so is replacing the
    // function of a key already among the ten (04, which holds 30 and would get 234). Disabling a
    // new key also counts against the same limit. The FF case expects the same message twice
    // across the click and the picker click.
    const Case cases[] = {
        {"no key selected yet", 0, 0, 0, picker, {}},
        {"eleventh function", 10, 0, 0x05, picker, {function_limit}},
        {"new function for one of ten", 10, 0, 0x04, picker, {function_limit}},
        {"disable as the eleventh", 10, 0, 0x05, disable, {function_limit}},
        {"thirteenth macro key", 0, 12, 0x05, shortcut, {Message(364, 363)}},
        {"key FF", 0, 0, 0xFF, picker, {Message(366, 365), Message(366, 365)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Profile 1 is emptied first so the rows of one case cannot leak into the next.
        context.database.DeleteProfileKeys(1);
        // Functions on 0x04 and keys from 0x30 on, macros from 0x60 on.
        for (int i = 0; i < c.stored_functions; ++i) {
            // Worked example: i = 0 stores 0x04 with 30, and i = 9 stores 0x39 with 39, so ten
            // functions sit on 0x04 and 0x31 to 0x39.
            Store(i == 0 ? 0x04 : 0x30 + i, kTypeKeyFunction, 30 + i);
        }
        for (int i = 0; i < c.stored_macros; ++i) {
            // Twelve macros land on 0x60 to 0x6B with values 1 to 12, since i % 15 never wraps
            // below 15.
            Store(0x60 + i, kTypeShortcut, 1 + i % 15);
        }
        page.LoadKeyPage();
        std::vector<KeyAssignment> before;
        context.database.LoadKeyAssignments(1, 0, before);
        // Syncs and messages from setting up the case are cleared, so only what the key click and
        // the action cause is checked.
        context.key_syncs.clear();
        TakeMessages();
        if (c.key != 0) {
            ClickKey(c.key);
        }
        c.act();
        EXPECT_EQ(TakeMessages(), c.messages);
        std::vector<KeyAssignment> after;
        context.database.LoadKeyAssignments(1, 0, after);
        // Only the count is compared, which catches any row added or removed by a refused action.
        EXPECT_EQ(after.size(), before.size());
        EXPECT_TRUE(context.key_syncs.empty());
        if (c.key == 0xFF) {
            // Clicking FF leaves no key selected in the view.
            EXPECT_EQ(View().GetSelectItem(), -1);
        }
    }
}

// The disabled row is stored and loaded before the trigger exists, so only the picker's save meets
// the abort.
TEST_F(KeyPageKeysTest, AFailedStoreShowsWhatTheStoreHoldsAndSendsNothing) {
    Store(0x05, kTypeDisabled, 1, GetText(202));
    page.LoadKeyPage();
    Sql("CREATE TRIGGER no_keys BEFORE INSERT ON t_key_macro_data BEGIN SELECT RAISE(ABORT, "
        "'refused'); END;");
    ClickKey(0x05);
    ClickPicker(234);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{Message(373, 371)}));
    EXPECT_TRUE(context.key_syncs.empty());
    // The store still holds the disabled row, and the view still shows its check and title, so the
    // page has not shown a value it failed to store.
    EXPECT_EQ(Row(0x05)->macro_type, kTypeDisabled);
    EXPECT_EQ(Key(0x05)->check, 1);
    EXPECT_EQ(Key(0x05)->tipTitle, GetText(202));
}

// The macro's current name beats the stored description. The leading word is replaced by text 331
// of the current language and the number is kept: "Macro 7" becomes GetText(331) + " 7".
TEST_F(KeyPageKeysTest, MacroTipsShowTheMacrosNameOfNow) {
    const int macro = context.database.AddMacro("Macro 7");
    ASSERT_GT(macro, 0);
    Store(0x04, kTypeMacro, macro, "old name");
    // macro + 100 names no macro, so the page falls back to the stored description "Macro 9".
    Store(0x05, kTypeMacro, macro + 100, "Macro 9");
    SetLanguageId(2052);
    page.LoadKeyPage();
    EXPECT_EQ(Key(0x04)->tipTitle, GetText(206));
    EXPECT_EQ(Key(0x04)->tipText, GetText(331) + " 7");
    // A macro that is gone: the stored name, translated.
    EXPECT_EQ(Key(0x05)->tipText, GetText(331) + " 9");
}

TEST_F(KeyPageKeysTest, SyncReportsAreToldAfterTheWaitDialog) {
    struct Case {
        const char* name;
        KeySyncReport report;
        std::vector<std::string> messages;
    };
    // Reports are aggregates in field order. A non-empty key list at the end (0x30) tells message
    // 372, and a false third field tells 374 in both device families.
    const Case cases[] = {
        {"all sent", {DeviceFamily::kB, std::nullopt, true, false, {}}, {}},
        {"no free slot",
         {DeviceFamily::kB, std::nullopt, true, false, {0x30}},
         {Message(373, 372)}},
        {"slot table unread",
         {DeviceFamily::kB, std::nullopt, false, false, {}},
         {Message(373, 374)}},
        {"macro upload stopped",
         {DeviceFamily::kA, std::nullopt, false, true, {}},
         {Message(373, 374)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.KeysSynced(c.report);
        EXPECT_EQ(TakeMessages(), c.messages);
    }
    // A report that comes while the page's own sync is waiting is told once
    // the wait dialog has closed, not over it.
    std::size_t during = 99;
    // during_wait runs while the wait dialog is open. during starts at 99, so if the hook never
    // ran the check that it is 0 fails.
    context.during_wait = [&] {
        page.KeysSynced({DeviceFamily::kB, 0x05, true, false, {0x05}});
        during = context.messages.size();
    };
    ClickKey(0x05);
    ClickPicker(234);
    EXPECT_EQ(during, 0u);
    // The deferred report is told exactly once, after the dialog has closed.
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{Message(373, 372)}));
}

// WM_KEY_ACTION runs the row's action: the desktop's effects for a program,
// an address or a text; a profile switch changes the page's profile and
// selection only, and sends nothing.
TEST_F(KeyPageKeysTest, KeyActionsRunTheirRowsAndASwitchOnlyChangesThePage) {
    // The fake stands in for the desktop effects and records each one as a string in calls.
    FakeKeyActionEffects fake;
    page.SetKeyActionEffects(fake.Effects());
    struct Case {
        const char* desc;
        const char* param;
        int type;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"", "/usr/bin/true", 8, {"launch /usr/bin/true"}},
        {"", "relative/tool", 8, {}},
        {"example.com", "", 9, {"open http://www.example.com"}},
        {"javascript:alert(1)", "", 9, {}},
        {"héllo wörld", "", 10, {"paste héllo wörld"}},
        {"switch", "2", 11, {}},
        {"switch", "42", 11, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.desc) + c.param);
        fake.calls.clear();
        // AddKeyOther takes description, parameter and type, and its positive id is what
        // WM_KEY_ACTION carries.
        const int id = context.database.AddKeyOther(c.desc, c.param, c.type);
        ASSERT_GT(id, 0);
        LRESULT result = 0;
        ASSERT_TRUE(page.OnWindowMessage(WM_KEY_ACTION, 0, id, &result));
        EXPECT_EQ(fake.calls, c.calls);
    }
    // The switch to profile 2 took; the one to a missing profile did nothing.
    EXPECT_EQ(page.CurrentProfile(), 2);
    EXPECT_EQ(context.key_profile, 2);
    EXPECT_EQ(List().GetCurSel(), 1);
    // The switch moves the page only: the database's active profile stays 1 and no task or sync is
    // queued.
    EXPECT_EQ(context.database.GetActiveProfile(), 1);
    EXPECT_TRUE(context.tasks.empty());
    EXPECT_TRUE(context.key_syncs.empty());
}

TEST_F(KeyPageKeysTest, RestoringKeysEmptiesEveryLayerOfTheCurrentProfileAndSendsTheMap) {
    Store(0x04, kTypeKeyFunction, 30);
    // A second row for profile 1 sits on layer 2, and a row for profile 2 checks that restore
    // keeps other profiles.
    ASSERT_GT(
        context.database.SaveKeyAssignment(
            {.profile = 1, .fn_layer = 2, .key_code = 0x05, .macro_type = 1, .macro_value = 1}),
        0);
    ASSERT_GT(context.database.SaveKeyAssignment(
                  {.profile = 2, .key_code = 0x05, .macro_type = 1, .macro_value = 1}),
              0);
    page.LoadKeyPage();
    // One checked key for two rows of profile 1 shows the view marks only layer 0.
    ASSERT_EQ(View().GetCheckItemCount(), 1);
    EXPECT_TRUE(page.RestoreProfileKeys());
    std::vector<KeyAssignment> rows;
    for (int layer : {0, 2}) {
        context.database.LoadKeyAssignments(1, layer, rows);
        EXPECT_TRUE(rows.empty()) << layer;
    }
    context.database.LoadKeyAssignments(2, 0, rows);
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(View().GetCheckItemCount(), 0);
    // The whole map goes as one TASK_SYNC_KEYS task rather than as per-key syncs.
    EXPECT_EQ(context.tasks, (std::vector<int>{TASK_SYNC_KEYS}));
}

TEST_F(KeyPageKeysTest, RestoringTheDatabaseQueuesTheRestoreOnlyWhenTheFileWasReplaced) {
    Store(0x04, kTypeKeyFunction, 30);
    // A model with no database file fails and queues nothing.
    EXPECT_FALSE(page.RestoreDatabase(data.path() + "/", "no/such"));
    EXPECT_TRUE(context.tasks.empty());
    ASSERT_TRUE(context.database.Open(data.path() + "/", "Test Model"));
    EXPECT_TRUE(page.RestoreDatabase(data.path() + "/", "Test Model"));
    // Success queues TASK_RESTORE under one wait dialog, and the key stored before is gone from
    // profile 1.
    EXPECT_EQ(context.tasks, (std::vector<int>{TASK_RESTORE}));
    EXPECT_EQ(context.waits.size(), 1u);
    std::vector<KeyAssignment> rows;
    context.database.LoadKeyAssignments(1, 0, rows);
    EXPECT_TRUE(rows.empty());
}

} // namespace
} // namespace kovrin::test
