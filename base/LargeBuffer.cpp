#include "base/LargeBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace kovrin {
namespace {

// MADV_POPULATE_WRITE, from Linux 5.14; older kernels refuse it harmlessly.
constexpr int kPopulateWrite = 23;

std::size_t RoundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

// A mapping of length bytes (whole small pages) starting on a huge page
// boundary; null on failure. The whole huge pages in it are advised for huge
// pages; the tail stays in small pages, so that a picture of 2.1 MiB takes
// 2.1 MiB and not two huge pages. The pages are made present here, in one
// call, instead of one fault per small page on first touch.
void* MapAligned(std::size_t length) {
    const std::size_t spare = LargeBuffer::kHugePage;
    void* raw =
        ::mmap(nullptr, length + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = RoundUp(start, spare);
    if (aligned > start) {
        ::munmap(raw, aligned - start);
    }
    const std::uintptr_t end = start + length + spare;
    if (end > aligned + length) {
        ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    }
    void* data = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages, or on a kernel without populating, the
    // memory works the same.
    if (const std::size_t whole = length / spare * spare; whole != 0) {
        ::madvise(data, whole, MADV_HUGEPAGE);
    }
    ::madvise(data, length, kPopulateWrite);
    return data;
}

} // namespace

std::unique_ptr<LargeBuffer> LargeBuffer::Allocate(std::size_t bytes) {
    std::unique_ptr<LargeBuffer> buffer(new (std::nothrow) LargeBuffer);
    if (!buffer || bytes == 0 || bytes > kMaxBytes) {
        return nullptr;
    }
    if (bytes >= kHugeFrom) {
        const std::size_t length =
            RoundUp(bytes, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
        buffer->data_ = MapAligned(length);
        buffer->mapped_length_ = buffer->data_ != nullptr ? length : 0;
    }
    if (buffer->data_ == nullptr) {
        buffer->data_ = std::calloc(1, bytes);
    }
    if (buffer->data_ == nullptr) {
        return nullptr;
    }
    buffer->size_ = bytes;
    return buffer;
}

LargeBuffer::~LargeBuffer() {
    if (mapped_length_ != 0) {
        ::munmap(data_, mapped_length_);
    } else {
        std::free(data_);
    }
}

} // namespace kovrin
