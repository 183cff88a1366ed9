// The macro page in the main window with a simulated keyboard: the list the
// worker loads, a played macro's change and deletion reaching the keyboard
// and the key page, and a recording that always gives the keyboard back.

#include "tests/mainwindow/MainWindowTestSupport.h"

#include "app/Paths.h"
#include "device/DeviceTask.h"
#include "device/SimulatedKeyboard.h"
#include "keys/KeyPage.h"
#include "macros/MacroPage.h"
#include "tessel/Manager.h"
#include "tessel/controls/input/MEdit.h"
#include "tessel/controls/input/MTabCtrl.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/lists/DListBox.h"
#include "tests/support/FakeKeyboardGrab.h"

#include <algorithm>

namespace kovrin::test {
namespace {

using namespace Tessel;

using Bytes = std::vector<std::uint8_t>;

class MainWindowMacrosTest : public MainWindowFixture {
protected:
    // Start swaps the page's keyboard grab for a fake one only after the worker's first run, then
    // clears the records so Sent() sees only what the test itself causes.
    void Start(const char* model) {
        Simulate(model);
        Open();
        RunWorker();
        ASSERT_TRUE(dlg->Shown().device_present);
        // The page's FakeKeyboardGrab works on the shared state in grab, so the test can both feed
        // keys through it and check whether it is held.
        dlg->Macros().SetKeyboardGrab(std::make_unique<FakeKeyboardGrab>(grab));
        keyboard->ClearRecords();
    }

    // Key A of the active profile plays the macro (stored only).
    void PlayOnKeyA(int macro_id) {
        // Nothing is queued here, so the key reaches the pages or the keyboard only when a caller
        // reloads the key page or queues TASK_SYNC_KEYS itself.
        EXPECT_GT(database.SaveKeyAssignment({.profile = database.GetActiveProfile(),
                                              .key_code = 0x04,
                                              .macro_type = 3,
                                              .macro_value = macro_id,
                                              .macro_desc = "Macro 1"}),
                  0);
    }

    // Writes the same four steps that RecordShiftAOnKeyA stores straight into the database, with
    // no recording, and returns the new macro's id.
    int StoreShiftAOnKeyA() {
        const int id = database.AddMacro("Macro 1");
        EXPECT_TRUE(database.ReplaceMacroRecords(
            id, {{.type = 2, .value = 160, .delay_time = 30, .desc = "Shift"},
                 {.type = 2, .value = 65, .delay_time = 50, .desc = "A"},
                 {.type = 3, .value = 65, .delay_time = 20, .desc = "A"},
                 {.type = 3, .value = 160, .delay_time = 0, .desc = "Shift"}}));
        PlayOnKeyA(id);
        // Both pages are reloaded so that key A shows the macro's tip and the macro list holds the
        // new macro, which later steps such as deletion act on.
        dlg->Keys().LoadKeyPage();
        dlg->Macros().LoadMacroList();
        return id;
    }

    // The returned pointer is to one function-local static copy, so each call overwrites what an
    // earlier call returned; it is null when the key view has no item with key value 0x04.
    const KEY_INFO* KeyA() {
        static KEY_INFO copy;
        for (const KEY_INFO& k : dlg->Keys().Controls().key_view->GetKeyItems()) {
            if (k.keyValue == 0x04) {
                copy = k;
                return &copy;
            }
        }
        return nullptr;
    }

    // The click goes straight to the macro page's handler rather than through the window, and its
    // result is ignored.
    void Press(UINT id) { dlg->Macros().OnMessage(id, CN_CLICKED, 0, 0); }

    // Adds a macro and records Shift down, 30 ms, A down, 50 ms, A up, 20 ms,
    // Shift up on the desktop's keyboard; then key A of the active profile
    // plays it and the keys are sent, as the key page's sync does.
    int RecordShiftAOnKeyA() {
        Press(ids::kMacroAdd);
        Press(ids::kRecordStart);
        // Recording can only start once Start has installed the fake grab.
        EXPECT_TRUE(grab->grabbed);
        // The first key carries no delay; each later delay ends up on the step before it, so the
        // stored delays read 30, 50, 20 and then 0 for the last step.
        grab->Key(42, false);
        grab->Key(30, false, 30);
        grab->Key(30, true, 50);
        grab->Key(42, true, 20);
        Press(ids::kRecordStop);
        // Stopping leaves the new macro selected, and its id is what key A is set to play.
        const int id = dlg->Macros().SelectedMacro();
        EXPECT_GT(id, 0);
        PlayOnKeyA(id);
        // Clearing here makes Sent() return only the reports of the key sync below.
        keyboard->ClearRecords();
        dlg->GetWorker()->Queue(TASK_SYNC_KEYS);
        // The sync runs for at most 20 cycles, with no UI pump in between, unlike RunWorker.
        for (int i = 0; i < 20 && !dlg->GetWorker()->Tasks().Empty(); ++i) {
            dlg->GetWorker()->RunCycle();
        }
        return id;
    }

