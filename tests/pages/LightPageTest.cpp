// The lighting page alone: its controls and layout, the music choices it
// keeps, clicks reaching it from its controls, and its keyboard view.

#include "tests/pages/PageTestSupport.h"

#include "lighting/LightPage.h"
#include "tessel/controls/colour/CColorButton.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/standard/CRadioButton.h"
#include "tessel/controls/standard/MSlider.h"

namespace kovrin::test {
namespace {

using namespace Tessel;

class LightPageTest : public PageFixture<LightPage> {};

TEST_F(LightPageTest, BuildsEveryControlInsideThePageArea) {
    Build();
    const CRect area(80, 50, 1279, 719);
    int built = 0;
    for (UINT id = ids::kLightPanel; id <= ids::kAreaLast; ++id) {
        MControl* c = host->container->GetControl(id);
        ASSERT_NE(c, nullptr) << id;
        ++built;
        if (id == ids::kLightView) {
            continue; // placed by the layout's picture
        }
        CRect in;
        in.IntersectRect(c->GetRect(), area);
        EXPECT_EQ(in, c->GetRect()) << "control " << id;
    }
    EXPECT_EQ(built, 126);
    // Music controls and custom areas wait for their light modes.
    EXPECT_FALSE(page.Controls().music_combos[2]->IsVisible());
    EXPECT_FALSE(page.Controls().area_colours[5][6]->IsVisible());
    EXPECT_EQ(page.Controls().directions[0]->GetCheck(), 1);
    EXPECT_EQ(page.Controls().directions[1]->GetCheck(), 0);
    EXPECT_EQ(Title(ids::kBrightnessLabel), TextIn(1033, 82));
}

TEST_F(LightPageTest, KeepsTheMusicChoices) {
    Build();
    const LightPageControls& c = page.Controls();
    EXPECT_EQ(page.Music().effect, 1);
    EXPECT_EQ(page.Music().colour, 0);
    EXPECT_FLOAT_EQ(page.Music().gain, 1.0f);
    EXPECT_EQ(page.Music().interval_ms, 33);

    // A click on a shown music colour reaches the page through the window.
    c.music_colours[4]->SetVisible(1);
    ui.Pump();
    Click(c.music_colours[4]);
    EXPECT_EQ(page.Music().colour, 4);
    EXPECT_EQ(page.OnMessage(ids::kMusicColourFirst + 6, CN_CLICKED, 0, 0), 1);
    EXPECT_EQ(page.Music().colour, 6);

    c.music_combos[2]->AddItem("first", 1);
    c.music_combos[2]->AddItem("second", 2);
    c.music_combos[2]->SetCurSel(1);
    EXPECT_EQ(page.OnMessage(ids::kMusicEffect, CN_CLICKED, 0, 0), 1);
    EXPECT_EQ(page.Music().effect, 2);

    c.music_sliders[2]->SetProgress(150);
    page.OnMessage(ids::kMusicGain, CN_CLICKED, 0, 0);
    EXPECT_FLOAT_EQ(page.Music().gain, 3.0f);

    c.music_combos[3]->AddItem("none", 0);
    c.music_combos[3]->AddItem("66 ms", 66);
    c.music_combos[3]->SetCurSel(1);
    page.OnMessage(ids::kMusicInterval, CN_CLICKED, 0, 0);
    EXPECT_EQ(page.Music().interval_ms, 66);
    c.music_combos[3]->SetCurSel(0);
    page.OnMessage(ids::kMusicInterval, CN_CLICKED, 0, 0);
    EXPECT_EQ(page.Music().interval_ms, 66) << "0 keeps the interval";

    // Other codes and the labels are not answered; a parameter before any
    // mode is shown is answered and queues nothing.
    EXPECT_EQ(page.OnMessage(ids::kMusicColourFirst, CN_PRESSED, 0, 0), 0);
    EXPECT_EQ(page.OnMessage(ids::kBrightnessLabel, CN_CLICKED, 0, 0), 0);
    EXPECT_EQ(page.OnMessage(ids::kBrightness, CN_CLICKED, 0, 0), 1);
    EXPECT_EQ(page.Music().colour, 6);
    EXPECT_TRUE(context.tasks.empty());
}

TEST_F(LightPageTest, ItsViewShowsLayoutsThatOfferTheLightingPage) {
    Build();
    KeyboardLayout layout;
    layout.keys.push_back(KeyItem{"A", "A", 0x04, KeyRect{0, 0, 40, 40}});
    layout.page_flags = kPageKeys;
    page.ShowLayout(layout);
    EXPECT_EQ(page.Controls().light_view->GetKeyCount(), 0);
    layout.page_flags = kPageKeys | kPageLighting;
    page.ShowLayout(layout);
    EXPECT_EQ(page.Controls().light_view->GetKeyCount(), 1);
}

} // namespace
} // namespace kovrin::test
