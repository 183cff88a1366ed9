/*
 * Tests the conversions between UTF-8 and UTF-16 and the helpers around them: validation, counting
 * UTF-16 units, cutting to a unit or byte limit, and encoding or stepping through one code point.
 * Malformed input is expected to come out as U+FFFD, one per bad byte or unpaired half in the
 * cases shown, without reading past the end.
 */
#include "base/Utf.h"

#include <gtest/gtest.h>

using namespace kovrin;

TEST(Utf, RoundTripsEveryPlane) {
    const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"; // A é 中 😀
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(wide, u"A\u00E9\u4E2D\U0001F600");
    EXPECT_EQ(Utf16ToUtf8(wide), text);
    // One unit each for A, é and 中, and two for the surrogate pair of 😀.
    EXPECT_EQ(Utf16Length(text), 5u);
}

TEST(Utf, MalformedInputBecomesReplacementWithoutOverread) {
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    // Every byte of a bad sequence becomes its own U+FFFD, so a cut three-byte character gives
    // two.
    const Case cases[] = {
        {"\xE4\xB8", u"\uFFFD\uFFFD"},           // cut at the end of the buffer
        {"\xC0\x80", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xFF"
         "a",
         u"\uFFFDa"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.bytes), c.expected);
        EXPECT_FALSE(IsValidUtf8(c.bytes));
    }
    // An encoded U+FFFD is itself well formed, so validity depends on the form of the bytes, not
    // on replacement characters.
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD plain"));
    EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx"); // lone surrogate
}

TEST(Utf, CutsNeverSplitACharacter) {
    const std::string text = "ab\xF0\x9F\x98\x80"
                             "c"; // a b 😀 c: 5 units
    // Units run a=1, b=2, 😀=3 and 4, c=5; a limit of 3 would split the pair, so the cut stops
    // after b.
    EXPECT_EQ(CutToUtf16Units(text, 3), "ab");
    EXPECT_EQ(CutToUtf16Units(text, 4), "ab\xF0\x9F\x98\x80");
    EXPECT_EQ(CutToUtf16Units(text, 99), text);
    EXPECT_EQ(CutToUtf16Units(std::u16string(u"ab\U0001F600c"), 3), u"ab");
    // Bytes work alike: 😀 fills bytes 3 to 6, so a limit of 4 keeps only ab and a limit of 6 keeps
    // the emoji.
    EXPECT_EQ(CutToUtf8Bytes(text, 4), "ab");
    EXPECT_EQ(CutToUtf8Bytes(text, 6), "ab\xF0\x9F\x98\x80");
}

TEST(Utf, EncodesEachLengthAtItsBoundaries) {
    struct Case {
        char32_t code_point;
        std::string utf8;
    };
    const Case cases[] = {
        {U'\0', std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xFF, "\xC3\xBF"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        // Starting from x shows that AppendUtf8 adds to the string rather than replacing it.
        std::string out = "x";
        AppendUtf8(out, c.code_point);
        EXPECT_EQ(out, "x" + c.utf8) << std::hex << static_cast<unsigned>(c.code_point);
        EXPECT_EQ(Utf8Width(c.code_point), c.utf8.size());
        std::size_t pos = 0;
        EXPECT_EQ(NextCodePoint(c.utf8, pos), c.code_point);
        EXPECT_EQ(pos, c.utf8.size());
    }
}

TEST(Utf, NextCodePointStepsOverMalformedBytesOneAtATime) {
    const std::string text = "a\xC0\x80\xE4\xB8\xAD\xF0\x9F"; // a, overlong, 中, cut 😀
    // pos moves one byte for each bad byte, but three at once over 中, from 3 to 6.
    const std::pair<char32_t, std::size_t> steps[] = {{U'a', 1},   {0xFFFD, 2}, {0xFFFD, 3},
                                                      {0x4E2D, 6}, {0xFFFD, 7}, {0xFFFD, 8}};
    std::size_t pos = 0;
    for (const auto& [code_point, next] : steps) {
        EXPECT_EQ(NextCodePoint(text, pos), code_point);
        EXPECT_EQ(pos, next);
    }
}

TEST(Utf, Utf16PairsAndLoneSurrogates) {
    struct Case {
        std::u16string utf16;
        std::string utf8;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    const Case cases[] = {
        {u"", ""},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\u00E9\u4E2D", "\xC3\xA9\xE4\xB8\xAD"},
        {std::u16string{0xD83D}, replacement},                       // high half at the end
        {std::u16string{0xD83D, u'a'}, replacement + "a"},           // high half, no low
        {std::u16string{0xDE00, u'a'}, replacement + "a"},           // low half alone
        {std::u16string{0xDE00, 0xD83D}, replacement + replacement}, // halves reversed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    }
}
