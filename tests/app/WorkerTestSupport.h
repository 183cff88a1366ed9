/*
 * RecordingHost turns each WorkerHost callback into a text event or a stored report under one
 * mutex, and hands out copies for tests to compare. WorkerRig builds, in member order, a virtual
 * clock, a simulated keyboard attached to a simulated HID backend, a DeviceManager that knows the
 * board's ids, one ModelRecord, a layout and a database in a temporary folder, and then a Worker
 * over all of them. Tests call Start, queue tasks and drive the worker on their own thread with
 * RunCycle or Drain, then read the keyboard's reports, the host's events and the database. The
 * destructor stops the worker before its members go.
 */
#pragma once
// A recording WorkerHost and a worker wired to a simulated keyboard on a
// virtual clock, with a store in a temporary folder.

#include "app/Worker.h"
#include "device/SimulatedHidBackend.h"
#include "device/SimulatedKeyboard.h"

#include "../store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kovrin::test {

class RecordingHost : public WorkerHost {
public:
    CommandSelection Selection() override {
        std::lock_guard lock(mutex_);
        return selection;
    }
    // Window switching is logged as "enable" or "disable", the pair the tests expect around each
    // task's work.
    void SetWindowEnabled(bool enabled) override { Log(enabled ? "enable" : "disable"); }
    // Logs presence and connection mode, as in "device present mode 0".
    void ShowDeviceState(const DiscoveryResult& discovery, const DeviceState& state) override {
        Log(std::string("device ") + (discovery.device_present ? "present" : "absent") + " mode " +
            std::to_string(state.connection_mode));
    }
    void StartVisualizer() override { Log("visualizer"); }
    void ReloadMacroPage() override { Log("macros"); }
    void ReloadProfileList() override { Log("profiles"); }
    void ReloadKeyPage() override { Log("keys"); }
    void ReloadLightingPage(LightingReload how) override {
        Log(how == LightingReload::kResetControls ? "lighting reset" : "lighting");
    }
    void ReloadMusicLayers() override { Log("music"); }
    // Key sync reports are kept whole rather than logged, so tests can check their family, single
    // key and unsent keys.
    void KeysSynced(const KeySyncReport& report) override {
        std::lock_guard lock(mutex_);
        key_reports.push_back(report);
    }
    void TaskEnded(const TaskResult& result) override {
        std::lock_guard lock(mutex_);
        ended.push_back(result);
    }
    void FirmwareVersionRead(std::optional<int> version) override {
        Log("firmware " + (version ? std::to_string(*version) : std::string("none")));
    }
    // nullopt means no colours are offered, and the idle stream then sends nothing.
    std::optional<std::vector<KeyColour>> LiveKeyColours() override {
        std::lock_guard lock(mutex_);
        return live_colours;
    }

    // Readers return copies, so a test compares them without holding the lock while the worker may
    // still be logging.
    std::vector<std::string> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<KeySyncReport> KeyReports() const {
        std::lock_guard lock(mutex_);
        return key_reports;
    }
    void ClearEvents() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }
    // Counts exact matches of one event text.
    int Count(const std::string& event) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(events_.begin(), events_.end(), event));
    }

    // Set before the worker runs, or under the test's own ordering.
    CommandSelection selection;
    // Stays nullopt until a test sets it.
    std::optional<std::vector<KeyColour>> live_colours;
    std::vector<KeySyncReport> key_reports;
    std::vector<TaskResult> ended; // every task's end, in order

private:
    // Every logged event goes through this one locked append, which keeps the order in which the
    // worker called.
    void Log(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }

    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// The rig's board reports this vendor id, and the mode's interface pattern spells the same id as
// VID_3A5C.
inline constexpr std::uint16_t kWorkerVendor = 0x3A5C;

inline std::shared_ptr<const KeyboardLayout> WorkerLayout(int device_type,
                                                          std::uint32_t page_flags = 0x7F) {
    // Key codes 0x04 to 0x1D map to indices 0 to 25 in both the key map and the light map, so 0x04
    // gives 0 and 0x05 gives 1; page flags default to 0x7F.
    auto layout = std::make_shared<KeyboardLayout>();
    layout->device_type = device_type;
    layout->page_flags = page_flags;
    for (int code = 0x04; code <= 0x1D; ++code) {
        layout->key_index_map[code] = code - 0x04;
        layout->light_index_map[code] = code - 0x04;
    }
    return layout;
}

