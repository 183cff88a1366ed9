// The key page: loading the current profile's functions onto the keyboard
// view when every key of the 104-key model has one, and loading a profile
// list of 200 profiles.

#include "app/Language.h"
#include "app/Paths.h"
#include "bench/PageBenchSupport.h"
#include "device/LayoutLoader.h"
#include "keys/KeyPage.h"
#include "store/KeyboardDatabase.h"
#include "tessel/HeadlessSession.h"
#include "tessel/MDialog.h"
#include "tessel/controls/input/MTabLayout.h"
#include "xml/XmlDocument.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Tessel;
using kovrin::bench::Context;
using kovrin::bench::Host;

// Sets up a headless key page over a new database with the given number of profiles, profile 1
// active, and every key of the 104-key layout given the same function, then runs the page's load
// steps once. Each benchmark builds its own fixture and skips when ok is still false. Each
// iteration then times one reload: the keyboard view, or the whole profile list.
struct Fixture {
    HeadlessSession ui{KOVRIN_BUILD_PROGRAM_DIR};
    kovrin::bench::DataFolder folder; // outlives the store in the context
    Context context;
    // Declared after context because members are built in declaration order and the page is given
    // the context.
    kovrin::KeyPage page{context};
    Host host;
    kovrin::KeyboardLayout layout;
    bool ok = false;

    explicit Fixture(int profiles) {
        kovrin::SetProgramFolder(KOVRIN_BUILD_PROGRAM_DIR);
        if (folder.path().empty()) {
            return;
        }
        kovrin::XmlDocument doc;
        std::vector<std::string> warnings;
        if (!context.database.Open(folder.path(), "Bench") ||
            !doc.LoadFile(std::string(KOVRIN_SOURCE_DIR) + "/data/layouts/kovrin_bolt104.xml") ||
            !doc.FindElement("device.info")) {
            return;
        }
        kovrin::ReadLayout(doc, layout, warnings);
        // All profile and key rows go into one transaction, which is committed before the page
        // reads any of them.
        kovrin::KeyboardDatabase::Transaction scope(context.database);
        for (int i = 1; i <= profiles; ++i) {
            context.database.AddProfile({.name = "Profile " + std::to_string(i)});
        }
        // ok below holds only when the page then reports profile 1 as current.
        context.database.SetActiveProfile(1);
        for (const kovrin::KeyItem& key : layout.keys) {
            context.database.SaveKeyAssignment({.profile = 1,
                                                .key_code = key.code,
                                                .macro_type = 2,
                                                .macro_value = 234,
                                                .macro_desc = "Volume up"});
        }
        scope.Commit();
        if (host.Create(nullptr, "bench", 0, 0, CRect(0, 0, 1280, 720)) == nullptr) {
            return;
        }
        // The page is built and sized before the layout and profile list are loaded into it.
        page.Build(host.container);
        page.Layout(1280, 720);
        page.ReloadTexts();
        page.ShowLayout(layout);
        page.LoadProfileList();
        ok = page.CurrentProfile() == 1;
    }
};

void BM_LoadKeyPageEveryKeyAssigned(benchmark::State& state) {
    Fixture f(3);
    if (!f.ok) {
        state.SkipWithError("no fixture");
        return;
    }
    for (auto _ : state) {
        f.page.LoadKeyPage();
    }
    // Reports the layout's key count, not a rate, so the cost per key can be worked out from the
    // time.
    state.counters["keys"] = static_cast<double>(f.layout.keys.size());
}
BENCHMARK(BM_LoadKeyPageEveryKeyAssigned)->Unit(benchmark::kMillisecond);

void BM_LoadProfileList200(benchmark::State& state) {
    // 200 profiles, and each iteration reloads the whole list.
    Fixture f(200);
    if (!f.ok) {
        state.SkipWithError("no fixture");
        return;
    }
    for (auto _ : state) {
        f.page.LoadProfileList();
    }
}
BENCHMARK(BM_LoadProfileList200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
