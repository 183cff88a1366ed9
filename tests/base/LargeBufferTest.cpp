// Large picture memory: zeroed and writable whatever the size; large buffers
// start on a huge page boundary.

#include "base/LargeBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace kovrin {
namespace {

TEST(LargeBufferTest, ZeroedWritableAndAlignedWhenLarge) {
    EXPECT_EQ(LargeBuffer::Allocate(0), nullptr);
    const struct {
        std::size_t bytes;
        bool mapped;
    } cases[] = {
        {1, false},
        {LargeBuffer::kHugeFrom - 1, false},
        {LargeBuffer::kHugeFrom, true},
        {1280 * 720 * 4, true},
        {3 * LargeBuffer::kHugePage + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto buffer = LargeBuffer::Allocate(c.bytes);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->Size(), c.bytes);
        EXPECT_EQ(buffer->Mapped(), c.mapped);
        auto* bytes = static_cast<unsigned char*>(buffer->Data());
        if (c.mapped) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % LargeBuffer::kHugePage, 0u);
        }
        EXPECT_EQ(bytes[0], 0);
        EXPECT_EQ(bytes[c.bytes / 2], 0);
        EXPECT_EQ(bytes[c.bytes - 1], 0);
        std::memset(bytes, 0xA5, c.bytes);
        EXPECT_EQ(bytes[c.bytes - 1], 0xA5);
    }
    // An impossible size is refused, not crashed on.
    EXPECT_EQ(LargeBuffer::Allocate(LargeBuffer::kMaxBytes + 1), nullptr);
    EXPECT_EQ(LargeBuffer::Allocate(SIZE_MAX - 16), nullptr);
}

} // namespace
} // namespace kovrin
