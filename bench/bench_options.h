// The command line of weaver_bench.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace bench {

struct BenchOptions {
    std::vector<std::int32_t> sizes;  // sides of the synthetic maps; empty: no synthetic series
    bool quick = false;               // small maps and small windows of the real data
    bool newPatches = false;          // also series with regions that have nothing to grow from
    bool real = false;                // also the real land-cover series
    bool deep = false;                // also large regions with deep growth and the lake pair
    std::string weaverDirectory;      // the folder holding the weaver executable
    std::string sharedDirectory;      // the folder holding data/ and tools/realseries.py
    std::vector<std::string> weaverOptions;  // passed to every weaver run, to compare its modes
    bool peer = true;                        // run the peer beside weaver when it can run
    int rounds = 3;                          // rounds of weaver, one-thread weaver and peer
    bool helpAsked = false;                  // --help or -h: print the usage, run nothing
};

// Reads the arguments after the program name. `defaults` gives the two folders. Fails on an
// unknown option or a malformed value, naming it; `--help` stops reading and sets helpAsked.
platform::Result<BenchOptions> parseBenchOptions(const std::vector<std::string>& arguments,
                                                 const BenchOptions& defaults);

std::string benchUsage();

}  // namespace bench
