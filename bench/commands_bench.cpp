// The family B key sync on the simulated keyboard with the real clock: the
// pauses the protocol requires are the limit, so the time of a full sync of
// 20 assignments is compared with the sum of those pauses.

#include "device/KeyCommands.h"
#include "device/SimulatedHidBackend.h"
#include "device/SimulatedKeyboard.h"
#include "device/SlotSync.h"
#include "store/KeyboardDatabase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace kovrin;
using std::chrono::milliseconds;

constexpr int kFunctionKeys = 10;
constexpr int kMacroKeys = 10;

// The pauses of a full sync on an empty keyboard: the slot table read (four
// replies 16 ms apart), then per function slot 16 ms and the 16 ms of its
// feature report, per macro slot 16 ms and 28 feature reports of 16 ms.
constexpr milliseconds kProtocolPauses = 4 * milliseconds(16) +
                                         kFunctionKeys * milliseconds(16 + 16) +
                                         kMacroKeys * milliseconds(16 + 28 * 16);

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kovrin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern + "/";
            std::filesystem::create_directories(path_ + "db");
        }
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A store with 10 function and 10 macro assignments on profile 1, layer 0.
void Fill(KeyboardDatabase& database) {
    for (int i = 0; i < kFunctionKeys; ++i) {
        KeyAssignment a;
        a.profile = 1;
        a.key_code = 0x04 + i;
        a.macro_type = kTypeKeyFunction;
        a.macro_value = 0xE9 + i;
        database.SaveKeyAssignment(a);
    }
    for (int i = 0; i < kMacroKeys; ++i) {
        MacroRow macro;
        macro.name = std::to_string(i);
        macro.play_times = 1;
        const int id = database.InsertMacro(macro);
        std::vector<MacroRecordRow> records;
        for (int r = 0; r < 8; ++r) {
            MacroRecordRow record;
            record.macro_id = id;
            record.type = r % 2 == 0 ? 2 : 3;
            record.record_index = r;
            record.value = 'A' + r / 2;
            record.delay_time = 30;
            records.push_back(record);
        }
        database.AddMacroRecords(records);
        KeyAssignment a;
        a.profile = 1;
        a.key_code = 0x20 + i;
        a.macro_type = kTypeMacro;
        a.macro_value = id;
        database.SaveKeyAssignment(a);
    }
}

SimulatedKeyboardDescription BenchKeyboard() {
    SimulatedKeyboardDescription board;
    board.model_name = "Bench";
    board.device_type = 201;
    board.vendor_id = 0x3A5C;
    board.product_id = 0x0201;
    return board;
}

// The bench keyboard on the real clock, plugged in anew (with empty slots)
// for each run.
struct RealKeyboard {
    std::shared_ptr<SimulatedHidBackend> backend = std::make_shared<SimulatedHidBackend>();
    DeviceManager manager{backend, RealClock::Instance()};
    std::shared_ptr<SimulatedKeyboard> keyboard;

    RealKeyboard() { manager.AddSupported(0x3A5C, 0x0201, "", 201, 0, ""); }
    std::shared_ptr<SimulatedKeyboard> Fresh() {
        if (keyboard) {
            backend->Detach(keyboard);
        }
        keyboard = std::make_shared<SimulatedKeyboard>(BenchKeyboard(), RealClock::Instance());
        backend->Attach(keyboard);
        manager.CloseAll();
        manager.EnumerateAndOpen();
        manager.SelectType(201);
        return keyboard;
    }
};

// The same sync on a virtual clock: what the code asks to sleep.
milliseconds PausesAsked(KeyboardDatabase& database) {
    VirtualClock clock;
    auto backend = std::make_shared<SimulatedHidBackend>();
    backend->Attach(std::make_shared<SimulatedKeyboard>(BenchKeyboard(), clock));
    DeviceManager manager(backend, clock);
    manager.AddSupported(0x3A5C, 0x0201, "", 201, 0, "");
    manager.EnumerateAndOpen();
    manager.SelectType(201);
    SyncKeySlots({manager, database, nullptr}, {1, 0}, std::nullopt);
    milliseconds total{0};
    for (const VirtualClock::Sleep& s : clock.Sleeps()) {
        total += s.length;
    }
    return total;
}

