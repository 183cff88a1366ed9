/*
 * Puts MWindow on top of a native platform window. Create builds the native window from
 * Win32-style style bits and sends WM_CREATE; after that, messages reach OnWindowMessage either
 * directly (SendMessageW and the lifecycle calls) or queued through PostMessageW and
 * DispatchQueued, where pre-translation gets a look first. ShowModal nests the event loop and
 * records the window in a file-wide modal stack. DestroyWindow destroys owned windows first, then
 * hands the native window to the loop to delete later. A shared alive flag is copied into closures
 * and checked after any callback that could delete the object.
 */
#include "tessel/MWindow.h"

#include "base/Pixels.h"
#include "platform/window/EventLoop.h"
#include "platform/window/WindowSystem.h"
#include "tessel/Manager.h"

#include <algorithm>

namespace Tessel {
namespace {

// Windows whose modal loops are running, innermost last.
std::vector<MWindow*> g_modal;

} // namespace

// The flag is shared, so it outlives the object: queued closures and modal loops that hold a copy
// can see that the window was destroyed.
MWindow::MWindow() : alive_(std::make_shared<bool>(true)) {
    Manager::AddWnd(this);
}

MWindow::~MWindow() {
    *alive_ = false;
    Manager::DeleteWnd(this);
    if (native_) {
        native_->SetDelegate(nullptr);
        native_->KillAllTimers();
    }
    // Leaving the modal stack keeps DispatchQueued from pre-translating through a deleted window.
    g_modal.erase(std::remove(g_modal.begin(), g_modal.end(), this), g_modal.end());
    if (hover_timer_ != 0 && Manager::Loop() != nullptr) {
        Manager::Loop()->CancelTimer(hover_timer_);
    }
}

HWND MWindow::Create(HWND parent, const char* title, DWORD style, DWORD exStyle, CRect rect) {
    // A second Create on a live window returns the existing handle and changes nothing.
    if (native_) {
        return this;
    }
    if (Manager::System() == nullptr && !Manager::InitUiThread()) {
        return nullptr;
    }
    parent_ = parent;
    title_ = title != nullptr ? title : "";
    style_ = style;
    ex_style_ = exStyle;
    kovrin::platform::WindowOptions o;
    // WS_POPUP wins over a parent: a parent plus WS_POPUP gives a Popup, not a Dialog.
    o.kind = (style & WS_POPUP) != 0 ? kovrin::platform::WindowKind::Popup
             : parent != nullptr     ? kovrin::platform::WindowKind::Dialog
                                     : kovrin::platform::WindowKind::TopLevel;
    if (parent != nullptr && parent->native_) {
        o.owner = parent->native_.get();
    }
    o.rect = {rect.left, rect.top, rect.right, rect.bottom};
    o.title = title_;
    o.alpha = (exStyle & WS_EX_LAYERED) != 0;
    o.topmost = (exStyle & WS_EX_TOPMOST) != 0;
    o.tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    o.grab_pointer = popup_grab_;
    native_ = Manager::System()->CreateWindow(o, this);
    if (native_) {
        // The requested size is kept so GetClientRect still answers after the native window is
        // gone.
        last_client_ = CRect(0, 0, rect.Width(), rect.Height());
        OnWindowMessage(WM_CREATE, 0, 0);
        if ((style & WS_VISIBLE) != 0) {
            ShowWindow(SW_SHOW);
        }
    }
    // OnInitDialog runs even when native creation failed; the null return is what reports the
    // failure.
    OnInitDialog();
    return native_ ? this : nullptr;
}

void MWindow::ShowWindow(int cmd) {
    if (!native_) {
        return;
    }
    using kovrin::platform::ShowCommand;
    switch (cmd) {
    case SW_HIDE:
        native_->Show(ShowCommand::Hide);
        break;
    case SW_MINIMIZE:
        native_->Show(ShowCommand::Minimize);
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        native_->Show(ShowCommand::ShowNoActivate);
        break;
    case SW_RESTORE:
        native_->Show(ShowCommand::Restore);
        break;
    case SW_MAXIMIZE:
        native_->Show(ShowCommand::Maximize);
        break;
    // This branch takes SW_SHOW and every value not listed above; WS_EX_NOACTIVATE turns a plain
    // show into a show without activation.
    default:
        native_->Show((ex_style_ & WS_EX_NOACTIVATE) != 0 ? ShowCommand::ShowNoActivate
                                                          : ShowCommand::Show);
        break;
    }
}

LRESULT MWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(msg, wParam, lParam);
}

