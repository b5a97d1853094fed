// The command line of weaver_bench.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct BenchOptions {
    std::vector<std::int32_t> sizes;  // sides of the synthetic maps; empty: no synthetic series
    bool quick = false;               // small maps and small windows of the real data
    bool newPatches = false;          // also series with regions that have nothing to grow from
    bool real = false;                // also the real land-cover series
    std::string weaverDirectory;      // the folder holding the weaver executable
    std::string sharedDirectory;      // the folder holding data/ and tools/realseries.py
    std::vector<std::string> weaverOptions;  // passed to every weaver run, to compare its modes
    bool peer = true;                        // run the peer beside weaver when it can run
    int rounds = 3;                          // rounds of weaver, one-thread weaver and peer
};

// Reads the arguments after the program name. `defaults` gives the two folders. Returns
// nothing and sets `error` on an unknown option or a malformed value; `--help` returns
// nothing with an empty `error`.
std::optional<BenchOptions> parseBenchOptions(const std::vector<std::string>& arguments,
                                              const BenchOptions& defaults, std::string& error);

std::string benchUsage();

}  // namespace bench
