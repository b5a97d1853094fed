// Map series made from real land-cover rasters by the shared tools/realseries.py script. The
// data stay outside the project; nothing of them is kept after the run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct RealSeries {
    std::string label;
    std::vector<std::string> scriptArguments;  // the source name first; the folder is added
};

// The series to run. The MapBiomas sites always (they may hold new patches, and the benchmark
// then measures the pairs before the first one); New Guinea, whose pair has seedless regions,
// only when `newPatches`. `quick` takes three years and small windows.
std::vector<RealSeries> realSeriesPlan(bool quick, bool newPatches);

// Runs "python3 <shared>/tools/realseries.py <arguments> <folder>" with its output in
// `logPath`; true when it succeeded.
bool makeRealSeries(const std::filesystem::path& sharedDirectory, const RealSeries& series,
                    const std::filesystem::path& folder, const std::filesystem::path& logPath);

}  // namespace bench
