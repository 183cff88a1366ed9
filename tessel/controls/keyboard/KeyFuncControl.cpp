/*
 * Shows a fixed keyboard layout as clickable keys, built from a static table of rows whose items
 * carry a label or icon, a code and a rectangle relative to the control. InitItemInfo turns the
 * table into items_. Mouse moves track the hovered item and raise tooltips, a button release
 * selects the item under the pointer and sends CN_CLICKED, and SetItemCheckByItemData marks an
 * item from outside. lock_ guards items_ together with the hover, selected, marked and tooltip
 * indices, which ClearItems resets along with the items. DrawControl paints every key into a
 * cached strip cell, taking each background from the image column that matches the item's state,
 * and copies that cell out.
 */
#include "tessel/controls/keyboard/KeyFuncControl.h"

#include "tessel/PaintManager.h"
#include "tessel/controls/SkinFile.h"

namespace Tessel {
namespace {

// Codes above this are the keyboard's multimedia functions; only they show
// their description as a tooltip.
constexpr int kLastKeyUsage = 231;
// Items up to this width and no taller than the cell stretch their
// background cell; wider or taller ones use it as a nine-grid, so the key
// cap's edges and top lip keep their size.
constexpr int kStretchWidth = 60;
// Corner size in pixels when a key's background is drawn as a nine-grid.
constexpr int kFrameCorner = 8;
// Icons are drawn as 20-pixel squares centred in their key, scaled from the whole image.
constexpr int kIconSize = 20;

struct Row {
    int top;
    int bottom;
};

// left and right give the key's horizontal extent. A nonzero bottom lets a key reach down into
// later rows, as the keypad plus and Enter keys do.
struct ItemDef {
    const char* label;
    int code;
    int left;
    int right;
    int bottom; // 0: the row's
    const char* icon;
};

struct RowDef {
    Row row;
    std::vector<ItemDef> items;
};

// Built once on first use and then shared. Coordinates are relative to the control's top-left
// corner before scrolling.
const std::vector<RowDef>& Table() {
    static const std::vector<RowDef> table = {
        {{0, 28},
         {{"", 249, 0, 43, 0, "icon//icon_pc.png"},
          {"", 242, 50, 93, 0, "icon//icon_cal.png"},
          {"", 240, 100, 143, 0, "icon//icon_email.png"},
          {"", 238, 150, 193, 0, "icon//icon_playpause.png"},
          {"", 237, 200, 243, 0, "icon//icon_pre.png"},
          {"", 239, 250, 293, 0, "icon//icon_next.png"},
          {"", 233, 300, 343, 0, "icon//icon_vol_down.png"},
          {"", 234, 350, 393, 0, "icon//icon_vol_up.png"},
          {"", 235, 400, 443, 0, "icon//icon_vol_mute.png"},
          {"", 241, 450, 493, 0, "icon//icon_home.png"},
          {"", 247, 500, 543, 0, "icon//icon_web_search.png"}}},
        {{38, 66},
         {{"Esc", 41, 0, 36, 0, nullptr},
          {"F1", 58, 78, 114, 0, nullptr},
          {"F2", 59, 117, 153, 0, nullptr},
          {"F3", 60, 156, 192, 0, nullptr},
          {"F4", 61, 195, 231, 0, nullptr},
          {"F5", 62, 260, 296, 0, nullptr},
          {"F6", 63, 299, 335, 0, nullptr},
          {"F7", 64, 338, 374, 0, nullptr},
          {"F8", 65, 377, 413, 0, nullptr},
          {"F9", 66, 442, 478, 0, nullptr},
          {"F10", 67, 481, 517, 0, nullptr},
          {"F11", 68, 520, 556, 0, nullptr},
          {"F12", 69, 559, 595, 0, nullptr},
          {"Print", 70, 616, 652, 0, nullptr},
          {"Scroll Lock", 71, 655, 691, 0, nullptr},
          {"Pause", 72, 694, 730, 0, nullptr}}},
        {{76, 104}, {{"~", 53, 0, 36, 0, nullptr},       {"1", 30, 39, 75, 0, nullptr},
                     {"2", 31, 78, 114, 0, nullptr},     {"3", 32, 117, 153, 0, nullptr},
                     {"4", 33, 156, 192, 0, nullptr},    {"5", 34, 195, 231, 0, nullptr},
                     {"6", 35, 234, 270, 0, nullptr},    {"7", 36, 273, 309, 0, nullptr},
                     {"8", 37, 312, 348, 0, nullptr},    {"9", 38, 351, 387, 0, nullptr},
                     {"0", 39, 390, 426, 0, nullptr},    {"-", 45, 429, 465, 0, nullptr},
                     {"=", 46, 468, 504, 0, nullptr},    {"Back", 42, 507, 595, 0, nullptr},
                     {"Ins", 73, 616, 652, 0, nullptr},  {"Home", 74, 655, 691, 0, nullptr},
                     {"PgUp", 75, 694, 730, 0, nullptr}, {"NumLock", 83, 750, 786, 0, nullptr},
                     {"/", 84, 789, 825, 0, nullptr},    {"*", 85, 828, 864, 0, nullptr},
                     {"-", 86, 867, 903, 0, nullptr}}},
        {{109, 137}, {{"Tab", 43, 0, 75, 0, nullptr},     {"Q", 20, 78, 114, 0, nullptr},
                      {"W", 26, 117, 153, 0, nullptr},    {"E", 8, 156, 192, 0, nullptr},
                      {"R", 21, 195, 231, 0, nullptr},    {"T", 23, 234, 270, 0, nullptr},
                      {"Y", 28, 273, 309, 0, nullptr},    {"U", 24, 312, 348, 0, nullptr},
                      {"I", 12, 351, 387, 0, nullptr},    {"O", 18, 390, 426, 0, nullptr},
                      {"P", 19, 429, 465, 0, nullptr},    {"[", 47, 468, 503, 0, nullptr},
                      {"]", 48, 507, 542, 0, nullptr},    {"\\", 49, 546, 595, 0, nullptr},
                      {"Del", 76, 616, 652, 0, nullptr},  {"End", 77, 655, 691, 0, nullptr},
                      {"PgDn", 78, 694, 730, 0, nullptr}, {"7", 95, 750, 786, 0, nullptr},
                      {"8", 96, 789, 825, 0, nullptr},    {"9", 97, 828, 864, 0, nullptr},
                      {"+", 87, 867, 903, 170, nullptr}}},
        {{142, 170},
         {{"Caps", 57, 0, 85, 0, nullptr},
          {"A", 4, 88, 124, 0, nullptr},
          {"S", 22, 127, 163, 0, nullptr},
          {"D", 7, 166, 202, 0, nullptr},
          {"F", 9, 205, 241, 0, nullptr},
          {"G", 10, 244, 280, 0, nullptr},
          {"H", 11, 283, 319, 0, nullptr},
          {"J", 13, 322, 358, 0, nullptr},
          {"K", 14, 361, 397, 0, nullptr},
          {"L", 15, 400, 436, 0, nullptr},
          {";", 51, 439, 475, 0, nullptr},
          {"'", 52, 478, 514, 0, nullptr},
          {"Enter", 40, 517, 595, 0, nullptr},
          {"4", 92, 750, 786, 0, nullptr},
          {"5", 93, 789, 825, 0, nullptr},
          {"6", 94, 828, 864, 0, nullptr}}},
        {{175, 203},
         {{"Shift", 225, 0, 101, 0, nullptr},
          {"Z", 29, 104, 140, 0, nullptr},
          {"X", 27, 143, 179, 0, nullptr},
          {"C", 6, 182, 218, 0, nullptr},
          {"V", 25, 221, 257, 0, nullptr},
          {"B", 5, 260, 296, 0, nullptr},
          {"N", 17, 299, 335, 0, nullptr},
          {"M", 16, 338, 374, 0, nullptr},
          {",<", 54, 377, 413, 0, nullptr},
          {".>", 55, 416, 452, 0, nullptr},
          {"/?", 56, 455, 491, 0, nullptr},
          {"Shift", 229, 494, 595, 0, nullptr},
          {"Up", 82, 655, 691, 0, nullptr},
          {"1", 89, 750, 786, 0, nullptr},
          {"2", 90, 789, 825, 0, nullptr},
          {"3", 91, 828, 864, 0, nullptr},
          {"Enter", 88, 867, 903, 236, nullptr}}},
        {{208, 236},
         {{"Ctrl", 224, 0, 50, 0, nullptr},
          {"Win", 227, 53, 103, 0, nullptr},
          {"Alt", 226, 106, 156, 0, nullptr},
          {"Space", 44, 159, 383, 0, nullptr},
          {"Alt", 230, 386, 436, 0, nullptr},
          {"App", 101, 439, 489, 0, nullptr},
          {"Ctrl", 228, 492, 542, 0, nullptr},
          {"Left", 80, 616, 652, 0, nullptr},
          {"Down", 81, 655, 691, 0, nullptr},
          {"Right", 79, 694, 730, 0, nullptr},
          {"0", 98, 750, 786, 0, nullptr},
          {".", 99, 789, 864, 0, nullptr}}},
    };
    return table;
}

} // namespace

KeyFuncControl::KeyFuncControl(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {}

void KeyFuncControl::InitControl(PaintManager* manager) {
    MPanel::InitControl(manager);
    SetControlRect(rect_);
}

void KeyFuncControl::SetControlRect(CRect rect) {
    MPanel::SetControlRect(rect);
}

// ---- items ----

void KeyFuncControl::AddKeyItem(const char* label, int code, CRect rect, const char* icon) {
    // The icon is loaded before the lock is taken, so lock_ is held only for the push.
    KeyFuncItem item;
    item.label = label;
    item.code = code;
    item.rect = rect;
    if (icon != nullptr) {
        item.icon = LoadSkinImage(icon);
    }
    std::lock_guard lock(lock_);
    items_.push_back(std::move(item));
}

void KeyFuncControl::InitItemInfo() {
    ClearItems();
    for (const RowDef& row : Table()) {
        for (const ItemDef& d : row.items) {
            // Example: the keypad plus has its own bottom of 170 and becomes CRect(867, 109, 903,
            // 170), spanning two rows.
            AddKeyItem(
                d.label, d.code,
                CRect(d.left, row.row.top, d.right, d.bottom != 0 ? d.bottom : row.row.bottom),
                d.icon);
        }
    }
    UpdateControl(1);
}

void KeyFuncControl::ClearItems() {
    // The indices point into items_, so they are reset whenever the items are.
    std::lock_guard lock(lock_);
    items_.clear();
    hover_ = -1;
    selected_ = -1;
    marked_ = -1;
    tooltip_ = -1;
}

// Only the first item with the code is renamed. The icon row's items have empty labels in the
// table, and this is how they get the text their tooltips show.
void KeyFuncControl::SetItemDesc(int code, const std::string& text) {
    std::lock_guard lock(lock_);
    for (KeyFuncItem& item : items_) {
        if (item.code == code) {
            item.label = text;
            return;
        }
    }
}

// Clears any selection and marks the first item that matches all three values; a code of 0 only
// clears. The lock is released before UpdateControl, and DrawControl takes the same lock.
void KeyFuncControl::SetItemCheckByItemData(int code, int value2, int value3) {
    {
        std::lock_guard lock(lock_);
        selected_ = -1;
        marked_ = -1;
        if (code != 0) {
            for (std::size_t i = 0; i < items_.size(); ++i) {
                const KeyFuncItem& item = items_[i];
                if (item.code == code && item.value2 == value2 && item.value3 == value3) {
                    marked_ = static_cast<int>(i);
                    break;
                }
            }
        }
    }
    UpdateControl(1);
}

// Returns false when nothing is selected or the index is out of range; the first parameter is
// never written.
bool KeyFuncControl::GetCurItemData(int&, int& code, int& value2, int& value3,
                                    std::string& label) const {
    std::lock_guard lock(lock_);
    if (selected_ < 0 || selected_ >= static_cast<int>(items_.size())) {
        return false;
    }
    const KeyFuncItem& item = items_[static_cast<std::size_t>(selected_)];
    code = item.code;
    value2 = item.value2;
    value3 = item.value3;
    label = item.label;
    return true;
}

std::vector<KeyFuncItem> KeyFuncControl::GetItems() const {
    std::lock_guard lock(lock_);
    return items_;
}

int KeyFuncControl::GetItemCount() const {
    std::lock_guard lock(lock_);
    return static_cast<int>(items_.size());
}

// Caches fitted labels per font, inner width and text. The cache uses fit_lock_ rather than lock_,
// which DrawControl already holds when it calls this. Size and style are packed into one key part,
// so size 12 with style 1 gives 193.
FittedText KeyFuncControl::FitLabel(const std::string& label, const CRect& itemRect) const {
    const FontChoice font = GetFontChoice();
    const int width = itemRect.Width() - 2 * kLabelPad;
    std::lock_guard lock(fit_lock_);
    const auto key = std::make_tuple(font.name, font.size * 16 + font.style, width, label);
    auto it = fitted_.find(key);
    if (it == fitted_.end()) {
        it = fitted_.emplace(key, MRender::FitText(font, label, width, kMinLabelSize)).first;
    }
    return it->second;
}

// Gives the column in the background image: 2 for a marked or selected item, 1 for the hovered
// one, and 0 otherwise. DrawControl calls it with lock_ held.
int KeyFuncControl::ItemState(int index) const {
    if (index < 0) {
        return 0;
    }
    if (index == marked_ || index == selected_) {
        return 2;
    }
    return index == hover_ ? 1 : 0;
}

// ---- hit testing and mouse ----

CRect KeyFuncControl::ItemWindowRect(const KeyFuncItem& item) const {
    CRect r = item.rect;
    // Example: item (78, 38, 114, 66) in a control at (10, 100) scrolled down by 20 gives (88,
    // 118, 124, 146).
    r.OffsetRect(rect_.left, rect_.top - GetScrollOffsetY());
    return r;
}

// The caller must hold lock_. The first item containing the point wins, and -1 means none.
int KeyFuncControl::HitTestLocked(CPoint pt) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (ItemWindowRect(items_[i]).PtInRect(pt)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int KeyFuncControl::HitTest(CPoint pt) const {
    std::lock_guard lock(lock_);
    return HitTestLocked(pt);
}

void KeyFuncControl::ClearOwnTooltip() {
    // Only a tooltip this control set is cleared, so leaving a key does not remove another
    // control's tooltip.
    if (manager_ != nullptr && manager_->GetTooltipOwner() == this) {
        ClearTooltip();
    }
}

int KeyFuncControl::OnControlMouseMove(UINT, CPoint pt) {
    if (!enabled_) {
        return 0;
    }
    const int before = hover_;
    const bool inside = rect_.PtInRect(pt);
    bool left_item = false;
    std::string tip;
    CRect tip_rect;
    {
        std::lock_guard lock(lock_);
        // While the pointer stays on the hovered item nothing is tested again; otherwise hover is
        // recomputed and tooltip_ is reset so the new item's tip can show.
        const bool still = inside && hover_ >= 0 && hover_ < static_cast<int>(items_.size()) &&
                           ItemWindowRect(items_[static_cast<std::size_t>(hover_)]).PtInRect(pt);
        if (!still) {
            left_item = hover_ >= 0;
            hover_ = inside ? HitTestLocked(pt) : -1;
            tooltip_ = -1;
        }
        // The item's description shows from the first move onto it.
        if (hover_ >= 0 && hover_ != tooltip_) {
            const KeyFuncItem& item = items_[static_cast<std::size_t>(hover_)];
            // tooltip_ holds the item whose tip is already up, so SetTooltip runs once per entry
            // and not on every move. Only items with a code above kLastKeyUsage and a non-empty
            // label qualify.
            if (item.code > kLastKeyUsage && !item.label.empty()) {
                tooltip_ = hover_;
                tip = item.label;
                tip_rect = ItemWindowRect(item);
            }
        }
    }
    // The tooltip, cursor and redraw calls all run after the lock is released.
    if (left_item) {
        ClearOwnTooltip();
    }
    if (hover_ >= 0 && manager_ != nullptr) {
        manager_->SetCursor(kovrin::platform::CursorKind::Hand);
    }
    if (!tip.empty()) {
        SetTooltip(tip, tip_rect);
    }
    if (hover_ != before) {
        UpdateControl(1);
    }
    return inside ? 1 : 0;
}

// Presses are not consumed; selection happens on release.
int KeyFuncControl::OnControlLButtonDown(UINT, CPoint) {
    return 0;
}

int KeyFuncControl::OnControlLButtonUp(UINT, CPoint pt) {
    if (!enabled_ || !rect_.PtInRect(pt)) {
        return 0;
    }
    {
        std::lock_guard lock(lock_);
        // The item under the release; the hover index may still be -1 when
        // no move preceded the click.
        const int hit = HitTestLocked(pt);
        // A release in a gap between keys gives -1, which clears both the selection and the hover.
        hover_ = hit;
        selected_ = hit;
    }
    // The double cast sends -1 as 0xFFFFFFFF rather than sign-extending it to the width of WPARAM.
    SendMessageW(CN_CLICKED, static_cast<WPARAM>(static_cast<std::uint32_t>(selected_)), 0);
    UpdateControl(1);
    return 1;
}

int KeyFuncControl::OnControlScroll(int, UINT, CPoint) {
    return 0;
}

LRESULT KeyFuncControl::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    // Notifications are forwarded to the parent; without a parent they yield 0.
    return parent_ != nullptr ? parent_->OnBaseMessage(id, code, wParam, lParam) : 0;
}

// ---- drawing ----

void KeyFuncControl::DrawControl(HDC& dc, CRect) {
    const int w = rect_.Width();
    const int h = rect_.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    // The strip is repainted only when update_ is not set or the control's size has changed;
    // otherwise DrawStripCell just copies the cached cell.
    if (!update_ || Strip().Width() != w || Strip().Height() != h) {
        UpdateMemDC(dc, w, h);
        CopyBackgroundToCell(dc, 0);
        // Items are drawn in control-local coordinates because the strip is the control's size;
        // only the scroll offset is applied.
        cairo_t* cr = Strip().Context();
        TextFormat centred;
        centred.align = 1;
        centred.valign = 4;
        const Image* strip = GetImage();
        const int dy = -GetScrollOffsetY();
        std::lock_guard lock(lock_);
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const KeyFuncItem& item = items_[i];
            CRect r = item.rect;
            r.OffsetRect(0, dy);
            const int state = ItemState(static_cast<int>(i));
            if (strip != nullptr && frame_width_ > 0) {
                // Keys up to 60 pixels wide that fit the cell height stretch the state's cell.
                // Others, such as the 88-pixel Back key or the two-row keypad plus, use a
                // nine-grid taken from column state * frame_width_.
                if (r.Width() <= kStretchWidth && r.Height() <= frame_height_) {
                    MRender::DrawImage(
                        cr, strip, r,
                        CRect(state * frame_width_, 0, (state + 1) * frame_width_, frame_height_));
                } else {
                    MRender::DrawImageFrame(cr, strip, r, state * frame_width_, 0, frame_width_,
                                            frame_height_, kFrameCorner);
                }
            }
            if (item.icon) {
                // Example: in a 43 by 28 key the icon is placed at left + 11, top + 4.
                MRender::DrawImage(cr, item.icon.get(),
                                   CRect(r.left + (r.Width() - kIconSize) / 2,
                                         r.top + (r.Height() - kIconSize) / 2,
                                         r.left + (r.Width() - kIconSize) / 2 + kIconSize,
                                         r.top + (r.Height() - kIconSize) / 2 + kIconSize),
                                   CRect(0, 0, item.icon->Width(), item.icon->Height()));
            } else {
                // The label is fitted to the key's width minus padding on both sides, using the
                // cached FitLabel result.
                const FittedText label = FitLabel(item.label, r);
                MRender::DrawText(cr, label.text, label.font, r, text_color_, centred);
            }
        }
    }
    DrawStripCell(dc, 0);
}

} // namespace Tessel
