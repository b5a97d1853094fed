// Memory for whole pictures and grids of a map, asked of the system in one piece and backed by
// large pages (2 MiB) where the system allows it.
//
// A new block of memory costs a page fault the first time each of its pages is touched. Measured
// on the development machine (Linux, transparent large pages on request): writing a new block
// of 84 MiB, one 7360 x 3812 map, took 770 - 860 ms in 4 KiB pages and 11 - 27 ms in 2 MiB pages.
// Blocks below 1 MiB come from the ordinary heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace platform {

// A block of `bytes` bytes; throws std::bad_alloc when there is no memory, as operator new.
void* allocateLarge(std::size_t bytes);
// Returns a block from allocateLarge, with the size it was asked for.
void releaseLarge(void* block, std::size_t bytes) noexcept;

// An allocator for std::vector that gives large blocks large pages.
template <typename T>
struct LargeMemoryAllocator {
    using value_type = T;

    LargeMemoryAllocator() = default;
    template <typename U>
    LargeMemoryAllocator(const LargeMemoryAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(allocateLarge(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept {
        releaseLarge(block, count * sizeof(T));
    }

    template <typename U>
    friend bool operator==(const LargeMemoryAllocator&, const LargeMemoryAllocator<U>&) {
        return true;
    }
};

// A vector whose large blocks get large pages.
template <typename T>
using LargeVector = std::vector<T, LargeMemoryAllocator<T>>;

}  // namespace platform
