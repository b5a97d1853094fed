/*
 * Chooses which real series to build, then builds each one by running the shared Python script as
 * a child process. Its arguments are the series' own, followed by the output folder. A series
 * counts as made only when the process started and exited with status 0.
 */
#include "bench/real_series.h"

#include "platform/process_run.h"

namespace bench {

std::vector<RealSeries> realSeriesPlan(bool quick, bool newPatches) {
    std::vector<RealSeries> plan;
    if (quick) {
        // The quick plan takes a single site, three years and a 512 window.
        plan.push_back(
            {"lorenco 3 years 512", {"lorenco", "--years", "1985,2000,2022", "--size", "512"}});
    } else {
        plan.push_back({"lorenco 1985-2022", {"lorenco"}});
        plan.push_back({"vilanova 1985-2022", {"vilanova"}});
    }
    if (newPatches) {
        plan.push_back(quick ? RealSeries{"new guinea 1024", {"motif", "--size", "1024"}}
                             : RealSeries{"new guinea", {"motif"}});
    }
    return plan;
}

bool makeRealSeries(const std::filesystem::path& sharedDirectory, const RealSeries& series,
                    const std::filesystem::path& folder, const std::filesystem::path& logPath) {
    std::vector<std::string> command = {"python3",
                                        (sharedDirectory / "tools" / "realseries.py").string()};
    command.insert(command.end(), series.scriptArguments.begin(), series.scriptArguments.end());
    // Made absolute so that the folder does not depend on the child's working directory.
    command.push_back(std::filesystem::absolute(folder).string());
    platform::ProcessRun run = platform::runProcess(command, ".", logPath.string());
    // A process that never started is a failure too, whatever its exit status holds.
    return run.started && run.exitStatus == 0;
}

}  // namespace bench
