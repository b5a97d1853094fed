// weaver on every core, weaver on one thread and the peer (a numpy and scikit-image script that
// writes the same file format, see ../shared/peers) run in turn on one series, several rounds,
// so that a busy machine slows all three alike; the medians are reported.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct SideBySide {
    double weaverSeconds = 0.0;  // medians of the rounds, whole process
    double weaverCpuSeconds = 0.0;
    std::int64_t weaverPeakBytes = 0;  // the largest of the rounds
    double oneThreadSeconds = 0.0;
    double peerSeconds = 0.0;  // 0 without a peer
    std::int64_t peerPeakBytes = 0;
    bool failed = false;  // a run did not end normally
};

// The peer's command for `folder`, or nothing when /usr/bin/python3 lacks numpy or
// scikit-image or the script is missing; `why` then says so.
std::vector<std::string> peerCommand(const std::filesystem::path& sharedDirectory,
                                     const std::filesystem::path& scratch, std::string& why);

// `peer` is the peer's command without the folder; empty: weaver only.
SideBySide runSideBySide(const std::vector<std::string>& weaverCommand,
                         const std::vector<std::string>& peer, const std::filesystem::path& folder,
                         const std::filesystem::path& scratch, int rounds);

// Runs `command` on two folders at once (copies of one series) and returns the slower run's wall
// seconds, or 0 when a run failed: set beside one run alone, what two cores give on two
// independent jobs of this size, the most a team of two threads sharing one job could give.
double slowerOfTwoAtOnce(const std::vector<std::string>& command,
                         const std::filesystem::path& first, const std::filesystem::path& second,
                         const std::filesystem::path& scratch);

}  // namespace bench
