/*
 * Measures the automaton's work on a series and the memory bandwidth to set it against.
 * countNeighbourVisits reads each adjacent pair of maps with one shared palette and runs a
 * MorphEngine over each pair. Its result is the change in weaver's visit counter between the start
 * and the end of the call. memoryCopyBandwidth times a few copies between two large blocks and
 * keeps the fastest.
 */
#include "bench/automaton_work.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "common/map_series.h"
#include "weaver/automaton_ordering.h"
#include "weaver/class_raster.h"
#include "weaver/morph_engine.h"

namespace bench {

std::int64_t countNeighbourVisits(const std::filesystem::path& folder) {
    auto series = common::MapSeries::inFolder(folder.string());
    if (!series || series->mapCount() < 2) {
        return -1;
    }
    // The counter is read before the runs and subtracted at the end, so visits from earlier work
    // in this process do not enter the result.
    const std::int64_t before = weaver::automatonNeighbourVisits();
    weaver::ClassPalette palette;
    // Pairs are 0-1, 1-2 and so on, so a series of n maps gives n-1 engine runs.
    for (std::int32_t pair = 0; pair + 1 < series->mapCount(); ++pair) {
        auto source = weaver::ClassRaster::read(weaver::readerOfMap(*series, pair), palette);
        auto target = weaver::ClassRaster::read(weaver::readerOfMap(*series, pair + 1), palette);
        if (!source || !target) {
            return -1;
        }
        weaver::MorphEngine engine;
        engine.setUp(*source, *target, weaver::EngineOptions{});
        engine.generate();
    }
    return weaver::automatonNeighbourVisits() - before;
}

double memoryCopyBandwidth() {
    // Each block is 256 MiB, 512 MiB for the two.
    constexpr std::size_t kBytes = std::size_t{256} << 20;
    std::vector<char> from(kBytes, 1);
    std::vector<char> to(kBytes, 0);
    double best = 0.0;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), kBytes);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Read and write both count, so a 256 MiB copy in 0.1 s gives about 5.4e9 bytes per
        // second.
        best = std::max(best, 2.0 * static_cast<double>(kBytes) / seconds);
        from[static_cast<std::size_t>(round)] = to[kBytes - 1];  // keeps the copies alive
    }
    return best;
}

}  // namespace bench
