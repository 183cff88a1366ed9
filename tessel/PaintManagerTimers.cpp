// Timers of a window: the control timers that run under window timer ids,
// the animation tick, the caret and its blink, and where each WM_TIMER goes.

#include "platform/window/WindowSystem.h"
#include "tessel/MWindow.h"
#include "tessel/Manager.h"
#include "tessel/PaintManager.h"

#include <algorithm>
#include <atomic>

namespace Tessel {

// ---- control timers ----

UINT PaintManager::AllocateTimerEvent() const {
    // The next id after the last one handed out, skipping the ids the paint
    // manager keeps for itself and those of running or stopped records.
    UINT counter = timer_counter_;
    // Ids cycle through 1 to 239, starting after timer_counter_. From 239 the next value is 0,
    // which is skipped, so 1 is tried. 0 is returned when every id is reserved or in use. The
    // counter is advanced by SetTimer, not here.
    for (int tries = 0; tries < 240; ++tries) {
        const UINT id = (counter + 1) % 240;
        counter = id;
        if (id == 0 || id == kTimerOverlayShow || id == kTimerOverlayFade || id == kTimerProgress) {
            continue;
        }
        const bool used = std::any_of(timers_.begin(), timers_.end(),
                                      [id](const ControlTimer& t) { return t.event == id; });
        if (!used) {
            return id;
        }
    }
    return 0;
}

// For an existing control and key pair, a running timer is left as it is with its old period and 0
// is returned, while a stopped one restarts under its old id. A new record is added only after the
// window accepts the timer.
int PaintManager::SetTimer(MControl* control, UINT key, UINT ms) {
    if (control == nullptr || window_ == nullptr) {
        return 0;
    }
    std::lock_guard lock(timer_lock_);
    for (ControlTimer& t : timers_) {
        if (t.control == control && t.key == key) {
            if (!t.stopped) {
                return 0;
            }
            if (!window_->SetTimer(t.event, ms)) {
                return 0;
            }
            t.stopped = false;
            return 1;
        }
    }
    const UINT event = AllocateTimerEvent();
    if (event == 0 || !window_->SetTimer(event, ms)) {
        return 0;
    }
    timer_counter_ = event;
    timers_.push_back({control, key, event, false});
    return 1;
}

// The record is kept with stopped set, so its id stays reserved and a later SetTimer reuses it.
int PaintManager::KillTimer(MControl* control, UINT key) {
    std::lock_guard lock(timer_lock_);
    for (ControlTimer& t : timers_) {
        if (t.control == control && t.key == key) {
            if (window_ != nullptr) {
                window_->KillTimer(t.event);
            }
            t.stopped = true;
            return 1;
        }
    }
    return 0;
}

// All of the control's records are removed and their ids freed; the result is how many were
// removed.
int PaintManager::KillTimer(MControl* control) {
    std::lock_guard lock(timer_lock_);
    int n = 0;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->control == control) {
            if (window_ != nullptr) {
                window_->KillTimer(it->event);
            }
            it = timers_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

void PaintManager::ClearTimers() {
    std::lock_guard lock(timer_lock_);
    for (const ControlTimer& t : timers_) {
        if (window_ != nullptr) {
            window_->KillTimer(t.event);
        }
    }
    timers_.clear();
}

// The id is returned for stopped timers too.
UINT PaintManager::GetTimerEventId(MControl* control, UINT key) const {
    std::lock_guard lock(timer_lock_);
    for (const ControlTimer& t : timers_) {
        if (t.control == control && t.key == key) {
            return t.event;
        }
    }
    return 0;
}

// ---- animation tick ----

namespace {
// Animation ids are shared by all paint managers and start at 1, so 0 can mean that no animation
// timer is set.
std::atomic<unsigned> g_next_animation_id{1};
} // namespace

// The id is kept across calls, and a period of 0 becomes 1. The tick is stopped before it is
// restarted so the new period takes effect.
unsigned PaintManager::SetMTimer(UINT ms) {
    if (animation_timer_ == 0) {
        animation_timer_ = g_next_animation_id++;
    }
    animation_period_ = std::max(1u, ms);
    StopAnimationTick();
    UpdateAnimationTick();
    return animation_timer_;
}

void PaintManager::KillMTimer(unsigned id) {
    if (id != 0 && id == animation_timer_) {
        animation_timer_ = 0;
        animation_period_ = 0;
        StopAnimationTick();
        return;
    }
    RKTimer::KillTimer(id);
}

void PaintManager::KillMTimer() {
    RKTimer::KillTimer();
    animation_timer_ = 0;
    animation_period_ = 0;
    animation_tick_ = 0;
}

void PaintManager::StopAnimationTick() {
    if (animation_tick_ != 0) {
        RKTimer::KillTimer(animation_tick_);
        animation_tick_ = 0;
    }
}

// The tick runs only while some control is animating and an animation timer is set; it is started
// or stopped to match that state.
void PaintManager::UpdateAnimationTick() {
    bool animates = false;
    {
        std::lock_guard lock(anim_lock_);
        animates = !animated_.empty();
    }
    if (animates && animation_timer_ != 0 && animation_tick_ == 0) {
        animation_tick_ = RKTimer::SetTimer(animation_period_, "animation", 0);
    } else if ((!animates || animation_timer_ == 0) && animation_tick_ != 0) {
        StopAnimationTick();
    }
}

// Off the UI thread, the update is posted. The copied alive flag is checked when the task runs, so
// it does nothing once that flag is false.
void PaintManager::AnimationChanged() {
    if (Manager::IsUiThread()) {
        UpdateAnimationTick();
        return;
    }
    auto alive = alive_;
    PostToUi([this, alive] {
        if (*alive) {
            UpdateAnimationTick();
        }
    });
}

void PaintManager::AddMTimer(MControl* control) {
    {
        std::lock_guard lock(anim_lock_);
        if (std::find(animated_.begin(), animated_.end(), control) != animated_.end()) {
            return;
        }
        animated_.push_back(control);
    }
    AnimationChanged();
}

// Nothing is updated when the control was not in the list.
void PaintManager::DeleteFSTimer(MControl* control) {
    {
        std::lock_guard lock(anim_lock_);
        const auto end = std::remove(animated_.begin(), animated_.end(), control);
        if (end == animated_.end()) {
            return;
        }
        animated_.erase(end, animated_.end());
    }
    AnimationChanged();
}

void PaintManager::OnMTimer(unsigned id) {
    if (id == 0 || id != animation_tick_) {
        return;
    }
    // Controls only advance their counters here and ask for a repaint when
    // their look changed; a tick with nothing animating paints nothing.
    std::vector<MControl*> list;
    {
        std::lock_guard lock(anim_lock_);
        list = animated_;
    }
    // Iterating over a copy lets a control's OnTimer add or remove animated controls, and each
    // control is checked against the live list before its turn.
    for (MControl* c : list) {
        {
            std::lock_guard lock(anim_lock_);
            if (std::find(animated_.begin(), animated_.end(), c) == animated_.end()) {
                continue; // removed by an earlier control's tick
            }
        }
        if (c->IsRunTimer() && c->IsVisible() && c->IsParentVisible()) {
            c->OnTimer();
        }
    }
}

// ---- caret ----

void PaintManager::CreateCaret(int width, int height) {
    // The caret keeps its top-left corner and takes the new size.
    caret_rect_ = CRect(caret_rect_.left, caret_rect_.top, caret_rect_.left + width,
                        caret_rect_.top + height);
}

void PaintManager::ShowCaret(bool on) {
    if (window_ == nullptr) {
        return;
    }
    caret_shown_ = on;
    if (on) {
        caret_on_ = true;
        // Each show starts the blink in the visible phase, using the system blink time or 530 when
        // no key system is available.
        window_->SetTimer(kTimerCaret,
                          Manager::System() != nullptr ? Manager::System()->CaretBlinkMs() : 530);
    } else {
        window_->KillTimer(kTimerCaret);
    }
    InvalidateRect(caret_rect_, 0);
}

void PaintManager::SetCaretPos(MControl* edit, int x, int y) {
    const CRect old = caret_rect_;
    caret_object_ = edit;
    caret_rect_ = CRect(x, y, x + old.Width(), y + old.Height());
    // Both rectangles are repainted, so the caret disappears from its old place and appears at the
    // new one.
    InvalidateRect(old, 0);
    InvalidateRect(caret_rect_, 0);
}

void PaintManager::DrawCaret(HDC& dc) {
    const bool focused = caret_object_ != nullptr && caret_object_->IsFocused() &&
                         window_ != nullptr && window_->IsActive();
    if (caret_on_ && caret_shown_ && focused) {
        MRender::FillSolidRect(dc, caret_rect_, (caret_color_ & 0x00FFFFFF) | 0xFE000000);
    } else if (caret_shown_ && !focused && window_ != nullptr) {
        window_->KillTimer(kTimerCaret);
    }
}

// ---- window timers ----

void PaintManager::OnTimer(UINT id) {
    if (window_ == nullptr) {
        return;
    }
    switch (id) {
    case kTimerCaret:
        caret_on_ = !caret_on_;
        InvalidateRect(caret_rect_, 0);
        return;
    case kTimerOverlayShow:
    case kTimerOverlayFade:
    case kTimerProgress:
        OnOverlayTimer(id);
        return;
    default:
        RunControlTimers(id);
        return;
    }
}

// Due timers are collected under the lock and then called without it held, so OnTimer may call
// SetTimer or KillTimer. Each timer is checked again before its call because an earlier handler
// may have stopped or removed it. current_timer_key_ tells the control which of its keys fired,
// and only for the duration of the call.
void PaintManager::RunControlTimers(UINT id) {
    std::vector<std::pair<MControl*, UINT>> due;
    {
        std::lock_guard lock(timer_lock_);
        for (const ControlTimer& t : timers_) {
            if (t.event == id && !t.stopped) {
                due.emplace_back(t.control, t.key);
            }
        }
    }
    for (const auto& [c, key] : due) {
        bool still = false;
        {
            std::lock_guard lock(timer_lock_);
            still = std::any_of(timers_.begin(), timers_.end(), [c = c, id](const ControlTimer& t) {
                return t.control == c && t.event == id && !t.stopped;
            });
        }
        if (still) {
            current_timer_key_ = key;
            c->OnTimer();
            current_timer_key_ = 0;
        }
    }
}

} // namespace Tessel
