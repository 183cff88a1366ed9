// The key page alone: its controls and layout, its texts in both languages,
// and its keyboard view following the layout.

#include "tests/pages/PageTestSupport.h"

#include "keys/KeyPage.h"
#include "tessel/controls/keyboard/KeyFuncControl.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/CImageButton.h"

#include <set>
#include <utility>

namespace kovrin::test {
namespace {

using namespace Tessel;

// The page is built without a database, for the tests that need only its controls and texts.
class KeyPageTest : public PageFixture<KeyPage> {};

// A missing code yields a placeholder naming the code, so the expectation fails readably instead
// of crashing.
std::string LabelOf(const KeyFuncControl& picker, int code) {
    for (const KeyFuncItem& item : picker.GetItems()) {
        if (item.code == code) {
            return item.label;
        }
    }
    return "<no item " + std::to_string(code) + ">";
}

TEST_F(KeyPageTest, BuildsAndPlacesItsControls) {
    Build();
    const KeyPageControls& c = page.Controls();
    EXPECT_EQ(c.profile_buttons[0]->GetRect(), CRect(110, 60, 140, 90));
    EXPECT_EQ(c.profile_buttons[4]->GetRect(), CRect(250, 60, 280, 90));
    EXPECT_EQ(c.profile_list->GetRect(), CRect(80, 100, 320, 719));
    EXPECT_EQ(c.key_picker->GetRect(), CRect(340, 450, 1279, 719));
    EXPECT_EQ(c.key_view->GetKeyboardCtrlMode(), KBMODE_SELECT);
    EXPECT_EQ(c.key_picker->GetItemCount(), 114);
    // Resizing to 1024 by 600 moves the picker's right and bottom edges to 1023 and 599. Its top
    // moves from 450 to 330, keeping the height at 269.
    page.Layout(1024, 600);
    EXPECT_EQ(c.key_picker->GetRect(), CRect(340, 330, 1023, 599));
}

TEST_F(KeyPageTest, TextsFollowTheLanguage) {
    Build();
    // Chinese is set first, so the pass in English shows the texts switching back.
    for (const int lcid : {2052, 1033}) {
        SCOPED_TRACE(lcid);
        SetLanguageId(lcid);
        page.ReloadTexts();
        EXPECT_EQ(Tooltip(ids::kProfileAdd), TextIn(lcid, 28));
        EXPECT_EQ(Tooltip(ids::kProfileExport), TextIn(lcid, 27));
        EXPECT_EQ(Title(ids::kKeyView), TextIn(lcid, 304));
        // The picker's multimedia functions are described in the language.
        EXPECT_EQ(LabelOf(*page.Controls().key_picker, 238), TextIn(lcid, 230));
        EXPECT_EQ(LabelOf(*page.Controls().key_picker, 249), TextIn(lcid, 252));
    }
    ASSERT_NE(TextIn(1033, 28), TextIn(2052, 28));
}

// Every label from both languages is tried on each distinct item size. The fit must stay within
// the item's width less the padding on both sides, with a font from kMinLabelSize up to the
// picker's font width.
TEST_F(KeyPageTest, EveryShippedLabelFitsEveryPickerItemOrIsCut) {
    Build();
    KeyFuncControl& picker = *page.Controls().key_picker;
    // The picker's own labels and the descriptions the page gives it, in
    // both languages.
    std::set<std::string> labels;
    for (const int lcid : {1033, 2052}) {
        SetLanguageId(lcid);
        page.ReloadTexts();
        for (const KeyFuncItem& item : picker.GetItems()) {
            labels.insert(item.label);
        }
    }
    // An empty label has nothing to fit and is dropped.
    labels.erase("");
    ASSERT_GT(labels.size(), 100u);
    const std::string ellipsis = "\u2026";
    std::set<std::pair<int, int>> sizes; // items of one size fit alike
    int cut = 0;
    for (const KeyFuncItem& item : picker.GetItems()) {
        // Items of a size already tried are skipped, since they would fit the same way.
        if (!sizes.insert({item.rect.Width(), item.rect.Height()}).second) {
            continue;
        }
        const int room = item.rect.Width() - 2 * KeyFuncControl::kLabelPad;
        for (const std::string& label : labels) {
            SCOPED_TRACE(::testing::Message() << label << " in " << item.rect.Width());
            const FittedText fit = picker.FitLabel(label, item.rect);
            ASSERT_FALSE(fit.text.empty());
            EXPECT_LE(MRender::MeasureText(fit.font, fit.text).cx, room);
            EXPECT_LE(fit.font.size, picker.GetFontWidth());
            EXPECT_GE(fit.font.size, KeyFuncControl::kMinLabelSize);
            if (fit.text == label) {
                continue;
            }
            // Cut only at the smallest size, where the whole label does not fit.
            ++cut;
            EXPECT_EQ(fit.font.size, KeyFuncControl::kMinLabelSize);
            EXPECT_GT(MRender::MeasureText(fit.font, label).cx, room);
            ASSERT_GT(fit.text.size(), ellipsis.size());
            EXPECT_EQ(fit.text.substr(fit.text.size() - ellipsis.size()), ellipsis);
            // The kept text must be a prefix of the label, with the ellipsis after it.
            EXPECT_EQ(label.rfind(fit.text.substr(0, fit.text.size() - ellipsis.size()), 0), 0u);
        }
    }
    // More than five sizes and at least one cut show the test reached both the shrinking path and
    // the cutting path.
    EXPECT_GT(sizes.size(), 5u);
    EXPECT_GT(cut, 0);
}

TEST_F(KeyPageTest, ViewShowsTheLayoutsKeys) {
    Build();
    KeyboardLayout layout;
    layout.page_flags = kPageKeys;
    layout.keys.push_back(KeyItem{"A", "A", 0x04, KeyRect{0, 0, 40, 40}});
    layout.keys.push_back(KeyItem{"B", "B", 0x05, KeyRect{50, 0, 90, 40}});
    page.ShowLayout(layout);
    // A layout flagged for the key page puts both its keys in the view.
    EXPECT_EQ(page.Controls().key_view->GetKeyCount(), 2);
}

} // namespace
} // namespace kovrin::test
