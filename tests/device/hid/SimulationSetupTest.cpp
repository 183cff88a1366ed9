// --simulate / KOVRIN_SIMULATE and --trace: the reusable set-up, and
// kovrinctl devices and firmware on the shipped catalogue.

#include "device/SimulationSetup.h"
#include "app/Paths.h"
#include "device/DeviceDiscovery.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace kovrin {
namespace {

struct ParseCase {
    const char* text;
    bool ok;
    std::string model;
    std::optional<int> mode;
};

TEST(SimulateRequestTest, ParsesModelAndMode) {
    const ParseCase cases[] = {
        {"Kovrin Bolt 104", true, "Kovrin Bolt 104", std::nullopt},
        {"Kovrin Bolt 87 Air:1", true, "Kovrin Bolt 87 Air", 1},
        {"Model: with colon", true, "Model: with colon", std::nullopt},
        {"A:B:2", true, "A:B", 2},
        {"", false, "", std::nullopt},
        {":2", false, "", std::nullopt},
        {"Model:123456", false, "", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        std::string error;
        const auto request = ParseSimulateRequest(c.text, &error);
        ASSERT_EQ(request.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(request->model, c.model) << c.text;
            EXPECT_EQ(request->mode, c.mode) << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

TEST(SimulatedFaultTest, ParsesKindAndCount) {
    constexpr int kAll = FaultCount::kAlways;
    struct Case {
        const char* text;
        bool ok;
        // A value of -1 in the unplug column is what a fresh SimulatedFaults holds when no unplug
        // fault was added, while 0 is what a bare "unplug" sets.
        int write, set, get, short_reply, unplug; // times (kAll: every call), unplug count
    };
    // The "write" kind sets both the write and the set-feature counts. "get:0" leaves the count at
    // 0, the same as adding nothing. The bad rows accept no empty count, no minus sign, no letters
    // and no count of seven digits. The bad rows leave the count columns zeroed, and those columns
    // are never read.
    const Case cases[] = {
        {"write", true, kAll, kAll, 0, 0, -1},
        {"write:3", true, 3, 3, 0, 0, -1},
        {"get", true, 0, 0, kAll, 0, -1},
        {"get:0", true, 0, 0, 0, 0, -1},
        {"short-reply:2", true, 0, 0, 0, 2, -1},
        {"unplug", true, 0, 0, 0, 0, 0},
        {"unplug:40", true, 0, 0, 0, 0, 40},
        {"", false},
        {"writes", false},
        {"write:", false},
        {"write:-1", false},
        {"write:x", false},
        {"unplug:1234567", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SimulatedFaults faults;
        std::string error;
        // Each case starts from a default-constructed SimulatedFaults, so every column is compared
        // against the default value of the fields the text does not touch.
        ASSERT_EQ(AddSimulatedFault(c.text, faults, &error), c.ok);
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(faults.fail_write.times, c.write);
        EXPECT_EQ(faults.fail_set_feature.times, c.set);
        EXPECT_EQ(faults.fail_get_feature.times, c.get);
        EXPECT_EQ(faults.short_reply.times, c.short_reply);
        EXPECT_EQ(faults.unplug_after_reports, c.unplug);
    }
    // Several faults add up.
    SimulatedFaults faults;
    ASSERT_TRUE(AddSimulatedFault("get:1", faults));
    ASSERT_TRUE(AddSimulatedFault("unplug:9", faults));
    EXPECT_EQ(faults.fail_get_feature.times, 1);
    EXPECT_EQ(faults.unplug_after_reports, 9);
}

// The fixture points the program folder at the data folder of the source tree, so ConfigFilePath
// and LayoutsFolder resolve to the shipped catalogue and layouts. TearDown clears the folder
// again, so no later test inherits it.
class ShippedCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(std::string(KOVRIN_SOURCE_DIR) + "/data/");
        std::string error;
        // A fatal failure here makes gtest skip the test body, so no test runs against an empty
        // catalogue.
        ASSERT_TRUE(LoadCatalogueFile(ConfigFilePath(), catalogue_, &error)) << error;
    }
    void TearDown() override { SetProgramFolder(""); }
    Catalogue catalogue_;
};

TEST_F(ShippedCatalogueTest, DescriptionCarriesTheModeIdsAndTheLayoutFirmwareVersion) {
    // Asking for mode 2 of the Air gives the ids of that mode: device type 202 and product 0x0213.
    // The layouts folder passed in is where the description's firmware version of 0x0110 comes
    // from.
    const auto air = SimulatedKeyboardFor({"Kovrin Bolt 87 Air", 2}, catalogue_, LayoutsFolder());
    ASSERT_TRUE(air);
    EXPECT_EQ(air->device_type, 202);
    EXPECT_EQ(air->connection_mode, 2);
    EXPECT_EQ(air->vendor_id, 0x3A5C);
    EXPECT_EQ(air->product_id, 0x0213);
    EXPECT_EQ(air->firmware_version, 0x0110);
    // A request without a mode still resolves, here to product 0x0211 rather than the 0x0213 of
    // mode 2.
    const auto first =
        SimulatedKeyboardFor({"Kovrin Bolt 87 Air", std::nullopt}, catalogue_, LayoutsFolder());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->product_id, 0x0211);

    std::string error;
    // The errors are checked by substring, not whole text. The same error string is reused, so the
    // second find relies on the second refusal overwriting it with a text that names the model.
    EXPECT_FALSE(SimulatedKeyboardFor({"Kovrin Bolt 104", 1}, catalogue_, LayoutsFolder(), &error));
    EXPECT_NE(error.find("no mode 1"), std::string::npos);
    EXPECT_FALSE(
        SimulatedKeyboardFor({"Unknown", std::nullopt}, catalogue_, LayoutsFolder(), &error));
    EXPECT_NE(error.find("Unknown"), std::string::npos);
}

TEST_F(ShippedCatalogueTest, ConfiguredManagerFindsTheSimulatedKeyboardAndTracesItsReports) {
    test::TempDir dir;
    // The trace file lives inside the temporary folder, so it is removed together with that
    // folder.
    const std::string trace = dir / "trace.txt";
    VirtualClock clock;
    DeviceManager manager;
    // The manager only recognises devices registered as supported, so the catalogue's list is
    // added before configuring.
    for (const SupportedDevice& s : catalogue_.supported) {
        manager.AddSupported(s);
    }
    DeviceSetup setup;
    std::string error;
    // The options give the model name, the trace file and the layouts folder. On success, setup
    // receives the simulated keyboard that was created.
    ASSERT_TRUE(ConfigureDevices(manager, {"Kovrin Bolt 104", trace, LayoutsFolder()}, catalogue_,
                                 clock, &setup, &error))
        << error;
    ASSERT_TRUE(setup.keyboard);
    std::vector<ModelRecord> modes = catalogue_.modes;
    // After opening and applying, the Bolt 104 must match its catalogue model with type 201, and
    // its firmware query must return 0x0105.
    const DeviceState state = ApplyDeviceState(manager, OpenDevices(manager, modes));
    EXPECT_TRUE(state.model_matched);
    EXPECT_EQ(state.selected_type, 201);
    int version = 0;
    ASSERT_TRUE(manager.ReadFirmwareVersion(version));
    EXPECT_EQ(version, 0x0105);
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    // Each report becomes one line: a timestamp from the VirtualClock with three decimals, the
    // direction, and the eight report bytes. The get line carries the bytes 01 05 of the 0x0105
    // read above.
    EXPECT_EQ(text.str(), "16.000 cmd set 07 fd 00 00 00 00 00 00\n"
                          "32.000 cmd get 07 01 05 00 00 00 00 00\n");

    // An unknown model is refused even with no setup to fill. A trace path inside a folder that
    // does not exist is refused with "cannot open".
    EXPECT_FALSE(ConfigureDevices(manager, {"Nope", "", LayoutsFolder()}, catalogue_, clock,
                                  nullptr, &error));
    EXPECT_FALSE(ConfigureDevices(manager,
                                  {"Kovrin Bolt 104", dir / "missing/trace.txt", LayoutsFolder()},
                                  catalogue_, clock, nullptr, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // A refused configuration leaves the manager as it was.
    EXPECT_TRUE(manager.ReadFirmwareVersion(version));
}

TEST_F(ShippedCatalogueTest, WithoutSimulationTheHardwareBackendIsTaken) {
    VirtualClock clock;
    const ModelRecord& mode = catalogue_.modes.front();
    SimulatedKeyboardDescription board;
    board.device_type = mode.device_type;
    board.connection_mode = mode.mode;
    // The catalogue's ids are narrowed to the 16-bit fields of the description.
    board.vendor_id = static_cast<std::uint16_t>(mode.vendor_id);
    board.product_id = static_cast<std::uint16_t>(mode.product_id);
    auto hardware = std::make_shared<SimulatedHidBackend>();
    hardware->Attach(std::make_shared<SimulatedKeyboard>(board, clock));
    DeviceManager manager;
    for (const SupportedDevice& s : catalogue_.supported) {
        manager.AddSupported(s);
    }

    DeviceOptions options;
    std::string error;
    // Default options name neither a simulated model nor a hardware backend. Configuring then
    // fails with an error mentioning the backend, and enumeration afterwards finds no entries.
    EXPECT_FALSE(ConfigureDevices(manager, options, catalogue_, clock, nullptr, &error));
    EXPECT_NE(error.find("backend"), std::string::npos);
    manager.EnumerateAndOpen();
    EXPECT_TRUE(manager.AllEntries().empty());

    options.hardware = hardware;
    DeviceSetup setup;
    // Once options.hardware is set, that same backend object becomes setup.backend and no
    // simulated keyboard is made. Enumeration then finds the attached board under the product id
    // of the first catalogue mode.
    ASSERT_TRUE(ConfigureDevices(manager, options, catalogue_, clock, &setup, &error)) << error;
    EXPECT_EQ(setup.backend, hardware);
    EXPECT_FALSE(setup.keyboard);
    manager.EnumerateAndOpen();
    const std::vector<DeviceEntryInfo> entries = manager.AllEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().product_id, mode.product_id);
}

// "<ms>.<3 digits><rest>"
bool TraceLine(const std::string& line, const std::string& rest) {
    // A line must be a non-empty run of digits, a dot, exactly three digits, then exactly rest.
    // The size test makes sure the three digits exist before they are indexed. Example: "16.000
    // cmd set" has dot 2, so indices 0 to 5 are checked and substr(6) must equal " cmd set". With
    // "16.00 cmd set", index 5 is a space and the line fails.
    const auto dot = line.find('.');
    if (dot == std::string::npos || dot == 0 || line.size() < dot + 4) {
        return false;
    }
    for (std::size_t i = 0; i < dot + 4; ++i) {
        if (i != dot && !std::isdigit(static_cast<unsigned char>(line[i]))) {
            return false;
        }
    }
    return line.substr(dot + 4) == rest;
}

// Status stays -1 when the shell could not be started or the program did not exit normally. Out
// holds standard output and standard error interleaved.
struct CtlRun {
    int status = -1;
    std::string out;
};

// Runs kovrinctl from the build tree with the given arguments (shell-quoted).
CtlRun Kovrinctl(const std::string& arguments, const std::string& environment = "") {
    // Environment assignments are placed before the program path, so the shell sets them for this
    // one command only. Only the path is quoted here, so arguments must carry their own shell
    // quoting. 2>&1 lets error messages be compared through out.
    const std::string command =
        environment + " '" + KOVRIN_BUILD_PROGRAM_DIR + "/kovrinctl' " + arguments + " 2>&1";
    CtlRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[512];
    // fgets reads at most 511 characters at a time, so a longer line arrives in pieces that are
    // simply appended.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        run.out += buffer;
    }
    const int status = ::pclose(pipe);
    // pclose returns a wait status. WEXITSTATUS is only meaningful after WIFEXITED, so a run ended
    // by a signal counts as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(KovrinctlDevicesTest, FirmwarePrintsTheSimulatedKeyboardsVersion) {
    // The 0x0105 that the fixture test read from the Bolt 104 is printed as "105".
    CtlRun run = Kovrinctl("--simulate 'Kovrin Bolt 104' firmware");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "105\n");
    // The environment variable selects the model in place of --simulate.
    run = Kovrinctl("firmware", "KOVRIN_SIMULATE='Kovrin Arc 87'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "102\n");
}

TEST(KovrinctlDevicesTest, DevicesListsInterfacesEntriesSecondHandleAndConnectionMode) {
    // Each expected line is looked for anywhere in the output, so their order and any further
    // lines are not checked.
    const CtlRun run = Kovrinctl("--simulate 'Kovrin Bolt 87 Air:2' devices");
    EXPECT_EQ(run.status, 0) << run.out;
    for (const char* line :
         {"HID interfaces: 4\n",
          "usages 0001/0006  [Kovrin Bolt 87 Air mode 2 (Bluetooth)]  opened and closed\n",
          "sim:0:2  3a5c:0213  release 0100  interface 2  usages ff01/0001  [Kovrin Bolt 87 Air "
          "mode 2 (Bluetooth)]  command collection\n",
          "Entries: 1\n  0  sim:0:2  3a5c:0213  device type 202  mode 2\n",
          "Second handle: sim:0:3\n", "Present modes: Kovrin Bolt 87 Air mode 2 (Bluetooth)\n",
          "Command handle: sim:0:2\n", "Connection mode: 2\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
    }
}

TEST(KovrinctlDevicesTest, TraceFileGetsOneLinePerReport) {
    test::TempDir dir;
    const std::string trace = dir / "trace.txt";
    // The trace path is wrapped in single quotes for the shell.
    const CtlRun run = Kovrinctl("--trace '" + trace + "' --simulate 'Kovrin Bolt 104' firmware");
    ASSERT_EQ(run.status, 0) << run.out;
    std::ifstream in(trace);
    std::string set;
    std::string get;
    std::string more;
    std::getline(in, set);
    std::getline(in, get);
    // A third read must fail, so the file holds exactly the set line and the get line.
    EXPECT_FALSE(std::getline(in, more));
    EXPECT_TRUE(TraceLine(set, " cmd set 07 fd 00 00 00 00 00 00")) << set;
    EXPECT_TRUE(TraceLine(get, " cmd get 07 01 05 00 00 00 00 00")) << get;
    // A timestamp with only two decimals is rejected.
    EXPECT_FALSE(TraceLine("16.00 cmd set", " cmd set"));
}

TEST(KovrinctlDevicesTest, ClearErrors) {
    CtlRun run = Kovrinctl("--simulate 'No Such Model' devices");
    // Bad requests, such as an unknown model or a missing mode, exit with 2.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("no model named \"No Such Model\""), std::string::npos) << run.out;
    run = Kovrinctl("--simulate 'Kovrin Bolt 104:7' firmware");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("has no mode 7"), std::string::npos) << run.out;
    // No simulation: hidapi finds no keyboard of the catalogue here.
    run = Kovrinctl("firmware", "KOVRIN_SIMULATE=");
    // An empty KOVRIN_SIMULATE runs without simulation. Finding no keyboard exits with 1, which
    // the test expects on a machine with no catalogue keyboard attached.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "kovrinctl: no supported keyboard found\n");
}

TEST(KovrinctlDevicesTest, SimulatedFaults) {
    const struct {
        const char* arguments;
        const char* environment;
        int status;
        const char* out;
    } cases[] = {
        {"--simulate 'Kovrin Bolt 104' --simulate-fault nothing firmware", "", 2,
         "kovrinctl: unknown simulated fault \"nothing\" (write, get, short-reply or unplug)\n"},
        {"--simulate 'Kovrin Bolt 104' --simulate-fault get:x firmware", "", 2,
         "kovrinctl: bad count in the simulated fault \"get:x\": a number from 0 to 999999 is "
         "expected\n"},
        {"--simulate-fault write firmware", "KOVRIN_SIMULATE=", 2,
         "kovrinctl: a simulated fault needs a simulated keyboard (--simulate)\n"},
        // Every read of the version query fails, then only its first one.
        {"--simulate 'Kovrin Bolt 104' --simulate-fault get firmware", "", 1,
         "kovrinctl: cannot read the firmware version: feature report not read\n"},
        {"--simulate 'Kovrin Bolt 104' --simulate-fault short-reply firmware", "", 1,
         "kovrinctl: cannot read the firmware version: short reply: 2 of 3 bytes\n"},
        {"--simulate 'Kovrin Bolt 104' --simulate-fault get:1 firmware", "", 0, "105\n"},
    };
    // Bad fault texts, and a fault without a simulated keyboard, exit with 2 and print the reason.
    // A fault that makes the version read fail exits with 1, and get:1 still prints the version
    // and exits with 0.
    for (const auto& c : cases) {
        const CtlRun run = Kovrinctl(c.arguments, c.environment);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.out, c.out) << c.arguments;
    }
    // The help text must document the fault option and its count syntax.
    const CtlRun help = Kovrinctl("--help");
    EXPECT_NE(help.out.find("--simulate-fault KIND[:N]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("short-reply[:N]"), std::string::npos) << help.out;
}

} // namespace
} // namespace kovrin
