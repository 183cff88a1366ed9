/*
 * Puts the key assignment page into the page framework. Build creates the profile bar, its five
 * image buttons, the profile list, the keyboard view and the function picker in the tab container.
 * Layout places them for a given size, and ReloadTexts applies the current language. OnMessage and
 * OnWindowMessage route control notifications and window messages to the profile and key handlers.
 * Build must run before Layout and ReloadTexts, because they use container_ and the control
 * pointers it fills, and any of those pointers may be null. The constructor installs the desktop's
 * key action effects.
 */
#include "keys/KeyPage.h"

#include "app/Language.h"
#include "keys/KeyActionSystem.h"
#include "keys/KeyFunctions.h"
#include "services/PageControls.h"
#include "services/Theme.h"
#include "tessel/controls/CArea.h"
#include "tessel/controls/input/MTabLayout.h"
#include "tessel/controls/keyboard/KeyFuncControl.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/CImageButton.h"

namespace kovrin {

using namespace Tessel;

namespace {

// The page claims one id range, from kProfileBar (59) to kKeyPicker (69).
constexpr ControlIdRange kIds[] = {{ids::kProfileBar, ids::kKeyPicker}};

// Text numbers per control: the five profile buttons, flagged true, get texts 26 to 30, and the
// key view gets text 304.
constexpr page::TextBinding kTexts[] = {
    {ids::kProfileAdd, 28, true},    {ids::kProfileDelete, 30, true},
    {ids::kProfileRename, 29, true}, {ids::kProfileImport, 26, true},
    {ids::kProfileExport, 27, true}, {ids::kKeyView, 304},
};

} // namespace

KeyPage::KeyPage(PageContext& context) : Page(context) {
    // Goes through SetKeyActionEffects rather than assigning, so the switch_profile hook is
    // installed here as well.
    SetKeyActionEffects(keys::SystemKeyActionEffects({}));
}

void KeyPage::SetKeyActionEffects(keys::KeyActionEffects effects) {
    action_effects_ = std::move(effects);
    // Replaces any switch_profile the given effects carry, so a profile-switch key action always
    // lands in SwitchToProfile on this page; the lambda captures this, so the effects must not be
    // used after the page is gone.
    action_effects_.switch_profile = [this](int profile) { return SwitchToProfile(profile); };
}

std::span<const ControlIdRange> KeyPage::ControlIds() const {
    return kIds;
}

void KeyPage::Build(MTabLayout* container) {
    container_ = container;
    c_.profile_bar = page::Panel(container, ids::kProfileBar);
    // Image files in button order: add, delete, rename, import, export.
    const char* images[5] = {"imgbtn_add.png", "imgbtn_del.png", "imgbtn_edit.png",
                             "imgbtn_import.png", "imgbtn_export.png"};
    // Each button's id is kProfileAdd plus its index, so this array, the image list and ids 60 to
    // 64 must stay in the same order; a null button is still stored so the indexes keep lining up.
    for (std::size_t i = 0; i < c_.profile_buttons.size(); ++i) {
        auto* b = page::Control<CImageButton>(container, "CImageButton",
                                              ids::kProfileAdd + static_cast<UINT>(i));
        if (b != nullptr) {
            b->SetImage(images[i], 4);
        }
        c_.profile_buttons[i] = b;
    }
    c_.profile_list_back = page::Panel(container, ids::kProfileListBack);
    c_.profile_list = page::List(container, ids::kProfileList, true);
    c_.key_view = page::KeyView(container, ids::kKeyView, KBMODE_SELECT);
    c_.key_picker = page::Control<KeyFuncControl>(container, "KeyFuncControl", ids::kKeyPicker);
    if (c_.key_picker != nullptr) {
        c_.key_picker->SetImage("img_customkey.png", 4);
        c_.key_picker->SetTextColor(theme::kWhite);
        c_.key_picker->SetFontWidth(10);
        c_.key_picker->InitItemInfo();
    }
}

void KeyPage::Layout(int width, int height) {
    using page::Place;
    Place(c_.profile_bar, 80, 50, 320, 100);
    for (std::size_t i = 0; i < c_.profile_buttons.size(); ++i) {
        // Buttons are 30 wide on a 35 step: button 0 spans x 110 to 140 and button 4 spans 250 to
        // 280, inside the bar's 80 to 320.
        const int x = 110 + 35 * static_cast<int>(i);
        Place(c_.profile_buttons[i], x, 60, x + 30, 90);
    }
    // The list background and the list share one rectangle, from under the bar down to the last
    // row of the page.
    Place(c_.profile_list_back, 80, 100, 320, height - 1);
    Place(c_.profile_list, 80, 100, 320, height - 1);
    // The picker takes the lower right 270 pixels: for a height of 600 it spans y 330 to 599.
    Place(c_.key_picker, 340, height - 270, width - 1, height - 1);
}

void KeyPage::ReloadTexts() {
    // Profile names come from the store, so they are re-rendered separately; then the picker's
    // multimedia and launch items get their descriptions in the current language.
    page::ApplyTexts(container_, kTexts);
    TranslateProfileNames();
    if (c_.key_picker != nullptr) {
        for (const FunctionText& f : FunctionDescriptionTexts()) {
            c_.key_picker->SetItemDesc(f.code, GetText(f.text));
        }
    }
}

LRESULT KeyPage::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    switch (id) {
    case ids::kProfileAdd:
    case ids::kProfileDelete:
    case ids::kProfileRename:
        // Only a click acts; other notifications from these buttons return 0, and the import and
        // export ids fall to the default case.
        if (code != CN_CLICKED) {
            return 0;
        }
        if (id == ids::kProfileAdd) {
            AddProfile();
        } else if (id == ids::kProfileDelete) {
            DeleteProfile();
        } else {
            StartRename();
        }
        return 1;
    case ids::kProfileList:
        if (code == CN_CLICKED) {
            SelectProfile();
            return 1;
        }
        // CN_EDITEND carries the edited row in lParam, which FinishRename uses because the
        // selection may already have moved.
        if (code == CN_EDITEND) {
            FinishRename(static_cast<int>(lParam));
            return 1;
        }
        return 0;
    case ids::kKeyView:
        // A right click selects the key like a left click and then also opens the key menu.
        if (code == CN_CLICKED || code == CN_RCLICK) {
            SelectKey(code == CN_RCLICK);
            return 1;
        }
        return 0;
    case ids::kKeyPicker:
        if (code == CN_CLICKED) {
            AssignPickerFunction();
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

bool KeyPage::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    (void)wParam;
    // All three window messages carry their command or id in lParam.
    const int command = static_cast<int>(lParam);
    if (msg == WM_KEY_ACTION) {
        RunKeyAction(command);
    } else if (msg == WM_KEY_MENU_COMMAND) {
        OnKeyMenuCommand(command);
    } else if (msg == WM_PROFILE_MENU_COMMAND) {
        // Other profile-menu commands do nothing but are still reported as handled.
        if (command == kMenuDeleteProfile) {
            DeleteProfile();
        } else if (command == kMenuRenameProfile) {
            StartRename();
        }
    } else {
        return false;
    }
    *result = 1;
    return true;
}

void KeyPage::ShowLayout(const KeyboardLayout& layout) {
    page::ShowLayoutIn(c_.key_view, layout, kPageKeys);
}

} // namespace kovrin
