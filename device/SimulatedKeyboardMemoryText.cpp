// The text form of a simulated keyboard's memory, and its strict reading:
// every line must be one the format knows, once, with every number in range
// and every table of its exact size, so that a damaged or hand-made file
// never gives a keyboard state that a keyboard could not hold.

#include "device/SimulatedKeyboardFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <span>
#include <vector>

namespace kovrin {

namespace {

constexpr std::string_view kFormatLine = "kovrin simulated keyboard memory 1";
// The highest chunk offset a macro number can be written at, plus a chunk.
constexpr std::size_t kMaxMacroBytes = 0xFFFF + 59;
// The largest int. ParseKeyboardMemory uses -kIntMax - 1 to get the lowest int without overflow.
constexpr int kIntMax = 0x7FFFFFFF;

// Two lowercase digits per byte, so {0x0a, 0xff} gives "0aff". No bytes give "-", so the field is
// never empty and Split still sees it as its own field.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text.empty() ? "-" : text;
}

// Accepts either case, although Hex writes only lowercase; -1 marks any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads the fields of one line, remembering the first problem.
class LineReader {
public:
    // fields_ holds the keyword first, as Split returns it. problem points to one string shared by
    // every reader of a parse, so only the first failure in the whole file is kept.
    LineReader(std::vector<std::string_view> fields, std::string* problem)
        : fields_(std::move(fields)), problem_(problem) {}

    // n counts the values after the keyword. Split always returns at least one field, so size() -
    // 1 cannot wrap.
    bool Count(std::size_t n) {
        if (fields_.size() != n + 1) {
            return Fail("needs " + std::to_string(n) + (n == 1 ? " value" : " values") + ", has " +
                        std::to_string(fields_.size() - 1));
        }
        return true;
    }
    // Field i (1 = the first after the keyword) as a decimal number.
    int Number(std::size_t i, int low, int high) {
        int value = 0;
        const std::string_view f = fields_[i];
        // from_chars takes an optional leading '-' but no '+' or spaces, and the end check refuses
        // trailing characters: "12x" fails, "-1" passes when low allows it.
        const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), value);
        if (ec != std::errc() || end != f.data() + f.size() || value < low || value > high) {
            Fail("\"" + std::string(f.substr(0, 24)) + "\" is no number from " +
                 std::to_string(low) + " to " + std::to_string(high));
            // Returning low on failure lets a caller building a whole struct carry on; the first
            // problem is already recorded, so later values are never used.
            return low;
        }
        return value;
    }
    // Field i as hexadecimal bytes ("-" for none), at most max_bytes of them;
    // exactly max_bytes when exact.
    std::vector<std::uint8_t> Bytes(std::size_t i, std::size_t max_bytes, bool exact) {
        // "-" reads as no bytes, matching Hex. For example, "0aFF" gives {0x0a, 0xff}, while an
        // odd digit count or too many digits fails before any digit is read.
        const std::string_view f = fields_[i] == "-" ? std::string_view() : fields_[i];
        std::vector<std::uint8_t> bytes;
        if (f.size() % 2 != 0 || f.size() / 2 > max_bytes || (exact && f.size() / 2 != max_bytes)) {
            Fail("a table of " + std::to_string(f.size()) + " hexadecimal digits, expected " +
                 (exact ? "" : "at most ") + std::to_string(2 * max_bytes));
            return bytes;
        }
        for (std::size_t k = 0; k < f.size(); k += 2) {
            const int high = HexDigit(f[k]);
            const int low = HexDigit(f[k + 1]);
            // Any bad character fails the whole field and returns no bytes, so no part of a table
            // is taken.
            if (high < 0 || low < 0) {
                Fail("a table with a character that is no hexadecimal digit");
                return {};
            }
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
        return bytes;
    }
    template <std::size_t N> void Table(std::size_t i, std::array<std::uint8_t, N>& table) {
        const std::vector<std::uint8_t> bytes = Bytes(i, N, true);
        // On failure the table keeps its previous contents; the recorded problem makes the parse
        // return nullopt in any case.
        if (bytes.size() == N) {
            std::copy(bytes.begin(), bytes.end(), table.begin());
        }
    }
    // Always returns false, so callers can write return Fail(...).
    bool Fail(const std::string& text) {
        if (problem_->empty()) {
            *problem_ = text;
        }
        return false;
    }

private:
    std::vector<std::string_view> fields_;
    std::string* problem_;
};

