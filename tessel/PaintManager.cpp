/*
 * Binds a paint manager to one MWindow and keeps that window's controls in two layers: areas (0)
 * and controls (1). Each layer is a vector guarded by its own recursive mutex. Until Init
 * succeeds, and again after DestroyData, window_ is null, so the window-facing calls do nothing or
 * return empty or zero results. Control changes repaint through InvalidateRect, which repaints the
 * whole window when it is layered. Each removal bumps removals_, and ForgetControl drops the
 * hover, focus, caret, tooltip and timer references to a control.
 */
#include "tessel/PaintManager.h"

#include "platform/window/WindowSystem.h"
#include "tessel/ControlFactory.h"
#include "tessel/FontRegistry.h"
#include "tessel/MDialog.h"
#include "tessel/Manager.h"
#include "tessel/ToolTipWindow.h"

#include <algorithm>
#include <filesystem>

namespace Tessel {

PaintManager::PaintManager() : overlay_font_(Manager::GetFontName()) {}

// The shared flag is cleared before teardown, so every holder of a copy of alive_ sees the manager
// as gone.
PaintManager::~PaintManager() {
    *alive_ = false;
    DestroyData();
}

// Does nothing unless the window already has a native handle, and initialised_ then stays false.
// The bold face is registered only when the regular Arial file exists, and it goes through
// FontRegistry rather than under a name. A layering chosen before Init is applied here.
void PaintManager::Init(MWindow* window) {
    if (window == nullptr || window->GetSafeHwnd() == nullptr) {
        return;
    }
    window_ = window;
    const std::string arial = Manager::GetProgramFolder() + "font/Arial.ttf";
    if (std::filesystem::exists(arial)) {
        AddTempFont("Arial", arial);
        const std::string bold = Manager::GetProgramFolder() + "font/Arial-Bold.ttf";
        if (std::filesystem::exists(bold)) {
            FontRegistry::Instance().AddFontFile(bold);
        }
    }
    initialised_ = true;
    if (window_->Native() != nullptr) {
        window_->Native()->SetLayered(layered_);
    }
    scroll_v_id_ = 102;
    scroll_h_id_ = 101;
    AddGDITempFont(106);
}

MDialog* PaintManager::GetMDialog() const {
    return dynamic_cast<MDialog*>(window_);
}

CRect PaintManager::GetClientRect() const {
    return window_ != nullptr ? window_->GetClientRect() : CRect();
}

CRect PaintManager::GetWindowRect() const {
    return window_ != nullptr ? window_->GetWindowRect() : CRect();
}

CSize PaintManager::GetClientSize() const {
    const CRect r = GetClientRect();
    return {r.Width(), r.Height()};
}

void PaintManager::SetLayeredWindow(int layered) {
    layered_ = layered != 0;
    if (window_ != nullptr && window_->Native() != nullptr) {
        window_->Native()->SetLayered(layered_);
    }
    Invalidate();
}

// When the load fails, the current background image is kept and nothing is repainted.
bool PaintManager::LoadBKImage(const std::string& fileName) {
    ImagePtr image = LoadImageFile(Manager::GetSkinFolder() + fileName);
    if (!image) {
        return false;
    }
    back_image_ = std::move(image);
    Invalidate();
    return true;
}

bool PaintManager::LoadBKImage(unsigned resourceId, const std::string& type) {
    ImagePtr image = LoadImageFile(Manager::GetResourcePath(resourceId, type, true));
    if (!image) {
        return false;
    }
    back_image_ = std::move(image);
    Invalidate();
    return true;
}

void PaintManager::Invalidate() {
    if (window_ != nullptr) {
        window_->InvalidateRect(nullptr);
    }
}

void PaintManager::InvalidateRect(CRect rect, int) {
    if (window_ == nullptr) {
        return;
    }
    if (layered_) {
        window_->InvalidateRect(nullptr);
    } else {
        window_->InvalidateRect(&rect);
    }
}

// Grows rect by every visible control that intersects it and comes after control in the walk,
// areas first, then controls. Because after carries over between layers, once control is found
// among the areas, every intersecting control in layer 1 counts. A null control makes every
// visible intersecting control count. Example: rect (0,0,10,10) and a later control at (5,5,20,20)
// give an area of (0,0,20,20). Intersection is tested against the original rect, not the grown
// area.
LRESULT PaintManager::OnControlUpdate(CRect rect, int redraw, MControl* control) {
    if (redraw != 0 && control != nullptr) {
        control->SetUpdate(0);
    }
    CRect area = rect;
    bool after = false;
    for (int layer = 0; layer < 2; ++layer) {
        auto& lock = layer == 0 ? area_lock_ : control_lock_;
        auto& list = layer == 0 ? areas_ : controls_;
        std::lock_guard guard(lock);
        for (std::size_t i = 0; i < list.size(); ++i) {
            MControl* c = list[i];
            if (c == control) {
                after = true;
                continue;
            }
            if ((after || control == nullptr) && c->IsVisible() && c->GetRect().Intersects(rect)) {
                c->SetUpdate(0);
                area.UnionRect(area, c->GetRect());
            }
        }
    }
    InvalidateRect(area, 0);
    return 1;
}

void PaintManager::SetCapture() {
    if (window_ != nullptr) {
        window_->SetCapture();
        captured_ = true;
    }
}

void PaintManager::ReleaseCapture() {
    if (window_ != nullptr) {
        window_->ReleaseCapture();
    }
    captured_ = false;
}

LRESULT PaintManager::SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    return window_ != nullptr ? window_->SendMessageW(msg, wParam, lParam) : 0;
}

