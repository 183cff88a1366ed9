#pragma once
// Turns the keys pressed during a recording into macro records: one record
// per press and per release, named through the key table, with the time
// between two actions written into the earlier record. Times are the X
// server's event times, so setting the clock during a recording changes
// nothing. Free of windows: the page feeds it and shows what it returns.

#include "keys/KeyTable.h"
#include "store/StoreRows.h"

#include <cstdint>
#include <optional>
#include <set>

namespace kovrin::macros {

struct RecordedKey {
    bool released = false;
    int evdev = 0;          // X keycode - 8
    std::uint32_t time = 0; // ms, wrapping at 2^32
};

struct RecordingSettings {
    int delay_type = 1; // 1 measured, 2 none, 3 fixed
    int delay_time = 0; // the fixed delay of type 3
    int existing_actions = 0;
};

// What one key event adds to the record list.
struct RecordedStep {
    // The delay to give the list's last record (before the new one); unset
    // when it keeps its delay.
    std::optional<int> previous_delay;
    // The new record (type 2 or 3, value, desc; delay 0); unset for a repeat,
    // an excluded key or a key the table lacks.
    std::optional<MacroRecordRow> record;
    // The action limit is reached: recording must stop now.
    bool limit_reached = false;
};

class MacroRecorder {
public:
    // False, and nothing started, when the macro holds the action limit.
    bool Start(const RecordingSettings& settings);
    void Stop();
    bool Running() const { return running_; }
    int Actions() const { return actions_; }

    // One key event; names come from the layout (null: the table's names).
    RecordedStep Feed(const RecordedKey& key, const LayoutCharacter& layout = nullptr);

    // Browser, volume, media and launch keys: never recorded.
    static bool Excluded(int virtual_key);

private:
    int NextDelay(std::uint32_t time);

    bool running_ = false;
    RecordingSettings settings_;
    int actions_ = 0;
    std::optional<std::uint32_t> last_time_;
    std::set<int> pressed_;
};

} // namespace kovrin::macros
