/*
 * Keeps a mutex-guarded list of device entries, each hidden, listed or present, and draws them as
 * a column of rows: present entries first, then listed ones, with hidden ones skipped. State
 * changes recount the present entries and pick the current one. Drawing stores each row's
 * rectangle in its entry, and the mouse handlers hit-test those stored rectangles to set the hover
 * row and, on a press, the current row. Every member that touches the list takes lock_. Each
 * redraw request is made after the lock is released, because DrawControl takes the same
 * non-recursive mutex.
 */
#include "tessel/controls/devices/CDeviceCtrl.h"

#include "tessel/PaintManager.h"

#include <algorithm>
#include <cmath>

namespace Tessel {
namespace {

constexpr Color kListedText = 0xFF808080;
// The hovered row is lit by a wash of white over its picture.
constexpr Color kHoverWash = 0x30FFFFFF;
constexpr double kHoverRadius = 7.0;

// Fills a rounded rectangle inset one pixel from the row, built from four quarter arcs going
// clockwise from the top-right corner. For a row (0, 0, 200, 38) the corner centres are (192, 8),
// (192, 30), (8, 30) and (8, 8).
void DrawHoverWash(cairo_t* cr, const CRect& row) {
    const double l = row.left + 1;
    const double t = row.top + 1;
    const double r = row.right - 1;
    const double b = row.bottom - 1;
    const double k = kHoverRadius;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, r - k, t + k, k, -M_PI / 2, 0);
    cairo_arc(cr, r - k, b - k, k, 0, M_PI / 2);
    cairo_arc(cr, l + k, b - k, k, M_PI / 2, M_PI);
    cairo_arc(cr, l + k, t + k, k, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    MRender::SetSource(cr, kHoverWash);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

CDeviceCtrl::CDeviceCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, "", visible, enabled, 1) {
    align_ = 1;
    valign_ = 4;
}

// A new entry starts with an empty rectangle that DrawControl fills in, and it is never present,
// so present_ needs no recount.
void CDeviceCtrl::AddDevice(const std::string& name, int first, int second, int deviceType,
                            bool flag) {
    std::lock_guard lock(lock_);
    entries_.push_back(DeviceEntry{
        name, first, second, deviceType, flag ? DEVICE_LISTED : DEVICE_HIDDEN, flag, {}});
}

void CDeviceCtrl::SetDeviceState(int deviceType, int state) {
    {
        std::lock_guard lock(lock_);
        // When no entry has the type nothing changes, but present_ is still recounted and the
        // control still redraws.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].deviceType == deviceType) {
                entries_[i].state = state;
                if (state != DEVICE_HIDDEN) {
                    current_ = static_cast<int>(i);
                }
                break;
            }
        }
        present_ =
            static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
                return e.state == DEVICE_PRESENT;
            }));
    }
    UpdateControl(1);
}

void CDeviceCtrl::ResetAllState() {
    {
        std::lock_guard lock(lock_);
        for (DeviceEntry& e : entries_) {
            e.state = DEVICE_HIDDEN;
        }
    }
    UpdateControl(1);
}

int CDeviceCtrl::GetCurDeviceType() const {
    std::lock_guard lock(lock_);
    // current_ is -1 after ClearList and may point at a merely listed entry, but with no present
    // entry the answer is 0 either way.
    if (present_ == 0 || current_ < 0 || current_ >= static_cast<int>(entries_.size())) {
        return 0;
    }
    return entries_[static_cast<std::size_t>(current_)].deviceType;
}

int CDeviceCtrl::GetConnectCount() const {
    std::lock_guard lock(lock_);
    return present_;
}

void CDeviceCtrl::ClearList() {
    {
        std::lock_guard lock(lock_);
        entries_.clear();
        present_ = 0;
        hover_ = -1;
        current_ = -1;
    }
    UpdateControl(1);
}

std::vector<DeviceEntry> CDeviceCtrl::GetDevices() const {
    std::lock_guard lock(lock_);
    return entries_;
}

// ---- drawing ----

