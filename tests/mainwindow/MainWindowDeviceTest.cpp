// The controller with keyboards coming and going: the device state the
// window shows, the layout and database of the model found, the tasks the
// opening queues, plugging a simulated keyboard out and in, the device
// selector, and the window refusing input while a device task runs.

#include "tests/mainwindow/MainWindowTestSupport.h"

#include "device/CommandReports.h"
#include "device/DeviceTask.h"
#include "device/SimulatedKeyboard.h"
#include "mainwindow/MainWindowControls.h"

#include <thread>

namespace kovrin::test {
namespace {

using namespace Tessel;

// Fixture helpers that read the simulated keyboard's recorded reports and the window's tab state;
// each test calls Open itself and then RunWorker to run the tasks the opening queued.
class MainWindowDeviceTest : public MainWindowFixture {
protected:
    // Commands the keyboard received as set reports (byte 1 of each).
    std::vector<std::uint8_t> CommandsSent() const {
        // Only set reports with at least two bytes are counted, because byte 1 carries the
        // command; get reports and shorter reports are skipped, and recorded order and repeats are
        // kept.
        std::vector<std::uint8_t> out;
        for (const RecordedReport& r : keyboard->Reports()) {
            if (r.kind == ReportKind::kSet && r.bytes.size() > 1) {
                out.push_back(r.bytes[1]);
            }
        }
        return out;
    }
    // Occurrences of c in v, 0 when absent: {0xFB, 0xFA, 0xFB} counted for 0xFB gives 2.
    static int Count(const std::vector<std::uint8_t>& v, std::uint8_t c) {
        return static_cast<int>(std::count(v.begin(), v.end(), c));
    }
    bool PagesShown() {
        // The && short-circuits, so GetItemInfo is only reached when the tab control is visible
        // and a tab other than 0 is selected.
        return Visible(dlg->tabs) && dlg->SelectedTab() != 0 &&
               Visible(dlg->tabs->GetItemInfo(dlg->SelectedTab())->page);
    }
};

TEST_F(MainWindowDeviceTest, StartsWithTheDefaultLayoutAndNoKeyboard) {
    Open();
    // With no keyboard simulated, opening queues exactly two tasks in this order before the worker
    // runs.
    EXPECT_EQ(dlg->GetWorker()->Tasks().Codes(),
              (std::vector<int>{TASK_CHECK_SOFTWARE, TASK_START}));
    // Without a keyboard the window takes the 201 layout, and the key view draws one key per
    // layout key, more than 100.
    EXPECT_EQ(dlg->Layout()->device_type, 201);
    EXPECT_EQ(dlg->Layout()->model_name, "Kovrin Bolt 104");
    EXPECT_EQ(dlg->Keys().Controls().key_view->GetKeyCount(),
              static_cast<int>(dlg->Layout()->keys.size()));
    EXPECT_GT(dlg->Keys().Controls().key_view->GetKeyCount(), 100);
    EXPECT_EQ(dlg->Keys().Controls().key_view->GetRect().left, dlg->Layout()->keyboard_x);
    // The database file is named after the model plus the _data_v1.db suffix.
    EXPECT_NE(database.path().find("Kovrin Bolt 104_data_v1.db"), std::string::npos);
    // The catalogue's models are listed in the selector, none shown yet.
    EXPECT_EQ(dlg->device_selector->GetDevices().size(), 3u);
    EXPECT_EQ(dlg->device_selector->GetConnectCount(), 0);

    // Once the worker ran, the state is applied with no device: tab 0 stays selected, which hides
    // the tab control and the pages but leaves the selector visible, and the queue ends empty.
    RunWorker();
    EXPECT_TRUE(dlg->Shown().applied);
    EXPECT_FALSE(dlg->Shown().device_present);
    EXPECT_EQ(Title(55), GetText(61));
    EXPECT_EQ(dlg->SelectedTab(), 0);
    EXPECT_FALSE(Visible(dlg->tabs));
    EXPECT_FALSE(PagesShown());
    EXPECT_TRUE(Visible(dlg->device_selector));
    EXPECT_EQ(Title(38), kDefaultProductLabel);
    EXPECT_TRUE(dlg->GetWorker()->Tasks().Empty());
}

// One row per simulated model; page_flags is compared after masking with 0x7F.
struct ModelCase {
    const char* simulate;
    int device_type;
    const char* model;
    int tab;                  // selected index
    std::array<bool, 5> tabs; // visible tab items
    std::uint32_t page_flags;
};

TEST_F(MainWindowDeviceTest, KeyboardFoundShowsItsModelAndQueuesTheFirstTasks) {
    // The two Air rows differ only in the suffix after the colon, which moves the selected tab to
    // 3, hides tabs 1 and 2 and clears flag bits 0x03 (0x47 becomes 0x44).
    const ModelCase cases[] = {
        {"Kovrin Bolt 87 Air:0",
         202,
         "Kovrin Bolt 87 Air",
         1,
         {true, true, true, true, true},
         0x47},
        {"Kovrin Bolt 87 Air:1",
         202,
         "Kovrin Bolt 87 Air",
         3,
         {true, false, false, true, true},
         0x44},
        {"Kovrin Bolt 104", 201, "Kovrin Bolt 104", 1, {true, true, true, true, true}, 0x47},
        {"Kovrin Arc 87", 110, "Kovrin Arc 87", 1, {true, true, true, true, true}, 0x47},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.simulate);
        // Each case destroys the window and closes the manager's devices before simulating the
        // next model, so the case opens against its own keyboard.
        dlg.reset();
        manager.CloseAll();
        Simulate(c.simulate);
        Open();
        RunWorker();
        // An ASSERT here returns from the whole test body, so a missing device skips the remaining
        // cases too.
        ASSERT_TRUE(dlg->Shown().device_present);
        EXPECT_TRUE(dlg->Shown().model_matched);
        EXPECT_EQ(Title(55), GetText(60));
        EXPECT_EQ(Title(38), c.model);
        EXPECT_EQ(dlg->Shown().model_name, c.model);
        EXPECT_EQ(dlg->SelectedTab(), c.tab);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(dlg->tabs->GetItemVisible(i) != 0, c.tabs[static_cast<std::size_t>(i)])
                << "tab " << i;
        }
        EXPECT_TRUE(PagesShown());
        EXPECT_TRUE(Visible(dlg->mode_icon));
        // The model's own layout and database serve it.
        EXPECT_EQ(dlg->Layout()->device_type, c.device_type);
        EXPECT_EQ(dlg->Layout()->model_name, c.model);
        // Only the low seven bits are compared, so higher bits in the layout's flags do not change
        // the outcome.
        EXPECT_EQ(dlg->Layout()->page_flags & 0x7Fu, c.page_flags);
        // The views of the pages the model shows have its keys.
        EXPECT_EQ(dlg->Lighting().Controls().light_view->GetKeyCount(),
                  static_cast<int>(dlg->Layout()->keys.size()));
        // The lighting view is checked for every model, but the key view only when the flags
        // include kPageKeys.
        if (c.page_flags & kPageKeys) {
            EXPECT_EQ(dlg->Keys().Controls().key_view->GetKeyCount(),
                      static_cast<int>(dlg->Layout()->keys.size()));
        }
        EXPECT_NE(database.path().find(std::string(c.model) + "_data_v1.db"), std::string::npos);
        EXPECT_EQ(database.DeviceType(), c.device_type);
        // The firmware check ran, then the full sync; family B reads the
        // slot table to prune.
        const auto sent = CommandsSent();
        // Command counts are checked only for family B: one version read, plus one slot table read
        // when kPageKeys is set, none otherwise.
        if (FamilyOf(c.device_type) == DeviceFamily::kB) {
            EXPECT_EQ(Count(sent, CMD_READ_VERSION), 1);
            EXPECT_EQ(Count(sent, CMD_READ_SLOTS), c.page_flags & kPageKeys ? 1 : 0);
        }
        // Every protocol violation the simulated keyboard recorded fails the case with its text.
        for (const Violation& v : keyboard->Violations()) {
            ADD_FAILURE() << v.text;
        }
        EXPECT_TRUE(exits.empty());
    }
}

