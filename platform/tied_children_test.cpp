// A message box's process, as SDL runs it on X11, stood in for by a forked child that waits
// for ever, in a "viewer" process that waits for it the way SDL does (through every EINTR) and
// keeps SIGTERM for later the way SDL's handler does. Needs no display.
#include "platform/tied_children.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace platform {
namespace {

// Gone, or a zombie no one has reaped yet: either way no longer running.
bool hasEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField;
    std::string name;
    char state = 0;
    if (!(stat >> pidField >> name >> state)) {
        return true;
    }
    return state == 'Z' || state == 'X';
}

bool endsWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (hasEnded(pid)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void keepForLater(int) {}

// The viewer: forks the box while `tie` holds a TiedChildren, reports the box's pid on
// `report`, and waits for the box as long as it lives.
[[noreturn]] void runViewer(int report, bool tie) {
    signal(SIGTERM, keepForLater);
    std::optional<TiedChildren> tied;
    if (tie) {
        tied.emplace();
    }
    const pid_t box = fork();
    if (box == 0) {
        for (;;) {
            pause();
        }
    }
    [[maybe_unused]] ssize_t written = write(report, &box, sizeof box);
    int status = 0;
    while (waitpid(box, &status, 0) == -1 && errno == EINTR) {
    }
    _exit(0);
}

struct Ending {
    const char* name;
    int signal;
};

TEST(TiedChildren, TheBoxEndsWithTheViewerAndTheViewerEndsWhenAsked) {
    const Ending endings[] = {{"SIGKILL", SIGKILL}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t viewer = fork();
        ASSERT_GE(viewer, 0);
        if (viewer == 0) {
            close(pipeEnds[0]);
            runViewer(pipeEnds[1], true);
        }
        close(pipeEnds[1]);
        pid_t box = 0;
        ASSERT_EQ(read(pipeEnds[0], &box, sizeof box), static_cast<ssize_t>(sizeof box));
        close(pipeEnds[0]);
        kill(viewer, ending.signal);
        EXPECT_TRUE(endsWithin(viewer, std::chrono::seconds(5)));
        int status = 0;
        if (!hasEnded(viewer)) {
            kill(viewer, SIGKILL);
        }
        ASSERT_EQ(waitpid(viewer, &status, 0), viewer);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending.signal);
        EXPECT_TRUE(endsWithin(box, std::chrono::seconds(5)));
        kill(box, SIGKILL);
    }
}

// Without the tie the stand-in behaves as the box did: it outlives the viewer's SIGKILL, so the
// test above shows the tie's work, not the stand-in's.
TEST(TiedChildren, AnUntiedBoxOutlivesItsViewer) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t viewer = fork();
    ASSERT_GE(viewer, 0);
    if (viewer == 0) {
        close(pipeEnds[0]);
        runViewer(pipeEnds[1], false);
    }
    close(pipeEnds[1]);
    pid_t box = 0;
    ASSERT_EQ(read(pipeEnds[0], &box, sizeof box), static_cast<ssize_t>(sizeof box));
    close(pipeEnds[0]);
    kill(viewer, SIGKILL);
    waitpid(viewer, nullptr, 0);
    EXPECT_FALSE(endsWithin(box, std::chrono::milliseconds(300)));
    kill(box, SIGKILL);
}

TEST(TiedChildren, GivesBackWhatTheSignalsDidBefore) {
    struct sigaction before {};
    signal(SIGHUP, keepForLater);
    {
        const TiedChildren tied;
        sigaction(SIGHUP, nullptr, &before);
        EXPECT_EQ(before.sa_handler, SIG_DFL);
    }
    sigaction(SIGHUP, nullptr, &before);
    EXPECT_EQ(before.sa_handler, &keepForLater);
    signal(SIGHUP, SIG_DFL);
}

}  // namespace
}  // namespace platform