bool PaintManager::PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    return window_ != nullptr && window_->PostMessageW(msg, wParam, lParam);
}

void PaintManager::SetCursor(kovrin::platform::CursorKind kind) {
    cursor_set_ = true;
    if (window_ != nullptr && window_->Native() != nullptr) {
        window_->Native()->SetCursor(kind);
    }
}

// ---- controls ----

MControl* PaintManager::CreateControl(UINT layer, MObject* parent, const char* cls, UINT id,
                                      CRect rect, const char* title, int visible, int enabled) {
    // Layer 0 stores the control among the areas and layer 1 among the controls. Any other layer
    // leaves it created and initialised but in neither list. Returns null when the factory builds
    // nothing.
    MControl* c = ControlFactory::Create(FactoryScope::Window, parent, cls, id, rect, title,
                                         visible, enabled);
    if (c == nullptr) {
        return nullptr;
    }
    c->SetManager(this);
    c->InitControl(this);
    if (layer == 0) {
        std::lock_guard lock(area_lock_);
        areas_.push_back(c);
    } else if (layer == 1) {
        std::lock_guard lock(control_lock_);
        controls_.push_back(c);
    }
    return c;
}

void PaintManager::AttachControl(int layer, MControl* control) {
    if (control == nullptr) {
        return;
    }
    // Unlike CreateControl, any nonzero layer goes to the control layer.
    control->SetManager(this);
    control->InitControl(this);
    if (layer == 0) {
        std::lock_guard lock(area_lock_);
        areas_.push_back(control);
    } else {
        std::lock_guard lock(control_lock_);
        controls_.push_back(control);
    }
    if (control->IsVisible()) {
        InvalidateRect(control->GetRect(), 0);
    }
}

// Searches the control layer before the areas, and each top-level control before what its own
// GetControl finds. With duplicate ids, the first match in that order wins.
MControl* PaintManager::GetControl(UINT id) {
    for (MControl* c : Snapshot(1)) {
        if (c->GetControlID() == id) {
            return c;
        }
        if (MControl* inner = c->GetControl(id)) {
            return inner;
        }
    }
    for (MControl* c : Snapshot(0)) {
        if (c->GetControlID() == id) {
            return c;
        }
        if (MControl* inner = c->GetControl(id)) {
            return inner;
        }
    }
    return nullptr;
}

std::vector<MControl*> PaintManager::Snapshot(int layer) const {
    if (layer == 0) {
        std::lock_guard lock(area_lock_);
        return areas_;
    }
    std::lock_guard lock(control_lock_);
    return controls_;
}

bool PaintManager::Contains(int layer, MControl* c) const {
    const auto list = Snapshot(layer);
    return std::find(list.begin(), list.end(), c) != list.end();
}

std::vector<MControl*> PaintManager::GetControls() const {
    return Snapshot(1);
}
std::vector<MControl*> PaintManager::GetAreas() const {
    return Snapshot(0);
}

