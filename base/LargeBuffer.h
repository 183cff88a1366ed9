#pragma once
// Zeroed memory for large pictures. From kHugeFrom bytes on it is mapped on a
// 2 MiB boundary, its whole 2 MiB pieces advised for huge pages and all of it
// made present at once: a window's worth of pixels then costs a few page
// faults instead of one per 4 KiB. Smaller buffers come from the heap.

#include <cstddef>
#include <memory>

namespace kovrin {

class LargeBuffer {
public:
    static constexpr std::size_t kHugeFrom = 1536 * 1024;
    static constexpr std::size_t kHugePage = 2 * 1024 * 1024;
    // More than any picture needs; larger requests are refused.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

    // Null for 0 or more than kMaxBytes, or when the memory cannot be had.
    static std::unique_ptr<LargeBuffer> Allocate(std::size_t bytes);
    ~LargeBuffer();
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    void* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    // Whether the memory is mapped for huge pages (else it is from the heap).
    bool Mapped() const { return mapped_length_ != 0; }

private:
    LargeBuffer() = default;
    void* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_length_ = 0;
};

} // namespace kovrin
