// Input of a window: messages routed to the control under the mouse or with
// the focus, Tab navigation, and the window-drag on empty background.

#include "platform/window/WindowSystem.h"
#include "tessel/MWindow.h"
#include "tessel/Manager.h"
#include "tessel/PaintManager.h"
#include "tessel/ToolTipWindow.h"

namespace Tessel {
namespace {

// GET_X_LPARAM and GET_Y_LPARAM sign-extend each 16-bit half, so a point left of or above the
// client area, as seen while the mouse is captured, stays negative instead of wrapping to a large
// positive value.
CPoint PointOf(LPARAM l) {
    return {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

// A control takes pointer input only when it is non-null, visible, GetRresponse is true, the point
// lies in it and its own OnCheckMouseResponse gives non-zero. The null check lets callers pass
// hover_ or a search result straight in.
bool Accepts(MControl* c, UINT flags, CPoint pt) {
    return c != nullptr && c->IsVisible() && c->GetRresponse() && c->PtInRect(pt) &&
           c->OnCheckMouseResponse(flags, pt) != 0;
}

} // namespace

// Alt wins over Shift, so Alt+Shift reports KEYMOD_ALT alone; Ctrl is ORed on in every case, so
// Ctrl+Shift gives KEYMOD_SHIFT | KEYMOD_CTRL. With no key system available the result is 0.
UINT PaintManager::KeyModifier() {
    auto* system = Manager::System();
    if (system == nullptr) {
        return 0;
    }
    UINT m = system->IsKeyDown(VK_MENU)    ? KEYMOD_ALT
             : system->IsKeyDown(VK_SHIFT) ? KEYMOD_SHIFT
                                           : 0;
    if (system->IsKeyDown(VK_CONTROL)) {
        m |= KEYMOD_CTRL;
    }
    return m;
}

// Controls see every message first, and one that claims it ends the handling with 1. Only what no
// control takes reaches the fixed cases below, and anything else goes on to the input dispatcher.
LRESULT PaintManager::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (window_ == nullptr) {
        return 0;
    }
    if (ControlsTakeMessage(msg, wParam, lParam)) {
        return 1;
    }
    switch (msg) {
    case WM_PAINT:
        OnPaint(window_->GetUpdateRect());
        return 1;
    case WM_GETMINMAXINFO:
        return FillMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)) ? 1 : 0;
    // These four are reported as handled without any work done here.
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_CHAR:
        return 1;
    case WM_MOUSEHOVER:
        ShowTooltipOnHover(PointOf(lParam));
        return 1;
    case WM_NCDESTROY:
        DestroyData();
        return 1;
    // WM_NCACTIVATE and WM_TIMER return 0 even though they are acted on.
    case WM_NCACTIVATE:
        OnNcActivate(static_cast<int>(wParam));
        return 0;
    case WM_TIMER:
        OnTimer(static_cast<UINT>(wParam));
        return 0;
    default:
        return OnInputMessage(msg, wParam, lParam) != 0 ? 1 : 0;
    }
}

// Layer-1 controls are asked in snapshot order, and the first non-zero answer stops the loop. gen
// is read before the loop so StillThere can compare each control against the removal count as it
// stood when the pass began.
bool PaintManager::ControlsTakeMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const unsigned gen = removals_;
    for (MControl* c : Snapshot(1)) {
        if (StillThere(1, c, gen) && c->OnWindowMessage(msg, wParam, lParam) != 0) {
            return true;
        }
    }
    return false;
}

// flags and pt are read from every message but only the mouse cases use them; for key messages
// wParam carries the key code.
int PaintManager::OnInputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const auto flags = static_cast<UINT>(wParam);
    const CPoint pt = PointOf(lParam);
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return OnKeyDown(static_cast<UINT>(wParam));
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return OnKeyUp(static_cast<UINT>(wParam));
    case WM_MOUSEMOVE:
        return OnMouseMove(flags, pt);
    case WM_MOUSELEAVE:
        return OnMouseLeave();
    case WM_LBUTTONDOWN:
        return OnLButtonDown(flags, pt);
    case WM_LBUTTONUP:
        return OnLButtonUp(flags, pt);
    case WM_LBUTTONDBLCLK:
        return OnLButtonDblClk(flags, pt);
    case WM_RBUTTONDOWN:
        return OnRButtonDown(flags, pt);
    case WM_RBUTTONUP:
        return OnRButtonUp(flags, pt);
    case WM_RBUTTONDBLCLK:
        return OnRButtonDblClk(flags, pt);
    // HIWORD is cast to int16 so a roll towards the user becomes a negative delta, e.g. 0xFF88
    // becomes -120.
    case WM_MOUSEWHEEL:
        // The point of a wheel message is on the screen.
        return OnMouseWheel(LOWORD(wParam), static_cast<std::int16_t>(HIWORD(wParam)),
                            window_->ScreenToClient(pt));
    default:
        return 0;
    }
}

