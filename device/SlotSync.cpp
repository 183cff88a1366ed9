/*
 * Reads the keyboard's slot table and plans and sends the slot commands that put each key's
 * function or macro into it. SyncKeySlots reads the table, gets an ordered list of SlotWrite from
 * PlanFullSync or PlanSingleKeySync, and sends each write through SendKeySlot (one report) or
 * SendMacroSlot (a block cut into 28 reports). The planners only compute from the table and store
 * rows. PruneAssignments reads the same table and deletes store rows for keys that no slot holds.
 */
#include "device/SlotSync.h"

#include "device/DeviceTask.h"
#include "device/KeyUsage.h"

#include <algorithm>
#include <set>

namespace kovrin {

namespace {

// Function slot n is at byte kFirstFunctionByte + n - 1, so slot 1 is byte 14 and slot 10 is byte
// 23.
constexpr int kFirstFunctionByte = 14;
// Record types of macro steps: a press is put with release flag 0 and a release with flag 1;
// records of any other type add no step.
constexpr int kPressStep = 2;
constexpr int kReleaseStep = 3;
constexpr int kShortcutStepDelay = 10;

// Returns the lowest slot in 1..slots whose key, read through key_of, equals key_code. With
// key_code 0 this is the first free slot, which is how the Free lookups work; the Of lookups
// refuse 0 so they never report a free slot as the key's.
std::optional<int> FindSlot(const SlotTable& table, int slots, int (SlotTable::*key_of)(int) const,
                            int key_code) {
    for (int slot = 1; slot <= slots; ++slot) {
        if ((table.*key_of)(slot) == key_code) {
            return slot;
        }
    }
    return std::nullopt;
}

// A key must fit one table byte and must not be 0, which would read as a free slot; both 0 and 256
// fail.
bool FitsKeyByte(int key_code) {
    return key_code >= 1 && key_code <= 0xFF;
}

} // namespace

// Slot n is byte n, and byte 0 is never a slot. A slot outside 1..kMacroSlots reads as 0, as if it
// were free.
int SlotTable::MacroSlotKey(int slot) const {
    return slot >= 1 && slot <= kMacroSlots ? bytes[static_cast<std::size_t>(slot)] : 0;
}

int SlotTable::FunctionSlotKey(int slot) const {
    return slot >= 1 && slot <= kFunctionSlots
               ? bytes[static_cast<std::size_t>(kFirstFunctionByte + slot - 1)]
               : 0;
}

std::optional<int> SlotTable::MacroSlotOf(int key_code) const {
    if (key_code == 0) {
        return std::nullopt;
    }
    return FindSlot(*this, kMacroSlots, &SlotTable::MacroSlotKey, key_code);
}

std::optional<int> SlotTable::FunctionSlotOf(int key_code) const {
    if (key_code == 0) {
        return std::nullopt;
    }
    return FindSlot(*this, kFunctionSlots, &SlotTable::FunctionSlotKey, key_code);
}

std::optional<int> SlotTable::FreeMacroSlot() const {
    return FindSlot(*this, kMacroSlots, &SlotTable::MacroSlotKey, 0);
}

std::optional<int> SlotTable::FreeFunctionSlot() const {
    return FindSlot(*this, kFunctionSlots, &SlotTable::FunctionSlotKey, 0);
}

// The query goes out and the replies come back inside one exchange that lasts until return. The
// outcome is counted into read.read whether or not the read completed.
SlotTableRead ReadSlotTable(DeviceManager& manager) {
    std::array<std::uint8_t, DeviceManager::kSlotTableLength> buffer{};
    buffer[0] = kFeatureReportId;
    buffer[1] = CMD_READ_SLOTS;
    buffer[2] = 0x01;
    SlotTableRead read;
    DeviceManager::Exchange exchange = manager.BeginExchange();
    // The query goes out from the buffer; the replies overwrite it.
    const bool complete = manager.ReadSlotTable(buffer);
    read.read.Count(complete, manager);
    // Clearing matters because bytes 1 and 2 would otherwise be taken as the keys of macro slots 1
    // and 2.
    if (!complete && buffer[0] == kFeatureReportId && buffer[1] == CMD_READ_SLOTS &&
        buffer[2] == 0x01) {
        // The first reply did not arrive: those bytes are still the query.
        std::fill_n(buffer.begin(), 7, 0);
    }
    read.table.bytes = buffer;
    read.complete = complete;
    return read;
}

// With value 0 or less, bytes 4 and 6 stay 0, so the slot is cleared even when a key is named. The
// leave writes of PlanSingleKeySync rely on this.
std::optional<FeatureReport> KeySlotReport(int slot, int key_code, int type, int value) {
    FeatureReport r{};
    r[0] = kFeatureReportId;
    r[1] = CMD_KEY_SLOT;
    r[2] = 0x01;
    r[3] = LowByte(slot);
    r[5] = 0x01;
    r[7] = 0x01;
    if (value >= 1) {
        if (type == kTypeDefault || UsesMacroSlot(type)) {
            return std::nullopt;
        }
        r[4] = LowByte(key_code);
        r[6] = LowByte(value);
    }
    return r;
}

// Byte 0 is 1, byte 1 is the slot, byte 2 is the key, and byte 3 is 1 for a shortcut or the
// macro's play_times. Steps start at byte 4. Any other type, or a macro without its row, leaves
// the key byte 0, so the slot reads as free.
MacroBlock MacroSlotBlock(int slot, int key_code, int type, int value,
                          const std::optional<MacroRow>& macro,
                          std::span<const MacroRecordRow> records) {
    MacroBlock block{};
    block[0] = 0x01;
    block[1] = LowByte(slot);
    std::size_t at = 4;
    // Once at + 1 reaches the end of the block, further steps are dropped, so at most (168 - 4) /
    // 2 = 82 steps fit.
    const auto put = [&](std::uint8_t usage, std::uint8_t delay) {
        if (at + 1 < block.size()) {
            block[at] = usage;
            block[at + 1] = delay;
            at += 2;
        }
    };
    if (type == kTypeShortcut) {
        block[2] = LowByte(key_code);
        block[3] = 0x01;
        for (const ShortcutStep& step : ShortcutSequence(value)) {
            put(step.usage, DelayByte(step.release ? 1 : 0, kShortcutStepDelay));
        }
    } else if (type == kTypeMacro && macro) {
        block[2] = LowByte(key_code);
        block[3] = LowByte(macro->play_times);
        for (const MacroRecordRow& record : records) {
            if (record.type == kPressStep) {
                put(KeyUsage(record.value), DelayByte(0, record.delay_time));
            } else if (record.type == kReleaseStep) {
                put(KeyUsage(record.value), DelayByte(1, record.delay_time));
            }
        }
    }
    return block;
}

// Report j carries block bytes 6j..6j+5 in its bytes 2..7. For example, report 27 takes bytes
// 162..167, so the 28 reports cover the whole block.
std::array<FeatureReport, kMacroSlotReports> MacroSlotReports(const MacroBlock& block) {
    std::array<FeatureReport, kMacroSlotReports> reports{};
    for (std::size_t j = 0; j < reports.size(); ++j) {
        FeatureReport& r = reports[j];
        r[0] = kFeatureReportId;
        r[1] = j == 0 ? CMD_MACRO_SLOT : CMD_MACRO_SLOT_DATA;
        std::copy_n(block.begin() + static_cast<long>(6 * j), 6, r.begin() + 2);
    }
    return reports;
}

// Clearing comes first, so a slot that no row takes again ends up free. A slot that is reassigned
// gets two writes, the clear before the new key.
SlotPlan PlanFullSync(const SlotTable& table, std::span<const KeyAssignment> rows) {
    SlotPlan plan;
    for (int slot = 1; slot <= kMacroSlots; ++slot) {
        if (table.MacroSlotKey(slot) != 0) {
            plan.writes.push_back({SlotKind::kMacro, slot, 0, 0, 0});
        }
    }
    for (int slot = 1; slot <= kFunctionSlots; ++slot) {
        if (table.FunctionSlotKey(slot) != 0) {
            plan.writes.push_back({SlotKind::kFunction, slot, 0, 0, 0});
        }
    }
    // Slots are handed out from 1 whatever the table held. next refers to the counter of the row's
    // kind and advances only on a planned write, so a key that does not fit uses no slot. For
    // example, the 14th macro row finds next = 14 > 13 and is not sent.
    int macro_slot = 1;
    int function_slot = 1;
    for (const KeyAssignment& row : rows) {
        if (row.macro_type == kTypeDefault) {
            continue;
        }
        const bool macro = UsesMacroSlot(row.macro_type);
        int& next = macro ? macro_slot : function_slot;
        const int last = macro ? kMacroSlots : kFunctionSlots;
        if (!FitsKeyByte(row.key_code) || next > last) {
            plan.not_sent.push_back(row.key_code);
            continue;
        }
        plan.writes.push_back({macro ? SlotKind::kMacro : SlotKind::kFunction, next++, row.key_code,
                               row.macro_type, row.macro_value});
    }
    return plan;
}

SlotPlan PlanSingleKeySync(const SlotTable& table, int key_code,
                           const std::optional<KeyAssignment>& row) {
    SlotPlan plan;
    if (!FitsKeyByte(key_code)) {
        plan.not_sent.push_back(key_code);
        return plan;
    }
    const int type = row ? row->macro_type : kTypeDefault;
    const int value = row ? row->macro_value : 0;
    // Disabled and key-function types take a function slot, and macro-slot types take a macro
    // slot. Any other type, including the default of a key with no row, only rewrites the slots
    // that already hold the key.
    if (type == kTypeDisabled || type == kTypeKeyFunction) {
        // A key that moves from a macro slot first leaves it.
        if (const std::optional<int> old = table.MacroSlotOf(key_code)) {
            plan.writes.push_back({SlotKind::kMacro, *old, key_code, kTypeDefault, 0});
        }
        const std::optional<int> slot = table.FunctionSlotOf(key_code)
                                            ? table.FunctionSlotOf(key_code)
                                            : table.FreeFunctionSlot();
        if (!slot) {
            plan.not_sent.push_back(key_code);
            return plan;
        }
        plan.writes.push_back({SlotKind::kFunction, *slot, key_code, type, value});
        return plan;
    }
    if (UsesMacroSlot(type)) {
        // A key that moves from a function slot first leaves it.
        if (const std::optional<int> old = table.FunctionSlotOf(key_code)) {
            plan.writes.push_back({SlotKind::kFunction, *old, key_code, kTypeDefault, 0});
        }
        const std::optional<int> slot =
            table.MacroSlotOf(key_code) ? table.MacroSlotOf(key_code) : table.FreeMacroSlot();
        if (!slot) {
            plan.not_sent.push_back(key_code);
            return plan;
        }
        plan.writes.push_back({SlotKind::kMacro, *slot, key_code, type, value});
        return plan;
    }
    // With the default type and value 0, these writes clear the key's slots. A key that holds no
    // slot gets no write.
    if (const std::optional<int> slot = table.MacroSlotOf(key_code)) {
        plan.writes.push_back({SlotKind::kMacro, *slot, key_code, type, value});
    }
    if (const std::optional<int> slot = table.FunctionSlotOf(key_code)) {
        plan.writes.push_back({SlotKind::kFunction, *slot, key_code, type, value});
    }
    return plan;
}

// A nullopt report sends nothing, opens no exchange and returns the empty SendResult.
SendResult SendKeySlot(const CommandContext& context, const SlotWrite& write) {
    SendResult result;
    if (const std::optional<FeatureReport> report =
            KeySlotReport(write.slot, write.key_code, write.type, write.value)) {
        DeviceManager::Exchange exchange = context.manager.BeginExchange();
        result.Count(context.manager.SendFeature(*report), context.manager);
    }
    return result;
}

// Only a macro write reads the store, using write.value as the macro id. If GetMacro fails, the
// block is built without the row and clears the slot.
SendResult SendMacroSlot(const CommandContext& context, const SlotWrite& write) {
    std::optional<MacroRow> macro;
    std::vector<MacroRecordRow> records;
    if (write.type == kTypeMacro) {
        MacroRow row;
        if (context.database.GetMacro(write.value, row)) {
            macro = row;
            context.database.LoadMacroRecords(write.value, records);
        }
    }
    const MacroBlock block =
        MacroSlotBlock(write.slot, write.key_code, write.type, write.value, macro, records);
    SendResult result;
    DeviceManager::Exchange exchange = context.manager.BeginExchange();
    for (const FeatureReport& report : MacroSlotReports(block)) {
        result.Count(context.manager.SendFeature(report), context.manager);
    }
    return result;
}

// One exchange covers the table read and all writes. Every planned write stays in result.writes in
// order, failed ones included.
SlotSyncResult SyncKeySlots(const CommandContext& context, const KeySelection& selection,
                            std::optional<int> single_key) {
    SlotSyncResult result;
    result.single_key = single_key.has_value();
    DeviceManager::Exchange exchange = context.manager.BeginExchange();
    const SlotTableRead read = ReadSlotTable(context.manager);
    result.slot_table_read = read.complete;
    result.slot_table = read.read;

    SlotPlan plan;
    if (single_key) {
        if (!read.complete) {
            // Without the table any slot might belong to another key.
            result.not_sent.push_back(*single_key);
            return result;
        }
        // A single-key sync pauses once, before planning; a full sync pauses before each write.
        context.Pause(kSingleKeyPause);
        KeyAssignment row;
        std::optional<KeyAssignment> found;
        if (context.database.GetKeyAssignment(selection.profile, selection.fn_layer, *single_key,
                                              row)) {
            found = row;
        }
        plan = PlanSingleKeySync(read.table, *single_key, found);
    } else {
        std::vector<KeyAssignment> rows;
        context.database.LoadKeyAssignments(selection.profile, selection.fn_layer, rows);
        plan = PlanFullSync(read.table, rows);
    }

    for (const SlotWrite& write : plan.writes) {
        if (!single_key) {
            context.Pause(kSlotPause);
        }
        const SendResult sent = write.kind == SlotKind::kMacro ? SendMacroSlot(context, write)
                                                               : SendKeySlot(context, write);
        if (!sent.Ok()) {
            result.failed_writes.push_back(write);
        }
        result.send.Add(sent);
    }
    result.writes = std::move(plan.writes);
    result.not_sent = std::move(plan.not_sent);
    return result;
}

PruneResult PruneAssignments(const CommandContext& context, const KeySelection& selection,
                             int device_type) {
    PruneResult result;
    if (!PrunesSlotTable(device_type)) {
        return result;
    }
    const SlotTableRead read = ReadSlotTable(context.manager);
    result.slot_table_read = read.complete;
    result.slot_table = read.read;
    if (!read.complete) {
        return result;
    }
    // Collects the key bytes of all 23 slots. Free slots add 0 to the set, so a row with key code
    // 0 is kept whenever any slot is free.
    std::set<int> held;
    for (int i = 1; i <= kMacroSlots + kFunctionSlots; ++i) {
        held.insert(read.table.bytes[static_cast<std::size_t>(i)]);
    }
    std::vector<KeyAssignment> rows;
    context.database.LoadKeyAssignments(selection.profile, selection.fn_layer, rows);
    for (const KeyAssignment& row : rows) {
        // Only keys whose deletion the store reports as done are listed.
        if (held.count(row.key_code) == 0 &&
            context.database.DeleteKeyAssignment(selection.profile, selection.fn_layer,
                                                 row.key_code)) {
            result.deleted_keys.push_back(row.key_code);
        }
    }
    return result;
}

} // namespace kovrin
