/*
 * A push-style selector holding a list of items and a selected index whose text is mirrored into
 * the title. A click reaches OnMessage through kOpenRequestId, which builds a drop-down window
 * below or above the control. That window reports a pick back through OnMessage with LIST_PICK, or
 * its closing with CN_POPUP_CLOSED, and open_ tracks whether it is shown. The control owns the
 * drop-down through popup_ and hands it to the UI loop for deferred destruction when released.
 */
#include "tessel/controls/input/MComboBox.h"

#include "platform/window/WindowSystem.h"
#include "tessel/Manager.h"
#include "tessel/PaintManager.h"
#include "tessel/controls/input/CComboBoxWnd.h"

#include <algorithm>

namespace Tessel {
namespace {
// The combo box sends itself this request to open its drop-down.
constexpr UINT kOpenRequestId = 9;
} // namespace

MComboBox::MComboBox(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MPushControl(parent, id, rect, "", visible, enabled) {}

MComboBox::~MComboBox() {
    ReleasePopup();
}

void MComboBox::ReleasePopup() {
    if (!popup_) {
        return;
    }
    // The drop-down may be delivering the event that led here: it goes with
    // the closure below, at the loop's next turn (or when the loop drops it).
    popup_->SetParentObject(nullptr);
    // The popup moves into a shared_ptr whose deleter destroys and frees it. The posted closure
    // holds the other copy, so the window dies when that closure is destroyed rather than inside
    // this call.
    std::shared_ptr<CComboBoxWnd> dying(popup_.release(), [](CComboBoxWnd* popup) {
        popup->DestroyWindow();
        delete popup;
    });
    PostToUi([dying] {});
}

int MComboBox::AddItem(const std::string& text, long data, const std::string& iconPath,
                       Color color) {
    items_.push_back({text, data, iconPath, color});
    return static_cast<int>(items_.size()) - 1;
}

int MComboBox::InsertItem(int index, const std::string& text, long data,
                          const std::string& iconPath, Color color) {
    if (index == -1) {
        return AddItem(text, data, iconPath, color);
    }
    // An index equal to the count is accepted and appends through insert.
    if (index < 0 || index > GetCount()) {
        return -1;
    }
    items_.insert(items_.begin() + index, {text, data, iconPath, color});
    // The selection keeps pointing at the same item: with selected_ 2, inserting at 1 moves it to
    // 3 and the title stays.
    if (selected_ >= index) {
        ++selected_;
    }
    return index;
}

bool MComboBox::DeleteItem(int index) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    items_.erase(items_.begin() + index);
    // Deleting the selection clears it and the title; deleting an earlier item shifts the
    // selection down by one.
    if (selected_ == index) {
        selected_ = -1;
        SetTitle("");
    } else if (selected_ > index) {
        --selected_;
    }
    return true;
}

void MComboBox::DelAllItems() {
    items_.clear();
    selected_ = -1;
    SetTitle("");
}

bool MComboBox::SetItemText(int index, const std::string& text) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    items_[static_cast<std::size_t>(index)].text = text;
    if (index == selected_) {
        SetTitle(text);
    }
    return true;
}

bool MComboBox::SetItemData(int index, long data) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    items_[static_cast<std::size_t>(index)].data = data;
    return true;
}

long MComboBox::GetItemData(int index) const {
    // Out-of-range indices, including -1 for no selection, give 0, the same as an item whose data
    // is 0.
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].data : 0;
}

std::string MComboBox::GetItemText(int index) const {
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].text
                                            : std::string();
}

int MComboBox::SetCurSel(int index) {
    if (index < -1 || index >= GetCount()) {
        return 0;
    }
    selected_ = index;
    SetTitle(index >= 0 ? items_[static_cast<std::size_t>(index)].text : std::string());
    return 1;
}

long MComboBox::GetCurData() const {
    return GetItemData(selected_);
}

int MComboBox::FindData(long data) const {
    // Linear scan; the first match wins when several items share data.
    for (int i = 0; i < GetCount(); ++i) {
        if (items_[static_cast<std::size_t>(i)].data == data) {
            return i;
        }
    }
    return -1;
}

int MComboBox::SelectData(long data) {
    const int index = FindData(data);
    return index < 0 ? 0 : SetCurSel(index);
}

void MComboBox::SetScrollResID(unsigned vertical, unsigned horizontal) {
    // Stored only; passed to the drop-down the next time it opens.
    scroll_v_ = vertical;
    scroll_h_ = horizontal;
}

void MComboBox::SetShowModeMID(int left, int top, int right, int bottom) {
    margins_ = CRect(left, top, right, bottom);
    UpdateControl(1);
}