void BM_FamilyBFullKeySync20(benchmark::State& state) {
    BenchFolder folder;
    KeyboardDatabase database;
    if (!database.Open(folder.path(), "Bench")) {
        state.SkipWithError("cannot open the store");
        return;
    }
    Fill(database);
    if (PausesAsked(database) != kProtocolPauses) {
        state.SkipWithError("the sync asks for other pauses than the protocol's");
        return;
    }

    RealKeyboard board;
    DeviceManager& manager = board.manager;
    std::chrono::duration<double, std::milli> measured{0};
    std::int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::shared_ptr<SimulatedKeyboard> keyboard = board.Fresh();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const SlotSyncResult result = SyncKeySlots({manager, database, nullptr}, {1, 0}, {});
        measured += std::chrono::steady_clock::now() - start;
        ++runs;
        benchmark::DoNotOptimize(result);
        if (result.writes.size() != kFunctionKeys + kMacroKeys || !keyboard->Violations().empty()) {
            state.SkipWithError("the sync did not reach the keyboard whole");
            return;
        }
    }
    const double per_run = measured.count() / static_cast<double>(runs);
    const double protocol = static_cast<double>(kProtocolPauses.count());
    state.counters["protocol_ms"] = protocol;
    state.counters["sync_ms"] = per_run;
    state.counters["overhead_pct"] = 100.0 * (per_run - protocol) / protocol;
}
BENCHMARK(BM_FamilyBFullKeySync20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The encoders alone: the 28 reports of a full macro slot.
// What the key page does for a picker click, with the real clock: the
// picker's function stored for key B, then the single-key sync the worker
// runs for it, to the last byte of its key slot command. The overhead is the
// time beyond the pauses the sync asks for (measured on a virtual clock).
void BM_PickerClickToKeySlot(benchmark::State& state) {
    BenchFolder folder;
    KeyboardDatabase database;
    if (!database.Open(folder.path(), "Bench")) {
        state.SkipWithError("cannot open the store");
        return;
    }
    KeyAssignment a;
    a.profile = 1;
    a.key_code = 0x05;
    a.macro_type = kTypeKeyFunction;
    a.macro_value = 0xEA;
    a.macro_desc = "Volume up";
    VirtualClock virtual_clock;
    {
        auto backend = std::make_shared<SimulatedHidBackend>();
        backend->Attach(std::make_shared<SimulatedKeyboard>(BenchKeyboard(), virtual_clock));
        DeviceManager manager(backend, virtual_clock);
        manager.AddSupported(0x3A5C, 0x0201, "", 201, 0, "");
        manager.EnumerateAndOpen();
        manager.SelectType(201);
        database.SaveKeyAssignment(a);
        SyncKeySlots({manager, database, nullptr}, {1, 0}, 0x05);
    }
    milliseconds pauses{0};
    for (const VirtualClock::Sleep& s : virtual_clock.Sleeps()) {
        pauses += s.length;
    }

    RealKeyboard board;
    DeviceManager& manager = board.manager;
    std::chrono::duration<double, std::milli> measured{0};
    std::int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::shared_ptr<SimulatedKeyboard> keyboard = board.Fresh();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        database.SaveKeyAssignment(a);
        const SlotSyncResult result = SyncKeySlots({manager, database, nullptr}, {1, 0}, 0x05);
        measured += std::chrono::steady_clock::now() - start;
        ++runs;
        if (result.writes.size() != 1 || !keyboard->Violations().empty()) {
            state.SkipWithError("the key did not reach the keyboard");
            return;
        }
    }
    const double per_run = measured.count() / static_cast<double>(runs);
    state.counters["pauses_ms"] = static_cast<double>(pauses.count());
    state.counters["click_to_slot_ms"] = per_run;
    state.counters["overhead_ms"] = per_run - static_cast<double>(pauses.count());
}
BENCHMARK(BM_PickerClickToKeySlot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Family A: a recorded macro of 80 actions on key A, uploaded with the key
// map as the key sync does, with the real clock. The limit is the pauses the
// protocol asks for (measured on a virtual clock); the goal is within 5 %.
SimulatedKeyboardDescription FamilyAKeyboard() {
    SimulatedKeyboardDescription board = BenchKeyboard();
    board.device_type = 110;
    board.product_id = 0x0110;
    return board;
}

milliseconds FamilyAPauses(KeyboardDatabase& database) {
    VirtualClock clock;
    auto backend = std::make_shared<SimulatedHidBackend>();
    backend->Attach(std::make_shared<SimulatedKeyboard>(FamilyAKeyboard(), clock));
    DeviceManager manager(backend, clock);
    manager.AddSupported(0x3A5C, 0x0110, "", 110, 0, "");
    manager.EnumerateAndOpen();
    manager.SelectType(110);
    SyncKeyMap({manager, database, nullptr}, {1, 0});
    milliseconds total{0};
    for (const VirtualClock::Sleep& s : clock.Sleeps()) {
        total += s.length;
    }
    return total;
}

void BM_FamilyAMacroUpload80(benchmark::State& state) {
    BenchFolder folder;
    KeyboardDatabase database;
    if (!database.Open(folder.path(), "Bench")) {
        state.SkipWithError("cannot open the store");
        return;
    }
    MacroRow macro;
    macro.name = "80";
    macro.play_times = 1;
    const int id = database.InsertMacro(macro);
    std::vector<MacroRecordRow> records;
    for (int r = 0; r < 80; ++r) {
        records.push_back({.macro_id = id,
                           .type = r % 2 == 0 ? 2 : 3,
                           .record_index = r,
                           .value = 'A' + (r / 2) % 26,
                           .delay_time = 30});
    }
    database.AddMacroRecords(records);
    KeyAssignment a;
    a.profile = 1;
    a.key_code = 0x04;
    a.macro_type = kTypeMacro;
    a.macro_value = id;
    database.SaveKeyAssignment(a);
    const milliseconds pauses = FamilyAPauses(database);

    auto backend = std::make_shared<SimulatedHidBackend>();
    auto keyboard = std::make_shared<SimulatedKeyboard>(FamilyAKeyboard(), RealClock::Instance());
    backend->Attach(keyboard);
    DeviceManager manager(backend, RealClock::Instance());
    manager.AddSupported(0x3A5C, 0x0110, "", 110, 0, "");
    manager.EnumerateAndOpen();
    manager.SelectType(110);
    std::chrono::duration<double, std::milli> measured{0};
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const KeyMapSyncResult result = SyncKeyMap({manager, database, nullptr}, {1, 0});
        measured += std::chrono::steady_clock::now() - start;
        ++runs;
        const std::optional<FamilyAMacro> stored = keyboard->Macro(0);
        if (result.upload.stopped || !keyboard->Violations().empty() || !stored ||
            stored->StepCount() != 80) {
            state.SkipWithError("the macro did not reach the keyboard whole");
            return;
        }
    }
    const double per_run = measured.count() / static_cast<double>(runs);
    const double protocol = static_cast<double>(pauses.count());
    state.counters["protocol_ms"] = protocol;
    state.counters["sync_ms"] = per_run;
    state.counters["overhead_pct"] = 100.0 * (per_run - protocol) / protocol;
}
BENCHMARK(BM_FamilyAMacroUpload80)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MacroSlotEncoding(benchmark::State& state) {
    MacroRow macro;
    macro.play_times = 3;
    std::vector<MacroRecordRow> records(82, MacroRecordRow{0, 0, 2, 0, 'K', 120, ""});
    for (auto _ : state) {
        const MacroBlock block = MacroSlotBlock(5, 0x20, kTypeMacro, 1, macro, records);
        benchmark::DoNotOptimize(MacroSlotReports(block));
    }
}
BENCHMARK(BM_MacroSlotEncoding);

} // namespace

BENCHMARK_MAIN();
