// Native events of a window become the window messages of its procedure:
// input goes through DispatchQueued like any queued message, window state
// changes straight to OnWindowMessage.

#include "platform/window/EventLoop.h"
#include "tessel/MWindow.h"
#include "tessel/Manager.h"

namespace Tessel {
namespace {

using kovrin::platform::EventType;
using kovrin::platform::MouseButton;

// Alt has no MK_ flag and is left out; left button plus Shift, for example, gives MK_LBUTTON |
// MK_SHIFT.
WPARAM MouseKeys(unsigned mods) {
    WPARAM k = 0;
    if ((mods & kovrin::platform::kModLeft) != 0) {
        k |= MK_LBUTTON;
    }
    if ((mods & kovrin::platform::kModRight) != 0) {
        k |= MK_RBUTTON;
    }
    if ((mods & kovrin::platform::kModMiddle) != 0) {
        k |= MK_MBUTTON;
    }
    if ((mods & kovrin::platform::kModShift) != 0) {
        k |= MK_SHIFT;
    }
    if ((mods & kovrin::platform::kModControl) != 0) {
        k |= MK_CONTROL;
    }
    return k;
}

// Relies on each button's up and double-click messages directly following its down message, as
// WM_LBUTTONUP and WM_LBUTTONDBLCLK follow WM_LBUTTONDOWN. Any button but Left or Right counts as
// middle. Any type but down or up gets the double-click message.
UINT ButtonMessage(EventType type, MouseButton b) {
    const UINT base = b == MouseButton::Left    ? WM_LBUTTONDOWN
                      : b == MouseButton::Right ? WM_RBUTTONDOWN
                                                : WM_MBUTTONDOWN;
    switch (type) {
    case EventType::ButtonDown:
        return base;
    case EventType::ButtonUp:
        return base + 1;
    default:
        return base + 2;
    }
}

// The lParam of a key message: repeat count, scan code, the previous key
// state (bit 30) and the transition (bit 31, set on release).
LPARAM KeyData(const kovrin::platform::Event& e) {
    const bool up = e.type == EventType::KeyUp;
    auto l = static_cast<LPARAM>((e.repeat & 0xFFFF) | ((e.scan & 0xFF) << 16));
    // Key messages report the previous state as down on every release, so bit 30 is set on key up
    // as well as on auto-repeat.
    if (e.was_down || up) {
        l |= LPARAM(1) << 30;
    }
    if (up) {
        l |= static_cast<LPARAM>(static_cast<std::uint32_t>(1u << 31));
    }
    return l;
}

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::vector<std::uint32_t> CodePoints(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four, anything else 0.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A bad lead, or a sequence cut off by the end of the string, yields one U+FFFD and skips
        // just that byte.
        if (n == 0 || i + n > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // For é, bytes 0xC3 0xA9: the mask 0x7F >> 2 is 0x1F, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29
        // gives 0xE9.
        std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            ok = ok && (cc >> 6) == 2;
            cp = cp << 6 | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad continuation byte only the lead is skipped, so the offending byte is decoded
        // again as a lead.
        i += ok ? n : 1;
    }
    return out;
}

} // namespace

// MouseEnter produces no message, and OutsidePress is treated like losing the focus.
void MWindow::OnNativeEvent(const kovrin::platform::Event& e) {
    switch (e.type) {
    case EventType::MouseMove:
        HandleMouseMove(e);
        break;
    case EventType::ButtonDown:
    case EventType::ButtonUp:
    case EventType::ButtonDoubleClick:
        HandleButton(e);
        break;
    case EventType::Wheel:
        HandleWheel(e);
        break;
    case EventType::MouseEnter:
        break;
    case EventType::MouseLeave:
        HandleMouseLeave();
        break;
    case EventType::KeyDown:
    case EventType::KeyUp:
        HandleKey(e);
        break;
    case EventType::Char:
        HandleChar(e.text);
        break;
    case EventType::GotFocus:
        HandleActivation(true);
        break;
    case EventType::LostFocus:
    case EventType::OutsidePress:
        HandleActivation(false);
        break;
    case EventType::Moved:
        OnWindowMessage(WM_MOVE, 0, MAKELPARAM(e.x, e.y));
        break;
    case EventType::Resized:
        // Stored before WM_SIZE is handled, so the handler already sees the new client size.
        last_client_ = CRect(0, 0, e.width, e.height);
        OnWindowMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(e.width, e.height));
        break;
    case EventType::CloseRequest:
        OnWindowMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case EventType::Mapped:
    case EventType::Unmapped:
        OnWindowMessage(WM_SHOWWINDOW, e.type == EventType::Mapped ? 1 : 0, 0);
        break;
    case EventType::CaptureLost:
        OnWindowMessage(WM_CAPTURECHANGED, 0, 0);
        break;
    case EventType::ShowRequest:
        BringToTop();
        break;
    case EventType::ForeignMessage:
        if (AcceptsForeignMessage(e.message)) {
            DispatchQueued(e.message, e.wparam, e.lparam);
        }
        break;
    }
}

