/*
 * Builds a pop-up menu whose items are MenuItem controls in its paint manager. Per-id settings are
 * kept in settings_ and applied when a setter runs, when an item is added and in InitUI, so they
 * may be given before or after AddMenu. SetMenuPoint recomputes the item rectangles and the window
 * size after any change to the items or their visibility. OnMessage forwards item notifications to
 * the owner, and DeleteLater frees the object after PostNcDestroy or a failed Create.
 */
#include "tessel/menus/MenuWnd.h"

#include "platform/window/WindowSystem.h"
#include "tessel/Manager.h"
#include "tessel/menus/MenuItem.h"

#include <algorithm>
#include <memory>

namespace Tessel {

MenuWnd::MenuWnd(MObject* parent)
    : parent_menu_object_(parent), font_name_(Manager::GetFontName()),
      font_size_(Manager::GetFontWidth()), hover_color_(Manager::GetSelectColor()) {
    SetBackTranslucent(0xFFFFFF, 255);
    notify_close_ = false;
}

bool MenuWnd::Finish(bool created) {
    if (!created) {
        // Nothing will destroy a window that does not exist.
        DeleteLater();
        return false;
    }
    // The menu cannot be dragged.
    EnableWndDrag(0);
    return true;
}

bool MenuWnd::Create(HWND owner, CPoint pt, UINT message, const std::string& backImage,
                     int backValue, int width, enumBackMode mode) {
    message_ = message;
    owner_ = owner;
    width_ = width;
    const bool created =
        CreatePopup(owner, CRect(pt.x, pt.y, pt.x + width, pt.y + width), "Menu Window") != nullptr;
    if (created && !backImage.empty()) {
        // The image is loaded only into a window that exists; the back mode is set even when
        // creation failed, before Finish deletes the object.
        LoadBKImage(backImage);
    }
    SetBackMode(mode, backValue);
    return Finish(created);
}

bool MenuWnd::Create(HWND owner, CPoint pt, UINT message, unsigned backResourceId, int backValue,
                     int width, enumBackMode mode) {
    message_ = message;
    owner_ = owner;
    width_ = width;
    const bool created =
        CreatePopup(owner, CRect(pt.x, pt.y, pt.x + width, pt.y + width), "Menu Window") != nullptr;
    if (created) {
        LoadBKImage(backResourceId, "PNG");
    }
    SetBackMode(mode, backValue);
    return Finish(created);
}

bool MenuWnd::Create(HWND owner, CPoint pt, UINT message, int width) {
    // No image, back value 4, image mode.
    return Create(owner, pt, message, std::string(), 4, width, BACK_MODE_IMAGE);
}

void MenuWnd::InitUI(CRect) {
    for (MControl* c : pm_.GetControls()) {
        if (auto* item = dynamic_cast<MenuItem*>(c)) {
            Apply(item);
        }
    }
    // Layout runs after the settings, since hidden items take no space.
    SetMenuPoint();
}

LRESULT MenuWnd::PostNcDestroy() {
    DeleteLater();
    return 0;
}

void MenuWnd::DeleteLater() {
    // Deleted with the closure: after it ran at the loop's next turn, or
    // when a loop that shuts down drops it.
    std::shared_ptr<MenuWnd> self(this);
    PostToUi([self] {});
}

void MenuWnd::SetMenuFont(const std::string& name, int size, int style) {
    font_name_ = name;
    font_size_ = size;
    font_style_ = style;
}

bool MenuWnd::SetHoverImage(const std::string& fileName) {
    hover_image_ = pm_.AddImgResInfo(fileName, 1);
    return hover_image_ != nullptr;
}

bool MenuWnd::SetCheckImage(const std::string& fileName) {
    check_image_ = pm_.AddImgResInfo(fileName, 1);
    return check_image_ != nullptr;
}

MenuItem* MenuWnd::FindItem(UINT id) {
    // The first control with the id that is a MenuItem wins; separators are MenuItems too.
    for (MControl* c : pm_.GetControls()) {
        if (c->GetControlID() == id) {
            if (auto* item = dynamic_cast<MenuItem*>(c)) {
                return item;
            }
        }
    }
    return nullptr;
}

void MenuWnd::Apply(MenuItem* item) {
    auto it = settings_.find(item->GetControlID());
    // An id with no stored settings leaves the item as created. In a stored entry, only the fields
    // that were set apply: the title when has_title is true, and the others when they are 0 or 1.
    if (it == settings_.end()) {
        return;
    }
    const ItemSetting& s = it->second;
    if (s.has_title) {
        item->SetTitle(s.title);
    }
    if (s.visible >= 0) {
        item->SetVisible(s.visible);
    }
    if (s.enabled >= 0) {
        item->SetEnabled(s.enabled);
    }
    if (s.check >= 0) {
        item->SetCheck(s.check);
    }
}

void MenuWnd::SetItemTitle(UINT id, const std::string& title) {
    // operator[] creates the entry if it is missing, with every other field unset.
    settings_[id].title = title;
    settings_[id].has_title = true;
    if (MenuItem* item = FindItem(id)) {
        Apply(item);
    }
}

void MenuWnd::SetItemVisible(UINT id, int visible) {
    // The value is normalised to 0 or 1, which keeps -1 free to mean unset: SetItemVisible(7, 5)
    // stores 1.
    settings_[id].visible = visible != 0 ? 1 : 0;
    if (MenuItem* item = FindItem(id)) {
        Apply(item);
        // Only visibility moves other items, so only this setter lays the menu out again.
        SetMenuPoint();
    }
}

void MenuWnd::SetItemEnable(UINT id, int enabled) {
    settings_[id].enabled = enabled != 0 ? 1 : 0;
    if (MenuItem* item = FindItem(id)) {
        Apply(item);
    }
}

void MenuWnd::SetItemCheck(UINT id, int check) {
    settings_[id].check = check != 0 ? 1 : 0;
    if (MenuItem* item = FindItem(id)) {
        Apply(item);
    }
}

int MenuWnd::AddMenu(const std::string& text, UINT id, const std::string& iconFile, int, int) {
    const int text_width = MRender::GetTextBounds(MenuFont(), {}, text).cx;
    // Example: with width_ 300 and text_margin_ 5, texts up to 291 wide fit; a 320-wide text
    // widens the menu to 329.
    if (width_ - text_margin_ - 4 < text_width) {
        width_ = text_width + text_margin_ + 4;
    }
    auto* item = dynamic_cast<MenuItem*>(
        pm_.CreateControl(1, this, "MenuItem", id, CRect(), text.c_str(), 1, 1));
    if (item == nullptr) {
        return -1;
    }
    item->SetFont(font_name_, font_size_, font_style_);
    if (!iconFile.empty()) {
        // A menu icon has four cells, a separator image one.
        item->SetImage(iconFile.c_str(), 4);
    }
    Apply(item);
    SetMenuPoint();
    return -1;
}

int MenuWnd::AddSeparator(UINT id, const std::string& imageFile) {
    auto* item =
        dynamic_cast<MenuItem*>(pm_.CreateControl(1, this, "MenuItem", id, CRect(), "", 1, 1));
    if (item == nullptr) {
        return -1;
    }
    item->SetSeparator(1);
    if (!imageFile.empty()) {
        item->SetImage(imageFile.c_str(), 1);
    }
    SetMenuPoint();
    return -1;
}

void MenuWnd::SetMenuPoint() {
    // A zero margin falls back to 2. Example: the default top margin of 6, three items of 35 and
    // one separator give y = 6 + 35 + 35 + 4 + 35 = 115, so the window is 115 + 6 = 121 high.
    int y = top_margin_ != 0 ? top_margin_ : 2;
    for (MControl* c : pm_.GetControls()) {
        const CRect before = c->GetRect();
        CRect r;
        if (auto* item = dynamic_cast<MenuItem*>(c)) {
            // Every MenuItem gets the frame width, hidden ones too.
            item->SetFrameWidth(frame_width_);
            if (!item->IsVisible()) {
                // Hidden items get an empty rectangle and add nothing to y.
                r = CRect();
            } else if (item->IsSeparator()) {
                r = CRect(text_margin_ + 1, y + 1, width_ - 1, y + 2);
                y += 4;
            } else {
                r = CRect(2, y, width_ - 2, y + item_height_);
                y += item_height_;
                item->SetTextMargin(text_margin_);
                item->SetHoverColor(hover_color_);
                item->SetHoverImage(hover_image_);
                item->SetCheckImage(check_image_);
            }
        } else if (c->GetControlID() == static_cast<UINT>(-1) && c->IsVisible()) {
            r = CRect(text_margin_ + 4, y + 1, width_ - 9, y + 2);
            y += 4;
        } else {
            continue;
        }
        // Only a changed rectangle is set.
        if (r != before) {
            c->SetRect(r);
        }
    }
    const int height = y + (bottom_margin_ != 0 ? bottom_margin_ : 2);
    // Before the window exists, the items are placed but nothing is sized.
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    CRect at = GetWindowRect();
    int left = at.left;
    int top = at.top;
    // Kept on the screen: a menu opened near the bottom or right edge moves in.
    if (Manager::System() != nullptr) {
        const auto work = Manager::System()->WorkArea({left, top});
        // Example: work area right edge 1920, left 1800, width 300: left becomes 1620.
        if (left + width_ > work.right) {
            left = std::max(work.left, work.right - width_);
        }
        if (top + height > work.bottom) {
            top = std::max(work.top, work.bottom - height);
        }
    }
    SetWindowPos(left, top, width_, height);
    pm_.Invalidate();
}

LRESULT MenuWnd::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM) {
    if (owner_ != nullptr && Manager::IsWindow(owner_)) {
        // The item id goes in lParam and the notification's wParam is passed on; the code is not
        // posted, and nothing is posted once the owner window is gone.
        owner_->PostMessageW(message_, wParam, static_cast<LPARAM>(id));
    }
    // Other codes are forwarded without closing; the return value is 1 in every case.
    if (code == CN_CLICKED) {
        CloseWindow();
    }
    return 1;
}

} // namespace Tessel
