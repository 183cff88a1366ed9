/*
 * Builds the family-specific reset reports and sends them in one exchange, with the pauses that
 * follow. Family A writes an output report, family B sends a feature report, and family B over
 * connection modes 1 or 2 uses two 64-byte data writes. Every report's outcome is counted in one
 * SendResult. QueryFirmwareVersion turns DeviceManager::ReadFirmwareVersion into an optional.
 */
#include "device/ResetCommands.h"

#include "device/DeviceTask.h"
#include "device/LightCommands.h"

#include <algorithm>

namespace kovrin {

OutputReport FactoryResetReport() {
    OutputReport r{};
    r[1] = CMD_FACTORY_RESET;
    r[2] = 0xFE;
    r[3] = 0xAA;
    r[4] = 0xFF;
    return r;
}

FeatureReport ResetReport() {
    FeatureReport r{};
    r[0] = kFeatureReportId;
    r[1] = CMD_RESET;
    r[2] = 0xAA;
    return r;
}

DataReport LongResetRequest() {
    DataReport d{};
    std::copy(kData64Marker.begin(), kData64Marker.end(), d.begin());
    // Six 0xAA bytes at offsets 4 to 9 follow the marker; the confirmation carries the marker
    // alone.
    std::fill_n(d.begin() + 4, 6, 0xAA);
    return d;
}

DataReport LongResetConfirmation() {
    DataReport d{};
    std::copy(kData64Marker.begin(), kData64Marker.end(), d.begin());
    return d;
}

ResetResult SendReset(const CommandContext& context, int device_type, int connection_mode) {
    DeviceManager& manager = context.manager;
    // Held across every report and pause, so no other thread's command reaches the keyboard in the
    // middle of a reset.
    DeviceManager::Exchange exchange = manager.BeginExchange();
    ResetResult result;
    switch (FamilyOf(device_type)) {
    case DeviceFamily::kA:
        result.form = ResetSent::kFactoryReset;
        result.send.Count(manager.WriteReport(FactoryResetReport()), manager);
        context.Pause(kResetPause);
        break;
    case DeviceFamily::kB:
        if (LongForms(connection_mode)) {
            result.form = ResetSent::kLongReset;
            // The confirmation is sent and counted whether or not the request was accepted.
            result.send.Count(manager.WriteData64(LongResetRequest()), manager);
            context.Pause(kLongResetPause);
            result.send.Count(manager.WriteData64(LongResetConfirmation()), manager);
            break;
        }
        result.form = ResetSent::kReset;
        result.send.Count(manager.SendFeature(ResetReport()), manager);
        context.Pause(kResetPause);
        break;
    // No reports are sent and the form stays kNothing.
    case DeviceFamily::kNone:
        break;
    }
    return result;
}

std::optional<int> QueryFirmwareVersion(DeviceManager& manager) {
    int version = 0;
    if (!manager.ReadFirmwareVersion(version)) {
        return std::nullopt;
    }
    return version;
}

} // namespace kovrin