LRESULT MWindow::DefWindowProc(UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION && native_ && Manager::System() != nullptr) {
            const auto p = Manager::System()->CursorPosition();
            native_->BeginMoveDrag(p);
        }
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == SC_MINIMIZE) {
            ShowWindow(SW_MINIMIZE);
        } else if (wParam == SC_RESTORE) {
            ShowWindow(SW_RESTORE);
        } else if (wParam == SC_CLOSE) {
            // SC_CLOSE posts WM_CLOSE instead of destroying at once, so the close goes through the
            // queue, where PostMessageW records a modal result.
            PostMessageW(WM_CLOSE, 0, 0);
        }
        return 0;
    default:
        return 0;
    }
}

void MWindow::DispatchQueued(UINT msg, WPARAM wParam, LPARAM lParam) {
    MSG m{this, msg, wParam, lParam};
    // pre is the innermost running modal window, or this window when no modal loop runs.
    MWindow* pre = g_modal.empty() ? this : g_modal.back();
    // While a modal loop runs, Manager's pre-translation sees the message first and can swallow
    // it.
    if (!g_modal.empty() && Manager::PreTranslateMessage(&m) != 0) {
        return;
    }
    // The flag is copied before pre-translation because that handler may destroy this window.
    auto alive = alive_;
    if (pre->PreTranslateMessage(&m) != 0 || !*alive) {
        return;
    }
    OnWindowMessage(msg, wParam, lParam);
}

UINT MWindow::ShowModal(int cmdShow) {
    if (!native_) {
        return 0xFFFFFFFF;
    }
    auto* loop = Manager::Loop();
    HWND owner = parent_;
    ShowWindow(cmdShow);
    // Disabling the owner means input goes only to the modal window while the loop runs.
    if (owner != nullptr && Manager::IsWindow(owner)) {
        owner->EnableWindow(false);
    }
    modal_result_ = 0;
    in_modal_ = true;
    g_modal.push_back(this);
    auto alive = alive_;
    // A quit request ends this loop and stays set, so outer loops end too.
    loop->RunUntil([this, alive] { return !*alive || !native_; });
    // When the object itself was deleted, no member may be touched, so it returns at once.
    if (!*alive) {
        return 0;
    }
    g_modal.erase(std::remove(g_modal.begin(), g_modal.end(), this), g_modal.end());
    in_modal_ = false;
    if (owner != nullptr && Manager::IsWindow(owner)) {
        owner->EnableWindow(true);
        owner->SetFocus();
    }
    // This holds the wParam of a posted WM_CLOSE. It stays 0 when the window was destroyed some
    // other way, such as a direct DestroyWindow.
    return modal_result_;
}

bool MWindow::PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto alive = alive_;
    return PostToUi([this, alive, msg, wParam, lParam] {
        // The closure runs later on the UI loop, so the window may already be destroyed or deleted
        // by then; both checks happen at run time.
        if (!*alive || !native_) {
            return;
        }
        if (msg == WM_CLOSE && in_modal_) {
            modal_result_ = static_cast<UINT>(wParam);
        }
        DispatchQueued(msg, wParam, lParam);
    });
}

LRESULT MWindow::SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Manager::IsUiThread()) {
        return OnWindowMessage(msg, wParam, lParam);
    }
    LRESULT result = 0;
    auto alive = alive_;
    // Capturing result by reference relies on InvokeOnUi waiting until the closure has run.
    InvokeOnUi([&] {
        if (*alive) {
            result = OnWindowMessage(msg, wParam, lParam);
        }
    });
    return result;
}

