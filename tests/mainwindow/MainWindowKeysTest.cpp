// The key page in the main window with a simulated keyboard: what a click
// on a key and on the picker or the key menu sends, byte for byte, on both
// keyboard families; and the worker waiting for the page's reloads.

#include "tests/mainwindow/MainWindowTestSupport.h"

#include "device/DeviceTask.h"
#include "device/SimulatedKeyboard.h"
#include "tessel/Manager.h"
#include "tessel/controls/keyboard/KeyFuncControl.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/lists/DListBox.h"

#include <thread>

namespace kovrin::test {
namespace {

using namespace Tessel;

using Bytes = std::vector<std::uint8_t>;

class MainWindowKeysTest : public MainWindowFixture {
protected:
    void Start(const char* model) {
        Simulate(model);
        Open();
        RunWorker();
        ASSERT_TRUE(dlg->Shown().device_present);
        keyboard->ClearRecords();
    }

    void ClickKey(std::uint32_t key) {
        KeyboardCtrl* view = dlg->Keys().Controls().key_view;
        for (const KEY_INFO& k : view->GetKeyItems()) {
            if (k.keyValue == key) {
                const CPoint p = view->KeyWindowRect(k.rect).CenterPoint();
                ui.MoveTo(*dlg, p.x, p.y);
                ui.Click(*dlg, p.x, p.y);
                return;
            }
        }
        ADD_FAILURE() << "no key " << key;
    }

    void ClickPicker(int code) {
        KeyFuncControl* picker = dlg->Keys().Controls().key_picker;
        for (const KeyFuncItem& item : picker->GetItems()) {
            if (item.code == code) {
                CRect r = item.rect;
                r.OffsetRect(picker->GetRect().left, picker->GetRect().top);
                ui.MoveTo(*dlg, r.CenterPoint().x, r.CenterPoint().y);
                WorkerRunsDuringTheWait();
                ui.Click(*dlg, r.CenterPoint().x, r.CenterPoint().y);
                return;
            }
        }
        ADD_FAILURE() << "no picker item " << code;
    }

    void MenuCommand(int command) {
        WorkerRunsDuringTheWait();
        dlg->SendMessageW(WM_KEY_MENU_COMMAND, 0, command);
        ui.Pump();
    }

    // The set and output reports sent since the last call.
    std::vector<Bytes> Sent() {
        std::vector<Bytes> out;
        for (const RecordedReport& r : keyboard->Reports()) {
            if (r.kind != ReportKind::kGet) {
                out.push_back(r.bytes);
            }
        }
        keyboard->ClearRecords();
        return out;
    }
    // The reports whose second byte is the command.
    static std::vector<Bytes> WithCommand(const std::vector<Bytes>& sent, std::uint8_t command) {
        std::vector<Bytes> out;
        for (const Bytes& b : sent) {
            if (b.size() > 1 && b[1] == command) {
                out.push_back(b);
            }
        }
        return out;
    }
    static Bytes Head(const Bytes& b) { return Bytes(b.begin(), b.begin() + 8); }
};

TEST_F(MainWindowKeysTest, FamilyBKeyChangesSendTheirSlotsByteExact) {
    Start("Kovrin Bolt 104");
    ClickKey(0x05);
    ClickPicker(234);
    std::vector<Bytes> sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.front()[1], 0xFB) << "the slot table is read first";
    EXPECT_EQ(Head(sent.back()), (Bytes{0x07, 0xFA, 0x01, 0x01, 0x05, 0x01, 0xEA, 0x01}));

    ClickKey(0x29);
    MenuCommand(kMenuDisableKey);
    sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(Head(sent.back()), (Bytes{0x07, 0xFA, 0x01, 0x02, 0x29, 0x01, 0x01, 0x01}));

    ClickKey(0x05);
    MenuCommand(kMenuRestoreKey);
    sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(Head(sent.back()), (Bytes{0x07, 0xFA, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01}));