void MComboBox::SetTextRect(CRect rect) {
    text_rect_ = rect;
    UpdateControl(1);
}

void MComboBox::DrawControl(HDC& dc, CRect) {
    const int w = rect_.Width();
    const int h = rect_.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    // The four looks are built once into a 4w-wide strip, each a nine-grid with margins_ as its
    // fixed borders. The source cell is clamped to the image's last cell.
    if (!update_) {
        UpdateMemDC(dc, w * 4, h);
        const Image* img = GetImage();
        for (int cell = 0; cell < 4; ++cell) {
            CopyBackgroundToCell(dc, cell);
            if (img != nullptr && frame_width_ > 0) {
                MRender::DrawImageFrameMID(
                    Strip().Context(), img, CRect(cell * w, 0, cell * w + w, h),
                    std::min(cell, image_count_ - 1) * frame_width_, 0, frame_width_, frame_height_,
                    margins_.left, margins_.top, margins_.right, margins_.bottom);
            }
        }
    }
    // Disabled shows cell 3, an open drop-down shows cell 2, and otherwise the hover or press
    // state is shown.
    DrawStripCell(dc, !enabled_ ? 3 : open_ ? 2 : state_);
    // The text is drawn straight onto the window, not into the strip, so it is offset by the
    // control's origin. The default runs from x 10 to the right margin: w 150 with margin 36 gives
    // 10 to 114.
    CRect text = text_rect_.IsRectEmpty() ? CRect(10, 0, w - margins_.right, h) : text_rect_;
    text.OffsetRect(rect_.left, rect_.top);
    TextFormat f;
    f.valign = 4;
    f.ellipsis = true;
    MRender::DrawText(dc, title_, GetFontChoice(), text, enabled_ ? text_color_ : 0xFF808080, f);
}

void MComboBox::OnClicked() {
    OnMessage(kOpenRequestId, CN_CLICKED, 0, 0);
}

void MComboBox::OpenPopup() {
    // A drop-down still held is destroyed at once here, and open_ stays false on every early
    // return below.
    if (popup_) {
        popup_->SetParentObject(nullptr);
        popup_->DestroyWindow();
        popup_.reset();
    }
    open_ = false;
    MWindow* window = manager_ != nullptr ? manager_->GetPaintWnd() : nullptr;
    if (window == nullptr || window->GetSafeHwnd() == nullptr || items_.empty()) {
        return;
    }
    // At most kVisibleRows rows plus 12 pixels: eight items give five rows.
    const int rows = std::min(GetCount(), kVisibleRows);
    const int height = rows * CComboBoxList::kRowHeight + 12;
    const CPoint below = window->ClientToScreen({rect_.left + 4, rect_.bottom});
    CRect screen(below.x, below.y, below.x + rect_.Width() - 10, below.y + height);
    if (Manager::System() != nullptr) {
        const auto work = Manager::System()->WorkArea({below.x, below.y});
        // When the list would pass the bottom of the work area, it is placed to end at the
        // control's top instead.
        if (screen.bottom > work.bottom) {
            const int top = window->ClientToScreen({rect_.left, rect_.top}).y - height;
            screen = CRect(screen.left, top, screen.right, top + height);
        }
    }
    auto popup = std::make_unique<CComboBoxWnd>();
    if (!popup->Open(window, screen, items_, selected_, text_color_, GetFontChoice(), scroll_v_,
                     scroll_h_)) {
        return;
    }
    popup->SetParentObject(this);
    popup_ = std::move(popup);
    open_ = true;
    // SW_SHOWNA shows the list without activating it.
    popup_->ShowWindow(SW_SHOWNA);
    UpdateControl(0);
}

LRESULT MComboBox::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    if (id == kOpenRequestId && code == CN_CLICKED) {
        OpenPopup();
        return 1;
    }
    if (code == CN_CLICKED && lParam == LIST_PICK) {
        const int row = static_cast<int>(wParam);
        open_ = false;
        // The window is only closed here; popup_ keeps it until the next open or the control's
        // release.
        if (popup_) {
            popup_->CloseWindow();
        }
        UpdateControl(0);
        // A row past the items (they changed while the list was open) picks nothing.
        if (row >= 0 && row < GetCount()) {
            // SetCurSel runs before the notification, so receivers read the new selection and
            // title.
            SetCurSel(row);
            SendMessageW(CN_CLICKED, static_cast<WPARAM>(row), 0);
        }
        return 1;
    }
    if (code == CN_POPUP_CLOSED) {
        open_ = false;
        UpdateControl(0);
        return 1;
    }
    return 0;
}

} // namespace Tessel
