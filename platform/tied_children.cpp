#include "platform/tied_children.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace platform {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<bool> tying{false};
std::atomic<pid_t> tyingProcess{0};

// Runs in every child forked while `tying` is set, before fork returns there: only
// async-signal-safe calls. A parent that ended before the tie was made is no longer the
// child's parent, and the child ends at once.
void tieChild() {
    if (!tying.load()) {
        return;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != tyingProcess.load()) {
        _exit(1);
    }
}

}  // namespace

TiedChildren::TiedChildren() {
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, tieChild); });
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int i = 0; i < 3; ++i) {
        sigaction(kEndingSignals[i], &byDefault, &saved_[i]);
    }
    tyingProcess.store(getpid());
    tying.store(true);
}

TiedChildren::~TiedChildren() {
    tying.store(false);
    for (int i = 0; i < 3; ++i) {
        sigaction(kEndingSignals[i], &saved_[i], nullptr);
    }
}

}  // namespace platform
