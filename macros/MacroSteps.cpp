/*
 * Parses macro steps written as text, one per line, into records, and maps key names or numbers to
 * virtual-key codes. ParseMacroSteps cuts the text at each newline, ParseLine splits the line at
 * blanks and passes the words after the first to KeyStep or DelayStep, and each returns either a
 * record or an error message. Blank lines and lines whose first word starts with '#' add nothing.
 * The first error stops parsing and is reported with its 1-based line number; parsed records get
 * their position as record_index.
 */
#include "macros/MacroSteps.h"

#include "keys/KeyTable.h"
#include "macros/MacroEdits.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <span>

namespace kovrin::macros {

namespace {

// Carriage return counts as a blank, so lines ending in CR LF split cleanly.
constexpr std::string_view kBlanks = " \t\r";

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while ((pos = line.find_first_not_of(kBlanks, pos)) != std::string_view::npos) {
        // The last word runs to the end of the line when no blank follows it.
        const std::size_t end = std::min(line.find_first_of(kBlanks, pos), line.size());
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

// Words are joined with single spaces, so extra blanks inside a name do not matter.
std::string Joined(std::span<const std::string_view> words) {
    std::string text;
    for (const std::string_view w : words) {
        if (!text.empty()) {
            text += ' ';
        }
        text += w;
    }
    return text;
}

bool SameLetters(std::string_view a, std::string_view b) {
    // Only ASCII letters are folded.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// An optional minus and digits; numbers too large for an int become the
// int's limits, which every range check refuses.
std::optional<long long> Number(std::string_view text, int base = 10) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) {
        return std::nullopt;
    }
    unsigned long long value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // Trailing characters, or any error other than overflow, refuse the text.
    if (end != digits.data() + digits.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range)) {
        return std::nullopt;
    }
    const long long limit = std::numeric_limits<int>::max();
    // e.g. "99999999999" gives 2147483647, while "-" and "12a" give nothing.
    const long long magnitude =
        error == std::errc() ? static_cast<long long>(std::min<unsigned long long>(value, limit))
                             : limit;
    return negative ? -magnitude : magnitude;
}

bool IsNumber(std::string_view text) {
    return Number(text).has_value();
}

// What one line adds; unset record for a line without a step.
struct LineStep {
    std::optional<MacroRecordRow> record;
    std::optional<std::string> error;
};

LineStep Fault(std::string message) {
    return {std::nullopt, std::move(message)};
}

std::optional<std::string> DelayFault(std::optional<long long> delay) {
    if (!delay || *delay < 0 || *delay > kMaxDelay) {
        return "a delay is 0 to " + std::to_string(kMaxDelay) + " ms";
    }
    return std::nullopt;
}

LineStep KeyStep(int type, std::span<const std::string_view> rest) {
    if (rest.empty()) {
        return Fault("a key is missing");
    }
    // A name may hold spaces ("Page Up"), so the whole rest is tried as a
    // key first; otherwise a number at the end is the delay.
    std::string key = Joined(rest);
    std::optional<long long> delay = 0;
    // e.g. for "Page Up 50", when no key has that whole name, the last word becomes the delay and
    // "Page Up" the key.
    if (!StepKeyCode(key) && rest.size() > 1 && IsNumber(rest.back())) {
        key = Joined(rest.first(rest.size() - 1));
        delay = Number(rest.back());
    }
    const std::optional<int> code = StepKeyCode(key);
    if (!code) {
        return Fault("unknown key " + key);
    }
    if (const auto fault = DelayFault(delay)) {
        return Fault(*fault);
    }
    MacroRecordRow row;
    row.type = type;
    row.value = *code;
    row.delay_time = static_cast<int>(*delay);
    // The name comes from the key table, not from how the line spelled it.
    row.desc = KeyName(*code, nullptr);
    return {row, std::nullopt};
}

LineStep DelayStep(std::span<const std::string_view> rest) {
    if (rest.size() != 1 || !IsNumber(rest.front())) {
        return Fault("a delay step is: delay MS");
    }
    if (const auto fault = DelayFault(Number(rest.front()))) {
        return Fault(*fault);
    }
    MacroRecordRow row;
    row.type = kRecordDelay;
    row.delay_time = static_cast<int>(*Number(rest.front()));
    return {row, std::nullopt};
}

LineStep ParseLine(std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    // Words never yields an empty word, so the first word has a first character.
    if (words.empty() || words.front().front() == '#') {
        return {};
    }
    const std::span<const std::string_view> rest = std::span(words).subspan(1);
    if (words.front() == "down") {
        return KeyStep(kRecordPress, rest);
    }
    if (words.front() == "up") {
        return KeyStep(kRecordRelease, rest);
    }
    if (words.front() == "delay") {
        return DelayStep(rest);
    }
    return Fault("a step is: down KEY [MS], up KEY [MS] or delay MS");
}

} // namespace

std::optional<int> StepKeyCode(std::string_view key) {
    // A number is always a virtual-key code ("8" is Backspace, not the digit).
    const bool hex = key.starts_with("0x") || key.starts_with("0X");
    // After 0x the digits are read in base 16, e.g. 0x1B gives 27, which must then be a code in
    // the key table.
    const std::optional<long long> number = hex ? Number(key.substr(2), 16) : Number(key);
    if (number) {
        if (*number <= 0 || *number > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        const KeyTableEntry* entry = KeyByVirtualKey(static_cast<int>(*number));
        return entry != nullptr ? std::optional<int>(entry->virtual_key) : std::nullopt;
    }
    // Names match ignoring ASCII case; the first matching table entry wins.
    for (const KeyTableEntry& e : KeyTable()) {
        if (SameLetters(e.name, key)) {
            return e.virtual_key;
        }
    }
    return std::nullopt;
}

ParsedSteps ParseMacroSteps(std::string_view text) {
    ParsedSteps parsed;
    int actions = 0;
    int line_number = 0;
    std::size_t pos = 0;
    // The <= lets the text after the last newline, even when empty, be read as a line; empty text
    // is one empty line and yields no records and no error.
    while (pos <= text.size() && !parsed.error) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        ++line_number;
        LineStep step = ParseLine(text.substr(pos, end - pos));
        pos = end + 1;
        // Only key actions count toward kMaxActions, and that check comes before the step limit,
        // so a step over both reports the action limit.
        if (step.record && step.record->type != kRecordDelay && ++actions > kMaxActions) {
            step.error = "more than " + std::to_string(kMaxActions) + " key actions";
        } else if (step.record && parsed.records.size() >= kMaxRecords) {
            step.error = "more than " + std::to_string(kMaxRecords) + " steps";
        }
        if (step.error) {
            parsed.error = StepsError{line_number, *step.error};
        } else if (step.record) {
            step.record->record_index = static_cast<int>(parsed.records.size());
            parsed.records.push_back(std::move(*step.record));
        }
    }
    return parsed;
}

} // namespace kovrin::macros
