/*
 * Runs work on the caller and on helper threads, turning a bad_alloc on any of them into a shared
 * flag that is rethrown on the caller once all have joined.
 */
#include "common/shared_work.h"

#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace common {

void shareWork(unsigned helpers, const std::function<void()>& work) {
    std::atomic<bool> outOfMemory{false};
    const auto guarded = [&] {
        try {
            work();
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    {
        std::vector<std::jthread> threads;
        try {
            threads.reserve(helpers);
            for (unsigned t = 0; t < helpers; ++t) {
                threads.emplace_back(guarded);
            }
        } catch (const std::system_error&) {
            // Fewer helpers: the work is shared among those that started.
        } catch (const std::bad_alloc&) {
        }
        // The caller takes a share even when no helper started.
        guarded();
    }
    // Read after the block, whose jthread destructors have joined every helper.
    if (outOfMemory) {
        throw std::bad_alloc();
    }
}

}  // namespace common
