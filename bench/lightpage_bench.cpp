// The lighting page on a headless window: loading a profile's page with its
// active mode shown, and showing another mode as a click on the list does
// (per-key with its stored key colours, and a built-in effect).

#include "app/Paths.h"
#include "bench/PageBenchSupport.h"
#include "device/LayoutLoader.h"
#include "device/LightModes.h"
#include "lighting/LightPage.h"
#include "store/KeyboardDatabase.h"
#include "tessel/HeadlessSession.h"
#include "tessel/controls/lists/DListBox.h"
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

// Sets up a headless lighting page over a new database with one profile and the 87-key layout,
// stores one colour for every key in the custom light, and makes kPerKeyMode the profile's active
// light. ok holds only when the page's controller then reports per-key among its functions. One
// benchmark times reloading the page. The other switches the list's current mode between the two
// constants and shows it, as a click would.
constexpr int kPerKeyMode = 6;
// The built-in effect mode that the alternating benchmark switches to from per-key; both are
// values set as the list's current data.
constexpr int kEffectMode = 1;

struct Fixture {
    HeadlessSession ui{KOVRIN_BUILD_PROGRAM_DIR};
    kovrin::bench::DataFolder folder; // outlives the store in the context
    Context context;
    kovrin::LightPage page{context};
    Host host;
    kovrin::KeyboardLayout layout;
    bool ok = false;

    Fixture() {
        kovrin::SetProgramFolder(KOVRIN_BUILD_PROGRAM_DIR);
        if (folder.path().empty()) {
            return;
        }
        kovrin::XmlDocument doc;
        std::vector<std::string> warnings;
        if (!context.database.Open(folder.path(), "Bench") ||
            !doc.LoadFile(std::string(KOVRIN_SOURCE_DIR) + "/data/layouts/kovrin_arc87.xml") ||
            !doc.FindElement("device.info")) {
            return;
        }
        kovrin::ReadLayout(doc, layout, warnings);
        // The context's device takes the layout's type before the page is built and loaded.
        context.device.device_type = layout.device_type;
        context.database.AddProfile({.name = "Profile 1"});
        context.database.SetActiveProfile(1);
        // Every key painted in the per-key mode.
        std::vector<kovrin::KeyLightRow> keys;
        for (const kovrin::KeyItem& key : layout.keys) {
            keys.push_back({.profile = 1,
                            .light_id = kovrin::KeyboardDatabase::kCustomLightId,
                            .key_code = key.code,
                            .key_rgb = 0x00FF00});
        }
        if (host.Create(nullptr, "bench", 0, 0, CRect(0, 0, 1280, 720)) == nullptr) {
            return;
        }
        page.Build(host.container);
        page.Layout(1280, 720);
        page.ReloadTexts();
        page.ShowLayout(layout);
        // The page is loaded once before the key colours and per-key mode are stored and once
        // after, so the page shown is in per-key mode.
        page.LoadLightPage(1);
        context.database.ReplaceCustomKeyLights(keys);
        context.database.SetActiveLight(1, kPerKeyMode);
        page.LoadLightPage(1);
        // Functions() must be non-zero and include LF_PER_KEY, so a mode without per-key lighting
        // leaves ok false.
        ok = page.Controller().Functions() != 0 &&
             (page.Controller().Functions() & kovrin::LF_PER_KEY) != 0;
    }
};

void BM_LoadLightPagePerKey(benchmark::State& state) {
    Fixture f;
    if (!f.ok) {
        state.SkipWithError("no fixture");
        return;
    }
    for (auto _ : state) {
        f.page.LoadLightPage(1);
    }
    state.counters["keys"] = static_cast<double>(f.layout.keys.size());
}
BENCHMARK(BM_LoadLightPagePerKey)->Unit(benchmark::kMillisecond);

// Two modes in turn: each iteration shows one of them.
void BM_ShowLightModeAlternating(benchmark::State& state) {
    Fixture f;
    if (!f.ok) {
        state.SkipWithError("no fixture");
        return;
    }
    DListBox* list = f.page.Controls().light_mode_list;
    bool per_key = false;
    for (auto _ : state) {
        // The flag flips before it is used, so the first iteration shows per-key: iterations 1, 2
        // and 3 show modes 6, 1 and 6.
        per_key = !per_key;
        list->SetCurData(per_key ? kPerKeyMode : kEffectMode);
        // Called directly after setting the list's current data, as a click on the list does.
        f.page.Controller().ShowLightMode();
    }
}
BENCHMARK(BM_ShowLightModeAlternating)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