    KeyAssignment row;
    EXPECT_FALSE(database.GetKeyAssignment(1, 0, 0x05, row));
    ASSERT_TRUE(database.GetKeyAssignment(1, 0, 0x29, row));
    EXPECT_EQ(row.macro_type, kTypeDisabled);
    for (const Violation& v : keyboard->Violations()) {
        ADD_FAILURE() << v.text;
    }
}

TEST_F(MainWindowKeysTest, RestoringTheProfilesKeysClearsEverySlotTheKeyboardHeld) {
    Start("Kovrin Bolt 104");
    ClickKey(0x05);
    ClickPicker(234);
    ClickKey(0x29);
    MenuCommand(kMenuDisableKey);
    std::array<std::uint8_t, 28> table = keyboard->SlotTable();
    ASSERT_EQ(std::count(table.begin(), table.end(), 0x05), 1);
    ASSERT_EQ(std::count(table.begin(), table.end(), 0x29), 1);

    WorkerRunsDuringTheWait();
    EXPECT_TRUE(dlg->Keys().RestoreProfileKeys());
    ui.Pump();
    table = keyboard->SlotTable();
    EXPECT_EQ(std::count(table.begin() + 1, table.begin() + 24, 0), 23)
        << "a slot still holds a key";
    std::vector<KeyAssignment> rows;
    database.LoadKeyAssignments(1, 0, rows);
    EXPECT_TRUE(rows.empty());
}

TEST_F(MainWindowKeysTest, FamilyADisablingEscSendsTheKeyMap) {
    Start("Kovrin Arc 87");
    ClickKey(0x29);
    MenuCommand(kMenuDisableKey);
    const std::vector<Bytes> map = WithCommand(Sent(), 0x8D);
    ASSERT_EQ(map.size(), 4u);
    ASSERT_GE(map[0].size(), 7u);
    EXPECT_EQ(map[0][5], 0x00);
    EXPECT_EQ(map[0][6], 0x20);
    for (const Violation& v : keyboard->Violations()) {
        ADD_FAILURE() << v.text;
    }
}

// A key sync the page started that did not get everything onto the keyboard
// is told in a message box (the page test checks it comes after the wait
// dialog).
TEST_F(MainWindowKeysTest, AnIncompleteKeySyncIsToldAfterTheWaitDialog) {
    struct Case {
        const char* name;
        bool slot_table_fails;
        int text;
    };
    for (const Case& c : {Case{"eleven functions on the layer", false, 372},
                          Case{"slot table unread", true, 374}}) {
        SCOPED_TRACE(c.name);
        dlg.reset();
        manager.CloseAll();
        Start("Kovrin Bolt 104");
        // Eleven key functions on the layer: the keyboard has ten slots.
        for (int key = 0x04; key < 0x04 + 11; ++key) {
            ASSERT_GT(database.SaveKeyAssignment(
                          {.profile = 1, .key_code = key, .macro_type = 2, .macro_value = 234}),
                      0);
        }
        if (c.slot_table_fails) {
            SimulatedFaults faults;
            faults.fail_get_feature = FaultCount{FaultCount::kAlways, -1};
            keyboard->SetFaults(faults);
        }
        std::string shown;
        std::function<void(int)> answer = [&](int tries) {
            PostToUi([&, tries] {
                const std::string title = "MessageBox";
                const auto boxes = Manager::FindWindows("LumoClient", &title);
                if (boxes.empty()) {
                    if (tries > 0) {
                        answer(tries - 1);
                    }
                    return;
                }
                auto* box = dynamic_cast<MDialog*>(boxes[0]);
                shown = dynamic_cast<MControlFont*>(box->GetControl(32))->GetTitle();
                box->PostMessageW(WM_CLOSE, 2, 0);
            });
        };
        answer(400);
        WorkerRunsDuringTheWait();
        dlg->Keys().OnMessage(ids::kProfileList, CN_CLICKED, 0, 0);
        ui.Pump();
        EXPECT_EQ(shown, GetText(c.text));
    }
}

// The worker's profile list reload runs on the UI thread while the worker
// waits for it; a window that closes meanwhile releases the worker.
TEST_F(MainWindowKeysTest, WorkerWaitsForTheReloadAndAClosingWindowReleasesIt) {
    Simulate("Kovrin Bolt 104");
    Open();
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        dlg->ReloadProfileList();
        returned = true;
    });
    // Not before the UI thread ran it.
    for (int i = 0; i < 200 && dlg->Keys().Controls().profile_list->GetItemCount() == 0; ++i) {
        ui.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(dlg->Keys().Controls().profile_list->GetItemCount(), 3);

    // No UI turn runs the posted reload now: closing the window ends the wait.
    std::thread waiting([&] { dlg->ReloadKeyPage(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    dlg->DestroyWindow();
    waiting.join();
    ui.Pump();
}

} // namespace
} // namespace kovrin::test
