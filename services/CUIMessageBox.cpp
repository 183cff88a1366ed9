/*
 * Builds and runs the program's own message box. Show makes a box on the stack, creates it as an
 * owned window centred over the owner and runs it modally, mapping the modal result to 1 or 2.
 * InitUI lays out the caption, the message and the buttons, and may first make the window taller
 * to fit the message. The buttons are placed from the bottom that results, so the resize must come
 * before them. OnMessage turns clicks on the two button ids into DoOK and DoCancel.
 */
#include "services/CUIMessageBox.h"

#include "app/Language.h"
#include "tessel/MRender.h"
#include "tessel/controls/standard/MButton.h"
#include "tessel/controls/standard/MText.h"

#include <algorithm>

namespace kovrin {

using namespace Tessel;

CUIMessageBox::CUIMessageBox(std::string caption, std::string message, int type)
    : caption_(std::move(caption)), message_(std::move(message)), type_(type) {
    LoadBKImage("bk_prompt.png");
    SetBackMode(BACK_MODE_FRAME, 30);
}

bool CUIMessageBox::CreateOver(MWindow* owner) {
    // An owned tool window (a dialog of the window layer rather than a bare
    // pop-up, so it takes the keyboard and the window manager stacks it).
    if (Create(owner, "MessageBox", 0, WS_EX_TOOLWINDOW, CRect(0, 0, kWidth, kHeight)) == nullptr) {
        return false;
    }
    CenterWindow(owner);
    return true;
}

int CUIMessageBox::Show(const std::string& message, MWindow* owner, const std::string& caption,
                        int type) {
    CUIMessageBox box(caption, message, type);
    if (!box.CreateOver(owner)) {
        // A box that could not be created gives 2, the same result as Cancel, so callers treat it
        // as not confirmed.
        return 2;
    }
    return ResultOf(box.ShowModal());
}

void CUIMessageBox::InitUI(CRect client) {
    SetLayeredWindow(1);
    auto* caption = dynamic_cast<MText*>(CreateControl(
        "MText", kCaptionId, CRect(20, 15, client.right - 20, 40), caption_.c_str(), 1, 1));
    if (caption != nullptr) {
        caption->SetFontWidth(16);
        caption->SetAlignment(1, 4);
    }
    auto* message = dynamic_cast<MText*>(
        CreateControl("MText", kMessageId, CRect(20, kMessageTop, client.right - 20, kMessageTop),
                      message_.c_str(), 1, 1));
    if (message != nullptr) {
        message->SetFontWidth(16);
        message->SetAlignment(1, 4);
        message->EnableMultiLine(1);
        message->EnableVCenter(1);
        // A long message (a file path, say) makes the box taller.
        const int text =
            MRender::MeasureText(message->GetFontChoice(), message_, client.Width() - 40).cy;
        // Text 60 high gives 160, raised to 200; text 300 gives 400; text 500 gives 600, held to
        // 480, and the message is cut.
        const int height = std::clamp(text + kMessageTop + kMessageBottom, kHeight, kMaxHeight);
        // client.bottom is moved along with the window so that the message rectangle and the
        // buttons below use the new height.
        if (height != client.Height()) {
            const CRect at = GetWindowRect();
            SetWindowPos(at.left, at.top, client.Width(), height);
            client.bottom = client.top + height;
        }
        // The message fills the space from 50 below the top to 50 above the bottom; the buttons
        // sit in that lower 50, from bottom - 40 to bottom - 10.
        message->SetRect(CRect(20, kMessageTop, client.right - 20, client.bottom - kMessageBottom));
    }
    const auto button = [this](UINT id, CRect rect, int text) {
        if (auto* b = dynamic_cast<MButton*>(
                CreateControl("MButton", id, rect, GetText(text).c_str(), 1, 1))) {
            b->SetImage("btn_apply.png", 4);
            b->SetFontWidth(14);
        }
    };
    const int bottom = client.bottom;
    if (type_ == 0) {
        // One button inset 60 on each side: at the width of 380 it runs from 60 to 320.
        button(kConfirmId, CRect(60, bottom - 40, client.right - 60, bottom - 10), 20);
    } else if (type_ == 4) {
        // Two 100-wide buttons 40 apart around the centre: with c = 190 they run from 70 to 170
        // and from 210 to 310.
        const int c = (client.right - client.left) / 2;
        button(kConfirmId, CRect(c - 120, bottom - 40, c - 20, bottom - 10), 23);
        button(kCancelId, CRect(c + 20, bottom - 40, c + 120, bottom - 10), 25);
    }
}

LRESULT CUIMessageBox::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
    // Only clicks are answered; any other notification returns 0, unhandled.
    if (code != CN_CLICKED) {
        return 0;
    }
    if (id == kConfirmId) {
        DoOK();
        return 1;
    }
    if (id == kCancelId) {
        DoCancel();
        return 1;
    }
    return 0;
}

} // namespace kovrin