// Each limit is applied only when both of its dimensions are positive, so a minimum of {300, 0}
// leaves the system's minimum untouched. A maximum sets both the largest drag size and the
// maximised size.
bool PaintManager::FillMinMaxInfo(MINMAXINFO* info) const {
    if (info == nullptr) {
        return false;
    }
    if (min_size_.cx > 0 && min_size_.cy > 0) {
        info->ptMinTrackSize = {min_size_.cx, min_size_.cy};
    }
    if (max_size_.cx > 0 && max_size_.cy > 0) {
        info->ptMaxTrackSize = {max_size_.cx, max_size_.cy};
        info->ptMaxSize = {max_size_.cx, max_size_.cy};
    }
    return true;
}

// The tooltip window is created on the first hover that has text and reuses that window
// afterwards. It is placed 20 pixels below the pointer, converted to screen coordinates.
void PaintManager::ShowTooltipOnHover(CPoint pt) {
    if (tooltip_text_.empty() || !tooltip_rect_.PtInRect(pt)) {
        return;
    }
    if (!tooltip_) {
        tooltip_ = std::make_unique<ToolTipWindow>();
    }
    const CPoint screen = window_->ClientToScreen({pt.x, pt.y + 20});
    tooltip_->ShowAt(tooltip_text_, screen);
}

void PaintManager::OfferAreaTooltip(CPoint pt) {
    // Areas take no input; one with a tooltip still shows it, the topmost
    // under the pointer.
    MControl* tipped = nullptr;
    // Every matching area overwrites tipped, so the last match in the snapshot wins.
    for (MControl* c : Snapshot(0)) {
        if (c->IsVisible() && !c->GetTooltip().empty() && c->GetRect().PtInRect(pt)) {
            tipped = c;
        }
    }
    // SetTooltip is not called again while the tooltip already belongs to that area.
    if (tipped != nullptr && tooltip_owner_ctrl_ != tipped) {
        tipped->SetTooltip(tipped->GetTooltip(), tipped->GetRect());
    }
}

// Only a Tab key-down addressed to this window is looked at. Plain Tab moves forward, Shift+Tab
// moves back, and any combination involving Alt or Ctrl matches neither case and passes through.
// The message is consumed only when the focus really changes: if next is already focus_, for
// example when one control is focusable, the focus mark is still shown but 0 lets the message go
// on.
int PaintManager::PreTranslateMessage(const MSG* msg) {
    if (msg == nullptr || window_ == nullptr || msg->hwnd != window_) {
        return 0;
    }
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
        const UINT mod = KeyModifier();
        MControl* next = nullptr;
        if (mod == KEYMOD_NONE) {
            next = GetNextFocusableControl();
        } else if (mod == KEYMOD_SHIFT) {
            next = GetPrevFocusableControl();
        }
        if (next != nullptr) {
            const bool moved = next != focus_;
            SetFocusControl(next);
            ShowFocusMark(true);
            return moved ? 1 : 0;
        }
    }
    return 0;
}