TEST_F(MainWindowDeviceTest, WirelessKeyboardOfNoCatalogueModeShowsNoKeyboardAndQueuesNothing) {
    // A receiver whose ids the manager takes but no catalogue mode names.
    SimulatedKeyboardDescription board;
    // Built by hand instead of through Simulate: type 202 on connection mode 1, with the ids
    // registered below with empty names, so the manager accepts the receiver.
    board.device_type = 202;
    board.connection_mode = 1;
    board.vendor_id = 0x3A5C;
    board.product_id = 0x0299;
    keyboard = std::make_shared<SimulatedKeyboard>(board, clock);
    auto backend = std::make_shared<SimulatedHidBackend>();
    backend->Attach(keyboard);
    manager.SetBackend(backend);
    manager.AddSupported(0x3A5C, 0x0299, "", 202, 1, "");
    Open();
    RunWorker();
    // Present but unmatched: tab 0 stays selected, the tabs, selector and pages are hidden,
    // nothing is queued and no version read is sent.
    ASSERT_TRUE(dlg->Shown().device_present);
    EXPECT_FALSE(dlg->Shown().model_matched);
    EXPECT_EQ(dlg->Shown().connection_mode, 1);
    EXPECT_EQ(Title(55), GetText(61));
    EXPECT_EQ(dlg->SelectedTab(), 0);
    EXPECT_FALSE(Visible(dlg->tabs));
    EXPECT_FALSE(Visible(dlg->device_selector));
    EXPECT_FALSE(PagesShown());
    EXPECT_EQ(Title(39), "");
    EXPECT_TRUE(dlg->GetWorker()->Tasks().Empty());
    EXPECT_EQ(Count(CommandsSent(), CMD_READ_VERSION), 0);
    EXPECT_EQ(Title(38), kDefaultProductLabel);
}

