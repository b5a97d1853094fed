// The closing pause, run in a child whose standard input is a terminal (a pseudo-terminal the
// test holds) and whose standard output is that terminal or a pipe, as `program > log` gives.
#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace platform {
namespace {

// A pseudo-terminal: the test writes keys to `master`; the child's standard input is `slave`.
struct Terminal {
    int master = -1;
    int slave = -1;
};

Terminal openTerminal() {
    Terminal terminal;
    terminal.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal.master < 0 || grantpt(terminal.master) != 0 || unlockpt(terminal.master) != 0) {
        return terminal;
    }
    terminal.slave = open(ptsname(terminal.master), O_RDWR | O_NOCTTY);
    return terminal;
}

// Runs pauseForKey in a child with `input` and `output` as standard input and output; the
// child's exit status, or -1 when it still waits after `limit`.
int pauseInChild(int input, int output, std::chrono::milliseconds limit) {
    const pid_t child = fork();
    if (child == 0) {
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        pauseForKey();
        _exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

TEST(PauseForKey, DoesNotWaitWhenTheOutputGoesElsewhere) {
    const Terminal terminal = openTerminal();
    ASSERT_GE(terminal.slave, 0);
    int log[2];
    ASSERT_EQ(pipe(log), 0);
    EXPECT_EQ(pauseInChild(terminal.slave, log[1], std::chrono::seconds(5)), 0);
    close(log[1]);
    char prompt[64] = {};
    EXPECT_EQ(read(log[0], prompt, sizeof prompt), 0) << "the pause printed " << prompt;
    close(log[0]);
    close(terminal.slave);
    close(terminal.master);
}

TEST(PauseForKey, WaitsForAKeyWhenBothAreTheTerminal) {
    const Terminal terminal = openTerminal();
    ASSERT_GE(terminal.slave, 0);
    EXPECT_EQ(pauseInChild(terminal.slave, terminal.slave, std::chrono::milliseconds(300)), -1);
    // Now with a key already typed: the pause takes it and ends.
    ASSERT_EQ(write(terminal.master, "x", 1), 1);
    EXPECT_EQ(pauseInChild(terminal.slave, terminal.slave, std::chrono::seconds(5)), 0);
    close(terminal.slave);
    close(terminal.master);
}

}  // namespace
}  // namespace platform
