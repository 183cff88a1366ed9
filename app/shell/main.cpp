// kovrin: the program. Start-up in its fixed order, then the main window
// until it ends.
//
//   kovrin [--program-dir DIR] [--simulate MODEL[:MODE] | --simulate-fresh MODEL[:MODE]]
//          [--simulate-fault KIND[:N]]... [--trace FILE]
//
// With --simulate (or KOVRIN_SIMULATE) the program talks to a simulated
// keyboard of that catalogue model instead of the machine's HID interfaces;
// the keyboard keeps its memory between runs in a file of its model and mode
// below $XDG_STATE_HOME/kovrin/simulated/. --simulate-fresh starts from an
// empty keyboard and keeps nothing. SIGUSR1 unplugs it and SIGUSR2 plugs it
// in again, reported to the program as hot-plug reports a real keyboard. SIGTERM, SIGINT and SIGHUP
// end the program as the quit request does.

#include "app/DeviceName.h"
#include "app/Language.h"
#include "app/Paths.h"
#include "app/ProductConfig.h"
#include "app/Settings.h"
#include "app/shell/SingleInstance.h"
#include "device/Catalogue.h"
#include "device/DeviceManager.h"
#include "device/HotplugMonitor.h"
#include "device/SimulationSetup.h"
#include "mainwindow/KeyboardDlg.h"
#include "platform/hid/HidapiBackend.h"
#include "platform/input/KeyboardGrab.h"
#include "platform/process/SignalWatch.h"
#include "platform/udev/UdevHidrawMonitor.h"
#include "platform/window/EventLoop.h"
#include "platform/window/KeyLayoutReader.h"
#include "services/Theme.h"
#include "tessel/Manager.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSignalUnplug = SIGUSR1;
constexpr int kSignalPlug = SIGUSR2;

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: kovrin [--program-dir DIR] [--simulate MODEL[:MODE]] [--trace FILE]\n"
                 "       kovrin [--program-dir DIR] --simulate-fresh MODEL[:MODE] [--trace FILE]\n"
                 "\n"
                 "  --program-dir DIR  read config.xml, layouts, languages and skins from DIR\n"
                 "                     (same as the environment variable KOVRIN_PROGRAM_DIR)\n"
                 "  --simulate MODEL[:MODE]\n"
                 "                     run against a simulated keyboard of that catalogue model\n"
                 "                     (same as KOVRIN_SIMULATE); SIGUSR1 unplugs it, SIGUSR2\n"
                 "                     plugs it in again. It keeps what it is sent between runs\n"
                 "                     in $XDG_STATE_HOME/kovrin/simulated/ (default\n"
                 "                     ~/.local/state), one file per model and mode\n"
                 "  --simulate-fresh MODEL[:MODE]\n"
                 "                     the same, starting from an empty keyboard that keeps\n"
                 "                     nothing\n"
                 "  --simulate-fault KIND[:N]\n"
                 "                     make the simulated keyboard fail; may be given more\n"
                 "                     than once. KIND is one of:\n");
    std::fputs(kovrin::SimulatedFaultHelp(23).c_str(), out);
    std::fprintf(out,
                 "  --trace FILE       append every report exchanged with a keyboard to FILE\n"
                 "\n"
                 "SIGTERM, SIGINT and SIGHUP end the program as `kovrinctl quit-request` does.\n");
}

} // namespace

