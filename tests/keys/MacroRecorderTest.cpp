// The recorder: key events with X server times in, macro records out.

#include "macros/MacroRecorder.h"
#include "keys/KeyTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kovrin::macros {
namespace {

// Evdev codes as Event::evdev carries them. The cases below expect them back as the record values
// 160 (shift), 65 (A), 103 (keypad 7), 108 (keypad Enter) and 116 (F5), while volume up gives no
// record.
constexpr int kShiftL = 42, kA = 30, kVolumeUp = 115, kKeypad7 = 71, kKeypadEnter = 96, kF5 = 63;

// One key event as the recorder receives it. Released is true for a key going up. Time is the
// 32-bit server time in milliseconds, so it can wrap past 0xFFFFFFFF.
struct Event {
    bool released;
    int evdev;
    std::uint32_t time;
};
Event Down(int evdev, std::uint32_t t) {
    return {false, evdev, t};
}
Event Up(int evdev, std::uint32_t t) {
    return {true, evdev, t};
}

// A record as the list shows it: "name down|up value delay".
std::string Show(const MacroRecordRow& r) {
    // Type 2 is shown as "down" and any other type as "up", so the expected strings only tell
    // these two apart.
    return r.desc + (r.type == 2 ? " down " : " up ") + std::to_string(r.value) + " " +
           std::to_string(r.delay_time);
}

// Stopped is set both when Start refuses and when a step reports the limit.
struct Recorded {
    std::vector<std::string> records;
    bool stopped = false;
    // It also counts the event that reached the limit, so it tells how far the feed got before the
    // break.
    int events_taken = 0; // events fed before the limit stopped it
};

// Feeds the events as the page does: the delay goes to the last record.
Recorded Record(const RecordingSettings& settings, const std::vector<Event>& events) {
    MacroRecorder recorder;
    Recorded out;
    std::vector<MacroRecordRow> rows;
    // A refused start feeds nothing, so records stays empty and events_taken stays 0.
    if (!recorder.Start(settings)) {
        out.stopped = true;
        return out;
    }
    for (const Event& e : events) {
        ++out.events_taken;
        const RecordedStep step = recorder.Feed({e.released, e.evdev, e.time});
        // A step's delay belongs to the record stored before it: the time from that record to this
        // event. The first record of a run has no earlier row, and the last record keeps 0 because
        // nothing follows it.
        if (step.previous_delay && !rows.empty()) {
            rows.back().delay_time = *step.previous_delay;
        }
        if (step.record) {
            rows.push_back(*step.record);
        }
        // The record from the limiting step is kept before the loop stops, so later events are
        // never fed.
        if (step.limit_reached) {
            out.stopped = true;
            break;
        }
    }
    for (const MacroRecordRow& r : rows) {
        out.records.push_back(Show(r));
    }
    return out;
}

// The gaps are 30, 50 and 20 ms, which the measured case expects as the delays of the first three
// records.
std::vector<Event> ShiftA(std::uint32_t t0) {
    return {Down(kShiftL, t0), Down(kA, t0 + 30), Up(kA, t0 + 80), Up(kShiftL, t0 + 100)};
}

TEST(MacroRecorder, TurnsKeyEventsIntoRecords) {
    // Names come from KeyName, so the expectations depend only on codes and not on how the table
    // spells them.
    const std::string shift = KeyName(160, nullptr);
    const std::string keypad7 = KeyName(103, nullptr);
    ASSERT_FALSE(shift.empty());
    ASSERT_NE(keypad7, KeyName(36, nullptr)) << "the keypad's 7 has a name of its own";
    struct Case {
        const char* what;
        RecordingSettings settings;
        std::vector<Event> events;
        std::vector<std::string> records;
    } cases[] = {
        {"measured delays",
         {1, 0, 0},
         ShiftA(1000),
         {shift + " down 160 30", "A down 65 50", "A up 65 20", shift + " up 160 0"}},
        {"no delays",
         {2, 50, 0},
         ShiftA(1000),
         {shift + " down 160 0", "A down 65 0", "A up 65 0", shift + " up 160 0"}},
        {"fixed delay: every record but the last",
         {3, 50, 0},
         ShiftA(1000),
         {shift + " down 160 50", "A down 65 50", "A up 65 50", shift + " up 160 0"}},
        {"a held key repeats presses: one press, one release",
         {1, 0, 0},
         {Down(kA, 10), Down(kA, 510), Down(kA, 543), Down(kA, 576), Up(kA, 600)},
         {"A down 65 590", "A up 65 0"}},
        {"volume up is never recorded and takes no time",
         {1, 0, 0},
         {Down(kA, 0), Down(kVolumeUp, 5), Up(kVolumeUp, 9), Up(kA, 20)},
         {"A down 65 20", "A up 65 0"}},
        {"keypad 7 and keypad Enter by position",
         {1, 0, 0},
         {Down(kKeypad7, 0), Up(kKeypad7, 0), Down(kKeypadEnter, 0), Up(kKeypadEnter, 0)},
         {keypad7 + " down 103 0", keypad7 + " up 103 0", KeyName(108, nullptr) + " down 108 0",
          KeyName(108, nullptr) + " up 108 0"}},
        {"a minute between two keys",
         {1, 0, 0},
         {Down(kA, 0), Up(kA, 60000)},
         {"A down 65 31000", "A up 65 0"}},
        {"the server's time wraps between two keys",
         {1, 0, 0},
         {Down(kF5, 0xFFFFFFF0u), Up(kF5, 0x10u)},
         {"F5 down 116 32", "F5 up 116 0"}},
        {"a fixed delay above the limit",
         {3, 99999, 0},
         {Down(kA, 0), Up(kA, 1)},
         {"A down 65 31000", "A up 65 0"}},
    };
    // Settings read as {delay kind, fixed delay, stored actions}: 1 measures, 2 stores none, 3
    // uses the fixed value. Worked numbers: a held A repeats downs at 510, 543 and 576, which are
    // dropped, so the delay is 600 - 10 = 590. The wrapped time gives 0x10 - 0xFFFFFFF0 = 32. Both
    // 60000 and 99999 are cut to 31000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Recorded got = Record(c.settings, c.events);
        EXPECT_EQ(got.records, c.records);
        EXPECT_FALSE(got.stopped);
    }
}

