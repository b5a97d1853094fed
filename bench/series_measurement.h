// The figures of one map series: weaver run as a child process in the series folder, and the
// floor of the same pairs measured in the same run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct SeriesFigures {
    std::string label;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t seriesPairs = 0;    // pairs in the series
    std::int32_t measuredPairs = 0;  // pairs in weaver's measured run; 0: nothing measured
    std::int64_t changedPixels = 0;  // over the measured pairs
    double weaverSeconds = 0.0;      // wall time of the measured run
    double weaverCpuSeconds = 0.0;   // its user and system time
    std::int64_t weaverPeakBytes = 0;
    double oneThreadSeconds = 0.0;  // weaver --threads 1; 0: not measured
    double peerSeconds = 0.0;       // the peer on the whole series; 0: not measured
    std::int64_t peerPeakBytes = 0;
    double floorSeconds = 0.0;            // over the measured pairs
    std::int64_t benchResidentBytes = 0;  // this process's size when it forked weaver
    std::string stop;                     // why weaver stopped early; empty when it did not
    std::int32_t stopPair = -1;           // the pair it stopped at
};

// Measures the maps ("[map]*.bmp") in `folder`. When weaver stops at pair k > 0, runs it again
// on maps 0 to k (links in `scratch`) so that the pairs before the stop are measured; the
// stop is reported either way. `scratch` is an empty folder the call may fill. When weaver
// runs through, `rounds` rounds of weaver, weaver on one thread and `peer` (its command
// without the folder; empty: none) follow in turn, and their medians are the figures.
struct MeasurePlan {
    std::vector<std::string> weaverCommand;
    std::vector<std::string> peer;
    int floorRepeats = 3;
    int rounds = 3;
};
SeriesFigures measureSeries(const std::string& label, const std::filesystem::path& folder,
                            const MeasurePlan& plan, const std::filesystem::path& scratch);

}  // namespace bench