int PaintManager::OnMouseMove(UINT flags, CPoint pt) {
    // If no handler sets cursor_set_ during this move, the arrow cursor is applied below.
    cursor_set_ = false;
    // A tooltip lives as long as the pointer stays in its rectangle; coming
    // back asks for it afresh and waits the hover time again.
    if (!tooltip_text_.empty() && !tooltip_rect_.PtInRect(pt)) {
        ClearTooltip();
    }
    // Leave tracking, plus hover tracking only while tooltip text is pending, is requested once
    // per entry with a hover argument of 400. Clearing tracking_ in OnMouseLeave and OnNcActivate
    // makes the next move request it again.
    if (!tracking_) {
        window_->TrackMouseEvent(true, !tooltip_text_.empty(), 400);
        tracking_ = true;
    }
    int r = 0;
    // Fast path: while the pointer stays on a hover control that still accepts it, only that
    // control gets the move, the result is at least 1, and no layer scan runs.
    if (hover_ != nullptr && tracking_ && Accepts(hover_, flags, pt)) {
        r = hover_->OnMouseMove(flags, pt);
        if (!cursor_set_ && window_->Native() != nullptr) {
            window_->Native()->SetCursor(kovrin::platform::CursorKind::Arrow);
        }
        return r != 0 ? r : 1;
    }
    if (tooltip_) {
        tooltip_->Hide();
    }
    // Reaching here means the pointer left hover_, or hover_ no longer accepts it.
    if (left_held_) {
        // The control the press went to follows the pointer until release;
        // nothing else becomes hovered meanwhile.
        if (hover_ != nullptr) {
            hover_->OnMouseMove(flags, pt);
        }
        return 1;
    }
    // Every live layer-1 control receives the move so each can update its own state, and their
    // results are ORed. The last responding control containing the point becomes found: for two
    // overlapping buttons, the one later in the snapshot wins.
    MControl* found = nullptr;
    const unsigned gen = removals_;
    for (MControl* c : Snapshot(1)) {
        if (!StillThere(1, c, gen)) {
            continue;
        }
        r |= c->OnMouseMove(flags, pt);
        if (c->GetRresponse() && c->PtInRect(pt)) {
            found = c;
        }
    }
    // A tooltip owned by the old hover control is dropped when the hover moves elsewhere.
    if (found != hover_ && hover_ != nullptr && tooltip_owner_ctrl_ == hover_) {
        ClearTooltip();
    }
    if (!Accepts(found, flags, pt)) {
        OfferAreaTooltip(pt);
    }
    // hover_ takes found even when Accepts rejected it, so the button handlers check it again with
    // Accepts before using it.
    hover_ = found;
    if (!cursor_set_ && window_->Native() != nullptr) {
        window_->Native()->SetCursor(kovrin::platform::CursorKind::Arrow);
    }
    return r;
}

// The hovered control is told the pointer left by a move to (-1, -1). While the left button is
// held, hover_ is kept so the pressed control still gets the release.
int PaintManager::OnMouseLeave() {
    if (tooltip_) {
        tooltip_->Hide();
    }
    tracking_ = false;
    if (!left_held_ && hover_ != nullptr) {
        MControl* h = hover_;
        hover_ = nullptr;
        h->OnMouseMove(0, {-1, -1});
    }
    return 1;
}

