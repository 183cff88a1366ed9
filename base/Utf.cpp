/*
 * Decodes UTF-8 with NextCodePoint and encodes it with WriteUtf8, and every conversion, count and
 * cut here is built on those two. UTF-16 input is read through NextUtf16, which takes surrogate
 * pairs whole. Malformed bytes and lone surrogates become U+FFFD, so the conversions never fail,
 * and the UTF-16 counts match what Utf8ToUtf16 produces.
 */
#include "base/Utf.h"

#include <cstdint>

namespace kovrin {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The character at utf16[pos], a surrogate pair taken whole; pos moves past
// it. A lone surrogate gives U+FFFD.
char32_t NextUtf16(std::u16string_view utf16, std::size_t& pos) {
    const char32_t unit = utf16[pos++];
    if (unit >= 0xD800 && unit <= 0xDBFF && pos < utf16.size() && utf16[pos] >= 0xDC00 &&
        utf16[pos] <= 0xDFFF) {
        // Ten bits come from each half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((unit - 0xD800) << 10) + (utf16[pos++] - 0xDC00);
    }
    // A high half with no low half after it, or a low half on its own, is replaced; pos has
    // already moved one unit.
    return unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit;
}

// Writes the Utf8Width(cp) bytes of the code point at out; returns their end.
char* WriteUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

} // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    // The lead byte sets the number of continuation bytes, the payload bits it keeps and the
    // smallest value that length may encode.
    int extra;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // A sequence cut short at the end, such as E2 82 alone, fails here before any byte past the
    // buffer is read.
    if (text.size() - pos <= static_cast<std::size_t>(extra)) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below min 0x80), values above U+10FFFF and
    // encoded surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += extra + 1;
    return cp;
}

void AppendUtf8(std::string& out, char32_t code_point) {
    char bytes[4];
    out.append(bytes, WriteUtf8(code_point, bytes));
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // One unit per byte is an upper bound: each code point takes at least as many bytes as UTF-16
    // units.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, pos);
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::size_t length = 0;
    // The first pass gives the exact size, so the second pass writes through a raw pointer without
    // growing the string.
    for (std::size_t pos = 0; pos < utf16.size();) {
        length += Utf8Width(NextUtf16(utf16, pos));
    }
    std::string out(length, '\0');
    char* end = out.data();
    for (std::size_t pos = 0; pos < utf16.size();) {
        end = WriteUtf8(NextUtf16(utf16, pos), end);
    }
    return out;
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        units += NextCodePoint(utf8, pos) >= 0x10000 ? 2 : 1;
    }
    return units;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t before = pos;
        // Every malformed case moves pos by exactly one byte, so a width of three sets a real
        // U+FFFD apart from a failure.
        if (NextCodePoint(bytes, pos) == kReplacement) {
            // U+FFFD itself is valid when encoded as EF BF BD.
            if (pos - before != 3) {
                return false;
            }
        }
    }
    return true;
}

std::string CutToUtf16Units(std::string_view utf8, std::size_t max_units) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t next = pos;
        const std::size_t width = NextCodePoint(utf8, next) >= 0x10000 ? 2 : 1;
        // Decoding into next leaves pos at the start of a character that does not fit, such as a
        // pair needing 2 units when only 1 is left.
        if (units + width > max_units) {
            break;
        }
        units += width;
        pos = next;
    }
    return std::string(utf8.substr(0, pos));
}

std::u16string CutToUtf16Units(std::u16string_view utf16, std::size_t max_units) {
    if (utf16.size() <= max_units) {
        return std::u16string(utf16);
    }
    std::size_t cut = max_units;
    // Never leave the high half of a surrogate pair at the end.
    if (cut > 0 && utf16[cut - 1] >= 0xD800 && utf16[cut - 1] <= 0xDBFF) {
        --cut;
    }
    return std::u16string(utf16.substr(0, cut));
}

std::string_view CutToUtf8Bytes(std::string_view utf8, std::size_t max_bytes) {
    if (utf8.size() <= max_bytes) {
        return utf8;
    }
    std::size_t cut = max_bytes;
    // Steps back over continuation bytes so the cut lands on a lead byte: "aé" (61 C3 A9) with max
    // 2 finds A9 at 2, so cut becomes 1 and only "a" remains.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return utf8.substr(0, cut);
}

} // namespace kovrin