// Splits at every single space, so "firmware 12" gives {"firmware", "12"}, two spaces in a row
// give an empty field that Number then refuses, and an empty line gives one empty field.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        fields.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos) {
            return fields;
        }
        start = space + 1;
    }
}

// Reads one line into the memory. Slot numbers and macro numbers may occur
// once each; `seen` holds the keywords and slots read so far.
void ReadLine(LineReader& in, std::string_view keyword, SimulatedKeyboardMemory& m,
              std::set<std::string>& seen) {
    // The key carries the macro or slot number, so "macro_a 3" and "macro_a 4" may both appear,
    // but a second "macro_a 3" is refused.
    const auto once = [&](const std::string& what) {
        if (!seen.insert(what).second) {
            in.Fail("\"" + what + "\" occurs twice");
        }
    };
    // Count runs only after the keyword matches. If it fails, the chain falls through to the final
    // else, whose Fail keeps the count message because it came first.
    if (keyword == "firmware" && in.Count(1)) {
        once("firmware");
        m.firmware_version = static_cast<std::uint16_t>(in.Number(1, 0, 0xFFFF));
    } else if (keyword == "key_map" && in.Count(1)) {
        once("key_map");
        in.Table(1, m.key_map);
    } else if (keyword == "key_colours" && in.Count(1)) {
        once("key_colours");
        in.Table(1, m.key_colours);
    } else if (keyword == "light_a" && in.Count(7)) {
        once("light_a");
        // A braced list is evaluated left to right, so the first field out of range is the one
        // reported.
        m.light_a = {in.Number(1, -1, 255), in.Number(2, 0, 1) == 1,
                     in.Number(3, 0, 3),    in.Number(4, 0, 1) == 1,
                     in.Number(5, 0, 15),   static_cast<std::uint32_t>(in.Number(6, 0, 0xFFFFFF)),
                     in.Number(7, 0, 255)};
    } else if (keyword == "preset_a" && in.Count(4)) {
        once("preset_a");
        m.preset_a = FamilyAPreset{in.Number(1, 0, 255), in.Number(2, 0, 255), in.Number(3, 0, 255),
                                   in.Number(4, 0, 255)};
    } else if (keyword == "macro_a" && in.Count(4)) {
        // If the number field fails, 0 is used; the parse fails anyway, so the entry is never
        // returned.
        const int number = in.Number(1, 0, 255);
        once("macro_a " + std::to_string(number));
        FamilyAMacro& macro = m.macros[number];
        macro.declared_length = in.Number(2, 0, kIntMax);
        macro.chunks = in.Number(3, 0, kIntMax);
        // Macro data is not exact: any even digit count up to 2 * kMaxMacroBytes is accepted, and
        // "-" gives empty data.
        macro.data = in.Bytes(4, kMaxMacroBytes, false);
    } else if (keyword == "function_slot" && in.Count(3)) {
        const int slot = in.Number(1, 1, 10);
        once("function_slot " + std::to_string(slot));
        // The file numbers slots from 1 and the array from 0, which matches the i + 1 that
        // FormatKeyboardMemory writes.
        m.function_slots[static_cast<std::size_t>(slot - 1)] = {in.Number(2, 0, 255),
                                                                in.Number(3, 0, 255)};
    } else if (keyword == "macro_slot" && in.Count(4)) {
        const int slot = in.Number(1, 1, 13);
        once("macro_slot " + std::to_string(slot));
        MacroSlot& s = m.macro_slots[static_cast<std::size_t>(slot - 1)];
        s.key_code = in.Number(2, 0, 255);
        s.play_count = in.Number(3, 0, 255);
        in.Table(4, s.steps);
    } else if (keyword == "light_b" && in.Count(7)) {
        once("light_b");
        m.light_b =
            FamilyBLight{in.Number(1, 0, 1) == 1, in.Number(2, 0, 255), in.Number(3, 0, 255),
                         in.Number(4, 0, 255),    in.Number(5, 0, 255), in.Number(6, 0, 255),
                         in.Number(7, 0, 255)};
    } else {
        in.Fail("\"" + std::string(keyword.substr(0, 24)) + "\" is not a line of this format");
    }
}

} // namespace

