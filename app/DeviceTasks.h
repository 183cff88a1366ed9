#pragma once
// The actions of the worker's device tasks, run after the gate let them
// through. Each reads what it sends from the store at the moment it runs.

#include "app/TaskResult.h"
#include "app/WorkerHost.h"
#include "device/ColourCommands.h"
#include "device/LightCommands.h"
#include "device/ResetCommands.h"

#include <cstdint>
#include <optional>

namespace kovrin {

struct TaskEnvironment {
    CommandContext context;
    WorkerHost& host;
    CommandSelection selection;
    // Device type of the commands (the loaded layout's); its family chooses
    // the protocol.
    int device_type = 0;
    int connection_mode = 0;
};

// Each task notes the steps that did not get onto the keyboard in `result`.

// TASK_SYNC_KEYS: macro upload and key map (family A) or the slot sync
// (family B), the whole layer or one key; the report goes to the host.
KeySyncReport RunSyncKeys(const TaskEnvironment& env, std::optional<int> single_key,
                          TaskResult& result);
// TASK_SYNC_LIGHT. On family A, send_mode chooses the mode command.
LightSent RunSyncLight(const TaskEnvironment& env, bool send_mode, TaskResult& result);
// TASK_SYNC_KEY_COLORS.
KeyColoursResult RunSyncKeyColours(const TaskEnvironment& env, TaskResult& result);
// TASK_RESTORE: the reset of the family, then the page reloads.
ResetSent RunRestore(const TaskEnvironment& env, TaskResult& result);
// The page flags a keyboard is used with, which also say what its full sync
// (TASK_SYNC_ALL) does: a family B keyboard (by the device type found)
// gets 0x44 over a wireless link (connection mode 1 or 2: the lighting page
// only, so no pruning and no key sync) and 0x47 over the cable; any other
// keyboard keeps the layout's flags. The program and kovrinctl both use this.
std::uint32_t PageFlagsForKeyboard(std::uint32_t layout_flags, int device_type,
                                   int connection_mode);

// TASK_SYNC_ALL, by the page flags: macro page; pruning (device types 200
// to 300), profile list and key page; lighting page and music layers.
void RunSyncAll(const TaskEnvironment& env, std::uint32_t page_flags, TaskResult& result);
// TASK_CHECK_FIRMWARE: the keyboard's version, handed to the host.
void RunCheckFirmware(const TaskEnvironment& env, TaskResult& result);

} // namespace kovrin
