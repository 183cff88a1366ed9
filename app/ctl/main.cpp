// kovrinctl: the command-line front end on the program's core, for scripting
// and for checking behaviour from outside.

#include "app/Paths.h"
#include "app/ProductConfig.h"
#include "app/ctl/CtlCommand.h"
#include "device/Catalogue.h"
#include "device/DeviceManager.h"
#include "device/SimulationSetup.h"
#include "platform/hid/HidapiBackend.h"

#include <cstring>
#include <iostream>
#include <span>

namespace kovrin::ctl {
// Command entry points defined in the other command files; kCommands binds each one to its name.
int RunText(CtlContext& context);
int RunDb(CtlContext& context);
int RunXml(CtlContext& context);
int RunCatalogue(CtlContext& context);
int RunDevices(CtlContext& context);
int RunFirmware(CtlContext& context);
int RunSync(CtlContext& context);
int RunQuitRequest(CtlContext& context);
int RunProfile(CtlContext& context);
int RunKey(CtlContext& context);
int RunKeyAction(CtlContext& context);
int RunKeyTable(CtlContext& context);
int RunMacro(CtlContext& context);
int RunLight(CtlContext& context);
} // namespace kovrin::ctl

namespace {

using kovrin::ctl::CtlCommand;
using kovrin::ctl::CtlContext;

// The table drives both the help text and dispatch. key, macro and light each appear more than
// once, always with the same function. Dispatch takes the first entry with a matching name, so the
// later entries only add help lines.
const CtlCommand kCommands[] = {
    {"text", "N [--lcid L]", "print language text N", kovrin::ctl::RunText},
    {"db", "path|init|restore MODEL",
     "print, create, or keep aside and start anew a model's database file", kovrin::ctl::RunDb},
    {"xml", "FILE", "check an XML file and print its element outline", kovrin::ctl::RunXml},
    {"catalogue", "[--layout MODEL]", "list the models", kovrin::ctl::RunCatalogue},
    {"devices", "", "list the HID interfaces found and the keyboards opened",
     kovrin::ctl::RunDevices},
    {"firmware", "", "print the keyboard's firmware version", kovrin::ctl::RunFirmware},
    {"sync", "TASK [--profile N] [--layer N]",
     "run a device task (keys, light, colors, restore, all)", kovrin::ctl::RunSync},
    {"quit-request", "[LPARAM]", "ask the running program to quit", kovrin::ctl::RunQuitRequest},
    {"profile", "list|add|rename ID NAME|delete ID|select ID",
     "list or change the profiles; add, delete and select send the key map",
     kovrin::ctl::RunProfile},
    {"key", "list [--profile N] [--layer L]", "list a profile's key functions",
     kovrin::ctl::RunKey},
    {"key", "set KEY FUNCTION [--profile N]",
     "give a key (hex) a function (code:N, disable, default, macro:ID, shortcut:N) and send it",
     kovrin::ctl::RunKey},
    {"key-action", "ID [--dry-run]",
     "run a key's program-side function (a profile switch is only printed)",
     kovrin::ctl::RunKeyAction},
    {"macro", "list|show ID", "list the macros, or one macro's settings and steps",
     kovrin::ctl::RunMacro},
    {"macro", "add NAME [--times N] [--delay-type T] [--delay-time MS] [FILE]",
     "add a macro with the steps of FILE or standard input (down KEY [MS], up KEY [MS],"
     " delay MS)",
     kovrin::ctl::RunMacro},
    {"macro", "delete ID", "delete a macro and the keys that play it, and send the key map",
     kovrin::ctl::RunMacro},
    {"light", "show [--profile N]",
     "list the modes the lighting page offers on this connection, with their settings",
     kovrin::ctl::RunLight},
    {"light", "set MODE [--profile N] [OPTIONS]",
     "choose a light mode as the page does, set its brightness, speed, direction,"
     " multi-colour, presets, colour or areas, and send it (`light` lists the options)",
     kovrin::ctl::RunLight},
    {"light", "keys [--profile N] [--key CODE:RRGGBB]... [--all RRGGBB] [--clear]",
     "paint the per-key colours and send them", kovrin::ctl::RunLight},
    {"light", "slot 1|2|3", "choose the custom slot of the per-key mode", kovrin::ctl::RunLight},
    {"keytable", "", "list the key table: evdev code, virtual key, HID usage, name",
     kovrin::ctl::RunKeyTable},
};

// Writes the global options, the simulated fault kinds and the notes shared by the model commands,
// then one line per kCommands entry.
void PrintHelp(std::ostream& out) {
    out << "usage: kovrinctl [--program-dir DIR] COMMAND [ARGS]\n\n"
           "Global options:\n"
           "  --help             show this help\n"
           "  --version          show the version\n"
           "  --program-dir DIR  read config.xml, layouts and language files from DIR\n"
           "                     (same as the environment variable KOVRIN_PROGRAM_DIR)\n"
           "  --simulate MODEL[:MODE]\n"
           "                     talk to a simulated keyboard of that catalogue model, in\n"
           "                     that mode (same as the environment variable KOVRIN_SIMULATE),\n"
           "                     empty at the start and forgotten at the end\n"
           "  --simulate-keep MODEL[:MODE]\n"
           "                     the same with the keyboard the program's --simulate uses: it\n"
           "                     starts with and keeps the memory in the program's file below\n"
           "                     $XDG_STATE_HOME/kovrin/simulated/ (default ~/.local/state)\n"
           "  --simulate-fault KIND[:N]\n"
           "                     make the simulated keyboard fail; may be given more than\n"
           "                     once. KIND is one of:\n"
        << kovrin::SimulatedFaultHelp(23)
        << "  --trace FILE       append every report exchanged with a keyboard to FILE\n\n"
           "The profile, key, key-action, macro and light commands take --model M (the\n"
           "catalogue model whose database is used; default: the keyboard found) and\n"
           "--lcid L (the display language, default 1033). After a change the page would\n"
           "send, the keyboard found gets it; without one the database alone changes.\n"
           "kovrinctl has no key page: a key-action that switches the profile only prints\n"
           "the profile.\n\n"
           "Commands:\n";
    for (const auto& c : kCommands) {
        std::string synopsis = std::string(c.name) + " " + c.usage;
        out << "  " << synopsis;
        // Pads the synopsis to column 30, or uses one space when it is longer. For example, "text
        // N [--lcid L]" is 17 characters and gets 13 spaces.
        out << std::string(synopsis.size() < 30 ? 30 - synopsis.size() : 1, ' ') << c.summary
            << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    // The program name is dropped. Global options come first, and the first argument not starting
    // with -- is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    kovrin::DeviceOptions devices;
    // The environment gives the default simulation, which --simulate or --simulate-keep replaces.
    devices.simulate = kovrin::SimulateTextFromEnvironment();
    bool keep = false;
    std::size_t i = 0;
    // An option that needs a value but comes last falls through to the unknown-option message and
    // exit 2.
    while (i < args.size() && args[i].starts_with("--")) {
        // --help and --version end the run at once, even after other options, printing to standard
        // output with exit 0.
        if (args[i] == "--help") {
            PrintHelp(std::cout);
            return 0;
        }
        if (args[i] == "--version") {
            std::cout << "kovrinctl " << KOVRIN_VERSION << '\n';
            return 0;
        }
        if (args[i] == "--program-dir" && i + 1 < args.size()) {
            kovrin::SetProgramFolder(args[i + 1]);
            i += 2;
            continue;
        }
        if ((args[i] == "--simulate" || args[i] == "--simulate-keep") && i + 1 < args.size()) {
            devices.simulate = args[i + 1];
            // Whichever of --simulate and --simulate-keep comes last decides whether the simulated
            // memory is kept.
            keep = args[i] == "--simulate-keep";
            i += 2;
            continue;
        }
        if (args[i] == "--trace" && i + 1 < args.size()) {
            devices.trace = args[i + 1];
            i += 2;
            continue;
        }
        if (args[i] == "--simulate-fault" && i + 1 < args.size()) {
            std::string error;
            // Faults accumulate across repeated options; a bad one exits 2.
            if (!kovrin::AddSimulatedFault(args[i + 1], devices.faults, &error)) {
                std::cerr << "kovrinctl: " << error << '\n';
                return 2;
            }
            devices.has_faults = true;
            i += 2;
            continue;
        }
        std::cerr << "kovrinctl: unknown option " << args[i] << " (see --help)\n";
        return 2;
    }
    // Options without a command print the help to standard error and exit 2.
    if (i == args.size()) {
        PrintHelp(std::cerr);
        return 2;
    }
    // The device name labels the settings and data folders, as in the program.
    kovrin::ReadDeviceNameFromConfig(kovrin::ConfigFilePath());
    devices.layouts_folder = kovrin::LayoutsFolder();
    // Only --simulate-keep gives the simulation a memory folder; otherwise the simulated keyboard
    // starts empty and is forgotten.
    if (keep) {
        devices.simulated_memory_folder = kovrin::SimulatedKeyboardsFolder();
    }
    devices.report = [](const std::string& text) { std::cerr << "kovrinctl: " << text << '\n'; };
    devices.hardware = kovrin::platform::CreateHidapiBackend();
    // A simulation, a trace or a fault needs the full device setup; otherwise the device manager
    // only gets the hardware backend.
    if (!devices.simulate.empty() || !devices.trace.empty() || devices.has_faults) {
        std::string error;
        // A simulated keyboard's pauses take no time: it and the commands
        // share a clock that moves forward by each pause instead of waiting.
        static kovrin::VirtualClock simulated_time;
        // Only a simulation uses the virtual clock; --trace or --simulate-fault alone keep the
        // real clock.
        kovrin::Clock& clock = devices.simulate.empty()
                                   ? static_cast<kovrin::Clock&>(kovrin::RealClock::Instance())
                                   : simulated_time;
        if (!kovrin::ConfigureDevices(kovrin::DeviceManager::Instance(), devices,
                                      kovrin::CatalogueOfRun(), clock, nullptr, &error)) {
            std::cerr << "kovrinctl: " << error << '\n';
            return 2;
        }
    } else {
        kovrin::DeviceManager::Instance().SetBackend(devices.hardware);
    }
    for (const auto& c : kCommands) {
        // The first table entry with a matching name runs, and its context holds every argument
        // after the command name.
        if (args[i] == c.name) {
            CtlContext context{
                std::cout, std::cerr, {args.begin() + static_cast<long>(i) + 1, args.end()}};
            return c.run(context);
        }
    }
    // An unknown command exits 2, like a usage error.
    std::cerr << "kovrinctl: unknown command " << args[i] << " (see --help)\n";
    return 2;
}
