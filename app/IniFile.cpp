/*
 * Reads and edits INI text held in memory. Every entry point splits the text with Lines and
 * classifies each line with SectionName and ParseKeyLine. IniLookup scans for one value, and
 * IniIndex stores every value once under a lower-cased "section\nkey" string. IniSet rebuilds the
 * text line by line with one key replaced or added. DecodeIniBytes comes before these, turning
 * file bytes into the UTF-8 text they expect. Names match with ASCII case folded only.
 */
#include "app/IniFile.h"

#include "base/Utf.h"

#include <vector>

namespace kovrin {
namespace {

std::string_view Trim(std::string_view s) {
    // Only these four characters count as space; a tab or a '\r' left from a "\r\n" end is
    // stripped, but other control bytes stay.
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && is_space(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_space(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Only A to Z fold, so bytes of non-ASCII names must match exactly.
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// The '\n' is dropped but a '\r' stays on the line; "a\n\nb\n" gives "a", "" and "b", with no
// empty line after the final '\n'.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        if (nl == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
    return lines;
}

// Name of a section header line, or nullopt when the line is no header.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    // Text after ']' is ignored: "[Main] ; x" gives "Main", and "[]" gives an empty name.
    if (line.size() < 2 || line.front() != '[') {
        return std::nullopt;
    }
    const auto close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    // A ';' counts as a comment only at the start after trimming, and a line without '=' is no key
    // line.
    if (trimmed.empty() || trimmed.front() == ';') {
        return std::nullopt;
    }
    // The split is at the first '=', so "a=b=c" has key "a" and value "b=c".
    const auto eq = trimmed.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{Trim(trimmed.substr(0, eq)), Trim(trimmed.substr(eq + 1))};
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string IndexKey(std::string_view section, std::string_view key) {
    return Lower(section) + '\n' + Lower(key);
}

std::string_view Unquoted(std::string_view value) {
    // Quotes go only when both ends hold the same one: "'x'" gives x, but a lone quote or "\"x'"
    // stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

std::u16string SwapUnits(std::string_view bytes, bool big_endian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // A trailing odd byte is dropped; for little-endian, bytes 0x41 0x00 give unit 0x0041.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(big_endian ? (a << 8) | b : (b << 8) | a));
    }
    return units;
}

} // namespace

std::string DecodeIniBytes(std::string_view bytes) {
    // The marks are checked before anything else, and the bytes without a mark are passed on
    // unchanged.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return std::string(bytes.substr(3));
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
        return Utf16ToUtf8(SwapUnits(bytes.substr(2), false));
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
        return Utf16ToUtf8(SwapUnits(bytes.substr(2), true));
    }
    return std::string(bytes);
}

std::optional<std::string> IniLookup(std::string_view text, std::string_view section,
                                     std::string_view key) {
    bool in_section = false;
    bool seen_section = false;
    for (const std::string_view line : Lines(text)) {
        if (const auto name = SectionName(line)) {
            if (in_section) {
                return std::nullopt; // only the first section of that name counts
            }
            // A header starts the search section only when its name matches without case; any
            // later header ends the search at the check above.
            in_section = !seen_section && EqualNoCase(*name, section);
            seen_section = seen_section || in_section;
            continue;
        }
        if (!in_section) {
            continue;
        }
        // The first matching key line wins, so later duplicates in the section are never seen.
        if (const auto kv = ParseKeyLine(line); kv && EqualNoCase(kv->key, key)) {
            return std::string(Unquoted(kv->value));
        }
    }
    return std::nullopt;
}

IniIndex::IniIndex(std::string_view text) {
    // Only the first section of a name counts, and in it the first line of a key.
    std::unordered_map<std::string, bool> sections_seen;
    std::string section;
    bool in_section = false;
    for (const std::string_view line : Lines(text)) {
        if (const auto name = SectionName(line)) {
            section = Lower(*name);
            // emplace reports false for a name seen before, so a second "[main]" block, in any
            // case, is skipped whole.
            in_section = sections_seen.emplace(section, true).second;
            continue;
        }
        if (!in_section) {
            continue;
        }
        if (const auto kv = ParseKeyLine(line)) {
            // emplace keeps an existing entry, so the first of "a=1" and "A=2" wins and Find gives
            // "1".
            values_.emplace(IndexKey(section, kv->key), std::string(Unquoted(kv->value)));
        }
    }
}

std::optional<std::string> IniIndex::Find(std::string_view section, std::string_view key) const {
    // IndexKey lower-cases both parts, so Find("MAIN", "Key") finds what was stored from "[main]"
    // and "key".
    const auto it = values_.find(IndexKey(section, key));
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string IniSet(std::string_view text, std::string_view section, std::string_view key,
                   std::string_view value) {
    const std::vector<std::string_view> lines = Lines(text);
    // New lines follow the file's own line ends.
    const std::string eol_cr = text.find("\r\n") != std::string_view::npos ? "\r" : "";
    const std::string new_line = std::string(key) + "=" + std::string(value) + eol_cr;
    std::vector<std::string> out;
    out.reserve(lines.size() + 2);
    bool in_section = false;
    bool done = false;
    std::size_t section_end = std::string::npos; // index in out after the section's last key line
    for (const std::string_view line : lines) {
        if (const auto name = SectionName(line)) {
            // Only the first matching header opens the section; a later one of the same name is
            // copied unchanged.
            in_section = !done && section_end == std::string::npos && EqualNoCase(*name, section);
            if (in_section) {
                out.emplace_back(line);
                // Pointing section_end just past the header puts a new key directly below the
                // header of an empty section.
                section_end = out.size();
                continue;
            }
        } else if (in_section && !done) {
            if (const auto kv = ParseKeyLine(line); kv && EqualNoCase(kv->key, key)) {
                out.push_back(new_line);
                done = true;
                continue;
            }
            // Blank lines do not move section_end, so an added key goes after the last non-blank
            // line, before the blank lines that end the section; ';' comment lines do move it.
            if (!Trim(line).empty()) {
                out.emplace_back(line);
                section_end = out.size();
                continue;
            }
        }
        out.emplace_back(line);
    }
    if (!done) {
        // No matching section was found, so a header for it is appended at the end and the key
        // goes right after it.
        if (section_end == std::string::npos) {
            std::string header(1, '[');
            header.append(section).append("]").append(eol_cr);
            out.push_back(std::move(header));
            section_end = out.size();
        }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(section_end), new_line);
    }
    std::string result;
    // Every line gets '\n', the last too; "a=1" with key b set in a missing section S gives
    // "a=1\n[S]\nb=2\n".
    for (const auto& line : out) {
        result += line;
        result += '\n';
    }
    return result;
}

} // namespace kovrin
