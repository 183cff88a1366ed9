/*
 * Builds a KeyPage over a real database opened for a test model in a temporary directory, and
 * shows it a four-key layout. SetUp runs in a fixed order: it makes the db folder under the
 * temporary directory, opens the store, builds the page, hooks the host into the context, shows
 * the layout and pumps the UI. The helpers then drive the page only through mouse moves and clicks
 * at computed points. Tests read what the page did back from the store, the view, the picker and
 * the fake context.
 */
#pragma once
// The key page on its own with a real database of a test model and a small
// layout: A (04), B (05), Esc (29) and a key that cannot be customised (FF).

#include "tests/pages/PageTestSupport.h"

#include "keys/KeyPage.h"
#include "tessel/controls/keyboard/KeyFuncControl.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/CImageButton.h"

#include <sqlite3.h>

#include <filesystem>

namespace kovrin::test {

class KeyPageWithDatabase : public PageFixture<KeyPage> {
protected:
    void SetUp() override {
        // The db folder is made before Open, inside the directory that Open is given.
        std::filesystem::create_directories(data.path() + "/db");
        ASSERT_TRUE(context.database.Open(data.path() + "/", "Test Model"))
            << context.database.LastError();
        Build();
        context.owner = host.get();
        KeyboardLayout layout;
        layout.page_flags = kPageKeys;
        layout.has_keyboard = true;
        layout.keyboard_x = 340;
        layout.keyboard_y = 100;
        layout.keyboard_width = 400;
        layout.keyboard_height = 100;
        layout.keys.push_back(KeyItem{"A", "A", 0x04, KeyRect{0, 0, 40, 40}});
        layout.keys.push_back(KeyItem{"B", "B", 0x05, KeyRect{50, 0, 90, 40}});
        layout.keys.push_back(KeyItem{"Esc", "Esc", 0x29, KeyRect{100, 0, 140, 40}});
        // FF is the key that cannot be customised, kept so the tests can check refusals on it.
        layout.keys.push_back(KeyItem{"Fn", "Fn", 0xFF, KeyRect{150, 0, 190, 40}});
        page.ShowLayout(layout);
        // Pumping lets the host process what ShowLayout queued before a test starts clicking.
        ui.Pump();
    }

    Tessel::DListBox& List() { return *page.Controls().profile_list; }
    Tessel::KeyboardCtrl& View() { return *page.Controls().key_view; }
    Tessel::KeyFuncControl& Picker() { return *page.Controls().key_picker; }

    // Returns the row texts top to bottom, so a test can compare the whole list, including its
    // order, in one expectation.
    std::vector<std::string> Items() {
        std::vector<std::string> out;
        for (int i = 0; i < List().GetItemCount(); ++i) {
            out.push_back(List().GetItemText(i));
        }
        return out;
    }

    // Clicks (or right-clicks) a key of the view.
    void ClickKey(std::uint32_t key, bool right = false) {
        for (const Tessel::KEY_INFO& k : View().GetKeyItems()) {
            if (k.keyValue == key) {
                // KeyWindowRect turns the key's rect into host window coordinates, and the click
                // lands at its centre after the pointer has been moved there.
                const Tessel::CPoint p = View().KeyWindowRect(k.rect).CenterPoint();
                ui.MoveTo(*host, p.x, p.y);
                ui.Click(*host, p.x, p.y,
                         right ? kovrin::platform::MouseButton::Right
                               : kovrin::platform::MouseButton::Left);
                return;
            }
        }
        // ADD_FAILURE is non-fatal, so a missing key fails the test but lets the caller go on.
        ADD_FAILURE() << "no key " << key;
    }

    void ClickPicker(int code) {
        for (const Tessel::KeyFuncItem& item : Picker().GetItems()) {
            if (item.code == code) {
                Tessel::CRect r = item.rect;
                // Picker item rects are relative to the picker, so they are shifted by its
                // top-left corner to get host coordinates.
                r.OffsetRect(Picker().GetRect().left, Picker().GetRect().top);
                const Tessel::CPoint p = r.CenterPoint();
                ui.MoveTo(*host, p.x, p.y);
                ui.Click(*host, p.x, p.y);
                return;
            }
        }
        ADD_FAILURE() << "no picker item " << code;
    }

    // Runs SQL on the database file behind the store's back.
    TempDir data;
};

} // namespace kovrin::test