int main(int argc, char** argv) {
    kovrin::DeviceOptions devices;
    devices.simulate = kovrin::SimulateTextFromEnvironment();
    bool fresh = false;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_value = i + 1 < args.size();
        if (a == "--help") {
            PrintUsage(stdout);
            return 0;
        }
        if (a == "--program-dir" && has_value) {
            kovrin::SetProgramFolder(args[++i]);
        } else if ((a == "--simulate" || a == "--simulate-fresh") && has_value) {
            devices.simulate = args[++i];
            fresh = a == "--simulate-fresh";
        } else if (a == "--trace" && has_value) {
            devices.trace = args[++i];
        } else if (a == "--simulate-fault" && has_value) {
            std::string error;
            if (!kovrin::AddSimulatedFault(args[++i], devices.faults, &error)) {
                std::fprintf(stderr, "kovrin: %s\n", error.c_str());
                return 2;
            }
            devices.has_faults = true;
        } else {
            std::fprintf(stderr, "kovrin: unknown or incomplete option %s\n", a.c_str());
            PrintUsage(stderr);
            return 2;
        }
    }
    Tessel::Manager::SetProgramFolder(kovrin::ProgramFolder());
    Tessel::Manager::SetSelectColor(kovrin::theme::kAccent);

    if (const std::string error = kovrin::UserFoldersError(); !error.empty()) {
        std::fprintf(stderr, "kovrin: %s\n", error.c_str());
        return 1;
    }
    // The device name names everything below.
    kovrin::ReadDeviceNameFromConfig(kovrin::ConfigFilePath());
    const std::string name = kovrin::DeviceName();
    Tessel::Manager::SetDeviceName(name);

    kovrin::SingleInstance instance(name);
    if (!instance.IsFirst()) {
        instance.RaiseFirst();
        return 0;
    }
    if (!instance.LockError().empty()) {
        std::fprintf(stderr, "kovrin: running without the single-instance lock: %s\n",
                     instance.LockError().c_str());
    }

    kovrin::SetLanguageId(kovrin::StartLanguageId());
    kovrin::EnsureDatabaseFolder();

    kovrin::DeviceSetup setup;
    devices.layouts_folder = kovrin::LayoutsFolder();
    if (!fresh) {
        devices.simulated_memory_folder = kovrin::SimulatedKeyboardsFolder();
    }
    devices.report = [](const std::string& text) {
        std::fprintf(stderr, "kovrin: %s\n", text.c_str());
    };
    devices.hardware = kovrin::platform::CreateHidapiBackend();
    if (!devices.simulate.empty() || !devices.trace.empty() || devices.has_faults) {
        std::string error;
        if (!kovrin::ConfigureDevices(kovrin::DeviceManager::Instance(), devices,
                                      kovrin::CatalogueOfRun(), kovrin::RealClock::Instance(),
                                      &setup, &error)) {
            std::fprintf(stderr, "kovrin: %s\n", error.c_str());
            return 2;
        }
    } else {
        kovrin::DeviceManager::Instance().SetBackend(devices.hardware);
    }
    // Before any thread starts, so that every thread leaves these to the loop:
    // the requests to end, which quit as the quit request does, and with a
    // simulated keyboard its unplug and plug.
    kovrin::platform::SignalWatch::Block({SIGTERM, SIGINT, SIGHUP});
    if (setup.keyboard) {
        kovrin::platform::SignalWatch::Block({kSignalUnplug, kSignalPlug});
    }

    std::string error;
    if (!Tessel::Manager::InitUiThread(&error)) {
        std::fprintf(stderr, "kovrin: %s\n", error.c_str());
        return 3;
    }
    Tessel::UINT result = 0;
    {
        kovrin::KeyboardDlgOptions options;
        options.simulated = setup.keyboard;
        options.hotplug = [](kovrin::HotplugMonitor::Callback callback) {
            return std::make_unique<kovrin::HotplugMonitor>(
                kovrin::platform::OpenUdevHidrawMonitor(), std::move(callback));
        };
        // Keys are named by the characters of the layout the desktop has now.
        auto layout = std::make_shared<kovrin::platform::KeyLayoutReader>();
        options.keyboard_grab = [] {
            return kovrin::platform::CreateX11KeyboardGrab(*Tessel::Manager::Loop());
        };
        options.key_layout = [layout](int evdev) { return layout->Character(evdev); };
        kovrin::KeyboardDlg dlg(std::move(options));

        kovrin::platform::SignalWatch signals(
            {SIGTERM, SIGINT, SIGHUP, kSignalUnplug, kSignalPlug});
        std::uint64_t watch = 0;
        if (signals.Fd() >= 0) {
            watch = Tessel::Manager::Loop()->WatchFd(signals.Fd(), [&signals, &dlg] {
                for (int s : signals.Read()) {
                    if (s == kSignalUnplug || s == kSignalPlug) {
                        dlg.SimulatePlug(s == kSignalPlug);
                    } else {
                        dlg.QuitProgram(0);
                    }
                }
            });
        }
        result = dlg.RunMainWindow();
        if (watch != 0) {
            Tessel::Manager::Loop()->UnwatchFd(watch);
        }
    }
    Tessel::Manager::ShutdownUi();
    if (result == 0xFFFFFFFF) {
        std::fprintf(stderr, "kovrin: cannot create the main window\n");
        return 3;
    }
    return 0;
}
