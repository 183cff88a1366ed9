#pragma once
// The press behaviour of the controls used like push buttons. Such a control
// shows one of four looks: 0 normal, 1 hover, 2 pressed, 3 disabled. While
// enabled, the pointer over it gives the hover look; a press inside gives
// the pressed look, which stays until the release wherever the pointer goes
// meanwhile (the window routes the mouse to the pressed control); a release
// inside while pressed is a click. Disabled, it takes no mouse input.

#include "tessel/MControlFont.h"

namespace Tessel {

class MPushControl : public MControlFont {
public:
    MPushControl(MObject* parent, UINT id, CRect rect, const char* title, int visible, int enabled);

    int GetState() const { return state_; }

    int OnControlMouseMove(UINT flags, CPoint pt) override;
    int OnControlLButtonDown(UINT flags, CPoint pt) override;
    int OnControlLButtonUp(UINT flags, CPoint pt) override;
    void SetControlEnabled(int enabled) override;

protected:
    // A press inside, once the pressed look is set: sends CN_PRESSED (0, 0).
    virtual void OnPressed();
    // A release inside while pressed: sends CN_CLICKED (0, 0).
    virtual void OnClicked();
    // Sets the look, redrawing when it changed.
    void SetState(int state);

    int state_;
};

} // namespace Tessel
