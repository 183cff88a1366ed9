#pragma once
// The custom-key dialog: gives the edited key a macro (mode 3) or one of
// the built-in shortcuts (mode 7). Confirm stores the choice and ends with
// 1; the close button and Escape end with 2 and store nothing.

#include "tessel/MDialog.h"

#include <string>

namespace kovrin {

class KeyboardDatabase;

class CustomKeyDlg : public Tessel::MDialog {
public:
    CustomKeyDlg(KeyboardDatabase& database, int key_code, int profile, int mode);

    // Creates the dialog centred on the owner, not shown.
    bool CreateOver(Tessel::MWindow* owner);
    void InitUI(Tessel::CRect client) override;
    Tessel::LRESULT OnMessage(Tessel::UINT id, Tessel::UINT code, Tessel::WPARAM wParam,
                              Tessel::LPARAM lParam) override;

    static constexpr Tessel::UINT kTitleId = 31;
    static constexpr Tessel::UINT kCloseId = 32;
    static constexpr Tessel::UINT kKeyNameId = 34;
    static constexpr Tessel::UINT kKindId = 36;
    static constexpr Tessel::UINT kChoiceId = 37;
    static constexpr Tessel::UINT kConfirmId = 44;
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 360;

private:
    void FillChoices();
    void Confirm();

    KeyboardDatabase& database_;
    int key_code_;
    int profile_;
    int mode_;
};

} // namespace kovrin
