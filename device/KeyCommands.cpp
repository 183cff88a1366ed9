/*
 * Encodes family A key maps and macros into output reports and sends them through the device
 * manager. UploadMacros numbers the recorded macros and then the shortcuts of a layer from 0, and
 * sends each as CMD_MACRO chunks. BuildKeyMap writes two bytes per key at twice the layout's key
 * index, pointing macro keys at those numbers, and KeyMapReports splits the table into CMD_KEY_MAP
 * chunks. SyncKeyMap holds one exchange over both steps, so no other thread's report lands between
 * the macros and the key map that refers to them; the callees' own exchanges re-enter the
 * recursive lock.
 */
#include "device/KeyCommands.h"

#include "device/KeyUsage.h"

#include <algorithm>

namespace kovrin {

namespace {

constexpr int kPressStep = 2;
constexpr int kReleaseStep = 3;
constexpr std::uint8_t kKeyMapFunction = 0x20;
constexpr std::uint8_t kKeyMapMacro = 0x40;
constexpr int kKeyMapChunk = 60;
constexpr std::uint8_t kShortcutDelay = 0x64; // 100 ms per step

using MacroBuffer = std::array<std::uint8_t, kMacroBufferSize>;

// The chunk reads of the longest macro stay inside the buffer.
static_assert((3 * (kMaxMacroSteps + 1) / kMacroChunkPayload + 1) * kMacroChunkPayload <=
              kMacroBufferSize);

// Bytes 1 to 4 of every chunk are the command, the chunk length and the offset in little-endian
// order; the rest stays zero. For example, offset 118 with length 59 gives 59, 0x76, 0x00 in bytes
// 2 to 4.
OutputReport ChunkHeader(std::uint8_t command, int length, int offset) {
    OutputReport report{};
    report[1] = command;
    report[2] = LowByte(length);
    report[3] = LowByte(offset);
    report[4] = LowByte(offset >> 8);
    return report;
}

void AddUnique(std::vector<int>& list, int value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

} // namespace

// Both bytes must fit in the 360-byte table. Index 179 gives offset 358, while index 180 is
// refused, as are a negative index and a code the layout does not know.
std::optional<std::size_t> KeyMapOffset(const KeyboardLayout* layout, int key_code) {
    if (!layout) {
        return std::nullopt;
    }
    const std::optional<int> index = layout->KeyIndexOf(key_code);
    if (!index || *index < 0 || 2 * static_cast<std::size_t>(*index) + 1 >= kKeyMapSize) {
        return std::nullopt;
    }
    return 2 * static_cast<std::size_t>(*index);
}

KeyMapBuild BuildKeyMap(std::span<const KeyAssignment> rows, const KeyboardLayout* layout,
                        const MacroNumbers& numbers) {
    KeyMapBuild build;
    for (const KeyAssignment& row : rows) {
        std::uint8_t first = 0;
        // first holds the value or the macro number and second holds the kind. Row types not
        // handled below are skipped, which leaves the zeroed 00 00 in the table.
        std::uint8_t second = 0;
        if (row.macro_type == kTypeKeyFunction) {
            first = LowByte(row.macro_value);
            second = kKeyMapFunction;
        } else if (row.macro_type == kTypeDisabled) {
            second = kKeyMapFunction;
        } else if (UsesMacroSlot(row.macro_type)) {
            const auto it = numbers.find(row.key_code);
            if (it == numbers.end()) {
                // A macro key that got no number from the upload stays 00 00 and is not listed as
                // skipped.
                continue;
            }
            first = LowByte(it->second);
            second = kKeyMapMacro;
        } else {
            continue;
        }
        const std::optional<std::size_t> at = KeyMapOffset(layout, row.key_code);
        if (!at) {
            AddUnique(build.skipped_keys, row.key_code);
            continue;
        }
        // A later row for the same key overwrites an earlier one.
        build.table[*at] = first;
        build.table[*at + 1] = second;
    }
    return build;
}

std::array<OutputReport, kKeyMapReports> KeyMapReports(const KeyMapTable& table) {
    std::array<OutputReport, kKeyMapReports> reports{};
    for (int k = 0; k < kKeyMapReports; ++k) {
        const int offset = kKeyMapChunk * k;
        OutputReport& r = reports[static_cast<std::size_t>(k)];
        r = ChunkHeader(CMD_KEY_MAP, k == kKeyMapReports - 1 ? 40 : kKeyMapChunk, offset);
        // Every chunk copies 60 table bytes into bytes 5 to 64, the last chunk too, even though it
        // announces 40. The reads end at table byte 239, inside the table.
        std::copy_n(table.begin() + offset, kKeyMapChunk, r.begin() + 5);
    }
    return reports;
}

std::vector<OutputReport> MacroReports(int macro_number, std::optional<int> play_times,
                                       std::span<const MacroRecordRow> records) {
    MacroBuffer buffer{};
    const int n = static_cast<int>(std::min<std::size_t>(records.size(), kMaxMacroSteps));
    std::size_t at = 2;
    for (int i = 0; i < n; ++i) {
        const MacroRecordRow& record = records[static_cast<std::size_t>(i)];
        const std::uint8_t low = LowByte(record.delay_time);
        const std::uint8_t high = LowByte(record.delay_time >> 8);
        // A press sets bit 7 of the delay's high byte. A release sets bit 7 of the low byte and
        // clears it in the high byte. Delay 300 (0x012C) gives usage, 0x2C, 0x81 for a press and
        // usage, 0xAC, 0x01 for a release. Records of other types add no bytes.
        if (record.type == kPressStep) {
            buffer[at] = KeyUsage(record.value);
            buffer[at + 1] = low;
            buffer[at + 2] = static_cast<std::uint8_t>(high | 0x80);
        } else if (record.type == kReleaseStep) {
            buffer[at] = KeyUsage(record.value);
            buffer[at + 1] = static_cast<std::uint8_t>(low | 0x80);
            buffer[at + 2] = static_cast<std::uint8_t>(high & 0x7F);
        } else {
            continue;
        }
        at += 3;
    }
    buffer[0] = static_cast<std::uint8_t>(play_times ? std::clamp(*play_times, 1, 255) : 1);
    // The step count and the total length below follow n, the number of records taken, not the
    // number of steps written.
    buffer[1] = LowByte(n);

    const int total = 3 * (n + 1);
    const int payload = static_cast<int>(kMacroChunkPayload);
    // Chunks carry 59 bytes each. n = 30 gives total 93 and last = 1: one chunk of 59 at offset 0
    // and one of 34 at offset 59. Each chunk copies a full 59 bytes, which the static_assert keeps
    // inside the buffer.
    const int last = total / payload;
    std::vector<OutputReport> reports;
    for (int k = 0; k <= last; ++k) {
        const int offset = payload * k;
        OutputReport r = ChunkHeader(CMD_MACRO, k == last ? total - offset : payload, offset);
        r[5] = LowByte(macro_number);
        std::copy_n(buffer.begin() + offset, payload, r.begin() + 6);
        reports.push_back(r);
    }
    return reports;
}

OutputReport ShortcutMacroReport(int macro_number, int shortcut_value) {
    const std::span<const ShortcutStep> steps = ShortcutSequence(shortcut_value);
    const int count = static_cast<int>(steps.size());
    // One report laid out like a macro buffer at offset 0. Byte 6 holds play count 1 and byte 7
    // the step count. Then come steps of usage, a fixed 100 ms delay, and 0x80 for a press or 0x00
    // for a release.
    OutputReport r = ChunkHeader(CMD_MACRO, 3 * count, 0);
    r[5] = LowByte(macro_number);
    r[6] = 1;
    r[7] = LowByte(count);
    std::size_t at = 8;
    for (const ShortcutStep& step : steps) {
        r[at] = step.usage;
        r[at + 1] = kShortcutDelay;
        r[at + 2] = step.release ? 0x00 : 0x80;
        at += 3;
    }
    return r;
}

MacroUploadResult UploadMacros(const CommandContext& context, const KeySelection& selection) {
    MacroUploadResult result;
    std::vector<KeyAssignment> rows;
    context.database.LoadKeyAssignments(selection.profile, selection.fn_layer, rows);
    // The exchange is held for all macros, so no other thread's report falls between chunks.
    DeviceManager::Exchange exchange = context.manager.BeginExchange();
    int number = 0;

    for (const KeyAssignment& row : rows) {
        if (row.macro_type != kTypeMacro) {
            continue;
        }
        int play_times = 0;
        std::optional<int> plays;
        if (context.database.GetMacroPlayTimes(row.macro_value, play_times)) {
            plays = play_times;
        }
        std::vector<MacroRecordRow> records;
        context.database.LoadMacroRecords(row.macro_value, records);
        context.Pause(kMacroPause);
        for (const OutputReport& report : MacroReports(number, plays, records)) {
            context.Pause(kMacroChunkPause);
            result.send.Count(context.manager.WriteReport(report), context.manager);
            // A recorded macro gets its number only after all its chunks went out. On a failure
            // the upload ends, shortcuts included, and the keys of unsent macros get no number.
            if (!result.send.Ok()) {
                result.stopped = true;
                return result;
            }
        }
        result.numbers[row.key_code] = number++;
    }

    for (const KeyAssignment& row : rows) {
        if (row.macro_type != kTypeShortcut) {
            continue;
        }
        context.Pause(kMacroPause);
        // Shortcut failures are counted but do not stop the upload, and the shortcut still gets
        // its number.
        result.send.Count(context.manager.WriteReport(ShortcutMacroReport(number, row.macro_value)),
                          context.manager);
        result.numbers[row.key_code] = number++;
    }
    return result;
}

KeyMapSent SendKeyMap(const CommandContext& context, const KeySelection& selection,
                      const MacroNumbers& numbers) {
    std::vector<KeyAssignment> rows;
    context.database.LoadKeyAssignments(selection.profile, selection.fn_layer, rows);
    KeyMapSent result{BuildKeyMap(rows, context.layout.get(), numbers), {}};
    DeviceManager::Exchange exchange = context.manager.BeginExchange();
    for (const OutputReport& report : KeyMapReports(result.build.table)) {
        context.Pause(kKeyMapPause);
        result.send.Count(context.manager.WriteReport(report), context.manager);
    }
    return result;
}

KeyMapSyncResult SyncKeyMap(const CommandContext& context, const KeySelection& selection) {
    KeyMapSyncResult result;
    DeviceManager::Exchange exchange = context.manager.BeginExchange();
    // The key map is sent even when the upload stopped; keys of macros left without a number stay
    // 00 00.
    result.upload = UploadMacros(context, selection);
    context.Pause(kKeyMapAfterMacrosPause);
    KeyMapSent key_map = SendKeyMap(context, selection, result.upload.numbers);
    result.skipped_keys = std::move(key_map.build.skipped_keys);
    result.key_map = std::move(key_map.send);
    return result;
}

} // namespace kovrin
