// Naming hidraw nodes, matching arrivals and removals against the mode list,
// and the monitor that follows them.

#include "device/DeviceDiscovery.h"
#include "device/DeviceTask.h"
#include "device/HotplugMonitor.h"
#include "device/HotplugNames.h"
#include "platform/udev/UdevHidrawMonitor.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>

namespace kovrin {
namespace {

TEST(HotplugNamesTest, ParsesHidIdAndPhys) {
    // ParseHidId reads the bus, vendor and product fields as hexadecimal, so "00003A5C" gives
    // 0x3A5C. The bad inputs cover empty text, a missing product field, non-hex digits, a vendor
    // field too wide for 16 bits (0x1FFFF) and an empty field.
    const auto id = ParseHidId("0003:00003A5C:00000201");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->bus, 3);
    EXPECT_EQ(id->vendor_id, 0x3A5C);
    EXPECT_EQ(id->product_id, 0x0201);
    for (const char* bad :
         {"", "0003:00003A5C", "0003:0000XY5C:00000201", "0003:1FFFF:0001", "0003::0001"}) {
        EXPECT_FALSE(ParseHidId(bad)) << bad;
    }
    // The interface number is the decimal after "/input" at the end of the phys text, and
    // "input12" shows it may have more than one digit. A phys with no such suffix, a suffix
    // without digits, or empty text gives -1.
    const std::pair<const char*, int> phys[] = {{"usb-0000:00:14.0-1/input2", 2},
                                                {"usb-0000:00:14.0-1.4/input12", 12},
                                                {"usb-0000:00:14.0-1", -1},
                                                {"usb-0000:00:14.0-1/inputx", -1},
                                                {"", -1}};
    for (const auto& [text, number] : phys) {
        EXPECT_EQ(InterfaceNumberFromPhys(text), number) << text;
    }
}

TEST(HotplugNamesTest, NamesNodesInTheFormThePatternsExpect) {
    HidrawEvent event;
    event.syspath = "/sys/devices/pci0000:00/usb1/1-1/1-1:1.2/0003:3A5C:0201.0007/hidraw/hidraw3";
    event.hid_id = "0003:00003a5c:00000201";
    event.usb_interface_number = 2;
    const std::string name = InterfaceNameOf(event);
    // The lower-case hid_id "00003a5c" comes out as upper-case "VID_3A5C", and interface 2 is
    // written with two digits as "MI_02". rfind(..., 0) == 0 is a starts-with test.
    EXPECT_EQ(name.rfind("\\\\?\\HID#VID_3A5C&PID_0201&MI_02#7&", 0), 0u) << name;
    EXPECT_NE(name.find("#{4D1E55B2-F16F-11CF-88CB-001111000030}"), std::string::npos);
    // The same event must give the same name every time, because a later removal is matched
    // against the name made at arrival.
    EXPECT_EQ(name, InterfaceNameOf(event)); // stable

    // With usb_interface_number at -1, the number is taken from hid_phys instead: "input3" gives
    // "MI_03".
    event.usb_interface_number = -1;
    event.hid_phys = "usb-0000:00:14.0-1/input3";
    EXPECT_NE(InterfaceNameOf(event).find("&MI_03#"), std::string::npos);

    // When neither source gives an interface number, the MI_ part is left out entirely rather than
    // written as a placeholder.
    event.hid_phys.clear();
    EXPECT_EQ(InterfaceNameOf(event).find("&MI_"), std::string::npos);

    // Bus 0005 names are built around kBluetoothHidService instead of the USB form.
    event.hid_id = "0005:00003A5C:00000213";
    EXPECT_NE(InterfaceNameOf(event).find(kBluetoothHidService), std::string::npos);

    // Without a hid_id no name can be built, and the result is empty.
    event.hid_id.clear();
    EXPECT_TRUE(InterfaceNameOf(event).empty());
}

// Mode 0 (0201, interface 2) is absent. Modes 1 and 2 are both present for 0211, one with an
// interface and one without. Mode 3 is absent. Several cases below depend on this order.
std::vector<ModelRecord> Modes() {
    auto mode = [](std::string pattern, int present) {
        ModelRecord m;
        m.interface_pattern = std::move(pattern);
        m.present = present;
        return m;
    };
    return {mode("VID_3A5C&PID_0201&MI_02", 0), mode("VID_3A5C&PID_0211&MI_02", 1),
            mode("VID_3A5C&PID_0211", 1), mode("VID_3A5C&PID_0212&MI_02", 0)};
}

// Wraps the ids in a lower-case instance part and class suffix, so matching cannot depend on the
// case of the surrounding text.
std::string Name(const char* ids) {
    return std::string("\\\\?\\hid#") + ids +
           "#7&1a2b3c4d&0&0002#{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

// task 0 with mode_index -1 means that no task is queued.
struct MatchCase {
    const char* name;
    HotplugAction action;
    std::string interface_name;
    int task;
    int mode_index;
};

class MatchHotplugTest : public ::testing::TestWithParam<MatchCase> {};

// Besides the decision, this checks that only a removal clears the matched mode's present flag. A
// fresh Modes() supplies the untouched values to compare against.
TEST_P(MatchHotplugTest, QueuesTheRightTask) {
    std::vector<ModelRecord> modes = Modes();
    const HotplugDecision decision =
        MatchHotplug(GetParam().action, GetParam().interface_name, modes);
    EXPECT_EQ(decision.task, GetParam().task);
    EXPECT_EQ(decision.mode_index, GetParam().mode_index);
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const bool cleared =
            GetParam().task == TASK_DEVICE_REMOVED && static_cast<int>(i) == GetParam().mode_index;
        EXPECT_EQ(modes[i].present, cleared ? 0 : Modes()[i].present) << i;
    }
}

// A lower-case name still matches an upper-case pattern. The 0211 MI_02 name fits both mode 1 and
// mode 2, and mode 1 wins by order. Removing 0211 MI_00 skips mode 1 and lands on mode 2. A
// removal for mode 0, which is marked absent, queues nothing, while an arrival for it does. The
// Bluetooth name has no "VID_3A5C" text, so nothing matches it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchHotplugTest,
    ::testing::Values(
        MatchCase{"ArrivalOfALowerCaseName", HotplugAction::kArrival,
                  Name("vid_3a5c&pid_0201&mi_02"), TASK_DEVICE_ARRIVED, 0},
        MatchCase{"ArrivalTakesTheFirstMatch", HotplugAction::kArrival,
                  Name("VID_3A5C&PID_0211&MI_02"), TASK_DEVICE_ARRIVED, 1},
        MatchCase{"ArrivalOfAnotherInterface", HotplugAction::kArrival,
                  Name("VID_3A5C&PID_0201&MI_03"), 0, -1},
        MatchCase{"ArrivalOfAForeignDevice", HotplugAction::kArrival,
                  Name("VID_046D&PID_C52B&MI_02"), 0, -1},
        MatchCase{"Bluetooth", HotplugAction::kArrival,
                  Name("{00001812-0000-1000-8000-00805f9b34fb}_dev_vid&023a5c_pid&0211"), 0, -1},
        MatchCase{"RemovalOfAPresentMode", HotplugAction::kRemoval, Name("VID_3A5C&PID_0211&MI_02"),
                  TASK_DEVICE_REMOVED, 1},
        MatchCase{"RemovalMatchesAPatternWithoutInterface", HotplugAction::kRemoval,
                  Name("VID_3A5C&PID_0211&MI_00"), TASK_DEVICE_REMOVED, 2},
        MatchCase{"RemovalOfAModeNotPresent", HotplugAction::kRemoval,
                  Name("VID_3A5C&PID_0201&MI_02"), 0, -1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(MatchHotplugEmptyPatternTest, EmptyPatternOccursInEveryName) {
    // Default records have empty patterns. An empty pattern is found in any name, so mode 0 is
    // taken and index 1 is never reached.
    std::vector<ModelRecord> modes(2);
    modes[1].interface_pattern = "VID_3A5C";
    const HotplugDecision decision =
        MatchHotplug(HotplugAction::kArrival, Name("VID_1111&PID_2222"), modes);
    EXPECT_EQ(decision.task, TASK_DEVICE_ARRIVED);
    EXPECT_EQ(decision.mode_index, 0);
}

// Events fed by the test.
class FakeSource final : public HidrawEventSource {
public:
    // Existing() hands back the nodes present at start. Each Read() pops one batch in order, and
    // an empty queue gives an empty read.
    std::vector<HidrawEvent> existing;
    std::deque<std::vector<HidrawEvent>> batches;
    // A fixed descriptor lets the test see that the monitor passes the source's Fd() straight
    // through.
    int Fd() const override { return 42; }
    std::vector<HidrawEvent> Existing() override { return existing; }
    std::vector<HidrawEvent> Read() override {
        if (batches.empty()) {
            return {};
        }
        auto batch = std::move(batches.front());
        batches.pop_front();
        return batch;
    }
};

// The defaults (no hid_id, interface -1) give the bare shape that removal events have here.
HidrawEvent Event(HidrawEvent::Action action, std::string syspath, std::string hid_id = {},
                  int number = -1) {
    HidrawEvent e;
    e.action = action;
    e.syspath = std::move(syspath);
    e.hid_id = std::move(hid_id);
    e.usb_interface_number = number;
    return e;
}

TEST(HotplugMonitorTest, RemovalsAreNamedFromWhatWasSeenBefore) {
    auto source = std::make_unique<FakeSource>();
    using A = HidrawEvent::Action;
    // /sys/a is known only from Existing(). Its name is made when the monitor is built, before any
    // Dispatch.
    source->existing = {Event(A::kAdd, "/sys/a", "0003:00003A5C:00000201", 2)};
    // Removal events no longer carry the parent's ids.
    source->batches.push_back({Event(A::kRemove, "/sys/a"),
                               Event(A::kAdd, "/sys/b", "0003:00003A5C:00000211", 2),
                               Event(A::kOther, "/sys/b", "0003:00003A5C:00000211", 2)});
    // The removal of the unknown syspath must produce no callback, because the monitor has no name
    // for it.
    source->batches.push_back({Event(A::kRemove, "/sys/b"), Event(A::kRemove, "/sys/unknown")});
    std::vector<std::pair<HotplugAction, std::string>> calls;
    HotplugMonitor monitor(std::move(source), [&](HotplugAction action, const std::string& name) {
        calls.emplace_back(action, name);
    });
    ASSERT_TRUE(monitor.Active());
    EXPECT_EQ(monitor.Fd(), 42);
    const std::string a = monitor.NameOf("/sys/a");
    EXPECT_NE(a.find("VID_3A5C&PID_0201&MI_02"), std::string::npos);

    // The first batch gives two calls: the remove for /sys/a and the add for /sys/b. The kOther
    // event for /sys/b is not reported.
    monitor.Dispatch();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(HotplugAction::kRemoval, a));
    EXPECT_EQ(calls[1].first, HotplugAction::kArrival);
    EXPECT_NE(calls[1].second.find("VID_3A5C&PID_0211&MI_02"), std::string::npos);
    // Once a node has been removed, its syspath is forgotten.
    EXPECT_TRUE(monitor.NameOf("/sys/a").empty());

    monitor.Dispatch();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], std::make_pair(HotplugAction::kRemoval, calls[1].second));
    // With the batches used up, Read() returns nothing and no callback runs.
    monitor.Dispatch();
    EXPECT_EQ(calls.size(), 3u);
}

TEST(HotplugMonitorTest, WithoutASourceHotplugIsOff) {
    int calls = 0;
    // A null source turns hotplug off: Active() is false, Fd() is -1 and Dispatch() does nothing.
    HotplugMonitor monitor(nullptr, [&](HotplugAction, const std::string&) { ++calls; });
    EXPECT_FALSE(monitor.Active());
    EXPECT_EQ(monitor.Fd(), -1);
    monitor.Dispatch();
    EXPECT_EQ(calls, 0);
}

TEST(HotplugMonitorTest, SystemMonitorStartsOrStaysOffQuietly) {
    int calls = 0;
    auto monitor = std::make_unique<HotplugMonitor>(
        platform::OpenUdevHidrawMonitor(), [&](HotplugAction, const std::string&) { ++calls; });
    ASSERT_TRUE(monitor);
    if (monitor->Active()) {
        EXPECT_GE(monitor->Fd(), 0);
    }
    monitor->Dispatch(); // nothing waiting: returns at once
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace kovrin
