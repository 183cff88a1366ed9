/*
 * Implements kovrinctl firmware. It opens the keyboards through the same OpenKeyboards path as
 * kovrinctl devices, then asks the DeviceManager for the firmware version and prints it in hex.
 */
#include "app/ctl/CtlCommand.h"
#include "device/DeviceDiscovery.h"
#include "device/DeviceManager.h"

#include <cstdio>
#include <ostream>

namespace kovrin::ctl {

// Defined in DevicesCommand.cpp.
DeviceState OpenKeyboards(std::vector<ModelRecord>& modes);

// kovrinctl firmware
int RunFirmware(CtlContext& context) {
    if (!context.args.empty()) {
        context.err << "usage: kovrinctl firmware\n";
        return 2;
    }
    std::vector<ModelRecord> modes;
    const DeviceState state = OpenKeyboards(modes);
    if (!state.device_present) {
        context.err << "kovrinctl: no supported keyboard found\n";
        return 1;
    }
    DeviceManager& manager = DeviceManager::Instance();
    int version = 0;
    // If the manager gives a failure reason it is appended after a colon; an empty reason leaves
    // the bare message.
    if (!manager.ReadFirmwareVersion(version)) {
        const std::string reason = manager.LastFailure();
        context.err << "kovrinctl: cannot read the firmware version"
                    << (reason.empty() ? std::string() : ": " + reason) << '\n';
        return 1;
    }
    char text[16];
    // The version is printed as plain lowercase hex without padding; for example 0x102 prints
    // "102".
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(version));
    context.out << text << '\n';
    return 0;
}

} // namespace kovrin::ctl