void CDeviceCtrl::DrawControl(HDC& dc, CRect) {
    const int w = rect_.Width();
    const int h = rect_.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    // The strip is one control-sized cell, rebuilt when stale or resized; otherwise the last
    // picture is reused.
    if (!update_ || Strip().Width() != w || Strip().Height() != h) {
        UpdateMemDC(dc, w, h);
        CopyBackgroundToCell(dc, 0);
        cairo_t* cr = Strip().Context();
        const Image* strip = GetImage();
        std::lock_guard lock(lock_);
        if (present_ > 0) {
            // Rows are kRowHeight tall and kRowPitch apart. With two present entries and one
            // listed, the rows span y 0 to 38, 50 to 88 and 100 to 138.
            CRect row(0, 0, w, kRowHeight);
            for (const int state : {DEVICE_PRESENT, DEVICE_LISTED}) {
                const int cell = state == DEVICE_PRESENT ? 1 : 0;
                for (std::size_t i = 0; i < entries_.size(); ++i) {
                    DeviceEntry& e = entries_[i];
                    if (e.state != state) {
                        continue;
                    }
                    e.rect = row;
                    if (strip != nullptr && frame_width_ > 0) {
                        MRender::DrawImageFrame(cr, strip, row, cell * frame_width_, 0,
                                                frame_width_, frame_height_, kRowCorner);
                    }
                    // hover_ is an index into entries_, not a screen position, so it lights
                    // whichever row that entry landed in.
                    if (static_cast<int>(i) == hover_) {
                        DrawHoverWash(cr, row);
                    }
                    MRender::DrawText(cr, e.name, GetFontChoice(), row,
                                      state == DEVICE_PRESENT ? text_color_ : kListedText,
                                      GetTextFormat());
                    row.OffsetRect(0, kRowPitch);
                }
            }
        }
    }
    DrawStripCell(dc, 0);
}

// ---- mouse ----

bool CDeviceCtrl::InRowLocked(int index, CPoint pt) const {
    if (index < 0 || index >= static_cast<int>(entries_.size())) {
        return false;
    }
    const DeviceEntry& e = entries_[static_cast<std::size_t>(index)];
    CRect r = e.rect;
    // Stored rectangles are control-relative and pt is not, so the rectangle is first moved by the
    // control's top-left. Hidden entries may keep an old rectangle, which the state check
    // excludes. The caller must hold lock_.
    r.OffsetRect(rect_.left, rect_.top);
    return e.state != DEVICE_HIDDEN && r.PtInRect(pt);
}

int CDeviceCtrl::RowAtLocked(CPoint pt) const {
    // Returns the lowest index whose row contains pt, or -1.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (InRowLocked(static_cast<int>(i), pt)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CDeviceCtrl::OnControlMouseMove(UINT, CPoint pt) {
    if (!enabled_) {
        return 0;
    }
    using kovrin::platform::CursorKind;
    const int before = hover_;
    const bool inside = rect_.PtInRect(pt);
    {
        std::lock_guard lock(lock_);
        // When the pointer is still inside the row already lit, only the hand cursor is set and no
        // redraw is asked for.
        if (inside && InRowLocked(hover_, pt)) {
            if (manager_ != nullptr) {
                manager_->SetCursor(CursorKind::Hand);
            }
            return 1;
        }
        // Leaving the control clears the hover; the redraw below happens only when the lit row
        // changed.
        hover_ = inside ? RowAtLocked(pt) : -1;
    }
    if (hover_ != before) {
        UpdateControl(1);
    }
    return inside ? 1 : 0;
}

int CDeviceCtrl::OnControlLButtonDown(UINT, CPoint pt) {
    if (!enabled_ || !rect_.PtInRect(pt)) {
        return 0;
    }
    int row = -1;
    {
        // The row under the press: rows may have moved since the pointer did.
        std::lock_guard lock(lock_);
        row = RowAtLocked(pt);
        hover_ = row;
        if (row < 0) {
            return 0;
        }
        // The press makes the row current even if its entry is only listed. CN_PRESSED carries the
        // entry's index in entries_, not its screen position, and is sent after the lock is
        // released.
        current_ = row;
    }
    SendMessageW(CN_PRESSED, static_cast<WPARAM>(row), 0);
    return 1;
}

int CDeviceCtrl::OnControlLButtonUp(UINT, CPoint) {
    return enabled_ ? 1 : 0;
}

} // namespace Tessel
