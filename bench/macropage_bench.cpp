// The macro page while recording: a key event of the desktop's keyboard to
// its row in the record list (through the recorder, the key table and the
// list), 78 events per run, as a user types them.

#include "app/Paths.h"
#include "bench/PageBenchSupport.h"
#include "macros/MacroPage.h"
#include "tessel/HeadlessSession.h"
#include "tessel/controls/lists/CRecordList.h"
#include "tests/support/FakeKeyboardGrab.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace Tessel;

constexpr int kEvents = 78; // below the 80 actions at which recording stops

struct Fixture {
    HeadlessSession ui{KOVRIN_BUILD_PROGRAM_DIR};
    kovrin::bench::DataFolder folder; // outlives the store in the context
    kovrin::bench::Context context;
    kovrin::MacroPage page{context};
    kovrin::bench::Host host;
    std::shared_ptr<kovrin::test::FakeKeyboardState> keyboard =
        std::make_shared<kovrin::test::FakeKeyboardState>();
    int macro_id = 0;
    bool ok = false;

    Fixture() {
        kovrin::SetProgramFolder(KOVRIN_BUILD_PROGRAM_DIR);
        if (folder.path().empty()) {
            return;
        }
        if (!context.database.Open(folder.path(), "Bench") ||
            host.Create(nullptr, "bench", 0, 0, CRect(0, 0, 1280, 720)) == nullptr) {
            return;
        }
        macro_id = context.database.AddMacro("Bench");
        page.Build(host.container);
        page.Layout(1280, 720);
        page.ReloadTexts();
        page.SetKeyboardGrab(std::make_unique<kovrin::test::FakeKeyboardGrab>(keyboard));
        page.LoadMacroList();
        ok = macro_id > 0 && page.SelectedMacro() == macro_id;
    }
};

void BM_RecordedKeyToRow(benchmark::State& state) {
    Fixture f;
    if (!f.ok) {
        state.SkipWithError("no fixture");
        return;
    }
    CRecordList& list = *f.page.Controls().record_list;
    for (auto _ : state) {
        state.PauseTiming();
        f.context.database.ReplaceMacroRecords(f.macro_id, {});
        f.page.LoadMacro(f.macro_id);
        f.page.OnMessage(kovrin::ids::kRecordStart, CN_CLICKED, 0, 0);
        state.ResumeTiming();
        for (int i = 0; i < kEvents; ++i) {
            f.keyboard->Key(16 + (i / 2) % 10, i % 2 == 1, 40);
        }
        state.PauseTiming();
        const bool whole = list.GetRecordItems().size() == kEvents;
        f.page.OnMessage(kovrin::ids::kRecordStop, CN_CLICKED, 0, 0);
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("not every key became a row");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_RecordedKeyToRow)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