// Looks only in the two top-level lists, areas first, and removes the first occurrence; a control
// nested inside another is not found, so false is returned. The focus is moved off the control and
// its rectangle is read before it is deleted, after the lock is released.
bool PaintManager::RemoveControl(MControl* control) {
    bool found = false;
    for (int layer = 0; layer < 2 && !found; ++layer) {
        auto& lock = layer == 0 ? area_lock_ : control_lock_;
        auto& list = layer == 0 ? areas_ : controls_;
        std::lock_guard guard(lock);
        auto it = std::find(list.begin(), list.end(), control);
        if (it != list.end()) {
            list.erase(it);
            ++removals_;
            found = true;
        }
    }
    if (!found) {
        return false;
    }
    if (focus_ == control) {
        SetFocusControl(nullptr);
    }
    const CRect r = control->GetRect();
    delete control;
    InvalidateRect(r, 0);
    return true;
}

void PaintManager::ClearAreaControls() {
    std::vector<MControl*> list;
    {
        std::lock_guard lock(area_lock_);
        // Swapping empties the layer under the lock, so the deletes run without holding it;
        // removals_ is bumped even for an empty layer.
        list.swap(areas_);
        ++removals_;
    }
    for (MControl* c : list) {
        delete c;
    }
}

void PaintManager::ClearControls() {
    std::vector<MControl*> list;
    {
        std::lock_guard lock(control_lock_);
        list.swap(controls_);
        ++removals_;
    }
    for (MControl* c : list) {
        delete c;
    }
}

void PaintManager::ClearAllControls() {
    ClearControls();
    ClearAreaControls();
}

// Drops references but does not delete the control. Every occurrence leaves both layers, and the
// caret and the tooltip are cleared only if this control owned them. Its control and animation
// timers are removed too. A parent that is an MControl is told to forget the child.
void PaintManager::ForgetControl(MControl* control) {
    if (hover_ == control) {
        hover_ = nullptr;
    }
    if (focus_ == control) {
        focus_ = nullptr;
    }
    if (caret_object_ == control) {
        caret_object_ = nullptr;
        ShowCaret(false);
    }
    if (tooltip_owner_ctrl_ == control) {
        ClearTooltip();
    }
    KillTimer(control);
    DeleteFSTimer(control);
    for (int layer = 0; layer < 2; ++layer) {
        auto& lock = layer == 0 ? area_lock_ : control_lock_;
        auto& list = layer == 0 ? areas_ : controls_;
        std::lock_guard guard(lock);
        const auto end = std::remove(list.begin(), list.end(), control);
        if (end != list.end()) {
            list.erase(end, list.end());
            ++removals_;
        }
    }
    if (auto* parent = dynamic_cast<MControl*>(control->GetParantObject())) {
        parent->ForgetChild(control);
    }
}

void PaintManager::SetFocusControl(MControl* control) {
    // The focus mark is hidden on every call, even when the focus does not change.
    ShowFocusMark(false);
    if (focus_ == control) {
        return;
    }
    MControl* old = focus_;
    focus_ = control;
    // The old control loses the focus before the new one gains it; a null control only clears the
    // focus.
    if (old != nullptr) {
        old->SetControlFocus(0);
        old->UpdateControl(1);
    }
    if (control != nullptr) {
        control->SetControlFocus(1);
        control->UpdateControl(1);
    }
}

namespace {
// The focus mark: a frame this wide, this far outside the control.
constexpr int kFocusMarkWidth = 2;
constexpr int kFocusMarkGap = 1;
} // namespace

CRect PaintManager::FocusMarkRect() const {
    if (focus_ == nullptr) {
        return {};
    }
    CRect r = focus_->GetRect();
    // Grows the rect by gap plus width on each side: a focused control at (10,10,50,30) gets a
    // mark at (7,7,53,33).
    r.InflateRect(kFocusMarkGap + kFocusMarkWidth, kFocusMarkGap + kFocusMarkWidth);
    return r;
}

void PaintManager::ShowFocusMark(bool show) {
    if (focus_mark_ == show) {
        return;
    }
    focus_mark_ = show;
    if (focus_ != nullptr) {
        InvalidateRect(FocusMarkRect(), 0);
    }
}

