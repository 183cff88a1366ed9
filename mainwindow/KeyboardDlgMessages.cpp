// Window messages and control notifications of the main window: the frame's
// own, and the routing of the rest to the pages.

#include "app/DeviceName.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/shell/SingleInstance.h"
#include "device/DeviceTask.h"
#include "macros/MacroPage.h"
#include "mainwindow/KeyboardDlg.h"
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/MainWindowTheme.h"
#include "platform/window/WindowSystem.h"
#include "tessel/Manager.h"
#include "tessel/menus/MenuWnd.h"

#include <string>

namespace kovrin {

using namespace Tessel;

namespace {

// Title text and icon of each page, by tab item id.
struct PageHeader {
    UINT tab;
    int text;
    const char* icon;
};
// Tab ids missing from this table leave the header unchanged. The home tab is handled separately
// in OnTabChanged.
constexpr PageHeader kPageHeaders[] = {
    {kTabKeys, 51, "icon\\icon_keyboard.png"},
    {kTabMacros, 52, "icon\\icon_macro.png"},
    {kTabLighting, 53, "icon\\icon_lightmode.png"},
    {kTabSettings, 56, "icon\\icon_config.png"},
};

// Windows of this process that CloseOpenPopups closes, with the WM_CLOSE
// wParam each gets, and those it hides.
struct PopupTitle {
    const char* title;
    WPARAM close_param;
};
// close_param becomes the wParam of each posted WM_CLOSE. For example, every "MessageBox" window
// receives 2 and the others receive 0.
constexpr PopupTitle kClosedPopups[] = {{"CloseWindowTipDlg", 0},
                                        {"CustomKeyDlg", 0},
                                        {"MessageBox", 2},
                                        {"WaitDlg", 0},
                                        {"Menu Window", 0}};
// These are only hidden, never sent WM_CLOSE.
constexpr const char* kHiddenPopups[] = {"KeyboardTip Window", "ComboWnd"};

} // namespace

// A page registered for msg gets it first. If it returns true, its result is final. Otherwise the
// frame's cases run, and unless a case returns, the base dialog also sees the message.
LRESULT KeyboardDlg::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Page* page = router_.PageForMessage(msg)) {
        LRESULT result = 0;
        if (page->OnWindowMessage(msg, wParam, lParam, &result)) {
            return result;
        }
    }
    switch (msg) {
    // Painting happens before the worker is requested, and the start is posted, so it runs after
    // this paint. Each paint posts another request until worker_started_ is true.
    case WM_PAINT: {
        const LRESULT painted = MDialog::OnWindowMessage(msg, wParam, lParam);
        if (!worker_started_) {
            PostUi([this] { StartWorkerThread(); });
        }
        return painted;
    }
    case WM_TRAY_NOTIFY:
        OnTrayNotify(lParam);
        return 0;
    case WM_QUIT_REQUEST:
        if (IsQuitRequest(msg, static_cast<long>(lParam))) {
            QuitProgram(0);
        }
        return 0;
    // break instead of return, so MDialog also receives the message.
    case WM_RELOAD_TEXTS:
        ReloadTexts();
        UISize(GetClientRect());
        break;
    case WM_COMMAND:
        // The tray menu is created with WM_COMMAND as its message, so the chosen item's id arrives
        // in lParam.
        if (lParam == static_cast<LPARAM>(ID_TRAY_EXIT)) {
            QuitProgram(0);
        } else if (lParam == static_cast<LPARAM>(ID_TRAY_SETTINGS)) {
            macros_->StopRecording();
            CloseOpenPopups();
            // The close-behaviour question itself comes with the settings page.
            UpdateCloseTooltip();
        }
        break;
    default:
        break;
    }
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

// A control id owned by a page goes only to that page. Anything else goes to the frame.
LRESULT KeyboardDlg::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    if (Page* page = router_.PageForControl(id)) {
        return page->OnMessage(id, code, wParam, lParam);
    }
    return OnFrameMessage(id, code);
}

