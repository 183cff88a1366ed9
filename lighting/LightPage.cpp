/*
 * Builds the lighting tab's controls through the page helpers, places them in fixed pixel
 * positions measured from the tab's bottom edge, and forwards their notifications to a
 * LightController that owns the lighting logic. The page is both the controller's view and its
 * host, so the controller drives these same controls back through the page. Build must run before
 * Layout or ReloadTexts, because those use the control pointers and the container it stores. The
 * music settings are the only choices the page keeps itself. A new keyboard model or a text reload
 * gives the controller the current layout and shows the loaded profile's page again.
 */
#include "lighting/LightPage.h"

#include "services/PageControls.h"
#include "services/Theme.h"
#include "store/KeyboardDatabase.h"
#include "tessel/controls/CArea.h"
#include "tessel/controls/colour/CColorButton.h"
#include "tessel/controls/colour/CirclePalette.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/input/MEdit.h"
#include "tessel/controls/input/MTabLayout.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/CCheckButton.h"
#include "tessel/controls/standard/CRadioButton.h"
#include "tessel/controls/standard/MButton.h"
#include "tessel/controls/standard/MSlider.h"
#include "tessel/controls/standard/MText.h"

#include <algorithm>
#include <string>

namespace kovrin {

using namespace Tessel;

namespace {

// One range covering every id the page creates, 70..195.
constexpr ControlIdRange kIds[] = {{ids::kLightPanel, ids::kAreaLast}};

// Pairs of control id and text number for page::ApplyTexts; the last six ids are the labels at the
// start of each 8-id area block.
constexpr page::TextBinding kTexts[] = {
    {ids::kBrightnessLabel, 82},
    {ids::kSpeedLabel, 83},
    {ids::kDirectionLabel, 85},
    {ids::kEffectApply, 87},
    {ids::kMulticolour, 90},
    {ids::kPresetLabel, 420},
    {ids::kPresetOffLabel, 421},
    {148, 422},
    {156, 423},
    {164, 424},
    {172, 425},
    {180, 426},
    {188, 427},
};

// The preset swatches: the first shows the multicolour picture, the others
// the preset colours.
COLORREF PresetSwatchColour(std::size_t i) {
    // Swatch 0 gets 0 because its multicolour image is drawn over it; swatches 1..7 take
    // kPresetColors[0..6], so eight swatches use seven theme colours.
    return i == 0 ? 0 : theme::kPresetColors[i - 1];
}

// Controls whose every notification goes to the light logic: the mode list,
// the keyboard view, the colour wheel (dragged and released) and the RGB
// boxes (typed into).
bool AnyCodeToLogic(UINT id) {
    // The three RGB edits are 114..116.
    return id == ids::kLightModeList || id == ids::kLightView || id == ids::kColourWheel ||
           (id >= ids::kRedEdit && id <= ids::kRedEdit + 2);
}

// Controls whose clicks go to the light logic.
bool ClickToLogic(UINT id) {
    // Inclusive id range test used for the runs below.
    const auto in = [id](UINT first, UINT last) { return id >= first && id <= last; };
    // The runs are directions 79..82, presets 84..91, off presets 93..100, RGB sliders 111..113,
    // default colours 117..125 and area ids 149..195.
    return id == ids::kBrightness || id == ids::kSpeed ||
           in(ids::kDirectionLeft, ids::kDirectionDown) ||
           in(ids::kPresetFirst, ids::kPresetFirst + 7) ||
           in(ids::kPresetOffFirst, ids::kPresetOffFirst + 7) || id == ids::kEffectCombo ||
           id == ids::kMulticolour || in(ids::kRedSlider, ids::kRedSlider + 2) ||
           in(ids::kDefaultColourFirst, ids::kDefaultColourFirst + 8) ||
           in(ids::kAreaFirst + 1, ids::kAreaLast);
}

} // namespace

// The static_casts pass this page through its two private interfaces. controller_ is declared
// after c_, music_ and layout_, so those members already exist when it is built.
LightPage::LightPage(PageContext& context)
    : Page(context), controller_(std::make_unique<LightController>(
                         static_cast<LightPageView&>(*this), static_cast<LightPageHost&>(*this))) {}

LightPage::~LightPage() = default;

std::span<const ControlIdRange> LightPage::ControlIds() const {
    return kIds;
}

void LightPage::Build(MTabLayout* container) {
    // Kept so ReloadTexts can apply the texts later.
    container_ = container;
    BuildEffectControls(container);
    BuildColourEditor(container);
    BuildMusicAndAreas(container);
    // The controller starts without a model layout; ShowLayout passes one once a model loads.
    controller_->SetLayout(nullptr);
}

void LightPage::BuildEffectControls(MTabLayout* page) {
    c_.light_panel = page::Panel(page, ids::kLightPanel);
    c_.light_settings = page::Panel(page, ids::kLightSettings);
    // Each helper may return null, so styling runs only for controls that were built.
    if ((c_.editor_back = page::Area<CArea>(page, "CArea", ids::kEditorBack)) != nullptr) {
        c_.editor_back->SetTransparent(60, 60, theme::kPageBackColour);
    }
    if ((c_.light_mode_list = page::List(page, ids::kLightModeList, false)) != nullptr) {
        c_.light_mode_list->SetItemHeight(40);
    }
    c_.light_view = page::KeyView(page, ids::kLightView, KBMODE_PREVIEW);
    const UINT label_ids[3] = {ids::kBrightnessLabel, ids::kSpeedLabel, ids::kDirectionLabel};
    for (std::size_t i = 0; i < c_.light_labels.size(); ++i) {
        c_.light_labels[i] = page::Label(page, label_ids[i]);
    }
    c_.brightness = page::Slider(page, ids::kBrightness, 4);
    c_.speed = page::Slider(page, ids::kSpeed, 4);
    const char* arrows[4] = {"btn_direction_left.png", "btn_direction_right.png",
                             "btn_direction_top.png", "btn_direction_bottom.png"};
    for (std::size_t i = 0; i < c_.directions.size(); ++i) {
        // Left and right share one radio group and up and down the other; the last argument is
        // true for left and up, the first of each group.
        c_.directions[i] = page::Radio(
            page, ids::kDirectionLeft + static_cast<UINT>(i), arrows[i],
            i < 2 ? "IDC_LIGHT_STC_DIRECTION1" : "IDC_LIGHT_STC_DIRECTION2", i % 2 == 0);
    }
    if ((c_.effect_combo = page::Combo(page, ids::kEffectCombo)) != nullptr) {
        c_.effect_combo->SetTextColor(theme::kWhite);
    }
    c_.effect_apply = page::Button(page, ids::kEffectApply);
    c_.preset_label = page::Label(page, ids::kPresetLabel);
    for (std::size_t i = 0; i < c_.presets.size(); ++i) {
        // On/off presets share the colours but not the group name, and only the first "on" swatch
        // gets the multicolour image.
        c_.presets[i] = page::Swatch(page, ids::kPresetFirst + static_cast<UINT>(i),
                                     "IDC_LIGHT_STC_COLORS", PresetSwatchColour(i));
        if (i == 0 && c_.presets[i] != nullptr) {
            c_.presets[i]->SetImage("btn_colorful.png", 1);
        }
    }
    c_.preset_off_label = page::Label(page, ids::kPresetOffLabel);
    for (std::size_t i = 0; i < c_.presets_off.size(); ++i) {
        c_.presets_off[i] = page::Swatch(page, ids::kPresetOffFirst + static_cast<UINT>(i),
                                         "IDC_LIGHT_STC_COLORSS", PresetSwatchColour(i));
    }
}

void LightPage::BuildColourEditor(MTabLayout* page) {
    // As a COLORREF (0x00BBGGRR) 0x0000FF is pure red.
    if ((c_.current_colour = page::Swatch(page, ids::kCurrentColour, "", 0x0000FF)) != nullptr) {
        c_.current_colour->SetVisibleBorder(true);
    }
    if ((c_.multicolour = page::Control<CCheckButton>(page, "CCheckButton", ids::kMulticolour)) !=
        nullptr) {
        c_.multicolour->SetImage("btn_checkbox.png", 8);
        c_.multicolour->SetTextColor(theme::kWhite);
        c_.multicolour->SetFont("Arial", 14, 0);
    }
    c_.editor_label = page::Label(page, ids::kEditorLabel, theme::kWhite);
    if ((c_.colour_wheel =
             page::Control<CirclePalette>(page, "CirclePalette", ids::kColourWheel)) != nullptr) {
        c_.colour_wheel->SetImage("img_circlepalette.png", 1);
    }
    const char* channels[3] = {"R", "G", "B"};
    for (std::size_t i = 0; i < 3; ++i) {
        const UINT k = static_cast<UINT>(i);
        if ((c_.rgb_labels[i] = page::Label(page, ids::kRedLabel + k)) != nullptr) {
            c_.rgb_labels[i]->SetTitle(channels[i]);
        }
        // Channel sliders run 0..255; the edits accept digits only, three at most, enough for 255.
        c_.rgb_sliders[i] = page::Slider(page, ids::kRedSlider + k, 255);
        if ((c_.rgb_edits[i] = page::Edit(page, ids::kRedEdit + k, "0")) != nullptr) {
            c_.rgb_edits[i]->SetNumberOnly(1);
            c_.rgb_edits[i]->SetLimitText(3);
        }
    }
    for (std::size_t i = 0; i < c_.default_colours.size(); ++i) {
        // Nine swatches: the first and last get 0, and swatches 1..7 take kPresetColors[0..6].
        const COLORREF c = i == 0 || i == 8 ? 0 : theme::kPresetColors[i - 1];
        c_.default_colours[i] = page::Swatch(page, ids::kDefaultColourFirst + static_cast<UINT>(i),
                                             "IDC_LIGHT_STC_DEFAULTCOLOR", c);
        if (c_.default_colours[i] != nullptr) {
            c_.default_colours[i]->SetVisibleBorder(true);
        }
    }
}

// The music controls (two sets, by protocol family) and the custom areas
// belong to their light modes: hidden until such a mode is shown.
void LightPage::BuildMusicAndAreas(MTabLayout* page) {
    for (std::size_t i = 0; i < c_.music_labels.size(); ++i) {
        // Labels land on 126, 128, ..., 138.
        c_.music_labels[i] =
            page::Label(page, ids::kMusicFirst + 2 * static_cast<UINT>(i), theme::kLabel, 14, 0);
    }
    // Combos 127 and 131 belong to the first music set, and 135 and 139 to the capture-driven set
    // that OnMusicChoice reads.
    const UINT combo_ids[4] = {127, 131, ids::kMusicEffect, ids::kMusicInterval};
    for (std::size_t i = 0; i < c_.music_combos.size(); ++i) {
        c_.music_combos[i] = page::Combo(page, combo_ids[i], 0);
    }
    const UINT slider_ids[3] = {129, 133, ids::kMusicGain};
    // Slider 137 runs 0..200; OnMusicChoice divides it by 50, giving a gain of 0..4.
    const int slider_max[3] = {200, 100, 200};
    for (std::size_t i = 0; i < c_.music_sliders.size(); ++i) {
        c_.music_sliders[i] = page::Slider(page, slider_ids[i], slider_max[i], 0);
    }
    c_.music_colour_label = page::Label(page, ids::kMusicColourLabel, theme::kLabel, 14, 0);
    for (std::size_t i = 0; i < c_.music_colours.size(); ++i) {
        c_.music_colours[i] = page::Swatch(page, ids::kMusicColourFirst + static_cast<UINT>(i),
                                           "IDC_LIGHT_STC_MUSICCOLORS", theme::kPresetColors[i], 0);
    }
    for (std::size_t a = 0; a < c_.area_labels.size(); ++a) {
        // For area a = 5: first = 188, swatches 189..195, group name suffix 6.
        const UINT first = ids::kAreaFirst + 8 * static_cast<UINT>(a);
        c_.area_labels[a] = page::Label(page, first, theme::kLabel, 14, 0);
        const std::string group = "IDC_LIGHT_CUSTOM_STC_AREA" + std::to_string(a + 1);
        for (std::size_t k = 0; k < 7; ++k) {
            c_.area_colours[a][k] = page::Swatch(page, first + 1 + static_cast<UINT>(k),
                                                 group.c_str(), theme::kPresetColors[k], 0);
        }
    }
}

void LightPage::Layout(int width, int height) {
    using page::Place;
    // The panel and the mode list share one rectangle, the settings panel fills the last 280
    // pixels of height, and every row below is measured from top.
    Place(c_.light_panel, 80, 50, 320, height - 1);
    Place(c_.light_mode_list, 80, 50, 320, height - 1);
    Place(c_.light_settings, 330, height - 280, width - 10, height - 1);
    const int top = height - 270;
    LayoutEffect(top);
    LayoutMusicAndAreas(top);
    LayoutColourEditor(top, width, height);
}

void LightPage::LayoutEffect(int top) {
    using page::Place;
    // Rows are 44 pixels apart: with height 700, top is 430 and row(2) is 518.
    const auto row = [top](int r) { return top + 44 * r; };
    // Parameters.
    for (int r = 0; r < 3; ++r) {
        Place(c_.light_labels[static_cast<std::size_t>(r)], 345, row(r), 425, row(r) + 36);
    }
    Place(c_.brightness, 430, row(0), 625, row(0) + 36);
    Place(c_.speed, 430, row(1), 625, row(1) + 36);
    for (std::size_t i = 0; i < c_.directions.size(); ++i) {
        // An extra 8 pixels separate the up/down pair from left/right: x is 430, 474, 526, 570.
        const int x = 430 + 44 * static_cast<int>(i) + (i >= 2 ? 8 : 0);
        Place(c_.directions[i], x, row(2), x + 36, row(2) + 36);
    }
    Place(c_.multicolour, 345, row(3) + 4, 625, row(3) + 30);
    Place(c_.effect_combo, 345, row(4), 515, row(4) + 38);
    Place(c_.effect_apply, 525, row(4) + 1, 625, row(4) + 37);
    // Colours.
    Place(c_.preset_label, 645, top, 925, top + 24);
    Place(c_.preset_off_label, 645, top + 66, 925, top + 90);
    for (std::size_t i = 0; i < c_.presets.size(); ++i) {
        // Columns step 34 pixels; the eighth swatch spans 883..911, inside the 925 edge of the
        // labels.
        const int x = 645 + 34 * static_cast<int>(i);
        Place(c_.presets[i], x, top + 28, x + 28, top + 56);
        Place(c_.presets_off[i], x, top + 94, x + 28, top + 122);
    }
    Place(c_.current_colour, 645, top + 138, 705, top + 166);
}

void LightPage::LayoutMusicAndAreas(int top) {
    using page::Place;
    const auto row = [top](int r) { return top + 44 * r; };
    // Music controls over the parameter rows: family A 126..133, family B
    // 134..147.
    for (int r = 0; r < 4; ++r) {
        // Labels 0..3 fill rows 0..3 for the first music set; labels 4..6 sit on rows 0..2 in the
        // same places for the other set.
        Place(c_.music_labels[static_cast<std::size_t>(r)], 345, row(r), 425, row(r) + 36);
    }
    for (int r = 0; r < 3; ++r) {
        Place(c_.music_labels[static_cast<std::size_t>(4 + r)], 345, row(r), 425, row(r) + 36);
    }
    Place(c_.music_combos[0], 430, row(0), 625, row(0) + 38);  // 127
    Place(c_.music_sliders[0], 430, row(1), 625, row(1) + 36); // 129
    Place(c_.music_combos[1], 430, row(2), 625, row(2) + 38);  // 131
    Place(c_.music_sliders[1], 430, row(3), 625, row(3) + 36); // 133
    Place(c_.music_combos[2], 430, row(0), 625, row(0) + 38);  // 135
    Place(c_.music_sliders[2], 430, row(1), 625, row(1) + 36); // 137
    Place(c_.music_combos[3], 430, row(2), 625, row(2) + 38);  // 139
    Place(c_.music_colour_label, 345, row(3), 425, row(3) + 36);
    for (std::size_t i = 0; i < c_.music_colours.size(); ++i) {
        // Seven 24-pixel swatches at a 28-pixel step fill 430..622.
        const int x = 430 + 28 * static_cast<int>(i);
        Place(c_.music_colours[i], x, row(3) + 6, x + 24, row(3) + 30);
    }
    // Custom areas: three rows in each of the first two columns, below the
    // brightness slider that area modes show too.
    for (std::size_t a = 0; a < c_.area_labels.size(); ++a) {
        // Areas 0..2 go in the column at 345 and areas 3..5 in the column at 645; area 4 lands at
        // x 645, y top + 96.
        const int x = a < 3 ? 345 : 645;
        const int y = top + 52 + 44 * static_cast<int>(a % 3);
        Place(c_.area_labels[a], x, y, x + 60, y + 28);
        for (std::size_t k = 0; k < 7; ++k) {
            // Swatch k starts at x + 62 + 32k, so the seventh ends at x + 282.
            const int sx = x + 62 + 32 * static_cast<int>(k);
            Place(c_.area_colours[a][k], sx, y, sx + 28, y + 28);
        }
    }
}

void LightPage::LayoutColourEditor(int top, int width, int height) {
    using page::Place;
    // The editor background stretches to the right edge of the tab, leaving 15 pixels.
    Place(c_.editor_back, 940, top - 5, width - 15, height - 6);
    Place(c_.editor_label, 950, top, width - 20, top + 22);
    Place(c_.colour_wheel, 950, top + 28, 1090, top + 168);
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Rows sit at top + 32, top + 76 and top + 120.
        const int y = top + 32 + 44 * i;
        Place(c_.rgb_labels[k], 1100, y, 1116, y + 36);
        Place(c_.rgb_sliders[k], 1118, y, 1210, y + 36);
        Place(c_.rgb_edits[k], 1214, y + 3, 1264, y + 33);
    }
    for (std::size_t i = 0; i < c_.default_colours.size(); ++i) {
        // Nine swatches at a 34-pixel step end at 1250.
        const int x = 950 + 34 * static_cast<int>(i);
        Place(c_.default_colours[i], x, top + 178, x + 28, top + 206);
    }
}