std::string FormatKeyboardMemory(const SimulatedKeyboardMemory& m, int device_type, int mode) {
    std::string text(kFormatLine);
    // Each line is prefixed with a newline, so kFormatLine has none before it, and the final "\n"
    // at the return ends every line, as ParseKeyboardMemory requires.
    const auto line = [&text](const std::string& content) { text += "\n" + content; };
    const auto join = [](std::initializer_list<int> values) {
        std::string out;
        for (int v : values) {
            out += " " + std::to_string(v);
        }
        return out;
    };
    line("device_type " + std::to_string(device_type));
    line("mode " + std::to_string(mode));
    line("firmware " + std::to_string(m.firmware_version));
    line("key_map " + Hex(m.key_map));
    line("key_colours " + Hex(m.key_colours));
    const FamilyALight& a = m.light_a;
    line("light_a" + join({a.mode, a.has_params ? 1 : 0, a.direction, a.colorful ? 1 : 0, a.speed,
                           static_cast<int>(a.colour), a.brightness}));
    // preset_a and light_b are written only when set; when their lines are absent, parsing leaves
    // them as in a default memory.
    if (const auto& p = m.preset_a) {
        line("preset_a" + join({p->mode_index, p->brightness, p->speed, p->preset}));
    }
    for (const auto& [number, macro] : m.macros) {
        line("macro_a" + join({number, macro.declared_length, macro.chunks}) + " " +
             Hex(macro.data));
    }
    for (std::size_t i = 0; i < m.function_slots.size(); ++i) {
        const FunctionSlot& s = m.function_slots[i];
        line("function_slot" + join({static_cast<int>(i + 1), s.key_code, s.function}));
    }
    for (std::size_t i = 0; i < m.macro_slots.size(); ++i) {
        const MacroSlot& s = m.macro_slots[i];
        line("macro_slot" + join({static_cast<int>(i + 1), s.key_code, s.play_count}) + " " +
             Hex(s.steps));
    }
    if (const auto& b = m.light_b) {
        line("light_b" + join({b->long_form ? 1 : 0, b->mode_index, b->colour_index, b->direction,
                               b->speed, b->brightness, b->preset}));
    }
    return text + "\n";
}

std::optional<SimulatedKeyboardMemory> ParseKeyboardMemory(std::string_view text, int device_type,
                                                           int mode, std::string* error) {
    SimulatedKeyboardMemory memory;
    std::set<std::string> seen;
    std::string problem;
    std::size_t number = 0;
    const auto fail = [&](std::size_t at, const std::string& why) {
        if (error) {
            *error = "line " + std::to_string(at) + ": " + why;
        }
        return std::nullopt;
    };
    if (text.empty() || text.back() != '\n') {
        return fail(std::count(text.begin(), text.end(), '\n') + 1,
                    "the file ends without a line end");
    }
    text.remove_suffix(1);
    // The loop stops at the first recorded problem, so number is left on the line that caused it.
    for (std::string_view rest = text; problem.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        ++number;
        if (number == 1) {
            if (line != kFormatLine) {
                return fail(number, "not a simulated keyboard's memory (\"" +
                                        std::string(kFormatLine) + "\" expected)");
            }
        } else {
            LineReader in(Split(line), &problem);
            // The keyword comes from a second split of the same line, because the first split was
            // moved into the reader.
            const std::string_view keyword = Split(line).front();
            if (number == 2 || number == 3) {
                const bool first = number == 2;
                if (keyword != (first ? "device_type" : "mode") || !in.Count(1)) {
                    in.Fail(first ? "the device type is missing" : "the mode is missing");
                } else if (in.Number(1, -kIntMax - 1, kIntMax) != (first ? device_type : mode)) {
                    in.Fail(std::string("the memory of a keyboard of another ") +
                            (first ? "device type" : "mode"));
                }
            } else {
                ReadLine(in, keyword, memory, seen);
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    if (problem.empty() && number < 3) {
        return fail(number + 1, "the device type and mode are missing");
    }
    if (!problem.empty()) {
        return fail(number, problem);
    }
    return memory;
}

} // namespace kovrin
