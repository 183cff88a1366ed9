/*
 * Start resets the recorder and counts on from the macro's stored actions, Feed turns each key
 * event into at most one record plus a delay for the record before it, and Stop drops the timing
 * and held-key state. The set of held keys makes a second press without a release pass as
 * auto-repeat, and NextDelay keeps the last event time for measured delays.
 */
#include "macros/MacroRecorder.h"

#include "macros/MacroEdits.h"

namespace kovrin::macros {

namespace {

constexpr int kFirstExcluded = 166;
constexpr int kLastExcluded = 183;

} // namespace

bool MacroRecorder::Start(const RecordingSettings& settings) {
    if (settings.existing_actions >= kMaxActions) {
        return false;
    }
    settings_ = settings;
    settings_.delay_time = ClampDelay(settings.delay_time);
    // Counting starts at the stored actions, so kMaxActions holds for the whole macro.
    actions_ = settings.existing_actions;
    last_time_.reset();
    pressed_.clear();
    running_ = true;
    return true;
}

void MacroRecorder::Stop() {
    running_ = false;
    last_time_.reset();
    pressed_.clear();
}

bool MacroRecorder::Excluded(int virtual_key) {
    return virtual_key >= kFirstExcluded && virtual_key <= kLastExcluded;
}

RecordedStep MacroRecorder::Feed(const RecordedKey& key, const LayoutCharacter& layout) {
    RecordedStep step;
    if (!running_) {
        return step;
    }
    const KeyTableEntry* entry = KeyByEvdev(key.evdev);
    if (entry == nullptr || entry->virtual_key == 0 || Excluded(entry->virtual_key)) {
        return step;
    }
    const int code = entry->virtual_key;
    if (!key.released) {
        if (!pressed_.insert(code).second) {
            return step; // auto-repeat
        }
    } else {
        // A release of a key not held is still recorded.
        pressed_.erase(code);
    }
    // Under the fixed type a nonzero delay comes even with the first event, and goes to the list's
    // last existing record.
    const int delay = NextDelay(key.time);
    if (delay != 0) {
        step.previous_delay = delay;
    }
    MacroRecordRow row;
    row.type = key.released ? kRecordRelease : kRecordPress;
    row.value = code;
    row.desc = KeyName(code, layout);
    step.record = std::move(row);
    ++actions_;
    step.limit_reached = actions_ >= kMaxActions;
    return step;
}

// The time since the previous action (0 for the first), or what the delay
// type puts in its place. Server times wrap at 2^32 ms (about 49 days), so
// the difference is taken modulo 2^32.
int MacroRecorder::NextDelay(std::uint32_t time) {
    const std::optional<std::uint32_t> last = last_time_;
    last_time_ = time;
    switch (settings_.delay_type) {
    case kDelayNone:
        return 0;
    case kDelayFixed:
        return settings_.delay_time;
    default:
        if (!last) {
            return 0;
        }
        // e.g. a last time of 4294967000 and a time of 200 give 496 ms, not a negative value.
        return ClampDelay(static_cast<std::uint32_t>(time - *last));
    }
}

} // namespace kovrin::macros