TEST_F(MainWindowDeviceTest, UnpluggingHidesThePagesAndPluggingBackRestoresThem) {
    Simulate("Kovrin Bolt 87 Air:0");
    Open();
    RunWorker();
    ASSERT_EQ(Title(55), GetText(60));
    ASSERT_TRUE(PagesShown());
    // Tab 4 is chosen before unplugging; plugging back in selects tab 1, not 4.
    dlg->tabs->SetSelectItem(4);
    ui.Pump();

    // SimulatePlug only queues the removal task; the shown state changes once RunWorker runs it.
    ASSERT_TRUE(dlg->SimulatePlug(false));
    EXPECT_EQ(dlg->GetWorker()->Tasks().Codes(), (std::vector<int>{TASK_DEVICE_REMOVED}));
    RunWorker();
    EXPECT_FALSE(dlg->Shown().device_present);
    EXPECT_EQ(Title(55), GetText(61));
    EXPECT_EQ(dlg->SelectedTab(), 0);
    EXPECT_FALSE(PagesShown());
    EXPECT_FALSE(Visible(dlg->mode_icon));
    // A second removal report finds nothing present and queues nothing.
    dlg->SimulatePlug(false);
    EXPECT_TRUE(dlg->GetWorker()->Tasks().Empty());

    // Records are cleared first so the single version read counted afterwards comes from the
    // arrival alone.
    keyboard->ClearRecords();
    ASSERT_TRUE(dlg->SimulatePlug(true));
    EXPECT_EQ(dlg->GetWorker()->Tasks().Codes(), (std::vector<int>{TASK_DEVICE_ARRIVED}));
    RunWorker();
    EXPECT_EQ(Title(55), GetText(60));
    EXPECT_EQ(dlg->SelectedTab(), 1);
    EXPECT_TRUE(PagesShown());
    EXPECT_EQ(Count(CommandsSent(), CMD_READ_VERSION), 1);
}

TEST_F(MainWindowDeviceTest, HotplugReportsReachTheWorker) {
    Simulate("Kovrin Bolt 104");
    Open();
    RunWorker();
    // Open must have installed the hotplug callback before the cases call it.
    ASSERT_TRUE(hotplug);
    const struct {
        HotplugAction action;
        const char* name;
        std::vector<int> queued;
    } cases[] = {
        // Not the command interface's pattern: nothing.
        {HotplugAction::kArrival, "\\\\?\\HID#VID_1234&PID_0001#1", {}},
        {HotplugAction::kArrival, "\\\\?\\hid#vid_3a5c&pid_0201&mi_02#7&1&0&0002", {2}},
        {HotplugAction::kRemoval, "\\\\?\\HID#VID_3A5C&PID_0201&MI_02#1", {3}},
    };
    // Each report's queued codes are compared and then run with RunWorker, so a case never sees
    // the previous case's tasks; the accepted lowercase path shows the id match ignores letter
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hotplug(c.action, c.name);
        EXPECT_EQ(dlg->GetWorker()->Tasks().Codes(), c.queued);
        RunWorker();
    }
}

