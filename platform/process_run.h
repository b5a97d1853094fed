// Runs a child process and reports what it cost: wall time, processor time and peak resident
// memory. For the benchmarks, which time whole programs from outside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ProcessRun {
    bool started = false;                // false when the program could not be run at all
    int exitStatus = -1;                 // -1 when the process ended by a signal
    double wallSeconds = 0.0;            // from fork to the end of the wait
    double cpuSeconds = 0.0;             // the child's user and system time: on a busy machine
                                         // it grows far less than the wall time
    std::int64_t peakResidentBytes = 0;  // the child's ru_maxrss
};

// Runs `command` (command[0] found on PATH when it holds no slash) with the working directory
// `directory`, standard input from /dev/null (so a program that waits for a key ends at once)
// and standard output and error into `logPath`.
//
// Linux counts the pages a forked child shares with its parent in the child's peak, so the
// figure is at least this process's resident size at the time of the call; the call first
// hands freed heap memory back to the system to keep that small.
ProcessRun runProcess(const std::vector<std::string>& command, const std::string& directory,
                      const std::string& logPath);

// The processor time, user and system, of every child process this process has waited for.
double childrenProcessorSeconds();

// This process's resident size now, from /proc/self/statm; 0 when it cannot be read.
std::int64_t currentResidentBytes();

}  // namespace platform
