/*
 * Tests SharedLayout, which publishes the current layout as a shared pointer. Get hands readers
 * the published layout, Reload loads a device type's layout from the folder and publishes the
 * layout it returns, and Set replaces the published layout directly. LayoutWithKeys builds one-row
 * layouts whose key count, map size, column count and last cell all agree, so a reader can tell a
 * whole layout from a mixed one.
 */
#include "device/LayoutLoader.h"

#include "tests/device/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace kovrin;
using kovrin::test::kXmlHeader;
using kovrin::test::TempProgramFolder;

namespace {

// Key i gets code 0x10+i written in hex and sits at row 0, column i. col_count equals count, so
// the last cell holds 0x10+count-1.
std::string LayoutWithKeys(int count) {
    std::string keys;
    for (int i = 0; i < count; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%X", 0x10 + i);
        keys += "<key code=\"" + std::string(code) + "\" key_index=\"" + std::to_string(i) +
                "\" row_col=\"0_" + std::to_string(i) + "\" rect=\"0#0#1#1\"/>\r\n";
    }
    return std::string(kXmlHeader) + "<device.info>\r\n<Keyboard row_count=\"1\" col_count=\"" +
           std::to_string(count) + "\"><KeyItems>\r\n" + keys +
           "</KeyItems></Keyboard>\r\n</device.info>\r\n";
}

} // namespace

// Readers on other threads always see one whole layout: the model's key
// count, map and matrix agree with each other whatever reload runs meanwhile.
TEST(SharedLayout, ReadersNeverSeeAHalfReplacedLayout) {
    TempProgramFolder folder;
    folder.WriteLayout("small", LayoutWithKeys(3));
    folder.WriteLayout("large", LayoutWithKeys(20));
    std::vector<ModelRecord> models(2);
    models[0].name = "Small";
    models[0].device_type = 201;
    models[0].layout_name = "small";
    models[1].name = "Large";
    models[1].device_type = 202;
    models[1].layout_name = "large";

    SharedLayout shared;
    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                // Each check goes through one pointer taken once, so a reload publishing in the
                // meantime cannot mix two layouts within the check.
                const auto layout = shared.Get();
                // The default layout seen before the first reload has neither name and no keys,
                // hence the expected count of 0.
                const std::size_t expected = layout->model_name == "Small"   ? 3
                                             : layout->model_name == "Large" ? 20
                                                                             : 0;
                const int last = static_cast<int>(expected) - 1;
                const bool whole = layout->keys.size() == expected &&
                                   layout->key_index_map.size() == expected &&
                                   layout->col_count == static_cast<int>(expected) &&
                                   (expected == 0 || layout->matrix.At(0, last) == 0x10 + last);
                if (!whole) {
                    mismatches.fetch_add(1);
                }
                reads.fetch_add(1);
            }
        });
    }
    // The 200 reloads alternate between types 201 and 202; the last one, i=199, loads Large.
    for (int i = 0; i < 200; ++i) {
        const LayoutLoad load = shared.Reload(folder.Layouts(), i % 2 == 0 ? 201 : 202, models);
        ASSERT_TRUE(load.loaded) << load.error;
        // Reload publishes exactly the layout it returns.
        EXPECT_EQ(shared.Get(), load.layout);
    }
    // Waits for at least 1000 checks so that the readers run alongside the reloads before they are
    // stopped.
    while (reads.load() < 1000) {
        std::this_thread::yield();
    }
    stop = true;
    for (auto& r : readers) {
        r.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(shared.Get()->model_name, "Large");
}

TEST(SharedLayout, FailedReloadKeepsThePublishedLayout) {
    TempProgramFolder folder;
    folder.WriteLayout("small", LayoutWithKeys(3));
    std::vector<ModelRecord> models(2);
    models[0].name = "Small";
    models[0].device_type = 201;
    models[0].layout_name = "small";
    models[1].name = "Gone";
    models[1].device_type = 202;
    models[1].layout_name = "gone";

    SharedLayout shared;
    ASSERT_TRUE(shared.Reload(folder.Layouts(), 201, models).loaded);
    const auto before = shared.Get();
    // The gone file does not exist and there is no firmware address to clear, so the load returns
    // the same layout and the published pointer stays the same.
    const LayoutLoad failed = shared.Reload(folder.Layouts(), 202, models);
    EXPECT_FALSE(failed.loaded);
    EXPECT_EQ(shared.Get(), before);
    // Setting null leaves the published layout in place.
    shared.Set(nullptr);
    EXPECT_EQ(shared.Get(), before);
}

TEST(SharedLayout, FailedReloadClearsThePublishedFirmwareAddress) {
    TempProgramFolder folder;
    folder.WriteLayout("small", std::string(kXmlHeader) +
                                    "<device.info>\r\n<firmware version=\"105\" file=\"tool\" "
                                    "url=\"https://updates.vendor.example/fw/\"/>\r\n"
                                    "</device.info>\r\n");
    std::vector<ModelRecord> models(2);
    models[0].name = "Small";
    models[0].device_type = 201;
    models[0].layout_name = "small";
    models[1].name = "Gone";
    models[1].device_type = 202;
    models[1].layout_name = "gone";

    SharedLayout shared;
    ASSERT_TRUE(shared.Reload(folder.Layouts(), 201, models).loaded);
    ASSERT_EQ(shared.Get()->firmware_url, "https://updates.vendor.example/fw/");
    // This failure still publishes a new layout because the address has to be cleared; version,
    // file and model name are kept from Small.
    const LayoutLoad failed = shared.Reload(folder.Layouts(), 202, models);
    EXPECT_FALSE(failed.loaded);
    EXPECT_EQ(shared.Get(), failed.layout);
    EXPECT_EQ(shared.Get()->firmware_url, "");
    EXPECT_EQ(shared.Get()->firmware_version, "105");
    EXPECT_EQ(shared.Get()->model_name, "Small");
}
