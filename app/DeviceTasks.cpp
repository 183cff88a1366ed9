/*
 * Runs the worker's device tasks against the keyboard and turns their outcomes into TaskResult
 * checks and host callbacks. Each task picks its commands by the family that FamilyOf gives for
 * env.device_type and sends them through env.context. It hands each step's send result to
 * task.Check under its TaskStep. Several tasks then ask env.host to reload the pages the change
 * touched. PageFlagsForKeyboard gives the page flags that RunSyncAll reads to choose those
 * reloads.
 */
#include "app/DeviceTasks.h"

#include "device/KeyCommands.h"
#include "device/SlotSync.h"

namespace kovrin {

KeySyncReport RunSyncKeys(const TaskEnvironment& env, std::optional<int> single_key,
                          TaskResult& task) {
    KeySyncReport report;
    report.family = FamilyOf(env.device_type);
    report.single_key = single_key;
    switch (report.family) {
    case DeviceFamily::kA: {
        // The keyboard takes the whole map at once; a single key is no different.
        const KeyMapSyncResult result = SyncKeyMap(env.context, env.selection.keys);
        report.macro_upload_stopped = result.upload.stopped;
        report.not_sent = result.skipped_keys;
        task.Check(TaskStep::kMacros, result.upload.send);
        task.Check(TaskStep::kKeyMap, result.key_map);
        break;
    }
    case DeviceFamily::kB: {
        const SlotSyncResult result = SyncKeySlots(env.context, env.selection.keys, single_key);
        report.slot_table_read = result.slot_table_read;
        report.not_sent = result.not_sent;
        task.Check(TaskStep::kSlotTable, result.slot_table);
        task.Check(TaskStep::kKeySlots, result.send);
        break;
    }
    case DeviceFamily::kNone:
        // Without a family nothing was sent, so no step is checked and the host gets no report.
        return report;
    }
    // The host hears the report only after a family's sync ran, with what it could not send in
    // not_sent.
    env.host.KeysSynced(report);
    return report;
}

LightSent RunSyncLight(const TaskEnvironment& env, bool send_mode, TaskResult& task) {
    const LightSendResult result = SendLight(env.context, env.selection.light, env.device_type,
                                             env.connection_mode, send_mode);
    task.Check(TaskStep::kLight, result.send);
    return result.form;
}

KeyColoursResult RunSyncKeyColours(const TaskEnvironment& env, TaskResult& task) {
    KeyColoursResult result = SendKeyColours(env.context);
    task.Check(TaskStep::kKeyColours, result.send);
    return result;
}

ResetSent RunRestore(const TaskEnvironment& env, TaskResult& task) {
    const ResetResult result = SendReset(env.context, env.device_type, env.connection_mode);
    task.Check(TaskStep::kReset, result.send);
    const ResetSent sent = result.form;
    // The reset form actually sent chooses the reloads; kNothing reloads no page.
    switch (sent) {
    case ResetSent::kFactoryReset:
        env.host.ReloadMacroPage();
        env.host.ReloadProfileList();
        env.host.ReloadLightingPage(LightingReload::kKeepControls);
        break;
    case ResetSent::kReset:
    case ResetSent::kLongReset:
        env.host.ReloadKeyPage();
        env.host.ReloadProfileList();
        // Only the plain reset resets the lighting controls; the long reset reloads the page but
        // keeps them.
        env.host.ReloadLightingPage(sent == ResetSent::kReset ? LightingReload::kResetControls
                                                              : LightingReload::kKeepControls);
        break;
    case ResetSent::kNothing:
        break;
    }
    return sent;
}

std::uint32_t PageFlagsForKeyboard(std::uint32_t layout_flags, int device_type,
                                   int connection_mode) {
    // Any keyboard outside family B keeps the layout's flags unchanged.
    if (FamilyOf(device_type) != DeviceFamily::kB) {
        return layout_flags;
    }
    // Connection mode 1 or 2 gives lighting and third view only, so RunSyncAll neither reloads the
    // macro page nor prunes.
    const bool wireless = connection_mode == 1 || connection_mode == 2;
    return wireless ? kPageLighting | kPageThirdView
                    : kPageKeys | kPageMacros | kPageLighting | kPageThirdView;
}

void RunSyncAll(const TaskEnvironment& env, std::uint32_t page_flags, TaskResult& task) {
    if (page_flags & kPageMacros) {
        env.host.ReloadMacroPage();
    }
    if (page_flags & kPageKeys) {
        // Device types 200 to 300 prune, the family B ones and those at its
        // two edges; the others send nothing here.
        const PruneResult pruned =
            PruneAssignments(env.context, env.selection.keys, env.device_type);
        task.Check(TaskStep::kPrune, pruned.slot_table);
        env.host.ReloadProfileList();
    }
    if (page_flags & kPageLighting) {
        env.host.ReloadLightingPage(LightingReload::kKeepControls);
        env.host.ReloadMusicLayers();
    }
}

void RunCheckFirmware(const TaskEnvironment& env, TaskResult& task) {
    // Comparing with the update server's version comes with the online update.
    DeviceManager& manager = env.context.manager;
    SendResult read;
    std::optional<int> version;
    {
        // The exchange lives only for this block, so the query and its count happen while it
        // exists, and the check and host call come after it ends.
        DeviceManager::Exchange exchange = manager.BeginExchange();
        version = QueryFirmwareVersion(manager);
        // Records one success or failure by whether a version came back.
        read.Count(version.has_value(), manager);
    }
    task.Check(TaskStep::kFirmware, read);
    // The host gets the result even when no version was read, as nullopt.
    env.host.FirmwareVersionRead(version);
}

} // namespace kovrin
