// Building the main window: the frame, the tab bar, the home page and the
// pages. Every control is made with an empty rectangle; UISize places them.

#include "app/Language.h"
#include "mainwindow/KeyboardDlg.h"
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/MainWindowTheme.h"
#include "services/Page.h"

namespace kovrin {

using namespace Tessel;

namespace {

// Both helpers pass this same default rectangle, so every control starts unplaced and only gets
// its real position when InitUI finishes with UISize.
constexpr CRect kEmpty;

// A control of the window's factory: area layer or control layer.
template <class T> T* WindowArea(MDialog& dlg, const char* cls, UINT id, int visible = 1) {
    // dynamic_cast gives nullptr when the factory returns null or an object that is not a T, so
    // every caller tests the result before it configures the control.
    return dynamic_cast<T*>(dlg.CreateArea(cls, id, kEmpty, "", visible, 1));
}
// Same as WindowArea but goes through CreateControl. Callers use it for the system buttons, the
// page containers and the tab control.
template <class T> T* WindowControl(MDialog& dlg, const char* cls, UINT id, int visible = 1) {
    return dynamic_cast<T*>(dlg.CreateControl(cls, id, kEmpty, "", visible, 1));
}
} // namespace

// The order matters. InitFrame creates the page containers and the tab control, InitTabs inserts
// items that point at those containers, InitHomePage fills pages[0], and InitPages builds the
// other pages into their containers. Only after that can ReloadTexts reach every page's texts and
// UISize place everything.
void KeyboardDlg::InitUI(CRect client) {
    SetBackMode(BACK_MODE_FRAME, 8);
    InitFrame();
    InitTabs();
    InitHomePage();
    InitPages();
    if (tabs != nullptr) {
        // Nothing is shown but the home page until a keyboard is found.
        tabs->SetSelectItem(0);
    }
    // Runs after InitPages, so the router already holds the pages whose texts it reloads.
    ReloadTexts();
    UISize(client);
}

// Each result is stored in a member even when it is null. Later code null-checks each member, and
// UISize does nothing while close_button is null. The battery, mode icon, tab background and tab
// control are created hidden, and the page icon is hidden right after creation.
void KeyboardDlg::InitFrame() {
    if ((background = WindowArea<MPicture>(*this, "MPicture", ids::kBackground)) != nullptr) {
        background->SetImage("main_bkg.png", 1);
        background->SetShowMode(SHOW_MODE_STRETCH);
    }
    // The order left, top, right, bottom sets borders[0..3]. LayoutFrame depends on it: index 0
    // becomes the one-pixel left column, 2 the right column, 1 the top row and 3 the bottom row.
    const UINT border_ids[4] = {ids::kBorderLeft, ids::kBorderTop, ids::kBorderRight,
                                ids::kBorderBottom};
    for (std::size_t i = 0; i < borders.size(); ++i) {
        if ((borders[i] = WindowArea<CArea>(*this, "CArea", border_ids[i])) != nullptr) {
            borders[i]->SetTransparent(theme::kBorderTransparency, theme::kBorderTransparency,
                                       theme::kBorderColour);
        }
    }
    if ((page_back = WindowArea<CArea>(*this, "CArea", ids::kPageBack)) != nullptr) {
        page_back->SetTransparent(theme::kPageBackTransparency, theme::kPageBackTransparency,
                                  theme::kPageBackColour);
    }
    if ((caption = WindowArea<MPicture>(*this, "MPicture", ids::kCaption)) != nullptr) {
        caption->SetImage("pic_caption.png", 1);
        caption->SetShowMode(SHOW_MODE_STRETCH);
    }
    if ((logo = WindowArea<MPicture>(*this, "MPicture", ids::kLogo)) != nullptr) {
        logo->SetImage("logo\\logo.png", 1);
        logo->SetShowMode(SHOW_MODE_STRETCH);
    }
    if ((product_label = WindowArea<MText>(*this, "MText", ids::kProductLabel)) != nullptr) {
        product_label->SetTitle(kDefaultProductLabel);
        product_label->SetFont("Arial", 20, FontStyleBold);
        product_label->SetTextColor(theme::kProductRed);
        product_label->SetAlignment(1, 4);
    }
    if ((page_title = WindowArea<MText>(*this, "MText", ids::kPageTitle)) != nullptr) {
        page_title->SetFont("Arial", 22, 0);
        page_title->SetTextColor(theme::kWhite);
        page_title->SetAlignment(0, 4);
    }
    if ((page_icon = WindowArea<MPicture>(*this, "MPicture", ids::kPageIcon)) != nullptr) {
        page_icon->SetImage("logo\\logo.png", 1);
        page_icon->SetAlignment(1, 4);
        page_icon->SetVisible(0);
    }
    if ((battery = WindowArea<BatteryCtrl>(*this, "BatteryCtrl", ids::kBattery, 0)) != nullptr) {
        battery->SetImage("icon\\icon_battery_bkg.png", 1);
        battery->SetBatteryIcon("icon\\icon_batteryvalue.png", "icon\\icon_charge.png");
        battery->SetTextColor(theme::kBatteryText);
        battery->SetFontWidth(12);
    }
    if ((mode_icon = WindowArea<MPicture>(*this, "MPicture", ids::kModeIcon, 0)) != nullptr) {
        mode_icon->SetImage("icon\\mode_usb.png", 1);
        mode_icon->SetAlignment(1, 4);
    }
    // slot points at the member itself, so the loop writes close_button and the others through
    // *b.slot. A button that fails to create stays null.
    struct SystemButton {
        CImageButton** slot;
        UINT id;
        const char* image;
    };
    for (const SystemButton& b :
         {SystemButton{&close_button, ids::kClose, "main_sysbtn_close.png"},
          SystemButton{&minimize_button, ids::kMinimize, "main_sysbtn_min.png"},
          SystemButton{&website_button, ids::kWebsite, "main_sysbtn_website.png"},
          SystemButton{&shop_button, ids::kShop, "main_sysbtn_shop.png"}}) {
        if ((*b.slot = WindowControl<CImageButton>(*this, "CImageButton", b.id)) != nullptr) {
            (*b.slot)->SetImage(b.image, 4);
        }
    }
    // The container ids run on from kHomePage, so i = 2 gets kHomePage + 2. Only container 0, the
    // home page, is created visible.
    for (int i = 0; i < kTabCount; ++i) {
        pages[static_cast<std::size_t>(i)] = WindowControl<MTabLayout>(
            *this, "MTabLayout", ids::kHomePage + static_cast<UINT>(i), i == 0 ? 1 : 0);
    }
    // The top and bottom transparency differ, which gives the strip a vertical gradient. It starts
    // hidden together with the tab control.
    if ((tab_back = WindowArea<CArea>(*this, "CArea", ids::kTabBack, 0)) != nullptr) {
        tab_back->SetTransparent(theme::kTabBarTransparencyTop, theme::kTabBarTransparencyBottom,
                                 theme::kTabBarColour);
    }
    // Stays hidden until SetTabBarVisible(true), which happens on leaving the home tab or on
    // picking a device.
    tabs = WindowControl<MTabCtrl>(*this, "MTabCtrl", ids::kTabs, 0);
}

// Without a tab control, nothing here is done and the pages get no tab items.
void KeyboardDlg::InitTabs() {
    if (tabs == nullptr) {
        return;
    }
    tabs->SetTabType(TAB_TYPE_VERTICAL);
    tabs->SetTabCtrlWidth(80);
    tabs->SetTabCtrlHeight(80);
    // The 80-pixel items match the 80-pixel strip LayoutFrame leaves on the left, where the pages
    // start at x = 80.
    tabs->SetLeftRightPading(0, 80);
    tabs->SetTopBottomPading(0, 400);
    tabs->SetItemWidth(80, 80);
    tabs->SetItemHeight(80, 80);
    // order is the display order. Its page field picks the container, so display item 2 (macros)
    // shows pages[3] and item 3 (lighting) shows pages[2]. The tab text is taken from kTabTexts by
    // display position i, not by container.
    struct Tab {
        UINT id;
        const char* icon;
        std::size_t page; // index into pages
    };
    // The macro tab shows container 53, the lighting tab container 52.
    const Tab order[kTabCount] = {{kTabHome, "icon\\tab_home.png", 0},
                                  {kTabKeys, "icon\\tab_customkey.png", 1},
                                  {kTabMacros, "icon\\tab_macro.png", 3},
                                  {kTabLighting, "icon\\tab_light.png", 2},
                                  {kTabSettings, "icon\\tab_config.png", 4}};
    for (int i = 0; i < kTabCount; ++i) {
        const Tab& t = order[i];
        tabs->InsertItem(t.id, GetText(theme::kTabTexts[static_cast<std::size_t>(i)]), t.icon,
                         pages[t.page], 4, 36);
    }
}

void KeyboardDlg::InitHomePage() {
    MTabLayout* page = pages[0];
    if ((status = page::Area<MText>(page, "MText", ids::kStatus)) != nullptr) {
        // status_text_ holds a text id, not a string, so ReloadTexts can resolve it again in a new
        // language.
        status->SetTitle(GetText(status_text_));
        status->SetFont("Arial", 20, FontStyleBold);
        status->SetTextColor(theme::kWhite);
        status->SetAlignment(1, 4);
    }
    if ((device_selector = page::Control<CDeviceCtrl>(page, "CDeviceCtrl", ids::kDeviceSelector)) !=
        nullptr) {
        device_selector->SetImage("img_device_state.png", 2);
        device_selector->SetFont("Arial", 20, FontStyleBold);
        device_selector->SetTextColor(theme::kWhite);
    }
    if ((version_label = page::Area<MText>(page, "MText", ids::kVersionLabel)) != nullptr) {
        version_label->SetTextColor(theme::kGrey);
        version_label->SetFont("Arial", 13, 0);
        version_label->SetAlignment(0, 4);
    }
    if ((legal_label = page::Area<MText>(page, "MText", ids::kLegalLabel)) != nullptr) {
        legal_label->SetTextColor(theme::kGrey);
        legal_label->SetFont("Arial", 13, 0);
        legal_label->SetAlignment(1, 4);
    }
}

// Re-resolves every text id the window holds. It runs from InitUI, on WM_RELOAD_TEXTS and from
// LanguageChanged.
void KeyboardDlg::ReloadTexts() {
    page::ApplyTexts([this](UINT id) { return GetControl(id); }, theme::kFrameTexts);
    UpdateCloseTooltip();
    if (tabs != nullptr) {
        // Bounding by both counts keeps the kTabTexts index below kTabCount even if the control
        // reports more items.
        for (int i = 0; i < tabs->GetItemCount() && i < kTabCount; ++i) {
            tabs->SetItemText(i, GetText(theme::kTabTexts[static_cast<std::size_t>(i)]));
        }
    }
    for (Page* p : router_.Pages()) {
        p->ReloadTexts();
    }
    if (status != nullptr) {
        status->SetTitle(GetText(status_text_));
        status->UpdateControl(1);
    }
    if (page_title != nullptr) {
        // A text id of 0 means no title, the same rule SetPageHeader uses for the home tab, so the
        // title becomes an empty string.
        page_title->SetTitle(page_title_text_ != 0 ? GetText(page_title_text_) : std::string());
        page_title->UpdateControl(1);
    }
    GetPaintManager().Invalidate();
}

} // namespace kovrin
