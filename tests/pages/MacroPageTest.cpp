// The macro page alone: its controls with their first values, the layout of
// its three areas, and its texts in both languages.

#include "tests/pages/PageTestSupport.h"

#include "macros/MacroPage.h"
#include "tessel/controls/CArea.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/input/MEdit.h"
#include "tessel/controls/lists/CRecordList.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/CRadioButton.h"
#include "tessel/controls/standard/MButton.h"

namespace kovrin::test {
namespace {

using namespace Tessel;

// The page with no database: only what it builds and lays out itself is checked.
class MacroPageTest : public PageFixture<MacroPage> {};

TEST_F(MacroPageTest, BuildsItsControlsWithTheirFirstValues) {
    Build();
    // Every id from kMacroPanel to kRecordSave must name a control, so the range is expected to
    // have no gap.
    for (UINT id = ids::kMacroPanel; id <= ids::kRecordSave; ++id) {
        EXPECT_NE(host->container->GetControl(id), nullptr) << id;
    }
    const MacroPageControls& c = page.Controls();
    // The first radio of each group is checked, play times shows 1 and delay time shows 10. The
    // device combo holds 2 items and the mouse-button combo holds 3.
    EXPECT_EQ(c.insert_kinds[0]->GetCheck(), 1);
    EXPECT_EQ(c.delay_kinds[0]->GetCheck(), 1);
    EXPECT_EQ(c.play_times->GetEditText(), "1");
    EXPECT_EQ(c.delay_time->GetEditText(), "10");
    EXPECT_EQ(c.macro_device->GetCount(), 2);
    EXPECT_EQ(c.insert_mouse_button->GetCount(), 3);
    EXPECT_FALSE(c.insert_delay->IsVisible());
    EXPECT_FALSE(c.button_225->IsVisible());
    // The list, the steps and the insert panel side by side.
    EXPECT_EQ(c.macro_list->GetRect(), CRect(80, 95, 320, 575));
    EXPECT_EQ(c.record_list->GetRect(), CRect(360, 300, 860, 650));
    EXPECT_EQ(c.insert_back->GetRect(), CRect(890, 235, 1265, 660));
    // The steps' background and the insert panel must not overlap.
    EXPECT_FALSE(c.record_back->GetRect().Intersects(c.insert_back->GetRect()));
}

TEST_F(MacroPageTest, TextsAndChoiceItemsFollowTheLanguage) {
    Build();
    // A guard: if the two language files agreed on text 303, the loop could not tell the languages
    // apart.
    ASSERT_NE(TextIn(1033, 303), TextIn(2052, 303));
    // 2052 comes first and then 1033, so the test checks switching away from the default as well
    // as back to it.
    for (const int lcid : {2052, 1033}) {
        SCOPED_TRACE(lcid);
        SetLanguageId(lcid);
        page.ReloadTexts();
        EXPECT_EQ(Title(ids::kMacroListLabel), TextIn(lcid, 300));
        EXPECT_EQ(Title(ids::kRecordStart), TextIn(lcid, 321));
        EXPECT_EQ(page.Controls().macro_device->GetItemText(1), TextIn(lcid, 303));
        EXPECT_EQ(page.Controls().insert_mouse_button->GetItemText(2), TextIn(lcid, 309));
    }
}

TEST_F(MacroPageTest, InsertButtonTakesItsClickAndOtherIdsAreLeftAlone) {
    Build();
    Click(page.Controls().insert_button);
    EXPECT_EQ(host->notifications.back(), ids::kInsertButton);
    // A click on the insert button or on kNothing225 returns 1. A CN_PRESSED notification returns
    // 0, even for an id the page handles on click, and queues no task.
    EXPECT_EQ(page.OnMessage(ids::kInsertButton, CN_CLICKED, 0, 0), 1);
    EXPECT_EQ(page.OnMessage(ids::kNothing225, CN_CLICKED, 0, 0), 1);
    EXPECT_EQ(page.OnMessage(ids::kInsertButton, CN_PRESSED, 0, 0), 0);
    EXPECT_EQ(page.OnMessage(ids::kMacroAdd, CN_PRESSED, 0, 0), 0);
    EXPECT_TRUE(context.tasks.empty());
}

} // namespace
} // namespace kovrin::test
