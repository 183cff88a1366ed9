// The custom-key dialog: its choices per mode, what Confirm stores, and a
// macro without key actions refused with the dialog left open.

#include "tests/pages/KeyPageTestSupport.h"

#include "keys/CustomKeyDlg.h"
#include "keys/KeyFunctions.h"
#include "tessel/Manager.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/standard/MText.h"

namespace kovrin::test {
namespace {

using namespace Tessel;

// Fixture whose checks run inside the dialog's own modal loop: WhenShown queues them on the UI
// before Run calls ShowModal, and the fields below are filled by those queued callbacks for the
// test body to inspect once Run returns.
class CustomKeyDlgTest : public KeyPageWithDatabase {
protected:
    // Takes the first window of the "LumoClient" class with that title, or null when none is open.
    static MWindow* Find(const char* title) {
        const std::string t = title;
        const auto found = Manager::FindWindows("LumoClient", &t);
        return found.empty() ? nullptr : found[0];
    }

    // While the dialog runs: picks choice `index`, presses Confirm, then
    // notes any message box and closes it, and closes the dialog if it is
    // still open.
    void WhenShown(int index) {
        // Queued before ShowModal, so it runs only once the modal loop starts pumping; an ASSERT
        // failing in here leaves only this lambda, not the test.
        PostToUi([this, index] {
            auto* dialog = dynamic_cast<CustomKeyDlg*>(Find("CustomKeyDlg"));
            ASSERT_NE(dialog, nullptr);
            auto* choice = dynamic_cast<MComboBox*>(dialog->GetControl(CustomKeyDlg::kChoiceId));
            ASSERT_NE(choice, nullptr);
            // Appends rather than replaces, so a test that runs the dialog twice must clear
            // choices in between.
            for (int i = 0; i < choice->GetCount(); ++i) {
                choices.push_back(choice->GetItemText(i));
            }
            key_name =
                dynamic_cast<MText*>(dialog->GetControl(CustomKeyDlg::kKeyNameId))->GetTitle();
            choice->SetCurSel(index);
            // Queued before Confirm is sent below but run only after this callback returns, by
            // which time any message box raised by Confirm can be found.
            PostToUi([this] {
                if (MWindow* box = Find("MessageBox")) {
                    message = dynamic_cast<MText*>(dynamic_cast<MDialog*>(box)->GetControl(32))
                                  ->GetTitle();
                    box->PostMessageW(WM_CLOSE, 2, 0);
                    // Checked after the box's close is posted, so it tells whether the refusal
                    // left the dialog itself open.
                    PostToUi([this] {
                        open_after_message = Find("CustomKeyDlg") != nullptr;
                        if (auto* d = dynamic_cast<CustomKeyDlg*>(Find("CustomKeyDlg"))) {
                            d->PostMessageW(WM_CLOSE, 2, 0);
                        }
                    });
                }
            });
            // Confirm is delivered by a direct call rather than a click, so its handling finishes
            // inside this callback.
            dialog->OnMessage(CustomKeyDlg::kConfirmId, CN_CLICKED, 0, 0);
        });
    }

    int Run(int mode) {
        // The 0x05 and 1 passed here are the values the tests later give GetKeyAssignment to find
        // the stored row; the tests expect ShowModal to give 1 after a stored confirmation and 2
        // after the posted WM_CLOSE.
        CustomKeyDlg dialog(context.database, 0x05, 1, mode);
        EXPECT_TRUE(dialog.CreateOver(host.get()));
        return static_cast<int>(dialog.ShowModal());
    }

    std::vector<std::string> choices;
    std::string key_name;
    std::string message;
    bool open_after_message = false;
};

TEST_F(CustomKeyDlgTest, ShortcutModeStoresTheChosenShortcut) {
    WhenShown(3);
    EXPECT_EQ(Run(kTypeShortcut), 1);
    // Choice index 3 is stored below with macro_value 4.
    ASSERT_EQ(choices.size(), 15u);
    EXPECT_EQ(choices[3], GetText(704));
    EXPECT_EQ(key_name, "B");
    KeyAssignment row;
    ASSERT_TRUE(context.database.GetKeyAssignment(1, 0, 0x05, row));
    EXPECT_EQ(row.macro_type, kTypeShortcut);
    EXPECT_EQ(row.macro_value, 4);
    EXPECT_EQ(row.macro_desc, GetText(704));
}

// Runs the dialog twice: the macro holding only a delay is refused, the box closed and nothing
// stored; then the typing macro is accepted.
TEST_F(CustomKeyDlgTest, MacroModeListsMacrosAndRefusesOneWithoutActions) {
    const int delays_only = context.database.AddMacro("Macro 1");
    const int typing = context.database.AddMacro("Typing");
    ASSERT_GT(
        context.database.AddMacroRecord({.macro_id = delays_only, .type = 1, .delay_time = 50}), 0);
    ASSERT_GT(context.database.AddMacroRecord({.macro_id = typing, .type = 2, .value = 65}), 0);
    WhenShown(0);
    EXPECT_EQ(Run(kTypeMacro), 2);
    EXPECT_EQ(choices, (std::vector<std::string>{"Macro 1", "Typing"}));
    EXPECT_EQ(message, GetText(293));
    EXPECT_TRUE(open_after_message);
    KeyAssignment row;
    EXPECT_FALSE(context.database.GetKeyAssignment(1, 0, 0x05, row));

    // WhenShown appends to choices, so the second run would otherwise list each macro twice.
    choices.clear();
    WhenShown(1);
    EXPECT_EQ(Run(kTypeMacro), 1);
    ASSERT_TRUE(context.database.GetKeyAssignment(1, 0, 0x05, row));
    EXPECT_EQ(row.macro_type, kTypeMacro);
    EXPECT_EQ(row.macro_value, typing);
    EXPECT_EQ(row.macro_desc, "Typing");
}

} // namespace
} // namespace kovrin::test
