#pragma once
// Conversions between the UTF-8 texts the program keeps in memory and the
// UTF-16 units some formats and limits are defined in. Invalid input never
// reads past its buffer; it decodes to U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace kovrin {

// The character at utf8[pos]; pos moves past it. A malformed sequence gives
// U+FFFD and moves pos by one byte.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos);

// Bytes the UTF-8 form of a code point takes.
constexpr std::size_t Utf8Width(char32_t code_point) {
    return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
}

// Appends the UTF-8 form of a Unicode scalar value (no surrogate, at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t code_point);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Number of UTF-16 units the UTF-8 text takes.
std::size_t Utf16Length(std::string_view utf8);

bool IsValidUtf8(std::string_view bytes);

// The longest prefix of the text that fits in max_units UTF-16 units and ends
// on a character boundary.
std::string CutToUtf16Units(std::string_view utf8, std::size_t max_units);
std::u16string CutToUtf16Units(std::u16string_view utf16, std::size_t max_units);

// Longest prefix of at most max_bytes bytes that ends on a UTF-8 character boundary.
std::string_view CutToUtf8Bytes(std::string_view utf8, std::size_t max_bytes);

} // namespace kovrin
