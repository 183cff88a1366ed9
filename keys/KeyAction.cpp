/*
 * Turns a key's t_key_otherdata row into a KeyActionDecision, and describes or runs a decision.
 * DecideKeyAction picks a helper by the row's type. The helper checks the text for emptiness,
 * control bytes, path shape, address scheme or profile id, and builds either an action or a
 * refusal through Decided or Refused. KeyActionAddress does the address checks and is public as
 * well. DescribeKeyAction and EscapedText share AppendEscaped. RunKeyAction hands the decision's
 * target or profile to the matching effect the caller supplied.
 */
#include "keys/KeyAction.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace kovrin::keys {
namespace {

// Bytes 0x00 to 0x1F and DEL count as control. Bytes from 0x80 up do not, so UTF-8 paths and texts
// pass.
bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

bool HasControl(std::string_view text) {
    for (const char c : text) {
        if (IsControl(c)) {
            return true;
        }
    }
    return false;
}

bool IsAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeChar(char c) {
    return IsAsciiAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The length of the scheme the text starts with ("javascript" of
// "javascript:x"), 0 when it has none. "host:8080" is a host and a port.
std::size_t SchemeLength(std::string_view text) {
    if (text.empty() || !IsAsciiAlpha(text[0])) {
        return 0;
    }
    std::size_t n = 1;
    while (n < text.size() && IsSchemeChar(text[n])) {
        ++n;
    }
    if (n == text.size() || text[n] != ':') {
        return 0;
    }
    // A digit right after the colon reads as a port, so "localhost:3000" gives 0. "mailto:" with
    // nothing after it still gives 6.
    if (n + 1 < text.size() && text[n + 1] >= '0' && text[n + 1] <= '9') {
        return 0;
    }
    return n;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The cast to unsigned char keeps std::tolower defined for bytes above 0x7F.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::optional<int> ParseProfileId(std::string_view text) {
    // At most 10 digits keeps the value below 10^10, so the long long cannot overflow. Leading
    // zeros pass ("007" is 7); signs and spaces are refused.
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    // "0" and the 10-digit values from 2147483648 to 9999999999 get through the digit loop and are
    // refused here.
    if (value < 1 || value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// The result keeps kind None, an empty target and profile 0, so RunKeyAction calls nothing for it.
KeyActionDecision Refused(KeyActionRefusal refusal) {
    KeyActionDecision d;
    d.refusal = refusal;
    return d;
}

KeyActionDecision Decided(KeyActionKind kind, std::string target) {
    KeyActionDecision d;
    d.kind = kind;
    d.target = std::move(target);
    return d;
}

KeyActionDecision DecideLaunch(const std::string& path) {
    if (path.empty()) {
        return Refused(KeyActionRefusal::EmptyText);
    }
    // Control bytes are checked first, so "\n/bin/x" is reported as ControlCharacters rather than
    // PathNotAbsolute.
    if (HasControl(path)) {
        return Refused(KeyActionRefusal::ControlCharacters);
    }
    // Only a leading '/' is accepted. "bin/sh", "C:\x", "-v" and "~/x" are all refused.
    if (path[0] != '/') {
        return Refused(KeyActionRefusal::PathNotAbsolute);
    }
    return Decided(KeyActionKind::Launch, path);
}

KeyActionDecision DecideOpen(const std::string& text) {
    KeyActionRefusal refusal = KeyActionRefusal::None;
    auto address = KeyActionAddress(text, &refusal);
    if (!address) {
        return Refused(refusal);
    }
    return Decided(KeyActionKind::Open, std::move(*address));
}

KeyActionDecision DecideSwitch(const std::string& param,
                               const std::function<bool(int)>& profile_exists) {
    const auto id = ParseProfileId(param);
    if (!id) {
        return Refused(KeyActionRefusal::BadProfileId);
    }
    // An empty profile_exists refuses every id as missing instead of being called.
    if (!profile_exists || !profile_exists(*id)) {
        return Refused(KeyActionRefusal::ProfileMissing);
    }
    KeyActionDecision d;
    d.kind = KeyActionKind::Switch;
    d.profile = *id;
    return d;
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        // Line breaks, tabs and backslashes become two-character escapes. Escaping the backslash
        // keeps a literal "\n" in the text apart from a line break. An 'a', a tab and a 'b' come
        // out as the four characters a\tb.
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (IsControl(c)) {
                char hex[8];
                // hex holds the four characters of \xHH plus the terminator. Byte 0x1B gives \x1b.
                std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
                out += hex;
            } else {
                out.push_back(c);
            }
        }
    }
}

} // namespace

std::optional<std::string> KeyActionAddress(std::string_view text, KeyActionRefusal* refusal) {
    // The reason is written only when the caller passed a pointer; the result is always nullopt.
    auto refuse = [&](KeyActionRefusal why) -> std::optional<std::string> {
        if (refusal != nullptr) {
            *refusal = why;
        }
        return std::nullopt;
    };
    if (text.empty()) {
        return refuse(KeyActionRefusal::EmptyText);
    }
    if (HasControl(text)) {
        return refuse(KeyActionRefusal::ControlCharacters);
    }
    if (const std::size_t n = SchemeLength(text); n != 0) {
        const std::string scheme = Lower(text.substr(0, n));
        if ((scheme != "http" && scheme != "https") || text.substr(n, 3) != "://") {
            return refuse(KeyActionRefusal::BadScheme);
        }
        return scheme + std::string(text.substr(n));
    }
    // "://" is only allowed past the host, as in a query naming another
    // address; before it, it is a scheme this does not take.
    const std::size_t separator = text.find("://");
    if (separator != std::string_view::npos && separator <= text.find_first_of("/?#")) {
        return refuse(KeyActionRefusal::BadScheme);
    }
    const bool has_www = text.find("www.") != std::string_view::npos;
    return std::string("http://") + (has_www ? "" : "www.") + std::string(text);
}

KeyActionDecision DecideKeyAction(const std::optional<KeyOtherRow>& row,
                                  const std::function<bool(int)>& profile_exists) {
    if (!row) {
        return Refused(KeyActionRefusal::MissingRow);
    }
    switch (row->type) {
    case kKeyActionLaunch:
        return DecideLaunch(row->param);
    case kKeyActionOpen:
        return DecideOpen(row->macro_desc);
    case kKeyActionPaste:
        // The text is pasted as it stands; unlike Launch and Open, line breaks and other control
        // characters are allowed.
        if (row->macro_desc.empty()) {
            return Refused(KeyActionRefusal::EmptyText);
        }
        return Decided(KeyActionKind::Paste, row->macro_desc);
    case kKeyActionSwitch:
        return DecideSwitch(row->param, profile_exists);
    default:
        return Refused(KeyActionRefusal::NotAnAction);
    }
}

std::string_view KeyActionRefusalText(KeyActionRefusal refusal) {
    switch (refusal) {
    case KeyActionRefusal::None:
        return "";
    case KeyActionRefusal::MissingRow:
        return "no such key action";
    case KeyActionRefusal::NotAnAction:
        return "the key has no program, address, text or profile to act on";
    case KeyActionRefusal::EmptyText:
        return "the key action is empty";
    case KeyActionRefusal::PathNotAbsolute:
        return "the program path is not an absolute path";
    case KeyActionRefusal::ControlCharacters:
        return "the path or address holds control characters";
    case KeyActionRefusal::BadScheme:
        return "only http and https addresses are opened";
    case KeyActionRefusal::BadProfileId:
        return "the profile id is not a number";
    case KeyActionRefusal::ProfileMissing:
        return "no such profile";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

std::string EscapedText(std::string_view text) {
    std::string out;
    AppendEscaped(out, text);
    return out;
}

std::string DescribeKeyAction(const KeyActionDecision& decision) {
    std::string out;
    switch (decision.kind) {
    case KeyActionKind::None:
        // A refused decision is described by its reason alone, and None with no refusal gives "".
        return std::string(KeyActionRefusalText(decision.refusal));
    case KeyActionKind::Launch:
        out = "launch ";
        break;
    case KeyActionKind::Open:
        out = "open ";
        break;
    case KeyActionKind::Paste:
        out = "paste ";
        break;
    case KeyActionKind::Switch:
        // Profile 5 gives "switch 5"; the target is not used.
        return "switch " + std::to_string(decision.profile);
    }
    AppendEscaped(out, decision.target);
    return out;
}

bool RunKeyAction(const KeyActionDecision& decision, const KeyActionEffects& effects) {
    // An effect left empty gives false instead of throwing std::bad_function_call, so a partly
    // filled KeyActionEffects is usable.
    auto call = [](const auto& effect, const auto& argument) {
        return effect ? effect(argument) : false;
    };
    switch (decision.kind) {
    case KeyActionKind::Launch:
        return call(effects.launch, decision.target);
    case KeyActionKind::Open:
        return call(effects.open_url, decision.target);
    case KeyActionKind::Paste:
        return call(effects.paste, decision.target);
    case KeyActionKind::Switch:
        return call(effects.switch_profile, decision.profile);
    // A refused decision calls no effect and falls through to false.
    case KeyActionKind::None:
        break;
    }
    return false;
}

} // namespace kovrin::keys