TEST_F(MainWindowDeviceTest, DeviceSelectorOpensThePagesAndRefreshesOnlyForAnotherType) {
    Simulate("Kovrin Bolt 104");
    Open();
    RunWorker();
    // Selecting tab 0 hides the tab control; the selector counts the simulated keyboard as one
    // connection.
    dlg->tabs->SetSelectItem(0);
    ui.Pump();
    ASSERT_FALSE(Visible(dlg->tabs));
    ASSERT_EQ(dlg->device_selector->GetConnectCount(), 1);
    // The entry rect is relative to the selector, so its left and top are added: a selector at
    // (10,40) with a row centred at (50,12) is clicked at (60,52). Pumping first lets the rows get
    // their rects; an unlisted name adds a failure.
    const auto press_row = [&](const std::string& name) {
        ui.Pump(); // rows get their places when drawn
        for (const Tessel::DeviceEntry& d : dlg->device_selector->GetDevices()) {
            if (d.name == name) {
                const CRect r = dlg->device_selector->GetRect();
                const CPoint p(r.left + d.rect.CenterPoint().x, r.top + d.rect.CenterPoint().y);
                ui.Click(*dlg, p.x, p.y);

                return;
            }
        }
        ADD_FAILURE() << name << " not listed";
    };
    press_row("Kovrin Bolt 104");
    EXPECT_EQ(dlg->SelectedTab(), 1);
    EXPECT_TRUE(PagesShown());
    EXPECT_TRUE(dlg->GetWorker()->Tasks().Empty()) << "same device type: nothing queued";

    dlg->tabs->SetSelectItem(0);
    // Type 110 is marked present so its row can be chosen; choosing a type other than the
    // connected 201 queues one refresh.
    dlg->device_selector->SetDeviceState(110, DEVICE_PRESENT);
    press_row("Kovrin Arc 87");
    EXPECT_EQ(dlg->GetWorker()->Tasks().Codes(), (std::vector<int>{TASK_REFRESH}));
}

TEST_F(MainWindowDeviceTest, WindowRefusesInputWhileADeviceTaskRunsEvenWhenItFails) {
    // Run once with a task that succeeds and once with one whose feature reads always fail, so the
    // window must come back enabled either way.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing task" : "task");
        dlg.reset();
        manager.CloseAll();
        Simulate("Kovrin Bolt 104");
        Open();
        RunWorker();
        ASSERT_TRUE(PagesShown());
        SimulatedFaults faults;
        // The stall fault blocks the worker inside the keyboard until ReleaseStall, so the window
        // can be checked while the task runs.
        faults.stall = FaultCount{1, -1};
        if (fails) {
            faults.fail_get_feature = FaultCount{FaultCount::kAlways, -1};
        }
        keyboard->SetFaults(faults);
        dlg->GetWorker()->Queue(TASK_CHECK_FIRMWARE);
        // RunCycle blocks on the stall, so it runs on its own thread while this thread pumps the
        // UI; WaitForStall bounds the wait at ten seconds.
        std::thread worker([this] { dlg->GetWorker()->RunCycle(); });
        ASSERT_TRUE(keyboard->WaitForStall(std::chrono::seconds(10)));
        ui.Pump();
        EXPECT_FALSE(dlg->IsWindowEnabled());
        // A click on the macro tab does nothing.
        const CRect tab = dlg->tabs->GetItemInfo(2)->rect;
        // Clicking tab 2 while disabled leaves tab 1 selected; after the join and a pump, the same
        // click selects tab 2.
        ui.Click(*dlg, tab.CenterPoint().x, tab.CenterPoint().y);
        EXPECT_EQ(dlg->SelectedTab(), 1);
        keyboard->ReleaseStall();
        worker.join();
        ui.Pump();
        EXPECT_TRUE(dlg->IsWindowEnabled());
        ui.Click(*dlg, tab.CenterPoint().x, tab.CenterPoint().y);
        EXPECT_EQ(dlg->SelectedTab(), 2);
    }
}

} // namespace
} // namespace kovrin::test