void PaintManager::DrawFocusMark(HDC& dc) {
    if (!focus_mark_ || focus_ == nullptr || !focus_->IsVisible() || !focus_->IsParentVisible()) {
        return;
    }
    MRender::DrawRectangle(dc, FocusMarkRect(), Manager::GetSelectColor(), kFocusMarkWidth);
}

namespace {
bool Focusable(const MControl* c) {
    return c->IsVisible() && c->IsEnabled() && c->IsTabStop();
}

// The controls in Tab order: the window's control layer in order, each
// visible container followed by the controls inside it.
void CollectInTabOrder(const std::vector<MControl*>& layer, std::vector<MControl*>& out) {
    // Every control is listed, but only a visible one has its children walked; Focusable filters
    // the list afterwards.
    for (MControl* c : layer) {
        out.push_back(c);
        if (c->IsVisible()) {
            CollectInTabOrder(c->GetControls(), out);
        }
    }
}
} // namespace

// Returns the first focusable control after the current focus, otherwise the first focusable one
// from the start. With [A, B disabled, C], focus on A gives C, and focus on C wraps to A. It can
// return the focused control itself; null means none is focusable.
MControl* PaintManager::GetNextFocusableControl() const {
    std::vector<MControl*> list;
    CollectInTabOrder(Snapshot(1), list);
    auto start = std::find(list.begin(), list.end(), focus_);
    if (start != list.end()) {
        for (auto it = start + 1; it != list.end(); ++it) {
            if (Focusable(*it)) {
                return *it;
            }
        }
    }
    for (MControl* c : list) {
        if (Focusable(c)) {
            return c;
        }
    }
    return nullptr;
}

// The same walk in reverse: with [A, B disabled, C], focus on C gives A, and focus on A wraps to
// C.
MControl* PaintManager::GetPrevFocusableControl() const {
    std::vector<MControl*> list;
    CollectInTabOrder(Snapshot(1), list);
    auto start = std::find(list.rbegin(), list.rend(), focus_);
    if (start != list.rend()) {
        for (auto it = start + 1; it != list.rend(); ++it) {
            if (Focusable(*it)) {
                return *it;
            }
        }
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (Focusable(*it)) {
            return *it;
        }
    }
    return nullptr;
}

// ---- tooltip ----

void PaintManager::SetTooltip(const std::string& text, CRect rect) {
    tooltip_text_ = text;
    tooltip_rect_ = rect;
    if (text.empty()) {
        if (tooltip_) {
            tooltip_->Hide();
        }
        return;
    }
    // Shown once the pointer rests (the hover notification), as tips are.
    if (window_ != nullptr) {
        // Keeps the window's current leave tracking and asks for a hover notice after 400 ms.
        window_->TrackMouseEvent(window_->IsTrackingLeave(), true, 400);
    }
}

void PaintManager::ClearTooltip() {
    tooltip_text_.clear();
    tooltip_owner_ = 0;
    tooltip_owner_ctrl_ = nullptr;
    if (tooltip_) {
        tooltip_->Hide();
    }
}

bool PaintManager::IsTooltipShown() const {
    return tooltip_ && tooltip_->Shown();
}

void PaintManager::DestroyData() {
    // An unbound manager returns at once. Because the end resets window_ and initialised_, a
    // second call, such as the destructor's after an explicit one, does nothing.
    if (window_ == nullptr && !initialised_) {
        return;
    }
    back_image_.reset();
    // Timers stop before the controls are deleted, and the window timers reserved for the caret,
    // the overlay and progress are killed by id.
    KillMTimer();
    ClearTimers();
    if (window_ != nullptr) {
        for (UINT id : {kTimerCaret, kTimerOverlayShow, kTimerOverlayFade, kTimerProgress}) {
            window_->KillTimer(id);
        }
    }
    ClearAllControls();
    hover_ = nullptr;
    focus_ = nullptr;
    caret_object_ = nullptr;
    {
        std::lock_guard lock(anim_lock_);
        animated_.clear();
    }
    tooltip_.reset();
    ClearImgResInfo();
    ClearTempFont();
    back_.Reset();
    // With these reset, a later Init can bind the manager again.
    initialised_ = false;
    window_ = nullptr;
}

} // namespace Tessel
