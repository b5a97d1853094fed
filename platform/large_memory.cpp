#include "platform/large_memory.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace platform {
namespace {

constexpr std::size_t kLargeBytes = std::size_t{1} << 20;
constexpr std::size_t kLargePage = std::size_t{2} << 20;

// A block is mapped in whole large pages, starting on a large-page boundary: the system backs
// only aligned 2 MiB stretches with large pages, so a block of 1.8 MiB would otherwise get
// none at all.
std::size_t mappedBytes(std::size_t bytes) {
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

void* allocateLarge(std::size_t bytes) {
    if (bytes < kLargeBytes) {
        return ::operator new(bytes);
    }
    const std::size_t mapped = mappedBytes(bytes);
    void* area = mmap(nullptr, mapped + kLargePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) {
        throw std::bad_alloc();
    }
    // The mapping is one large page longer than the block; what lies before and after the
    // aligned block is given back.
    auto* first = static_cast<std::byte*>(area);
    const auto address = reinterpret_cast<std::uintptr_t>(area);
    std::byte* block = first + (kLargePage - address % kLargePage) % kLargePage;
    if (block > first) {
        munmap(first, static_cast<std::size_t>(block - first));
    }
    std::byte* end = first + mapped + kLargePage;
    if (end > block + mapped) {
        munmap(block + mapped, static_cast<std::size_t>(end - (block + mapped)));
    }
    // Only advice: without large pages the block works the same, just slower to touch.
    madvise(block, mapped, MADV_HUGEPAGE);
    return block;
}

void releaseLarge(void* block, std::size_t bytes) noexcept {
    if (bytes < kLargeBytes) {
        ::operator delete(block);
        return;
    }
    munmap(block, mappedBytes(bytes));
}

}  // namespace platform
