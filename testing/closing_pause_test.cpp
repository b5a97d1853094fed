// The closing pause of the four programs, run in a terminal: a pseudo-terminal the test holds
// is their standard input and output, as when a person types the command. Each run is in an
// empty folder, so each program ends at once with its warning and then pauses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "testing/every_program.h"
#include "testing/test_support.h"

namespace {

// The executable and the words before --no-wait.
std::vector<std::string> commandOf(const testing_support::Program& program) {
    std::vector<std::string> command = {program.executable};
    command.insert(command.end(), program.leadingWords.begin(), program.leadingWords.end());
    return command;
}

class TerminalRun {
  public:
    // Starts `words` in `folder` with a new pseudo-terminal as standard input, and as standard
    // output and error too unless `outputToLog`, which sends them to a file instead, as
    // `program > log 2>&1` does.
    TerminalRun(const std::vector<std::string>& words, const std::string& folder,
                bool outputToLog = false) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return;
        }
        const std::string slaveName = ptsname(master_);
        std::vector<char*> argv;
        for (const std::string& word : words) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            const int slave = open(slaveName.c_str(), O_RDWR);
            if (slave < 0 || chdir(folder.c_str()) != 0) {
                _exit(127);
            }
            const int output =
                outputToLog ? open("log", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : slave;
            dup2(slave, STDIN_FILENO);
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~TerminalRun() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }

    bool started() const { return pid_ > 0; }
    // What the program wrote to the terminal so far.
    const std::string& output() const { return output_; }

    // True once the program has ended, within `limit`; its output is read meanwhile, so that
    // it never waits for room in the terminal.
    bool endsWithin(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            drain();
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void pressKey() { [[maybe_unused]] ssize_t written = write(master_, "x", 1); }

  private:
    void drain() {
        char buffer[4096];
        const int flags = fcntl(master_, F_GETFL);
        fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        for (ssize_t count = 0; (count = read(master_, buffer, sizeof buffer)) > 0;) {
            output_.append(buffer, static_cast<std::size_t>(count));
        }
        fcntl(master_, F_SETFL, flags);
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    std::string output_;
};

TEST(ClosingPause, EveryProgramWaitsForAKeyInATerminalUnlessToldNotTo) {
    testing_support::TemporaryDirectory folder;
    for (const testing_support::Program& program : testing_support::everyProgram()) {
        SCOPED_TRACE(program.name);
        const std::vector<std::string> command = commandOf(program);
        std::vector<std::string> noWait = command;
        noWait.push_back("--no-wait");
        TerminalRun told(noWait, folder.path().string());
        ASSERT_TRUE(told.started());
        EXPECT_TRUE(told.endsWithin(std::chrono::seconds(10)));
        EXPECT_NE(told.output().find("Less than two"), std::string::npos) << told.output();
        EXPECT_EQ(told.output().find("Press any key"), std::string::npos) << told.output();

        // Output into a log: no one would see the prompt, so there is none and no wait.
        TerminalRun logged(command, folder.path().string(), true);
        ASSERT_TRUE(logged.started());
        EXPECT_TRUE(logged.endsWithin(std::chrono::seconds(10)));

        TerminalRun waiting(command, folder.path().string());
        ASSERT_TRUE(waiting.started());
        EXPECT_FALSE(waiting.endsWithin(std::chrono::milliseconds(300)));
        waiting.pressKey();
        EXPECT_TRUE(waiting.endsWithin(std::chrono::seconds(10)));
    }
}

}  // namespace
