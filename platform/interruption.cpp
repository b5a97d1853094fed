/*
 * Gives SIGINT, SIGTERM and SIGHUP one of two handlers: one only sets a flag that the program
 * polls, and the other unlinks registered temporary files and then ends the process by the same
 * signal. The temporary paths live in eight fixed slots shared with the handler. Each slot's
 * atomic state lets registration claim it, copy the path and only then mark it ready, while
 * unregistering frees it.
 */
#include "platform/interruption.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <initializer_list>

namespace platform {
namespace {

// A volatile sig_atomic_t is the one plain type a handler may write that the program can read
// back.
volatile std::sig_atomic_t requested = 0;

extern "C" void noteInterruption(int) {
    requested = 1;
}

// A slot is written only while it is claimed and read by the handler only once it is ready, so
// the handler never reads a path half written.
enum SlotState : int { kFree, kClaimed, kReady };

constexpr std::size_t kLongestPath = 4095;

struct TemporaryFileSlot {
    std::atomic<int> state{kFree};
    std::array<char, kLongestPath + 1> path{};
};

std::array<TemporaryFileSlot, 8> temporaryFiles;
// A lock-free atomic can be loaded inside a signal handler without deadlock.
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots' states");

// Only calls that are safe in a signal handler: unlink, sigaction, raise.
extern "C" void removeTemporaryFilesAndEnd(int signal) {
    for (TemporaryFileSlot& slot : temporaryFiles) {
        // A claimed slot is skipped because its path may be half copied.
        if (slot.state.load() == kReady) {
            unlink(slot.path.data());
        }
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    // Restoring the default action before raising makes the process end by this signal. While the
    // handler runs, the signal stays blocked, so it is delivered once the handler returns.
    sigaction(signal, &byDefault, nullptr);
    raise(signal);
}

void handleInterruptions(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // All three signals are blocked while either handler runs, so a second signal cannot cut into
    // it.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&action.sa_mask, signal);
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

void catchInterruptions() {
    handleInterruptions(noteInterruption);
}

bool interruptionRequested() {
    return requested != 0;
}

void removeTemporaryFilesOnInterruption() {
    handleInterruptions(removeTemporaryFilesAndEnd);
}

int registerTemporaryFile(const std::string& path) {
    // 4095 bytes plus the terminator fill the 4096-byte buffer.
    if (path.size() > kLongestPath) {
        return -1;
    }
    for (std::size_t index = 0; index < temporaryFiles.size(); ++index) {
        TemporaryFileSlot& slot = temporaryFiles[index];
        int free = kFree;
        // compare_exchange lets only one caller claim a free slot, so two registrations never
        // share one.
        if (slot.state.compare_exchange_strong(free, kClaimed)) {
            path.copy(slot.path.data(), path.size());
            slot.path[path.size()] = '\0';
            // Stored only after the path and its terminator are written, so the handler never sees
            // a partial path.
            slot.state.store(kReady);
            return static_cast<int>(index);
        }
    }
    return -1;
}

void unregisterTemporaryFile(int slot) {
    // -1 from a failed registration, or any other value outside the slots, is ignored.
    if (slot >= 0 && static_cast<std::size_t>(slot) < temporaryFiles.size()) {
        temporaryFiles[static_cast<std::size_t>(slot)].state.store(kFree);
    }
}

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
