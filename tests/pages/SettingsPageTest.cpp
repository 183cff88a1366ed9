// The settings page alone: its controls and layout, the language choice and
// the keyboard view and firmware button that follow the layout.

#include "tests/pages/PageTestSupport.h"

#include "app/Settings.h"
#include "settings/SettingsPage.h"
#include "tessel/controls/devices/UpgradeButton.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/standard/CCheckButton.h"
#include "tessel/controls/standard/MButton.h"

namespace kovrin::test {
namespace {

using namespace Tessel;

// The settings page on the shared fixture, with no database opened.
class SettingsPageTest : public PageFixture<SettingsPage> {};

TEST_F(SettingsPageTest, BuildsItsControlsInItsContainerAndPlacesThem) {
    Build();
    const SettingsPageControls& c = page.Controls();
    // Every id from kSettingsPanel to kSettingsView must name a control, so the range is expected
    // to have no gap.
    for (UINT id = ids::kSettingsPanel; id <= ids::kSettingsView; ++id) {
        EXPECT_NE(host->container->GetControl(id), nullptr) << id;
    }
    EXPECT_EQ(c.language->GetRect(), CRect(100, 150, 300, 188));
    EXPECT_EQ(c.firmware_update->GetRect(), CRect(100, 470, 300, 508));
    // The restore-keys button is placed apart from its neighbours.
    EXPECT_FALSE(c.restore_keys->GetRect().IsRectEmpty());
    EXPECT_FALSE(c.restore_keys->GetRect().Intersects(c.autorun->GetRect()));
    EXPECT_FALSE(c.restore_keys->GetRect().Intersects(c.restore_all->GetRect()));
    // Both shipped languages are offered, the current one selected.
    ASSERT_EQ(c.language->GetCount(), 2);
    EXPECT_EQ(c.language->GetItemData(0), 1033);
    EXPECT_EQ(c.language->GetItemData(1), 2052);
    // The fixture starts in the default language, so 1033 is the entry selected.
    EXPECT_EQ(c.language->GetCurData(), 1033);
    EXPECT_EQ(Title(ids::kLanguageLabel), TextIn(1033, 150));
    EXPECT_EQ(Title(ids::kFirmwareUpdate), TextIn(1033, 157));
}

TEST_F(SettingsPageTest, ChoosingALanguageReloadsTheTextsStoresItAndTellsTheWindow) {
    Build();
    // A guard: text 150 must differ between the two files, or the title checks below prove
    // nothing.
    ASSERT_NE(TextIn(1033, 150), TextIn(2052, 150));
    MComboBox* language = page.Controls().language;
    int changes = 0;
    for (const int lcid : {2052, 1033}) {
        SCOPED_TRACE(lcid);
        ASSERT_EQ(language->SelectData(lcid), 1);
        // Selecting a language and clicking applies it. LanguageId switches, the "LCID" setting
        // stores the id, and the window hears of each change exactly once, which changes counts.
        EXPECT_EQ(page.OnMessage(ids::kLanguage, CN_CLICKED, 0, 0), 1);
        EXPECT_EQ(LanguageId(), lcid);
        EXPECT_EQ(RegReadInt("LCID"), lcid);
        EXPECT_EQ(context.language_changes, ++changes);
        // Each pair is a control id and the number of its text in the language file.
        for (const auto& [id, text] : {std::pair{ids::kLanguageLabel, 150},
                                       {ids::kAutorun, 151},
                                       {ids::kRestoreAll, 153},
                                       {ids::kSoftwareUpdate, 156}}) {
            EXPECT_EQ(Title(id), TextIn(lcid, text)) << "control " << id;
        }
    }
    // Other notifications of the combo leave the language alone.
    language->SelectData(2052);
    // A pressed notification returns 0, even with 2052 selected, and leaves both the language and
    // the change count as they were.
    EXPECT_EQ(page.OnMessage(ids::kLanguage, CN_PRESSED, 0, 0), 0);
    EXPECT_EQ(LanguageId(), 1033);
    EXPECT_EQ(context.language_changes, changes);
}

TEST_F(SettingsPageTest, ViewAndFirmwareButtonFollowTheLayout) {
    Build();
    KeyboardLayout layout;
    // Two keys, so a shown view reports a key count of 2.
    layout.keys.push_back(KeyItem{"Esc", "Escape", 0x29, KeyRect{0, 0, 40, 40}});
    layout.keys.push_back(KeyItem{"F1", "F1", 0x3A, KeyRect{50, 0, 90, 40}});
    const struct {
        std::uint32_t page_flags;
        const char* firmware_version;
        int keys_shown;
        bool firmware_button;
    } cases[] = {
        {kPageThirdView, "1.02", 2, true},
        {kPageKeys, "", 0, false}, // the view is not offered: left as it was
        {kPageThirdView | kPageKeys, "", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page_flags);
        // Cleared before each case, so the kPageKeys case's 0 shows that ShowLayout put nothing
        // into the view.
        page.Controls().settings_view->ClearItem();
        layout.page_flags = c.page_flags;
        layout.firmware_version = c.firmware_version;
        // The file name is the same in every case. In these cases the button shows only when
        // firmware_version is non-empty.
        layout.firmware_file = "fw.bin";
        page.ShowLayout(layout);
        EXPECT_EQ(page.Controls().settings_view->GetKeyCount(), c.keys_shown);
        EXPECT_EQ(page.Controls().firmware_update->IsVisible(), c.firmware_button);
    }
}

} // namespace
} // namespace kovrin::test
