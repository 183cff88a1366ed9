/*
 * Sets up the macro page on a fresh database file in a temporary folder, with a fake keyboard grab
 * that shares its state with the fixture. Its helpers drive the page the way the window does:
 * clicks and edit ends go through OnMessage, menu commands through OnWindowMessage, and a list
 * selection sets the row before notifying. Items, ShownSteps and StoredSteps turn the macro list,
 * the shown steps and the stored steps into strings. The two step strings use one format, so a
 * test can compare screen and store with one equality. StoreMacro writes straight to the database
 * and then reloads the list, so the page only sees the new macro after that reload.
 */
#pragma once
// The macro page on its own with a real database of a test model and a fake
// desktop keyboard.

#include "tests/pages/PageTestSupport.h"

#include "macros/MacroPage.h"
#include "tessel/controls/input/MEdit.h"
#include "tessel/controls/lists/CRecordList.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/CRadioButton.h"
#include "tessel/controls/standard/MButton.h"
#include "tests/support/FakeKeyboardGrab.h"

#include <sqlite3.h>

#include <filesystem>

namespace kovrin::test {

class MacroPageWithDatabase : public PageFixture<MacroPage> {
protected:
    // The order matters: the db folder must exist before Open, and Build creates the controls that
    // LoadMacroList then fills.
    void SetUp() override {
        std::filesystem::create_directories(data.path() + "/db");
        ASSERT_TRUE(context.database.Open(data.path() + "/", "Test Model"))
            << context.database.LastError();
        Build();
        context.owner = host.get();
        // The fake grab holds the same state object as the fixture's keyboard member. After the
        // page takes ownership, tests still read grabbed, raw and grabs, and feed keys through
        // keyboard.
        page.SetKeyboardGrab(std::make_unique<FakeKeyboardGrab>(keyboard));
        page.LoadMacroList();
    }

    const MacroPageControls& C() { return page.Controls(); }
    Tessel::DListBox& List() { return *C().macro_list; }
    Tessel::CRecordList& Steps() { return *C().record_list; }

    // Every click sent this way must report itself handled by returning 1, so an unhandled id
    // fails the test right where it was pressed.
    void Press(Tessel::UINT id) { EXPECT_EQ(page.OnMessage(id, Tessel::CN_CLICKED, 0, 0), 1); }
    void Command(int command) {
        Tessel::LRESULT result = 0;
        // The command rides in lParam of WM_MACRO_MENU_COMMAND, and OnWindowMessage must return
        // true, or the command is treated as never reaching the page.
        ASSERT_TRUE(page.OnWindowMessage(WM_MACRO_MENU_COMMAND, 0, command, &result));
    }
    void SelectRow(int row) {
        // The list's selection changes first; then CN_PRESSED carries the same row in wParam, so
        // both sources agree.
        List().SetCurSel(row);
        page.OnMessage(ids::kMacroList, Tessel::CN_PRESSED, row, 0);
    }
    // Types a text into an edit field and ends the edit.
    void Enter(Tessel::MEdit* edit, const std::string& text) {
        ASSERT_NE(edit, nullptr);
        edit->SetEditText(text);
        page.OnMessage(edit->GetControlID(), Tessel::CN_EDITEND, 0, 0);
    }

    std::vector<std::string> Items() {
        std::vector<std::string> out;
        for (int i = 0; i < List().GetItemCount(); ++i) {
            out.push_back(List().GetItemText(i));
        }
        return out;
    }
    // The list's steps as "name type value delay".
    std::vector<std::string> ShownSteps() {
        std::vector<std::string> out;
        for (const Tessel::RecordItem& r : Steps().GetRecordItems()) {
            out.push_back(r.text + " " + std::to_string(r.type) + " " + std::to_string(r.value) +
                          " " + std::to_string(r.delay));
        }
        return out;
    }
    // Built from desc and delay_time in the same "name type value delay" form as ShownSteps. For
    // example, the first ShiftA step reads "Shift 2 160 30" in both.
    std::vector<std::string> StoredSteps(int macro_id) {
        std::vector<MacroRecordRow> rows;
        context.database.LoadMacroRecords(macro_id, rows);
        std::vector<std::string> out;
        for (const MacroRecordRow& r : rows) {
            out.push_back(r.desc + " " + std::to_string(r.type) + " " + std::to_string(r.value) +
                          " " + std::to_string(r.delay_time));
        }
        return out;
    }
    // A macro with steps, stored behind the page's back; the list reloaded.
    int StoreMacro(const std::string& name, const std::vector<MacroRecordRow>& steps) {
        const int id = context.database.AddMacro(name);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot return from a function
        // that returns int.
        EXPECT_GT(id, 0);
        EXPECT_TRUE(context.database.ReplaceMacroRecords(id, steps));
        page.LoadMacroList();
        return id;
    }
    // Shift pressed, A pressed, A released, Shift released; the recording tests show type 2 for a
    // press and 3 for a release. The delays are 30, 50, 20 and 0, the last step having no gap
    // after it.
    static std::vector<MacroRecordRow> ShiftA() {
        return {{.type = 2, .value = 160, .delay_time = 30, .desc = "Shift"},
                {.type = 2, .value = 65, .delay_time = 50, .desc = "A"},
                {.type = 3, .value = 65, .delay_time = 20, .desc = "A"},
                {.type = 3, .value = 160, .delay_time = 0, .desc = "Shift"}};
    }

    TempDir data;
    // Shared because FakeKeyboardGrab keeps its own reference; the state outlives a grab the page
    // drops through SetKeyboardGrab(nullptr).
    std::shared_ptr<FakeKeyboardState> keyboard = std::make_shared<FakeKeyboardState>();
};

} // namespace kovrin::test
