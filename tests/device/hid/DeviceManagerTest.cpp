// Finding, opening and choosing keyboards, against simulated keyboards.

#include "device/DeviceDiscovery.h"
#include "device/DeviceTask.h"
#include "platform/hid/HidapiBackend.h"
#include "tests/device/hid/HidTestSupport.h"

#include <gtest/gtest.h>

namespace kovrin::test {
namespace {

using Outcome = DiscoveredInterface::Outcome;

// Gathers the outcome of each interface from the last enumeration, in enumeration order, so a test
// can compare the whole log with one expected vector.
std::vector<Outcome> Outcomes(const DeviceManager& manager) {
    std::vector<Outcome> outcomes;
    for (const auto& d : manager.LastEnumeration()) {
        outcomes.push_back(d.outcome);
    }
    return outcomes;
}

// One keyboard with four interfaces: interface 2 becomes the entry that Collect reports, and
// interface 3, the command collection, is kept open as the second handle.
TEST(DeviceManagerTest, CommandCollectionOnInterfaceThreeBecomesTheSecondHandle) {
    Rig rig;
    auto keyboard = rig.Attach(TestKeyboard(201, 0x0201));
    rig.Open(201);

    std::vector<DeviceEntryInfo> entries;
    ASSERT_TRUE(rig.manager.Collect(entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].index, 0);
    EXPECT_EQ(entries[0].path, "sim:0:2");
    EXPECT_EQ(entries[0].vendor_id, kVendor);
    EXPECT_EQ(entries[0].product_id, 0x0201);
    EXPECT_EQ(entries[0].release_number, 0x0100);
    EXPECT_EQ(entries[0].device_type, 201);
    EXPECT_EQ(entries[0].mode, 0);
    EXPECT_TRUE(entries[0].product_string.empty());
    EXPECT_TRUE(rig.manager.HasSecondHandle());
    EXPECT_EQ(rig.manager.SecondHandlePath(), "sim:0:3");
    ASSERT_TRUE(rig.manager.CurrentEntry());
    EXPECT_EQ(rig.manager.CurrentEntry()->path, "sim:0:2");
    // The log holds one outcome per interface: interfaces 0 and 1 are opened and closed again, 2
    // is kept as the entry and 3 as the second handle.
    EXPECT_EQ(Outcomes(rig.manager),
              (std::vector<Outcome>{Outcome::kClosed, Outcome::kClosed, Outcome::kEntry,
                                    Outcome::kSecondHandle}));
}

// During enumeration, interfaces 0 and 1 are opened once and closed once, while 2 and 3 stay open.
// CloseAll then closes each of those two once and drops all state.
TEST(DeviceManagerTest, OrdinaryCollectionsAreOpenedAndClosedAgain) {
    Rig rig;
    auto keyboard = rig.Attach(TestKeyboard(201, 0x0201));
    rig.Open(201);
    for (int i : {0, 1}) {
        EXPECT_EQ(keyboard->OpenCount(i), 1) << i;
        EXPECT_EQ(keyboard->CloseCount(i), 1) << i;
    }
    for (int i : {2, 3}) {
        EXPECT_EQ(keyboard->OpenCount(i), 1) << i;
        EXPECT_EQ(keyboard->CloseCount(i), 0) << i;
    }
    rig.manager.CloseAll();
    EXPECT_EQ(keyboard->CloseCount(2), 1);
    EXPECT_EQ(keyboard->CloseCount(3), 1);
    std::vector<DeviceEntryInfo> entries;
    // After CloseAll, Collect returns false rather than an empty list. Compare the SelectType case
    // below, where it succeeds with no entries.
    EXPECT_FALSE(rig.manager.Collect(entries));
    EXPECT_FALSE(rig.manager.HasSecondHandle());
    EXPECT_EQ(rig.manager.CurrentHandle(), nullptr);
    EXPECT_FALSE(rig.manager.Opened());
}

// Three keyboards are attached: "a" refuses to open interface 2, the foreign one has an
// unregistered product id, and "b" is normal. Only b's interface 2 ends up as an entry.
TEST(DeviceManagerTest, UnsupportedIdsAreNotOpenedAndARefusedOpenIsSkipped) {
    Rig rig;
    SimulatedKeyboardDescription refusing = TestKeyboard(201, 0x0201, 0, "a");
    refusing.faults.refuse_open = {2};
    auto first = rig.Attach(refusing);
    auto foreign =
        std::make_shared<SimulatedKeyboard>(TestKeyboard(201, 0x7777, 0, "x"), rig.clock);
    rig.backend->Attach(foreign);
    auto second = rig.Attach(TestKeyboard(201, 0x0202, 0, "b"));
    rig.Open(201);

    std::vector<DeviceEntryInfo> entries;
    ASSERT_TRUE(rig.manager.Collect(entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, "sim:b:2");
    EXPECT_EQ(foreign->OpenCount(2), 0);
    const auto log = rig.manager.LastEnumeration();
    // Twelve records come from three keyboards with four interfaces each, in attach order. So
    // index 2 is a's refused interface 2, and index 6 is the foreign keyboard's interface 2, which
    // is never opened.
    ASSERT_EQ(log.size(), 12u);
    EXPECT_EQ(log[2].outcome, Outcome::kOpenFailed);
    EXPECT_EQ(log[2].error, "access denied");
    EXPECT_EQ(log[6].outcome, Outcome::kUnsupported);
    // The later second handle replaces the earlier one.
    EXPECT_EQ(rig.manager.SecondHandlePath(), "sim:b:3");
    // The second handle taken from a is closed when b's replaces it, so a's interface 3 is not
    // left open.
    EXPECT_EQ(first->CloseCount(3), 1);
}

// The entry comes from the mode-1 keyboard, while ConnectionModeOf still reports the mode-2
// keyboard that was enumerated first. Once a mode-0 keyboard appears, both the entry and the mode
// follow it.
TEST(DeviceManagerTest, HandleComesFromModeOneWhileConnectionModeSaysTwo) {
    Rig rig;
    // Enumerated first: the keyboard in mode 2.
    rig.Attach(TestKeyboard(202, 0x0213, 2, "two"));
    rig.Attach(TestKeyboard(202, 0x0212, 1, "one"));
    rig.Open(202);
    ASSERT_TRUE(rig.manager.CurrentEntry());
    EXPECT_EQ(rig.manager.CurrentEntry()->path, "sim:one:2");
    EXPECT_EQ(rig.manager.ConnectionModeOf(), 2);

    rig.Attach(TestKeyboard(202, 0x0211, 0, "zero"));
    rig.Open(202);
    EXPECT_EQ(rig.manager.CurrentEntry()->path, "sim:zero:2");
    EXPECT_EQ(rig.manager.ConnectionModeOf(), 0);

    // Selecting a type with no attached keyboard clears the handle and makes the connection mode
    // -1.
    rig.manager.SelectType(201);
    EXPECT_EQ(rig.manager.CurrentHandle(), nullptr);
    EXPECT_EQ(rig.manager.ConnectionModeOf(), -1);
    std::vector<DeviceEntryInfo> entries;
    // Collect still succeeds here, because the manager is open; it simply has no entry for type
    // 201.
    EXPECT_TRUE(rig.manager.Collect(entries));
    EXPECT_TRUE(entries.empty());
}

// With a null backend, EnumerateAndOpen still marks the manager opened but records nothing. After
// SetBackend, the next enumeration finds the keyboard.
TEST(DeviceManagerTest, FindsNothingUntilABackendIsHandedIn) {
    VirtualClock clock;
    DeviceManager manager(nullptr, clock);
    const SimulatedKeyboardDescription board = TestKeyboard(201, 0x0201);
    // The supported entry is copied from the board description, so the simulated keyboard attached
    // later matches it.
    manager.AddSupported(board.vendor_id, board.product_id, "", board.device_type,
                         board.connection_mode, "");
    manager.EnumerateAndOpen();
    EXPECT_TRUE(manager.Opened());
    EXPECT_TRUE(manager.LastEnumeration().empty());
    EXPECT_TRUE(manager.AllEntries().empty());

    auto backend = std::make_shared<SimulatedHidBackend>();
    backend->Attach(std::make_shared<SimulatedKeyboard>(board, clock));
    manager.SetBackend(backend);
    manager.EnumerateAndOpen();
    manager.SelectType(201);
    ASSERT_TRUE(manager.CurrentEntry());
    EXPECT_EQ(manager.CurrentEntry()->product_id, 0x0201);
}

// Product 0x0201 has an unnamed entry, so any product string is accepted. Product 0x0202 has two
// entries: the lookups return the earlier one's type and mode (202, 1), not the later 203 and 2,
// and an unknown vendor gives type 0.
TEST(DeviceManagerTest, SupportedListLookups) {
    DeviceManager manager(std::make_shared<SimulatedHidBackend>());
    manager.AddSupported(0x3A5C, 0x0201, "", 201, 0, "VID_3A5C&PID_0201");
    manager.AddSupported(0x3A5C, 0x0202, "Named", 202, 1, "");
    manager.AddSupported(0x3A5C, 0x0202, "", 203, 2, "");
    EXPECT_TRUE(manager.IsSupported(0x3A5C, 0x0201, "anything"));
    EXPECT_TRUE(manager.IsSupported(0x3A5C, 0x0202, "Named"));
    EXPECT_TRUE(manager.IsSupported(0x3A5C, 0x0202, ""));
    EXPECT_FALSE(manager.IsSupported(0x3A5C, 0x0203, ""));
    EXPECT_EQ(manager.DeviceTypeOf(0x3A5C, 0x0202), 202);
    EXPECT_EQ(manager.ModeOf(0x3A5C, 0x0202), 1);
    EXPECT_EQ(manager.DeviceTypeOf(0x1234, 0x0202), 0);
    EXPECT_EQ(manager.Supported().size(), 3u);
}

// The mode list as the catalogue gives it.
std::vector<ModelRecord> Modes() {
    // Builds one catalogue record; every mode uses kVendor, so only the product id tells them
    // apart.
    auto mode = [](std::string name, int type, int value, int pid, std::string pattern) {
        ModelRecord m;
        m.name = std::move(name);
        m.device_type = type;
        m.mode = value;
        m.vendor_id = kVendor;
        m.product_id = pid;
        m.interface_pattern = std::move(pattern);
        return m;
    };
    // Index 1 is the wired 201 mode, and index 3 is the only named one, a mode-1 receiver.
    return {mode("", 110, 0, 0x0101, "VID_3A5C&PID_0101&MI_02"),
            mode("", 201, 0, 0x0201, "VID_3A5C&PID_0201&MI_02"),
            mode("", 202, 0, 0x0211, "VID_3A5C&PID_0211&MI_02"),
            mode("Named receiver", 202, 1, 0x0212, "VID_3A5C&PID_0212&MI_02")};
}

// Registers every catalogue mode as a supported id, name and interface pattern included, so
// keyboards plugged later can be matched against them.
struct DiscoveryRig : Rig {
    std::vector<ModelRecord> modes = Modes();
    DiscoveryRig() {
        for (const ModelRecord& m : modes) {
            manager.AddSupported(m.vendor_id, m.product_id, m.name, m.device_type, m.mode,
                                 m.interface_pattern);
        }
    }
    // Attaches a keyboard on the rig's clock without opening it; OpenDevices does the opening.
    std::shared_ptr<SimulatedKeyboard> Plug(int type, std::uint16_t pid, int mode) {
        auto keyboard = std::make_shared<SimulatedKeyboard>(TestKeyboard(type, pid, mode), clock);
        backend->Attach(keyboard);
        return keyboard;
    }
};

// present_modes holds catalogue indexes, and 1 is the 0x0201 mode. ApplyDeviceState then selects
// type 201 and queues the firmware check before the full sync.
TEST(DeviceDiscoveryTest, WiredKeyboardIsPresentMatchedAndQueuesFirmwareCheckAndSync) {
    DiscoveryRig rig;
    rig.Plug(201, 0x0201, 0);
    // OpenDevices must reset this mark, because no receiver is plugged in.
    rig.modes[3].present = 1; // stale mark from an earlier run
    const DiscoveryResult found = OpenDevices(rig.manager, rig.modes);
    EXPECT_TRUE(found.device_present);
    EXPECT_TRUE(found.model_matched);
    EXPECT_EQ(found.present_modes, (std::vector<std::size_t>{1}));
    EXPECT_EQ(found.present_device_types, (std::vector<int>{201}));
    EXPECT_EQ(rig.modes[1].present, 1);
    EXPECT_EQ(rig.modes[3].present, 0);

    const DeviceState state = ApplyDeviceState(rig.manager, found);
    EXPECT_EQ(state.selected_type, 201);
    EXPECT_EQ(rig.manager.SelectedType(), 201);
    EXPECT_EQ(state.connection_mode, 0);
    EXPECT_EQ(state.tasks, (std::vector<int>{TASK_CHECK_FIRMWARE, TASK_SYNC_ALL}));
    EXPECT_NE(rig.manager.CurrentHandle(), nullptr);
}

// The extra unnamed entry lets the receiver open. Its catalogue mode still carries a name, so no
// model matches, and no tasks are queued even though connection mode 1 is reported.
TEST(DeviceDiscoveryTest, WirelessKeyboardWithoutMatchedModelQueuesNothing) {
    DiscoveryRig rig;
    // Supported through an entry of its own, but its catalogue mode names a
    // product, and product strings are never read.
    rig.manager.AddSupported(kVendor, 0x0212, "", 202, 1, "");
    rig.Plug(202, 0x0212, 1);
    const DiscoveryResult found = OpenDevices(rig.manager, rig.modes);
    EXPECT_TRUE(found.device_present);
    EXPECT_FALSE(found.model_matched);
    const DeviceState state = ApplyDeviceState(rig.manager, found);
    EXPECT_EQ(state.connection_mode, 1);
    EXPECT_TRUE(state.tasks.empty());
}

// With nothing plugged in, the connection mode is -1 and the firmware read fails, because there is
// no current handle.
TEST(DeviceDiscoveryTest, NoKeyboardMeansNoDevice) {
    DiscoveryRig rig;
    const DiscoveryResult found = OpenDevices(rig.manager, rig.modes);
    EXPECT_FALSE(found.device_present);
    EXPECT_FALSE(found.model_matched);
    const DeviceState state = ApplyDeviceState(rig.manager, found);
    EXPECT_FALSE(state.device_present);
    EXPECT_EQ(state.connection_mode, -1);
    EXPECT_TRUE(state.tasks.empty());
    int version = 0;
    EXPECT_FALSE(rig.manager.ReadFirmwareVersion(version));
}

// A type-110 keyboard is selected by its own type. Its firmware version is read through the
// current entry.
TEST(DeviceDiscoveryTest, FamilyAKeyboardIsSelectedByItsOwnDeviceType) {
    DiscoveryRig rig;
    auto keyboard = rig.Plug(110, 0x0101, 0);
    const DeviceState state = ApplyDeviceState(rig.manager, OpenDevices(rig.manager, rig.modes));
    EXPECT_EQ(state.selected_type, 110);
    EXPECT_EQ(state.connection_mode, 0);
    ASSERT_TRUE(rig.manager.CurrentEntry());
    int version = 0;
    EXPECT_TRUE(rig.manager.ReadFirmwareVersion(version));
    EXPECT_EQ(version, 0x0105);
}

// Records that share a path merge into one, keeping first-appearance order. Their usages are
// joined without repeats, so the second {0x000C, 1} is dropped, and only the merged node carrying
// kCommandUsageA counts as a command collection.
TEST(HidapiBackendTest, MergesTheRecordsOfOneNode) {
    std::vector<HidInterfaceInfo> records(4);
    records[0].path = "/dev/hidraw1";
    records[0].usages = {{0x000C, 1}};
    records[1].path = "/dev/hidraw2";
    records[1].usages = {{0x0001, 6}};
    records[2].path = "/dev/hidraw1";
    records[2].usages = {kCommandUsageA};
    records[3].path = "/dev/hidraw1";
    records[3].usages = {{0x000C, 1}};
    const auto merged = platform::MergeRecordsByPath(records);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].path, "/dev/hidraw1");
    EXPECT_EQ(merged[0].usages, (std::vector<HidUsage>{{0x000C, 1}, kCommandUsageA}));
    EXPECT_TRUE(IsCommandCollection(merged[0]));
    EXPECT_FALSE(IsCommandCollection(merged[1]));
}

// A library start that failed does not stay failed: the next enumeration
// or open tries again, and once it succeeded it is not repeated.
TEST(HidapiBackendTest, FailedLibraryStartIsTriedAgainAtTheNextUse) {
    // The first two starts fail and the third succeeds. The index is clamped to the last answer,
    // so any later call would also succeed; starts counts the calls.
    const std::vector<int> answers = {-1, -1, 0};
    std::size_t starts = 0;
    auto backend = platform::CreateHidapiBackend(
        [&] { return answers[std::min(starts++, answers.size() - 1)]; });
    // A failed start makes Enumerate return nothing after exactly one attempt.
    EXPECT_TRUE(backend->Enumerate().empty());
    EXPECT_EQ(starts, 1u);
    std::string error;
    // Open tries the start again, and still fails with a non-empty reason.
    EXPECT_EQ(backend->Open("/dev/hidraw-kovrin-missing", &error), nullptr);
    EXPECT_EQ(starts, 2u);
    EXPECT_FALSE(error.empty());
    backend->Enumerate();
    EXPECT_EQ(starts, 3u);
    // Once a start has succeeded, neither Enumerate nor Open calls it again, so the count stays at
    // 3.
    backend->Enumerate();
    EXPECT_EQ(backend->Open("/dev/hidraw-kovrin-missing", &error), nullptr);
    EXPECT_EQ(starts, 3u);
}

// This runs against the real backend, whatever devices the machine has. Each enumerated record
// must have a path and at least one usage, and opening a node that does not exist returns null
// with a reason.
TEST(HidapiBackendTest, OpeningAMissingNodeFailsWithAReason) {
    auto backend = platform::CreateHidapiBackend();
    for (const HidInterfaceInfo& info : backend->Enumerate()) {
        EXPECT_FALSE(info.path.empty());
        EXPECT_FALSE(info.usages.empty());
    }
    std::string error;
    EXPECT_EQ(backend->Open("/dev/hidraw-kovrin-missing", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace kovrin::test