void MWindow::DestroyWindow() {
    if (!native_) {
        return;
    }
    auto alive = alive_;
    // The windows this one owns go first: none outlives its owner.
    for (MWindow* owned : Manager::OwnedWindows(this)) {
        if (Manager::IsWindow(owned)) {
            owned->DestroyWindow();
        }
    }
    // Destroying an owned window can run handlers that destroy or delete this one, so the flag and
    // native_ are checked again.
    if (!*alive || !native_) {
        return;
    }
    OnWindowMessage(WM_DESTROY, 0, 0);
    if (!*alive || !native_) {
        return;
    }
    // Hiding, releasing the mouse and killing timers before WM_NCDESTROY stops further input and
    // timer events for the dying window.
    native_->Show(kovrin::platform::ShowCommand::Hide);
    native_->ReleaseMouse();
    native_->KillAllTimers();
    OnWindowMessage(WM_NCDESTROY, 0, 0);
    if (!*alive) {
        return;
    }
    // The native window may be in the middle of delivering the event that
    // led here; it goes at the loop's next turn.
    std::shared_ptr<kovrin::platform::NativeWindow> dying(native_.release());
    dying->SetDelegate(nullptr);
    // The empty closure holds the last reference until the loop runs it. If posting fails, the
    // native window is freed right away.
    if (!PostToUi([dying] {})) {
        dying.reset();
    }
    if (hover_timer_ != 0 && Manager::Loop() != nullptr) {
        Manager::Loop()->CancelTimer(hover_timer_);
        hover_timer_ = 0;
    }
    // This runs after native_ is null, so GetSafeHwnd already returns null inside
    // OnDestroyMessage.
    OnDestroyMessage(this);
}

void MWindow::CenterWindow(MWindow* ref) {
    if (!native_ || Manager::System() == nullptr) {
        return;
    }
    if (ref == nullptr) {
        ref = parent_;
    }
    const CRect me = GetWindowRect();
    CPoint centre;
    bool have_ref =
        ref != nullptr && Manager::IsWindow(ref) && ref->IsWindowVisible() && !ref->IsIconic();
    kovrin::platform::Point probe;
    if (have_ref) {
        const CRect r = ref->GetWindowRect();
        centre = r.CenterPoint();
        probe = {centre.x, centre.y};
    } else {
        probe = {me.CenterPoint().x, me.CenterPoint().y};
    }
    const auto w = Manager::System()->WorkArea(probe);
    const CRect work(w.left, w.top, w.right, w.bottom);
    if (!have_ref) {
        centre = work.CenterPoint();
    }
    int left = centre.x - me.Width() / 2;
    int top = centre.y - me.Height() / 2;
    // The right and bottom clamps come before the left and top ones, so a window larger than the
    // work area lines up with its top-left. Example: work area 0..1000, width 400, centre 900
    // gives left 700, and 1100 > 1000 moves it to 600.
    if (left + me.Width() > work.right) {
        left = work.right - me.Width();
    }
    if (top + me.Height() > work.bottom) {
        top = work.bottom - me.Height();
    }
    left = std::max(left, work.left);
    top = std::max(top, work.top);
    // Sizes of 0 keep the current width and height.
    SetWindowPos(left, top, 0, 0);
}

void MWindow::BringToTop() {
    if (!native_) {
        return;
    }
    // A minimized window is restored rather than just shown, and then raised and activated.
    if (native_->IsMinimized()) {
        ShowWindow(SW_RESTORE);
    } else {
        ShowWindow(SW_SHOW);
    }
    native_->Raise();
    native_->Activate();
}

bool MWindow::SetIcon(unsigned resourceId) {
    ImagePtr image = LoadImageFile(Manager::GetResourcePath(resourceId, "ico", true));
    return image && SetIcon(*image);
}

bool MWindow::SetIcon(const Image& image) {
    // An image with no frames fails without touching the native icon.
    if (!native_ || image.FrameCount() == 0) {
        return false;
    }
    cairo_surface_t* s = image.Surface();
    // Flushing makes pending cairo drawing visible before the pixel data is read directly.
    cairo_surface_flush(s);
    kovrin::platform::IconImage icon;
    icon.width = image.Width();
    icon.height = image.Height();
    const auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < icon.height; ++y) {
        // Rows are addressed by the surface stride, which cairo may pad beyond width × 4 bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < icon.width; ++x) {
            // Straight alpha for the window manager.
            icon.argb.push_back(kovrin::Unpremultiply(row[x]));
        }
    }
    native_->SetIcon({icon});
    return true;
}