// Returns 1 when handled and 0 otherwise. The tab control acts on CN_CLICKED, the device selector
// on CN_PRESSED, and the buttons on CN_CLICKED.
LRESULT KeyboardDlg::OnFrameMessage(UINT id, UINT code) {
    if (id == ids::kTabs) {
        if (code != CN_CLICKED) {
            return 0;
        }
        OnTabChanged();
        return 1;
    }
    if (id == ids::kDeviceSelector) {
        if (code != CN_PRESSED) {
            return 0;
        }
        OnDeviceSelected();
        return 1;
    }
    if (code != CN_CLICKED) {
        return 0;
    }
    switch (id) {
    case ids::kClose:
        CloseButton();
        return 1;
    case ids::kMinimize:
        CloseOpenPopups();
        OnMinimize();
        return 1;
    case ids::kNothing43:
        return 1;
    case ids::kWebsite:
        OpenAddress(software_.website);
        return 1;
    case ids::kShop:
        OpenAddress(software_.store);
        return 1;
    default:
        return 0;
    }
}

// The text id and icon are stored so ReloadTexts can rebuild the title. A null or empty icon hides
// the picture and keeps its previous image.
void KeyboardDlg::SetPageHeader(int text, const char* icon) {
    page_title_text_ = text;
    page_icon_ = icon != nullptr ? icon : "";
    if (page_title != nullptr) {
        page_title->SetTitle(text != 0 ? GetText(text) : std::string());
        page_title->UpdateControl(1);
    }
    if (page_icon != nullptr) {
        if (!page_icon_.empty()) {
            page_icon->SetImage(page_icon_.c_str(), 1);
        }
        page_icon->SetVisible(page_icon_.empty() ? 0 : 1);
    }
}

// The home item clears the header and hides the tab bar. A listed page sets its header and shows
// the bar.
void KeyboardDlg::OnTabChanged() {
    if (tabs == nullptr) {
        return;
    }
    selected_tab_ = tabs->GetSelectItem();
    const UINT item = tabs->GetItemID(selected_tab_);
    if (item == kTabHome) {
        SetPageHeader(0, nullptr);
        SetTabBarVisible(false);
        return;
    }
    for (const PageHeader& h : kPageHeaders) {
        if (h.tab == item) {
            SetPageHeader(h.text, h.icon);
            SetTabBarVisible(true);
            return;
        }
    }
}

void KeyboardDlg::SetTabBarVisible(bool visible) {
    for (MControl* c : {static_cast<MControl*>(tabs), static_cast<MControl*>(tab_back),
                        static_cast<MControl*>(page_back)}) {
        if (c != nullptr) {
            c->SetVisible(visible ? 1 : 0);
        }
    }
    GetPaintManager().Invalidate();
}

// Returns -1 when there is no tab control or no selection. Otherwise it returns the item id, not
// the index.
int KeyboardDlg::SelectedTabId() const {
    return tabs != nullptr && selected_tab_ >= 0 ? static_cast<int>(tabs->GetItemID(selected_tab_))
                                                 : -1;
}

void KeyboardDlg::SelectTab(int index) {
    if (tabs == nullptr) {
        return;
    }
    if (tabs->GetSelectItem() == index) {
        // Selecting the selected tab sends nothing: apply it here.
        OnTabChanged();
        tabs->RefreshItems();
    } else {
        tabs->SetSelectItem(index);
    }
}

void KeyboardDlg::SetTabVisible(int index, bool visible) {
    if (tabs != nullptr) {
        tabs->SetItemVisible(index, visible ? 1 : 0);
    }
}

// device_type_ is copied under device_mutex_. With family kB and connection_mode 1 or 2, display
// index 3 (lighting) is chosen, otherwise index 1 (keys). A refresh is queued only for a non-zero
// pick that differs from the copied type.
void KeyboardDlg::OnDeviceSelected() {
    if (device_selector == nullptr) {
        return;
    }
    SetTabBarVisible(true);
    int device_type = 0;
    {
        std::lock_guard lock(device_mutex_);
        device_type = device_type_;
    }
    const bool wireless = shown_.connection_mode == 1 || shown_.connection_mode == 2;
    const DeviceFamily family = FamilyOf(device_type);
    SelectTab(family == DeviceFamily::kB && wireless ? 3 : 1);
    const int picked = device_selector->GetCurDeviceType();
    if (picked != 0 && picked != device_type && worker_) {
        worker_->Queue(TASK_REFRESH);
    }
}

void KeyboardDlg::OnHotplug(HotplugAction action, const std::string& interface_name) {
    if (worker_) {
        worker_->OnHotplug(action, interface_name);
    }
}