    // The records are not cleared here, so each call returns every set or output report since the
    // last ClearRecords.
    std::vector<Bytes> Sent() {
        std::vector<Bytes> out;
        for (const RecordedReport& r : keyboard->Reports()) {
            if (r.kind != ReportKind::kGet) {
                out.push_back(r.bytes);
            }
        }
        return out;
    }

    // The test and the page's FakeKeyboardGrab share this state, so it outlives the grab and shows
    // whether the keyboard is held.
    std::shared_ptr<FakeKeyboardState> grab = std::make_shared<FakeKeyboardState>();
};

TEST_F(MainWindowMacrosTest, TheWorkerLoadsTheMacroList) {
    // The macro is written to the store for this model before the window exists; the worker's
    // first run must then fill the list and select its first entry.
    Simulate("Kovrin Arc 87");
    EnsureDatabaseFolder();
    ASSERT_TRUE(database.Open(DataFolder(), "Kovrin Arc 87")) << database.LastError();
    ASSERT_GT(database.AddMacro("Macro 7"), 0);
    database.Close();
    Open();
    RunWorker();
    const DListBox* list = dlg->Macros().Controls().macro_list;
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0), "Macro 7");
    EXPECT_EQ(list->GetCurSel(), 0);
}

TEST_F(MainWindowMacrosTest, RecordedMacroOnAKeyReachesFamilyBByteExact) {
    Start("Kovrin Bolt 104");
    const int id = RecordShiftAOnKeyA();
    std::vector<MacroRecordRow> rows;
    database.LoadMacroRecords(id, rows);
    std::vector<std::string> steps;
    for (const MacroRecordRow& r : rows) {
        steps.push_back(r.desc + " " + std::to_string(r.type) + " " + std::to_string(r.value) +
                        " " + std::to_string(r.delay_time));
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"Shift 2 160 30", "A 2 65 50", "A 3 65 20",
                                               "Shift 3 160 0"}));

    const std::vector<Bytes> sent = Sent();
    // The macro's reports begin at the first report that is at least 8 bytes long and whose second
    // byte is 0xF1.
    const auto slot = std::find_if(sent.begin(), sent.end(),
                                   [](const Bytes& b) { return b.size() >= 8 && b[1] == 0xF1; });
    ASSERT_NE(slot, sent.end()) << "no macro slot sent";
    ASSERT_GE(sent.end() - slot, 28);
    std::vector<Bytes> expected = {{0x07, 0xF1, 0x01, 0x01, 0x04, 0x01, 0xE1, 0x03},
                                   {0x07, 0x00, 0x04, 0x05, 0x04, 0x82, 0xE1, 0x81}};
    // The two reports that carry the macro are followed by 26 padding reports with only the first
    // byte set, 28 in all, and only the first 8 bytes of each are compared.
    expected.resize(28, Bytes{0x07, 0, 0, 0, 0, 0, 0, 0});
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Bytes(slot[i].begin(), slot[i].begin() + 8), expected[i]) << "report " << i;
    }
    for (const Violation& v : keyboard->Violations()) {
        ADD_FAILURE() << v.text;
    }
}

TEST_F(MainWindowMacrosTest, RecordedMacroOnAKeyReachesFamilyAByteExact) {
    Start("Kovrin Arc 87");
    RecordShiftAOnKeyA();
    const std::vector<Bytes> sent = Sent();
    std::vector<Bytes> upload;
    std::vector<Bytes> map;
    // Reports are sorted by their second byte: 0x8E into upload and 0x8D into map.
    for (const Bytes& b : sent) {
        if (b.size() > 1 && b[1] == 0x8E) {
            upload.push_back(b);
        } else if (b.size() > 1 && b[1] == 0x8D) {
            map.push_back(b);
        }
    }
    ASSERT_FALSE(upload.empty());
    const Bytes head = {0x00, 0x8E, 0x0F, 0x00, 0x00, 0x00, 0x01, 0x04, 0xE1, 0x1E,
                        0x80, 0x04, 0x32, 0x80, 0x04, 0x94, 0x00, 0xE1, 0x80, 0x00};
    ASSERT_GE(upload[0].size(), head.size());
    EXPECT_EQ(Bytes(upload[0].begin(), upload[0].begin() + 20), head);
    // Past the 20-byte head, the first upload must be all zeros.
    EXPECT_TRUE(
        std::all_of(upload[0].begin() + 20, upload[0].end(), [](auto b) { return b == 0; }));
    ASSERT_GE(map.size(), 2u);
    ASSERT_GE(map[1].size(), 49u);
    EXPECT_EQ(map[1][47], 0x00);
    EXPECT_EQ(map[1][48], 0x40);
    // last_upload ends at the last 0x8E report and first_map at the first 0x8D one, so the check
    // fails if any key-map write comes before an upload.
    std::size_t last_upload = 0;
    std::size_t first_map = sent.size();
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].size() > 1 && sent[i][1] == 0x8E) {
            last_upload = i;
        } else if (sent[i].size() > 1 && sent[i][1] == 0x8D) {
            first_map = std::min(first_map, i);
        }
    }
    EXPECT_LT(last_upload, first_map) << "the macros go before the key map";
    for (const Violation& v : keyboard->Violations()) {
        ADD_FAILURE() << v.text;
    }
}