class WorkerRig {
public:
    // A keyboard of the device type is attached unless attach is false.
    explicit WorkerRig(int device_type, int connection_mode = 0, bool attach = true) {
        board.model_name = "Test";
        board.device_type = device_type;
        board.connection_mode = connection_mode;
        board.vendor_id = kWorkerVendor;
        board.product_id = 0x0300;
        // The keyboard shares the rig's virtual clock, so its timing and the worker's sleeps run
        // on the same virtual time.
        keyboard = std::make_shared<SimulatedKeyboard>(board, clock);
        if (attach) {
            backend->Attach(keyboard);
        }
        // The manager is given the same vendor id, product id and device type, so it recognises
        // the attached keyboard as supported.
        manager.AddSupported(board.vendor_id, board.product_id, "", device_type, connection_mode,
                             "");
        ModelRecord mode;
        mode.device_type = device_type;
        mode.layout_name = "test";
        mode.mode = connection_mode;
        mode.vendor_id = board.vendor_id;
        mode.product_id = board.product_id;
        // The pattern is upper case, and the hotplug test's lower-case path still matches it.
        mode.interface_pattern = "VID_3A5C&PID_0300";
        modes.push_back(mode);
        layout.Set(WorkerLayout(device_type));
        // A failed open is recorded as a test failure, but the rig is still built.
        if (!database.Open(folder.path(), "Test")) {
            ADD_FAILURE() << database.LastError();
        }
        // The worker comes last because it is handed the manager, database, layout, host, modes
        // and clock, all declared before it.
        worker = std::make_unique<Worker>(manager, database, layout, host, modes, clock);
    }
    // Stopping first ends the worker's activity while every member it uses is still alive.
    ~WorkerRig() { worker->Stop(); }

    // Puts a keyboard that holds the slot table from power-on in place of the
    // attached one.
    void ReplaceKeyboard(const std::array<std::uint8_t, 28>& slot_table) {
        // The old keyboard is detached first; the new one is built from the same board with the
        // new slot table and then attached.
        backend->Detach(keyboard);
        board.slot_table = slot_table;
        keyboard = std::make_shared<SimulatedKeyboard>(board, clock);
        backend->Attach(keyboard);
    }
    // Runs cycles on this thread until the queue is empty (at most `limit`).
    void Drain(int limit = 1000) {
        // The limit stops a queue that keeps refilling from looping forever, and the expectation
        // then flags that it was not emptied.
        for (int i = 0; i < limit && !worker->Tasks().Empty(); ++i) {
            worker->RunCycle();
        }
        EXPECT_TRUE(worker->Tasks().Empty());
    }
    // TASK_START and what it queues.
    void Start() {
        // Start-up reports and events are cleared, so tests see only what their own tasks send and
        // log.
        worker->Queue(TASK_START);
        Drain();
        keyboard->ClearRecords();
        host.ClearEvents();
    }
    // Waits (really) until the running thread has emptied the queue.
    bool WaitUntilIdle(std::chrono::seconds timeout = std::chrono::seconds(30)) {
        // Polls every millisecond on the real steady clock, not the virtual one, while another
        // thread empties the queue, and returns false once the timeout passes.
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!worker->Tasks().Empty()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::vector<std::vector<std::uint8_t>> SentWith(std::uint8_t command) const {
        std::vector<std::vector<std::uint8_t>> out;
        for (const RecordedReport& r : keyboard->Reports()) {
            // Gets are skipped, as are reports shorter than two bytes, and the command is read
            // from byte 1, so {7, 0xFB, 1, ...} counts under SentWith(0xFB).
            if (r.kind != ReportKind::kGet && r.bytes.size() > 1 && r.bytes[1] == command) {
                out.push_back(r.bytes);
            }
        }
        return out;
    }
    void ExpectNoViolations() const {
        // Each violation the simulated keyboard recorded becomes its own test failure that names
        // the report index.
        for (const Violation& v : keyboard->Violations()) {
            ADD_FAILURE() << "protocol violation at report " << v.report_index << ": " << v.text;
        }
    }
    int AddAssignment(int key_code, int type, int value) {
        KeyAssignment a;
        // Saved under profile 1, which is the profile the tests load and select; returns whatever
        // SaveKeyAssignment returns.
        a.profile = 1;
        a.key_code = key_code;
        a.macro_type = type;
        a.macro_value = value;
        return database.SaveKeyAssignment(a);
    }
    int AddLight(int mode) {
        LightRow row;
        // Rows go to profile 1 with fixed brightness, speed, direction and colour, and tests pick
        // one with selection.light = {1, mode, 0}.
        row.profile = 1;
        row.mode = mode;
        row.brightness = 3;
        row.speed = 2;
        row.direction = 1;
        row.color_value = 0x0000FF;
        return database.AddLight(row);
    }

    // Member order matters: the manager is built from backend and clock, and worker is declared
    // last so it is destroyed first.
    VirtualClock clock;
    SimulatedKeyboardDescription board;
    std::shared_ptr<SimulatedHidBackend> backend = std::make_shared<SimulatedHidBackend>();
    DeviceManager manager{backend, clock};
    std::shared_ptr<SimulatedKeyboard> keyboard;
    TempDataFolder folder;
    KeyboardDatabase database;
    SharedLayout layout;
    std::vector<ModelRecord> modes;
    RecordingHost host;
    std::unique_ptr<Worker> worker;
};

} // namespace kovrin::test