CRect MWindow::GetClientRect() const {
    if (!native_) {
        // Without a native window this is the size recorded at Create.
        return last_client_;
    }
    const auto b = native_->Bounds();
    return CRect(0, 0, b.Width(), b.Height());
}

CRect MWindow::GetWindowRect() const {
    if (!native_) {
        return CRect();
    }
    const auto b = native_->Bounds();
    return CRect(b.left, b.top, b.right, b.bottom);
}

void MWindow::SetWindowTextW(const std::string& text) {
    title_ = text;
    if (native_) {
        native_->SetTitle(text);
    }
}

void MWindow::EnableWindow(bool enable) {
    // WM_ENABLE is sent only when the state actually changes.
    if (native_ && native_->IsEnabled() != enable) {
        native_->SetEnabled(enable);
        OnWindowMessage(WM_ENABLE, enable ? 1 : 0, 0);
    }
}

bool MWindow::IsWindowEnabled() const {
    return native_ && native_->IsEnabled();
}
bool MWindow::IsWindowVisible() const {
    return native_ && native_->IsVisible();
}
bool MWindow::IsIconic() const {
    return native_ && native_->IsMinimized();
}
bool MWindow::IsActive() const {
    return native_ && native_->IsActive();
}

void MWindow::InvalidateRect(const CRect* rect, int) {
    if (!native_) {
        return;
    }
    if (rect == nullptr) {
        native_->InvalidateAll();
    } else {
        native_->Invalidate({rect->left, rect->top, rect->right, rect->bottom});
    }
}

void MWindow::SetCapture() {
    if (native_) {
        native_->CaptureMouse();
    }
}

void MWindow::ReleaseCapture() {
    if (native_) {
        native_->ReleaseMouse();
    }
}

bool MWindow::HasCapture() const {
    return native_ && native_->HasCapture();
}

void MWindow::SetFocus() {
    // Only a visible window is activated; otherwise focus is left alone.
    if (native_ && native_->IsVisible()) {
        native_->Activate();
    }
}

bool MWindow::SetTimer(UINT id, UINT ms) {
    return native_ && native_->SetTimer(id, ms);
}

void MWindow::KillTimer(UINT id) {
    if (native_) {
        native_->KillTimer(id);
    }
}

CPoint MWindow::ClientToScreen(CPoint pt) const {
    // The window rectangle's top-left is taken as the client origin.
    const CRect r = GetWindowRect();
    return {pt.x + r.left, pt.y + r.top};
}

CPoint MWindow::ScreenToClient(CPoint pt) const {
    const CRect r = GetWindowRect();
    return {pt.x - r.left, pt.y - r.top};
}

void MWindow::SetWindowPos(int x, int y, int cx, int cy) {
    if (!native_) {
        return;
    }
    const CRect r = GetWindowRect();
    // A size of 0 or below keeps the current one. Example: cx 0 on a 640-wide window keeps 640.
    int w = cx > 0 ? cx : r.Width();
    int h = cy > 0 ? cy : r.Height();
    MINMAXINFO info{};
    // Limits apply only when the handler returns non-zero, and a limit of 0 is ignored. Minimums
    // apply before maximums, so a maximum wins when they conflict: with cx 100, minimum 200 and
    // maximum 150, the width becomes 150.
    if (OnWindowMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)) != 0) {
        if (info.ptMinTrackSize.x > 0) {
            w = std::max(w, info.ptMinTrackSize.x);
        }
        if (info.ptMinTrackSize.y > 0) {
            h = std::max(h, info.ptMinTrackSize.y);
        }
        if (info.ptMaxTrackSize.x > 0) {
            w = std::min(w, info.ptMaxTrackSize.x);
        }
        if (info.ptMaxTrackSize.y > 0) {
            h = std::min(h, info.ptMaxTrackSize.y);
        }
    }
    native_->SetBounds({x, y, x + w, y + h});
}

} // namespace Tessel
