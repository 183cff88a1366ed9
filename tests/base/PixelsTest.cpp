/*
 * Tests Unpremultiply, which turns a premultiplied pixel with alpha in its top byte back into
 * straight colour. A table pins exact results, including rounding, clamping and fully clear
 * pixels, and a sweep over alpha and colour premultiplies each value and bounds how far the round
 * trip may drift.
 */
#include "base/Pixels.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace kovrin;

TEST(Pixels, UnpremultiplyRoundsEachColourAndKeepsAlpha) {
    struct Case {
        std::uint32_t premultiplied;
        std::uint32_t straight;
    };
    const Case cases[] = {
        {0x00000000, 0x00000000}, {0x00FFFFFF, 0x00000000}, // nothing shows through a clear pixel
        {0xFF123456, 0xFF123456},                           // opaque: unchanged
        {0x80808080, 0x80FFFFFF},                           // half-transparent white
        {0x80400000, 0x80800000}, {0x03010000, 0x03550000}, // 1 * 255 / 3 = 85
        {0x02010000, 0x02800000},                           // 127.5 rounds up
        {0x40FF0000, 0x40FF0000},                           // colour above alpha is clamped to 255
        {0x01010101, 0x01FFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Unpremultiply(c.premultiplied), c.straight)
            << std::hex << "of 0x" << c.premultiplied;
    }
}

TEST(Pixels, UnpremultiplyUndoesPremultiplyingWithinRounding) {
    for (std::uint32_t a = 1; a < 255; a += 7) {
        for (std::uint32_t c = 0; c < 256; c += 5) {
            // Premultiplies with rounding to nearest: c 200 and a 50 give (10000 + 127) / 255 =
            // 39.
            const std::uint32_t pre = (c * a + 127) / 255;
            // Only the byte in bits 8 to 15 is set and read back, so the other colour bytes stay
            // zero.
            const std::uint32_t back = Unpremultiply(a << 24 | pre << 8) >> 8 & 0xFF;
            // One premultiplied step spans 255 / a straight values.
            EXPECT_LE(back > c ? back - c : c - back, 255 / a / 2 + 1) << "a " << a << " c " << c;
        }
    }
}