void MWindow::HandleMouseMove(const kovrin::platform::Event& e) {
    last_mouse_ = {e.x, e.y};
    // Each move restarts the hover timer, so hover is reported only once the pointer has rested
    // for hover_ms_.
    if (track_hover_) {
        HoverTimer();
    }
    DispatchQueued(WM_MOUSEMOVE, MouseKeys(e.modifiers), MAKELPARAM(e.x, e.y));
}

void MWindow::HandleButton(const kovrin::platform::Event& e) {
    last_mouse_ = {e.x, e.y};
    DispatchQueued(ButtonMessage(e.type, e.button), MouseKeys(e.modifiers), MAKELPARAM(e.x, e.y));
}

void MWindow::HandleWheel(const kovrin::platform::Event& e) {
    // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages.
    const CPoint screen = ClientToScreen({e.x, e.y});
    // The low 16 bits of the delta fill the high word of wParam, so -120 becomes 0xFF88 there,
    // above the key flags.
    const auto delta = static_cast<WPARAM>(static_cast<std::uint16_t>(e.wheel_delta));
    DispatchQueued(WM_MOUSEWHEEL, MouseKeys(e.modifiers) | delta << 16,
                   MAKELPARAM(screen.x, screen.y));
}

void MWindow::HandleMouseLeave() {
    // Leaving ends hover tracking and its pending timer. WM_MOUSELEAVE goes out once per request,
    // since track_leave_ is cleared before it is dispatched.
    if (track_hover_ && hover_timer_ != 0 && Manager::Loop() != nullptr) {
        Manager::Loop()->CancelTimer(hover_timer_);
        hover_timer_ = 0;
    }
    track_hover_ = false;
    if (track_leave_) {
        track_leave_ = false;
        DispatchQueued(WM_MOUSELEAVE, 0, 0);
    }
}

void MWindow::HandleKey(const kovrin::platform::Event& e) {
    const bool up = e.type == EventType::KeyUp;
    // Alt combinations and F10 are system keys.
    const bool sys = (e.modifiers & kovrin::platform::kModAlt) != 0 || e.vk == VK_F1 + 9;
    const UINT msg = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
    DispatchQueued(msg, e.vk, KeyData(e));
}

void MWindow::HandleChar(const std::string& text) {
    // Once the alive flag is cleared while a character is handled, the remaining characters are
    // dropped. Each code point is its own WM_CHAR with a repeat count of 1, and one above 0xFFFF
    // is passed whole.
    auto alive = alive_;
    for (std::uint32_t cp : CodePoints(text)) {
        if (!*alive) {
            return;
        }
        DispatchQueued(WM_CHAR, cp, 1);
    }
}

void MWindow::HandleActivation(bool active) {
    auto alive = alive_;
    // Sends WM_NCACTIVATE, then WM_ACTIVATE, then the focus message, skipping the later steps once
    // an earlier one has cleared the alive flag.
    OnWindowMessage(WM_NCACTIVATE, active ? 1 : 0, 0);
    if (*alive) {
        OnWindowMessage(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    }
    if (*alive) {
        OnWindowMessage(active ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
    }
}

void MWindow::OnNativePaint(const kovrin::platform::Rect& update) {
    // update_rect_ holds the painted area only while WM_PAINT is handled.
    update_rect_ = CRect(update.left, update.top, update.right, update.bottom);
    OnWindowMessage(WM_PAINT, 0, 0);
    update_rect_ = CRect();
}

void MWindow::OnNativeTimer(unsigned id) {
    DispatchQueued(WM_TIMER, id, 0);
}

void MWindow::TrackMouseEvent(bool leave, bool hover, unsigned hoverMs) {
    track_leave_ = leave;
    track_hover_ = hover;
    hover_ms_ = hoverMs;
    // Turning hover on starts the hover timer from this call.
    if (hover) {
        HoverTimer();
    }
}

void MWindow::HoverTimer() {
    auto* loop = Manager::Loop();
    if (loop == nullptr) {
        return;
    }
    // The pending timer is cancelled first, so a window has at most one hover timer.
    if (hover_timer_ != 0) {
        loop->CancelTimer(hover_timer_);
    }
    auto alive = alive_;
    hover_timer_ = loop->AddTimer(hover_ms_, false, [this, alive] {
        // The callback can run after the alive flag is cleared, hence this check. Clearing
        // track_hover_ makes one request give at most one WM_MOUSEHOVER, at the last position
        // seen.
        if (!*alive) {
            return;
        }
        hover_timer_ = 0;
        if (track_hover_) {
            track_hover_ = false;
            DispatchQueued(WM_MOUSEHOVER, 0, MAKELPARAM(last_mouse_.x, last_mouse_.y));
        }
    });
}

} // namespace Tessel
