#include "platform/large_memory.h"

#include <sys/mman.h>

namespace platform {
namespace {

constexpr std::size_t kLargeBytes = std::size_t{1} << 20;

}  // namespace

void* allocateLarge(std::size_t bytes) {
    if (bytes < kLargeBytes) {
        return ::operator new(bytes);
    }
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        throw std::bad_alloc();
    }
    // Only advice: without large pages the block works the same, just slower to touch.
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void releaseLarge(void* block, std::size_t bytes) noexcept {
    if (bytes < kLargeBytes) {
        ::operator delete(block);
        return;
    }
    munmap(block, bytes);
}

}  // namespace platform