TEST_F(MainWindowMacrosTest, FamilyBPlayedMacroEditedThenDeleted) {
    Start("Kovrin Bolt 104");
    StoreShiftAOnKeyA();
    ASSERT_NE(KeyA(), nullptr);
    ASSERT_FALSE(KeyA()->tipTitle.empty());

    // Three plays: the key's macro slot is written again at once.
    WorkerRunsDuringTheWait();
    MEdit* times = dlg->Macros().Controls().play_times;
    times->SetEditText("3");
    // Ending the edit starts the change. The WorkerRunsDuringTheWait posted just before runs the
    // queued task during the wait, and the pump lets the wait close.
    dlg->Macros().OnMessage(ids::kPlayTimes, CN_EDITEND, 0, 0);
    ui.Pump();
    std::array<std::uint8_t, 28> table = keyboard->SlotTable();
    // Key code 0x04 must sit in exactly one entry of the keyboard's slot table, so rewriting the
    // slot does not take a second one.
    EXPECT_EQ(std::count(table.begin(), table.end(), 0x04), 1);
    bool slot_sent = false;
    for (const RecordedReport& r : keyboard->Reports()) {
        // Among the 0xF1 reports, byte 4 picks out key 0x04, and byte 5 must hold the play count
        // set in the edit.
        if (r.bytes.size() >= 8 && r.bytes[1] == 0xF1 && r.bytes[4] == 0x04) {
            slot_sent = true;
            EXPECT_EQ(r.bytes[5], 0x03) << "play times";
        }
    }
    EXPECT_TRUE(slot_sent);

    // Deleted: the key's tip and mark go, and its slot is freed.
    WorkerRunsDuringTheWait();
    // Deleting also waits on the worker, so a fresh WorkerRunsDuringTheWait is posted first.
    Press(ids::kMacroDelete);
    ui.Pump();
    ASSERT_NE(KeyA(), nullptr);
    EXPECT_TRUE(KeyA()->tipTitle.empty());
    EXPECT_EQ(KeyA()->check, 0);
    table = keyboard->SlotTable();
    EXPECT_EQ(std::count(table.begin(), table.end(), 0x04), 0);
    EXPECT_EQ(dlg->Macros().Controls().macro_list->GetItemCount(), 0);
    for (const Violation& v : keyboard->Violations()) {
        ADD_FAILURE() << v.text;
    }
}

TEST_F(MainWindowMacrosTest, RecordingLocksTheTabsAndEndsWhenThePageStopsBeingUsable) {
    Start("Kovrin Arc 87");
    StoreShiftAOnKeyA();
    struct Case {
        const char* what;
        // leave makes the page unusable in its own way; replug means the keyboard must be plugged
        // back in before the next case.
        std::function<void()> leave;
        bool replug;
    } cases[] = {
        {"the keyboard is unplugged",
         [&] {
             ASSERT_TRUE(dlg->SimulatePlug(false));
             RunWorker();
         },
         true},
        {"the window is minimised", [&] { dlg->ShowWindow(SW_MINIMIZE); }, false},
        {"the window is hidden", [&] { dlg->ShowWindow(SW_HIDE); }, false},
        {"the tray's settings command",
         [&] {
             dlg->SendMessageW(WM_COMMAND, 0, static_cast<LPARAM>(ID_TRAY_SETTINGS));
             ui.Pump();
         },
         false},
        {"the program quits", [&] { dlg->QuitProgram(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a shown window and a reloaded list, so recording can start again
        // after the previous case ended it.
        dlg->ShowWindow(SW_SHOW);
        ui.Pump();
        dlg->Macros().LoadMacroList();
        Press(ids::kRecordStart);
        ASSERT_TRUE(grab->grabbed);
        // While recording, the tabs are disabled; every way of leaving must release the grab,
        // enable the tabs again and put the page back in kIdle.
        EXPECT_FALSE(dlg->tabs->IsEnabled());
        c.leave();
        EXPECT_FALSE(grab->grabbed);
        EXPECT_TRUE(dlg->tabs->IsEnabled());
        EXPECT_EQ(dlg->Macros().Capture(), CaptureMode::kIdle);
        if (c.replug) {
            ASSERT_TRUE(dlg->SimulatePlug(true));
            RunWorker();
        }
    }
}

} // namespace
} // namespace kovrin::test
