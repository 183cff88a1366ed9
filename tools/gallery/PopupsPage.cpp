// The pop-up menu, the message box, the wait dialog and the key tip.

#include "services/CUIMessageBox.h"
#include "services/WaitDlg.h"
#include "tessel/controls/standard/MButton.h"
#include "tessel/menus/CKeyboardTips.h"
#include "tessel/menus/MenuWnd.h"
#include "tools/gallery/GalleryDialog.h"
#include "tools/gallery/GalleryPages.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace gallery {
namespace {

// Message id the pop-up menu uses for its commands; the dialog registers a handler for the same id
// further down.
constexpr UINT kMenuMessage = 1825;

// The key tip's button: the tip it shows goes when the pointer leaves it.
class TipButton : public MButton {
public:
    TipButton(MObject* parent, UINT id, CRect rect, const char* title,
              std::function<void()> onLeave)
        : MButton(parent, id, rect, title, 1, 1), on_leave_(std::move(onLeave)) {}
    // Runs on every pointer move the button sees, so on_leave_ can fire once per move outside
    // rect_, not just once; the move still goes on to MButton afterwards.
    int OnControlMouseMove(UINT flags, CPoint pt) override {
        if (!rect_.PtInRect(pt)) {
            on_leave_();
        }
        return MButton::OnControlMouseMove(flags, pt);
    }

private:
    std::function<void()> on_leave_;
};

// Adds a skinned standard button and may return nullptr when the page could not add it; the image
// is applied only to a button that exists.
MButton* Button(GalleryPage& page, UINT id, CRect rect, const char* title) {
    auto* b = page.Add<MButton>("MButton", id, rect, title);
    if (b != nullptr) {
        b->SetImage("btn_apply.png", 4);
    }
    return b;
}

} // namespace

void BuildPopupsPage(GalleryPage& page) {
    GalleryDialog& dlg = page.Dialog();
    page.Heading("Pop-up menu", page.At(0, 0, 400, 24));
    MButton* menu_button = Button(page, 501, page.At(0, 32, 180, 36), "Open a menu");
    page.Label("Its commands arrive as posted messages.", page.At(196, 32, 400, 36));
    // dlg is captured by reference, so the dialog must outlive this handler; menu_button is
    // checked because Button can return nullptr.
    page.OnNotify(501, [&dlg, menu_button](UINT code, WPARAM, LPARAM) {
        if (code != CN_CLICKED || menu_button == nullptr) {
            return;
        }
        const CRect r = menu_button->GetRect();
        auto* menu = new MenuWnd(&dlg);
        // The menu opens in screen coordinates, 2 pixels below the button's bottom-left corner; if
        // Create fails the handler simply returns.
        if (!menu->Create(&dlg, dlg.ClientToScreen({r.left, r.bottom + 2}), kMenuMessage, "", 30,
                          200, BACK_MODE_FRAME)) {
            return;
        }
        menu->AddMenu("Restore default", 606);
        menu->AddMenu("Disable the key", 608);
        menu->AddSeparator(static_cast<UINT>(-1));
        menu->AddMenu("Assign a macro", 609);
        // Item 607 is added like the others and then disabled, so it shows in the menu but cannot
        // be chosen.
        menu->AddMenu("Unavailable", 607);
        menu->SetItemEnable(607, 0);
        menu->ShowModal();
    });
    // The menu's commands come back under kMenuMessage; this handler accepts them and does nothing
    // with them.
    dlg.SetMessageHandler(kMenuMessage, [](WPARAM, LPARAM) {});

    page.Heading("Message box", page.At(0, 100, 400, 24));
    Button(page, 511, page.At(0, 132, 180, 36), "Ask (two buttons)");
    Button(page, 512, page.At(196, 132, 180, 36), "Tell (one button)");
    // Returns a click handler bound to one box type: type 4 gives the restore question and title,
    // any other type the export notice, matching the two buttons above.
    const auto ask = [&dlg](int type) {
        return [&dlg, type](UINT code, WPARAM, LPARAM) {
            if (code != CN_CLICKED) {
                return;
            }
            const int result = kovrin::CUIMessageBox::Show(
                type == 4 ? "Restore every key of this profile?" : "The profile was exported.",
                &dlg, type == 4 ? "Restore keys" : "Export", type);
            // The box's result goes to stdout and is flushed at once, so a test reading the pipe
            // sees it without waiting for exit.
            std::printf("messagebox %d\n", result);
            std::fflush(stdout);
        };
    };
    page.OnNotify(511, ask(4));
    page.OnNotify(512, ask(0));

    page.Heading("Wait dialog", page.At(0, 200, 400, 24));
    Button(page, 521, page.At(0, 232, 180, 36), "Wait two seconds");
    page.Label("A task that ends after two seconds closes it.", page.At(196, 232, 400, 36));
    // One slot, held by the handler, serves every click and stays alive after this function
    // returns.
    auto slot = std::make_shared<kovrin::WaitDialogSlot>();
    page.OnNotify(521, [&dlg, slot](UINT code, WPARAM, LPARAM) {
        if (code != CN_CLICKED) {
            return;
        }
        // The task's token, finished by the "task" two seconds later.
        auto token = kovrin::WaitToken::Create();
        // The token is captured by value, so the delayed call keeps it alive until it finishes it
        // 2000 ms later.
        dlg.Later(2000, [token] { token->Finish(); });
        slot->Show(&dlg, token);
        // Printed only once Show has returned.
        std::printf("wait closed\n");
        std::fflush(stdout);
    });

    page.Heading("Key tip", page.At(0, 300, 400, 24));
    // Shared by the button's leave callback and the click handler, so both act on the same tip.
    auto tips = std::make_shared<CKeyboardTips>();
    tips->LoadBKImage("img_tip_bk.png");
    // Built directly rather than through Button, because only TipButton takes the leave callback;
    // it is then attached and skinned by hand.
    auto* tip_button = new TipButton(page.Panel(), 531, page.At(0, 332, 180, 36), "Show a key tip",
                                     [tips] { tips->Hide(); });
    page.Panel()->AttachChild(1, tip_button);
    tip_button->SetImage("btn_apply.png", 4);
    page.Label("It goes when the pointer leaves the button or the window loses the focus.",
               page.At(196, 332, 560, 36));
    page.OnNotify(531, [&dlg, tips, tip_button](UINT code, WPARAM, LPARAM) {
        if (code != CN_CLICKED) {
            return;
        }
        // A click while the tip is up hides it instead of showing it again.
        if (tips->Shown()) {
            tips->Hide();
            return;
        }
        // The tip is anchored at the top centre of the button, converted to screen coordinates.
        const CRect r = tip_button->GetRect();
        tips->SetAirBladderMsg("Esc", "Escape", "Fn + 1",
                               dlg.ClientToScreen({r.CenterPoint().x, r.top}), &dlg);
    });
}

} // namespace gallery
