/*
 * Keeps a tip's name, title, text and anchor, creates a layered, topmost, non-activating pop-up on
 * the first call with a name, moves and shows it, and paints it itself. Each paint draws into an
 * off-screen bitmap that is presented to the native layered window. shown_ follows Show and Hide,
 * and SetAirBladderMsg reads it to skip a repeat of the tip already on screen.
 */
#include "tessel/menus/CKeyboardTips.h"

#include "tessel/FontRegistry.h"
#include "tessel/MRender.h"
#include "tessel/Manager.h"

namespace Tessel {

CKeyboardTips::~CKeyboardTips() {
    DestroyWindow();
}

bool CKeyboardTips::LoadBKImage(const std::string& fileName) {
    ImagePtr image = LoadImageFile(Manager::GetSkinFolder() + fileName);
    if (!image) {
        return false;
    }
    back_ = std::move(image);
    return true;
}

void CKeyboardTips::SetAirBladderMsg(const std::string& name, const std::string& title,
                                     const std::string& text, CPoint pt, HWND owner) {
    // same needs stored_, so the first call never counts as a repeat, even with empty strings and
    // the point (-1, -1).
    const bool same = stored_ && name == name_ && title == title_ && text == text_ && pt == anchor_;
    // The same tip again changes nothing while it shows; a hidden one shows.
    if (same && (shown_ || name.empty())) {
        return;
    }
    stored_ = true;
    name_ = name;
    title_ = title;
    text_ = text;
    anchor_ = pt;
    // An empty name stores the strings but leaves a shown tip as it is.
    if (name.empty()) {
        return;
    }
    // Example: pt (500, 400) gives the rectangle (405, 300, 595, 400).
    const CRect rect(pt.x - kWidth / 2, pt.y - kHeight, pt.x - kWidth / 2 + kWidth, pt.y);
    if (GetSafeHwnd() == nullptr) {
        Create(owner, "KeyboardTip Window", WS_POPUP,
               WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, rect);
        if (GetSafeHwnd() == nullptr) {
            // shown_ stays false, so the next identical call tries to create the window again.
            return;
        }
        Native()->SetLayered(true);
    }
    SetWindowPos(rect.left, rect.top, kWidth, kHeight);
    ShowWindow(SW_SHOWNA);
    shown_ = true;
    // Invalidating makes WM_PAINT draw the new strings.
    InvalidateRect(nullptr);
}

void CKeyboardTips::Hide() {
    if (shown_) {
        ShowWindow(SW_HIDE);
        shown_ = false;
    }
}

LRESULT CKeyboardTips::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_KILLFOCUS:
    case WM_CLOSE:
        Hide();
        return 0;
    default:
        return MWindow::OnWindowMessage(msg, wParam, lParam);
    }
}

void CKeyboardTips::Paint() {
    if (Native() == nullptr) {
        return;
    }
    if (family_.empty()) {
        // The family is resolved once, on the first paint; when the font file cannot be added, the
        // Manager's font name is used.
        family_ = FontRegistry::Instance().AddFontFile(Manager::GetResourcePath(106, "ttf", false));
        if (family_.empty()) {
            family_ = Manager::GetFontName();
        }
    }
    const CRect client = GetClientRect();
    // The bitmap is recreated at the client size on each paint.
    buffer_.Create(client.Width(), client.Height());
    buffer_.Clear();
    cairo_t* cr = buffer_.Context();
    const int w = client.Width();
    // The background area is one pixel short of the right and bottom edges.
    const CRect inner(0, 0, w - 1, client.Height() - 1);
    if (back_) {
        // Frame mode draws the image as a nine-grid with back_value_ as the corner size (default
        // 6); any other mode stretches the whole image.
        if (back_mode_ == BACK_MODE_FRAME) {
            MRender::DrawImageFrame(cr, back_.get(), inner, 0, 0, back_->Width(), back_->Height(),
                                    back_value_);
        } else {
            MRender::DrawImage(cr, back_.get(), inner,
                               CRect(0, 0, back_->Width(), back_->Height()));
        }
    } else {
        MRender::FillSolidRect(cr, inner, 0xF0202228);
    }
    // The three rows start at y 8, 35 and 63, are 20 high and are inset 10 pixels on each side.
    if (!name_.empty()) {
        TextFormat f;
        f.align = 1;
        f.valign = 4;
        MRender::DrawText(cr, name_, {family_, 14, 0}, CRect(10, 8, w - 10, 28), 0xFFC8C8C8, f);
        MRender::DrawText(cr, title_, {family_, 14, 0}, CRect(10, 35, w - 10, 55), 0xFFFFFFFF, f);
        MRender::DrawText(cr, text_, {family_, 18, 0}, CRect(10, 63, w - 10, 83), 0xFFFFFFFF, f);
    }
    buffer_.Flush();
    Native()->Present({buffer_.Data(), buffer_.Width(), buffer_.Height(), buffer_.StridePixels()},
                      {0, 0, client.Width(), client.Height()});
    // paints_ counts presented frames, read back through PaintCount.
    ++paints_;
}

} // namespace Tessel