// Releasing capture and then sending a non-client left press on the caption hands the drag to the
// system's window-move handling. This happens only when window_drag_ is set.
bool PaintManager::DragWindow(CPoint pt) {
    if (!window_drag_) {
        return false;
    }
    ReleaseCapture();
    window_->SendMessageW(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    return true;
}

// A press without a preceding move, such as the first click after activation, still finds the
// right control because OnMouseMove refreshes hover_ first. Pressing anywhere other than the
// focused control clears focus; an accepting control then gets focus, the press and mouse capture,
// and left_held_ makes later moves follow it.
int PaintManager::OnLButtonDown(UINT flags, CPoint pt) {
    ShowFocusMark(false);
    if (hover_ == nullptr || !hover_->PtInRect(pt)) {
        OnMouseMove(flags, pt);
    }
    if (focus_ != nullptr && focus_ != hover_) {
        SetFocusControl(nullptr);
    }
    if (Accepts(hover_, flags, pt)) {
        SetFocusControl(hover_);
        left_held_ = true;
        left_double_ = false;
        hover_->OnLButtonDown(flags, pt);
        SetCapture();
        return 1;
    }
    return DragWindow(pt) ? 1 : 0;
}

// Capture and the held flags are cleared before the control's handler runs. hover_ is compared
// with h again because the handler may have changed it; if the pointer was released outside the
// control, hover_ is cleared so the next move looks for a control afresh.
int PaintManager::OnLButtonUp(UINT flags, CPoint pt) {
    ReleaseCapture();
    left_held_ = false;
    left_double_ = false;
    if (hover_ != nullptr && hover_->IsVisible() && hover_->GetRresponse()) {
        MControl* h = hover_;
        h->OnLButtonUp(flags, pt);
        if (hover_ == h && !h->PtInRect(pt)) {
            hover_ = nullptr;
        }
        return 1;
    }
    return 0;
}

// Same path as OnLButtonDown, except that left_double_ is set and the control gets
// OnLButtonDblClk.
int PaintManager::OnLButtonDblClk(UINT flags, CPoint pt) {
    ShowFocusMark(false);
    if (hover_ == nullptr || !hover_->PtInRect(pt)) {
        OnMouseMove(flags, pt);
    }
    if (focus_ != nullptr && focus_ != hover_) {
        SetFocusControl(nullptr);
    }
    if (Accepts(hover_, flags, pt)) {
        SetFocusControl(hover_);
        left_held_ = true;
        left_double_ = true;
        hover_->OnLButtonDblClk(flags, pt);
        SetCapture();
        return 1;
    }
    return DragWindow(pt) ? 1 : 0;
}

// Unlike the left button, a right press leaves focus alone and takes no capture.
int PaintManager::OnRButtonDown(UINT flags, CPoint pt) {
    ShowFocusMark(false);
    if (hover_ == nullptr || !hover_->PtInRect(pt)) {
        OnMouseMove(flags, pt);
    }
    if (Accepts(hover_, flags, pt)) {
        right_held_ = true;
        right_double_ = false;
        hover_->OnRButtonDown(flags, pt);
        return 1;
    }
    return 0;
}

int PaintManager::OnRButtonUp(UINT flags, CPoint pt) {
    right_held_ = false;
    right_double_ = false;
    if (hover_ != nullptr && hover_->IsVisible() && hover_->GetRresponse()) {
        MControl* h = hover_;
        h->OnRButtonUp(flags, pt);
        if (hover_ == h && !h->PtInRect(pt)) {
            hover_ = nullptr;
        }
        return 1;
    }
    return 0;
}

// Unlike OnRButtonDown, this leaves the focus mark as it is.
int PaintManager::OnRButtonDblClk(UINT flags, CPoint pt) {
    if (hover_ == nullptr || !hover_->PtInRect(pt)) {
        OnMouseMove(flags, pt);
    }
    if (Accepts(hover_, flags, pt)) {
        right_held_ = true;
        right_double_ = true;
        hover_->OnRButtonDblClk(flags, pt);
        return 1;
    }
    return 0;
}

// Only whole notches count: a delta of -240 gives 2 notches with direction 1, and a delta of 60
// gives 0 notches, so nothing scrolls. Each notch goes first to hover_ and then to the layer-1
// controls until one takes it.
int PaintManager::OnMouseWheel(UINT, int delta, CPoint pt) {
    const int notches = delta / WHEEL_DELTA < 0 ? -(delta / WHEEL_DELTA) : delta / WHEEL_DELTA;
    const UINT direction = delta <= 0 ? 1 : 0;
    int handled = 0;
    for (int n = 0; n < notches; ++n) {
        int r = hover_ != nullptr ? hover_->OnScroll(1, direction, pt) : 0;
        if (r == 0) {
            const unsigned gen = removals_;
            for (MControl* c : Snapshot(1)) {
                if (StillThere(1, c, gen) && (r = c->OnScroll(1, direction, pt)) != 0) {
                    break;
                }
            }
        }
        handled |= r;
    }
    return handled != 0 ? 1 : 0;
}

// The key goes to the hovered control, not the focused one, and then to the other controls until
// one takes it. hover_ is skipped in the loop so it is not asked twice. The message is reported as
// handled either way.
int PaintManager::OnKeyDown(UINT key) {
    const UINT mod = KeyModifier();
    int r = hover_ != nullptr ? hover_->OnKeyDown(key, 1, mod) : 0;
    if (r == 0) {
        const unsigned gen = removals_;
        for (MControl* c : Snapshot(1)) {
            if (c != hover_ && StillThere(1, c, gen) && (r = c->OnKeyDown(key, 1, mod)) != 0) {
                break;
            }
        }
    }
    return 1;
}

int PaintManager::OnKeyUp(UINT) {
    return 0;
}

// On deactivation all pointer state is dropped: a control held by the left button receives a
// release at (-1, -1), any other hovered control receives a move there, and every held and double
// flag is reset. hover_ is cleared before those calls, so a handler that reads it sees no hover.
// The repaint runs for activation too.
int PaintManager::OnNcActivate(int active) {
    if (active == 0) {
        tracking_ = false;
        if (captured_) {
            ReleaseCapture();
        }
        MControl* h = hover_;
        hover_ = nullptr;
        if (h != nullptr) {
            if (left_held_) {
                h->OnLButtonUp(0, {-1, -1});
            } else {
                h->OnMouseMove(0, {-1, -1});
            }
        }
        left_held_ = false;
        right_held_ = false;
        left_double_ = false;
        right_double_ = false;
        if (tooltip_) {
            tooltip_->Hide();
        }
        HideOwnedTips();
    }
    Invalidate();
    return 0;
}

// WM_KILLFOCUS is sent to each window owned by this one that has WS_EX_NOACTIVATE.
void PaintManager::HideOwnedTips() {
    // Tips never take the focus themselves; the focus they go with is their
    // owner's.
    for (MWindow* w : Manager::OwnedWindows(window_)) {
        if ((w->GetExStyle() & WS_EX_NOACTIVATE) != 0) {
            w->SendMessageW(WM_KILLFOCUS, 0, 0);
        }
    }
}

} // namespace Tessel