// The limit is 80 actions, counting those already stored. At 79, one new record makes 80 and
// recording stops after the first event. At 78, the down and the up both fit.
TEST(MacroRecorder, StopsAtTheActionLimitCountingTheMacrosOwnActions) {
    // 79 stored actions: the next one is recorded, then recording stops.
    const Recorded at79 = Record({1, 0, 79}, {Down(kA, 0), Up(kA, 10), Down(kA, 20)});
    EXPECT_TRUE(at79.stopped);
    EXPECT_EQ(at79.records, (std::vector<std::string>{"A down 65 0"}));
    EXPECT_EQ(at79.events_taken, 1);
    // 80 stored actions: recording does not start.
    MacroRecorder recorder;
    // At 80 nothing more fits, so Start refuses, the recorder stays idle and Feed gives no record.
    EXPECT_FALSE(recorder.Start({1, 0, 80}));
    EXPECT_FALSE(recorder.Running());
    EXPECT_FALSE(recorder.Feed({false, kA, 0}).record);
    // 78: two more.
    const Recorded at78 = Record({1, 0, 78}, {Down(kA, 0), Up(kA, 10), Down(kA, 20)});
    EXPECT_EQ(at78.records.size(), 2u);
    EXPECT_TRUE(at78.stopped);
}

// The first session leaves A down at 100. After Stop and Start, a down at 5000 must be a fresh
// press with no delay to an earlier record.
TEST(MacroRecorder, StartsAfreshEachTime) {
    MacroRecorder recorder;
    ASSERT_TRUE(recorder.Start({1, 0, 0}));
    recorder.Feed({false, kA, 100});
    recorder.Stop();
    ASSERT_TRUE(recorder.Start({1, 0, 0}));
    // A still counted as held, or the old time kept, would show here.
    const RecordedStep step = recorder.Feed({false, kA, 5000});
    ASSERT_TRUE(step.record);
    EXPECT_FALSE(step.previous_delay);
}

} // namespace
} // namespace kovrin::macros
