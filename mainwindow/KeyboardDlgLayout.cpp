// Placing the frame and the home page for a client size W x H: the frame
// follows the edges. The pages place their own controls.

#include "mainwindow/KeyboardDlg.h"
#include "mainwindow/MainWindowControls.h"
#include "services/PageControls.h"

namespace kovrin {

using namespace Tessel;
using page::Place;

// The early return makes calls before InitFrame, or after the close button failed to create, place
// nothing. Each Place takes left, top, right and bottom, as the one-pixel borders show.
void KeyboardDlg::UISize(CRect client) {
    if (close_button == nullptr) {
        return;
    }
    const int w = client.Width();
    const int h = client.Height();
    LayoutFrame(w, h);
    LayoutHomePage(w, h);
    for (Page* p : router_.Pages()) {
        p->Layout(w, h);
    }
    GetPaintManager().Invalidate();
}

void KeyboardDlg::LayoutFrame(int w, int h) {
    Place(background, 0, 0, w, h);
    Place(borders[0], 0, 0, 1, h);
    Place(borders[2], w - 1, 0, w, h);
    Place(borders[1], 0, 0, w, 1);
    Place(borders[3], 0, h - 1, w, h);
    Place(page_back, 80, 50, w - 1, h - 1);
    Place(caption, 1, 1, w - 1, 50);
    Place(logo, 22, 7, 58, 43);
    Place(product_label, w / 2 - 150, 10, w / 2 + 150, 40);
    Place(page_icon, 92, 13, 116, 37);
    Place(page_title, 124, 10, w / 2 - 160, 40);
    // The system buttons sit on a 50-pixel pitch from the right edge. For w = 1000, close spans
    // 950–980, minimize 900–930, website 850–880 and shop 800–830.
    Place(close_button, w - 50, 20, w - 20, 50);
    Place(minimize_button, w - 100, 20, w - 70, 50);
    Place(website_button, w - 150, 20, w - 120, 50);
    Place(shop_button, w - 200, 20, w - 170, 50);
    Place(mode_icon, w - 244, 23, w - 220, 47);
    Place(battery, w - 300, 25, w - 256, 45);
    Place(tab_back, 1, 50, 76, h - 1);
    Place(tabs, 1, 60, 79, h - 10);
    for (MTabLayout* page : pages) {
        Place(page, 80, 50, w - 1, h - 1);
    }
}

void KeyboardDlg::LayoutHomePage(int w, int h) {
    // For w = 1000, x is 320 and the 372-wide status and device block spans 320 to 692. The device
    // selector takes 262 pixels below the 38-pixel status line.
    const int x = (w - 360) / 2;
    Place(status, x, 280, x + 372, 318);
    Place(device_selector, x, 318, x + 372, 580);
    Place(version_label, 10, h - 40, 170, h - 5);
    Place(legal_label, w / 2 - 350, h - 40, w / 2 + 350, h - 5);
}

} // namespace kovrin
