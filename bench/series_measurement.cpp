/*
 * Measures one map series in stages that share a single SeriesFigures passed by reference. First
 * the per-pair floor is timed in this process; then weaver runs as a child process in the series
 * folder, logging to weaver.log in scratch. When weaver stops at pair k > 0, it is run again on a
 * scratch folder linking only maps 0 to k. The floor figures are then summed over the pairs that
 * were measured. Only when the whole series went through and rounds are asked for do side-by-side
 * medians replace the single run's timings.
 */
#include "bench/series_measurement.h"

#include <algorithm>
#include <vector>

#include "bench/pair_floor.h"
#include "bench/side_by_side.h"
#include "bench/weaver_log.h"
#include "common/map_series.h"
#include "platform/process_run.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> mapNames(const fs::path& folder) {
    // When the folder cannot be listed as a series, the list is empty; seriesPairs then becomes 0
    // and the floor step reports a stop.
    auto series = common::MapSeries::inFolder(folder.string());
    return series ? series->mapNames() : std::vector<std::string>{};
}

// The floor of every pair, or an empty list when a map cannot be loaded or sizes differ.
std::vector<PairFloor> measureFloors(const fs::path& folder, const std::vector<std::string>& names,
                                     int repeats) {
    std::vector<PairFloor> floors;
    // Pair i is maps i and i + 1. Writing the bound as i + 1 < size avoids unsigned underflow when
    // the list is empty.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        floors.push_back(measurePairFloor((folder / names[i]).string(),
                                          (folder / names[i + 1]).string(), repeats));
        // The first pair that fails to load discards every floor already measured, so the caller
        // sees an empty list.
        if (!floors.back().loaded) {
            return {};
        }
    }
    return floors;
}

// A folder in `scratch` holding links to the first `pairCount` + 1 maps.
fs::path linkPrefix(const fs::path& folder, const std::vector<std::string>& names,
                    std::int32_t pairCount, const fs::path& scratch) {
    fs::path prefix = scratch / "prefix";
    fs::create_directories(prefix);
    // Stopping at pair k needs maps 0 to k, so k + 1 links are made; a stop at 3 links four maps.
    // Targets are absolute so the links resolve from inside the prefix folder. The folder name is
    // fixed and create_symlink throws if a link already exists, so scratch must not hold a prefix
    // folder yet.
    for (std::int32_t i = 0; i <= pairCount; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i)];
        fs::create_symlink(fs::absolute(folder / name), prefix / name);
    }
    return prefix;
}

platform::ProcessRun runWeaver(const std::vector<std::string>& weaverCommand,
                               const fs::path& folder, const fs::path& scratch,
                               SeriesFigures& figures) {
    // Records this process's resident size just before the fork; a second run overwrites the first
    // value.
    figures.benchResidentBytes = platform::currentResidentBytes();
    return platform::runProcess(weaverCommand, folder.string(), (scratch / "weaver.log").string());
}

// Runs weaver on the whole series and, after a stop at pair k > 0, on its first k pairs.
// Returns the run to report and sets the number of pairs it covers (0: nothing to report).
platform::ProcessRun measuredRun(const std::vector<std::string>& weaverCommand,
                                 const fs::path& folder, const std::vector<std::string>& names,
                                 const fs::path& scratch, SeriesFigures& figures) {
    platform::ProcessRun run = runWeaver(weaverCommand, folder, scratch, figures);
    // The whole series counts as measured until the exit status shows otherwise.
    figures.measuredPairs = figures.seriesPairs;
    if (!run.started) {
        figures.stop = "weaver cannot be run from " + weaverCommand.front();
        figures.measuredPairs = 0;
    } else if (run.exitStatus != 0) {
        WeaverStop stop = readWeaverStop((scratch / "weaver.log").string());
        figures.stop = stop.message;
        figures.stopPair = stop.pairIndex;
        // std::max turns a negative pair index into 0 pairs, so no rerun happens and nothing is
        // reported.
        figures.measuredPairs = std::max(0, stop.pairIndex);
        if (figures.measuredPairs > 0) {
            run = runWeaver(weaverCommand, linkPrefix(folder, names, stop.pairIndex, scratch),
                            scratch, figures);
            // If the rerun on the prefix also fails, nothing is measured, while the stop message
            // and pair from the first run remain.
            figures.measuredPairs = run.exitStatus == 0 ? stop.pairIndex : 0;
        }
    }
    return run;
}

// The medians of the rounds replace the figures of the first run, which warms the page cache.
void measureRounds(const MeasurePlan& plan, const fs::path& folder, const fs::path& scratch,
                   SeriesFigures& figures) {
    // On failure the first run's figures stay in place and stop is set, even though weaver itself
    // ran through.
    const SideBySide rounds =
        runSideBySide(plan.weaverCommand, plan.peer, folder, scratch, plan.rounds);
    if (rounds.failed) {
        figures.stop = "a run of the rounds failed; see " + (scratch / "side-by-side.log").string();
        return;
    }
    figures.weaverSeconds = rounds.weaverSeconds;
    figures.weaverCpuSeconds = rounds.weaverCpuSeconds;
    figures.weaverPeakBytes = rounds.weaverPeakBytes;
    figures.oneThreadSeconds = rounds.oneThreadSeconds;
    figures.peerSeconds = rounds.peerSeconds;
    figures.peerPeakBytes = rounds.peerPeakBytes;
}

}  // namespace

SeriesFigures measureSeries(const std::string& label, const fs::path& folder,
                            const MeasurePlan& plan, const fs::path& scratch) {
    const std::vector<std::string>& weaverCommand = plan.weaverCommand;
    const int floorRepeats = plan.floorRepeats;
    SeriesFigures figures;
    figures.label = label;
    const std::vector<std::string> names = mapNames(folder);
    // std::max keeps the count at 0 for an empty list; five maps give four pairs.
    figures.seriesPairs = std::max(0, static_cast<std::int32_t>(names.size()) - 1);
    // The floor goes first, so that weaver too finds the maps in the page cache.
    const std::vector<PairFloor> floors = measureFloors(folder, names, floorRepeats);
    // An empty list means no pair could be timed, so weaver is never run.
    if (floors.empty()) {
        figures.stop = "fewer than two maps, a map that cannot be loaded, or maps of two sizes";
        return figures;
    }
    // The size is taken from the first pair; the floors are trusted to share it.
    figures.width = floors.front().width;
    figures.height = floors.front().height;
    platform::ProcessRun run = measuredRun(weaverCommand, folder, names, scratch, figures);
    if (figures.measuredPairs == 0) {
        return figures;
    }
    figures.weaverSeconds = run.wallSeconds;
    figures.weaverCpuSeconds = run.cpuSeconds;
    figures.weaverPeakBytes = run.peakResidentBytes;
    // measuredPairs never exceeds the number of floors, so the indexing stays in range. A stop at
    // pair 3 sums floors 0 to 2.
    for (std::int32_t i = 0; i < figures.measuredPairs; ++i) {
        figures.changedPixels += floors[static_cast<std::size_t>(i)].changedPixels;
        figures.floorSeconds += floors[static_cast<std::size_t>(i)].seconds;
    }
    // Rounds run only after an uninterrupted run, so a partial prefix run is never replaced by
    // full-series medians.
    if (figures.measuredPairs == figures.seriesPairs && plan.rounds > 0) {
        measureRounds(plan, folder, scratch, figures);
    }
    return figures;
}

}  // namespace bench