// The mode and slot names are texts too: the page is shown again.
void LightPage::ReloadTexts() {
    // Uses the container stored by Build, so Build must come first. layout_ is still null if no
    // model has loaded yet.
    page::ApplyTexts(container_, kTexts);
    controller_->SetLayout(layout_);
    // Profile 0 means no profile is loaded, and then nothing is shown again.
    if (controller_->Profile() != 0) {
        controller_->LoadLightPage(controller_->Profile());
    }
}

LRESULT LightPage::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    // The ids listed in AnyCodeToLogic are forwarded for any code, and the ids in ClickToLogic
    // only on a click. Either way the controller gets the message and 1 is returned.
    if (AnyCodeToLogic(id) || (code == CN_CLICKED && ClickToLogic(id))) {
        controller_->OnCommand(id, code);
        return 1;
    }
    // Other notifications from the remaining controls are left unhandled.
    if (code != CN_CLICKED) {
        return 0;
    }
    if (id == ids::kEffectApply) {
        return 1; // takes the click and does nothing
    }
    return OnMusicChoice(id) ? 1 : 0;
}

bool LightPage::OnMusicChoice(UINT id) {
    // Ids 141..147 map to colour indexes 0..6; a click on 143 stores 2.
    if (id >= ids::kMusicColourFirst && id < ids::kMusicColourFirst + 7) {
        music_.colour = static_cast<int>(id - ids::kMusicColourFirst);
        return true;
    }
    switch (id) {
    case ids::kMusicEffect:
        if (c_.music_combos[2] != nullptr) {
            music_.effect = static_cast<int>(c_.music_combos[2]->GetCurData());
        }
        return true;
    case ids::kMusicGain:
        if (c_.music_sliders[2] != nullptr) {
            // A slider at 75 gives a gain of 1.5; at 50 it gives 1.0.
            music_.gain = static_cast<float>(c_.music_sliders[2]->GetProgress()) / 50.0f;
        }
        return true;
    case ids::kMusicInterval:
        if (c_.music_combos[3] != nullptr) {
            // An item data of 0 leaves the previous interval, 33 ms by default.
            if (const long interval = c_.music_combos[3]->GetCurData(); interval != 0) {
                music_.interval_ms = static_cast<int>(interval);
            }
        }
        return true;
    default:
        // Clicks on the first music set's combos and sliders end up here and are returned as
        // unhandled.
        return false;
    }
}

// A model change brings its own modes and slider limits; the view's keys
// start over, so the profile's page is shown again.
void LightPage::ShowLayout(const KeyboardLayout& layout) {
    page::ShowLayoutIn(c_.light_view, layout, kPageLighting);
    // Copies the layout into a shared const object held by both the page and the controller.
    layout_ = std::make_shared<const KeyboardLayout>(layout);
    controller_->SetLayout(layout_);
    if (controller_->Profile() != 0) {
        controller_->LoadLightPage(controller_->Profile());
    }
}

void LightPage::ReloadLightingPage(LightingReload how) {
    // An active profile below 1 is reloaded as profile 1.
    controller_->Reload(std::max(1, Context().Database().GetActiveProfile()), how);
}

void LightPage::LoadLightPage(int profile) {
    controller_->LoadLightPage(profile);
}

void LightPage::KeysRestored() {
    controller_->KeysRestored();
}

} // namespace kovrin
