/*
 * Moves state_ among the four looks from the mouse handlers, redrawing through SetState on each
 * change, and sends CN_PRESSED and CN_CLICKED through the overridable OnPressed and OnClicked.
 */
#include "tessel/controls/standard/MPushControl.h"

namespace Tessel {
namespace {

constexpr int kNormal = 0;
constexpr int kHover = 1;
constexpr int kPressed = 2;
constexpr int kDisabled = 3;

} // namespace

MPushControl::MPushControl(MObject* parent, UINT id, CRect rect, const char* title, int visible,
                           int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1),
      state_(enabled != 0 ? kNormal : kDisabled) {}

void MPushControl::SetState(int state) {
    if (state != state_) {
        state_ = state;
        UpdateControl(0);
    }
}

void MPushControl::SetControlEnabled(int enabled) {
    MControlFont::SetControlEnabled(enabled);
    // state_ is set directly rather than through SetState, so this does not itself call
    // UpdateControl(0); re-enabling a pressed control returns it to normal.
    state_ = enabled != 0 ? kNormal : kDisabled;
}

int MPushControl::OnControlMouseMove(UINT, CPoint pt) {
    if (!enabled_) {
        return 0;
    }
    const bool inside = rect_.PtInRect(pt);
    // While pressed, moves do not change the look, so leaving and coming back before the release
    // still clicks.
    if (state_ != kPressed) {
        SetState(inside ? kHover : kNormal);
    }
    return inside ? 1 : 0;
}

int MPushControl::OnControlLButtonDown(UINT, CPoint pt) {
    if (!enabled_ || !rect_.PtInRect(pt)) {
        return 0;
    }
    SetState(kPressed);
    OnPressed();
    return 1;
}

int MPushControl::OnControlLButtonUp(UINT, CPoint pt) {
    if (!enabled_) {
        return 0;
    }
    const bool was_pressed = state_ == kPressed;
    const bool inside = rect_.PtInRect(pt);
    // The look is set before OnClicked, so a handler sees the hover look; an enabled control
    // returns 1 even for a release outside it.
    SetState(inside ? kHover : kNormal);
    if (inside && was_pressed) {
        OnClicked();
    }
    return 1;
}

void MPushControl::OnPressed() {
    SendMessageW(CN_PRESSED, 0, 0);
}

void MPushControl::OnClicked() {
    SendMessageW(CN_CLICKED, 0, 0);
}

} // namespace Tessel