void KeyboardDlg::OnTrayNotify(LPARAM mouse) {
    if (mouse == kTrayLeftDown || mouse == kTrayLeftDouble) {
        ShowFromTray();
    } else if (mouse == kTrayRightUp) {
        OpenTrayMenu(tray_point_.x, tray_point_.y);
    }
}

void KeyboardDlg::ShowFromTray() {
    ShowWindow(SW_SHOWNORMAL);
    BringToTop();
    GetPaintManager().Invalidate();
}

// The menu posts its choice back to this window as WM_COMMAND, which OnWindowMessage handles.
void KeyboardDlg::OpenTrayMenu(int x, int y) {
    auto* menu = new MenuWnd(this);
    if (!menu->Create(this, CPoint(x, y), WM_COMMAND, "", 30, 200, BACK_MODE_FRAME)) {
        return;
    }
    menu->AddMenu(GetText(theme::kTextTrayMenuSettings), ID_TRAY_SETTINGS);
    menu->AddMenu(GetText(theme::kTextTrayMenuExit), ID_TRAY_EXIT);
    menu->ShowModal();
}

// Hide with a tray gives kHide, and hide without a tray gives kMinimize. Not-chosen with a tray
// gives kHide. Every other combination gives kQuit.
CloseAction CloseActionFor(int exit_mode, bool tray_available) {
    if (exit_mode == kExitModeHide) {
        // Without a tray host a hidden window could not be found again.
        return tray_available ? CloseAction::kHide : CloseAction::kMinimize;
    }
    // Until the close-behaviour question exists, "not chosen" hides when the
    // window can be found again in the tray, and quits otherwise.
    if (exit_mode == kExitModeNotChosen && tray_available) {
        return CloseAction::kHide;
    }
    return CloseAction::kQuit;
}

// Uses the same decision as CloseButton, so the tooltip describes what the click will actually do.
int KeyboardDlg::CloseTooltipText() const {
    return CloseActionFor(RegReadInt("exit_mode"), tray_.Available()) == CloseAction::kQuit
               ? theme::kTextCloseQuits
               : theme::kTextCloseHides;
}

void KeyboardDlg::UpdateCloseTooltip() {
    if (close_button != nullptr) {
        close_button->SetTooltip(GetText(CloseTooltipText()).c_str());
    }
}

// Popups are closed before the window is hidden or minimized, so none is left standing alone on
// screen.
void KeyboardDlg::CloseButton() {
    const CloseAction action = CloseActionFor(RegReadInt("exit_mode"), tray_.Available());
    if (action == CloseAction::kQuit) {
        QuitProgram(0);
        return;
    }
    CloseOpenPopups();
    ShowWindow(action == CloseAction::kHide ? SW_HIDE : SW_MINIMIZE);
}

// Recording stops and the tray icon is removed before the store closes. Without an exit_process
// callback, the method returns and the window stays alive.
void KeyboardDlg::QuitProgram(int code) {
    macros_->StopRecording();
    tray_.Remove();
    // The process ends without destructors: the store leaves its file whole
    // now (a task still running finds it closed).
    database_.Close();
    if (options_.exit_process) {
        options_.exit_process(code);
    }
}

void KeyboardDlg::OpenAddress(const std::string& url) {
    if (!url.empty() && options_.open_url) {
        options_.open_url(url);
    }
}

// Every hide or minimize, including from CloseButton, ends a macro recording before the window
// goes away.
void KeyboardDlg::ShowWindow(int cmd) {
    if ((cmd == SW_HIDE || cmd == SW_MINIMIZE) && macros_) {
        macros_->StopRecording();
    }
    MDialog::ShowWindow(cmd);
}

// WM_CLOSE is posted, not sent, so the popups close after this method returns. Only windows whose
// title matches exactly are found.
void KeyboardDlg::CloseOpenPopups() {
    for (const PopupTitle& p : kClosedPopups) {
        const std::string title = p.title;
        for (MWindow* w : Manager::FindWindows("LumoClient", &title)) {
            w->PostMessageW(WM_CLOSE, p.close_param, 0);
        }
    }
    for (const char* t : kHiddenPopups) {
        const std::string title = t;
        for (MWindow* w : Manager::FindWindows("LumoClient", &title)) {
            w->ShowWindow(SW_HIDE);
        }
    }
}

} // namespace kovrin
