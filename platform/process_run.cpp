/*
 * Runs a child with fork and execvp and measures it from outside. The parent times the wait on a
 * steady clock and takes the child's processor time and peak memory from the rusage that wait4
 * fills. An exit status of 127 counts as not started. The other two functions read this process's
 * totals from getrusage and /proc.
 */
#include "platform/process_run.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace platform {
namespace {

// In the child between fork and exec: only async-signal-safe calls, then exec or _exit.
[[noreturn]] void becomeCommand(char* const* argv, const std::string& directory,
                                const std::string& logPath) {
    int input = open("/dev/null", O_RDONLY);
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Any failure here exits with 127, as a failed exec does; a program that itself exits with 127
    // is reported the same way.
    if (input < 0 || log < 0 || chdir(directory.c_str()) != 0) {
        _exit(127);
    }
    dup2(input, STDIN_FILENO);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execvp(argv[0], argv);
    _exit(127);
}

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

ProcessRun runProcess(const std::vector<std::string>& command, const std::string& directory,
                      const std::string& logPath) {
    ProcessRun run;
    if (command.empty()) {
        return run;
    }
    // The pointers into `command` stay valid in the child, whose memory is a copy of the parent's.
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child < 0) {
        return run;
    }
    if (child == 0) {
        becomeCommand(argv.data(), directory, logPath);
    }
    int status = 0;
    rusage usage{};
    // Blocks until the child ends; a failed wait returns the run as not started.
    if (wait4(child, &status, 0, &usage) != child) {
        return run;
    }
    const auto end = std::chrono::steady_clock::now();
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.started = run.exitStatus != 127;
    run.wallSeconds = std::chrono::duration<double>(end - start).count();
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // 2048 kilobytes become 2,097,152 bytes.
    run.peakResidentBytes = static_cast<std::int64_t>(usage.ru_maxrss) * 1024;  // kilobytes
    return run;
}

double childrenProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::int64_t currentResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t totalPages = 0;
    std::int64_t residentPages = 0;
    if (!(statm >> totalPages >> residentPages)) {
        return 0;
    }
    // The second field of statm counts resident pages: 1000 pages of 4096 bytes give 4,096,000
    // bytes.
    return residentPages * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace platform
