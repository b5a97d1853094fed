/*
 * Runs the generator over a map series: the series is opened and checked, reported, then each pair
 * of neighbouring maps is ordered in turn and its record appended to the sequence data file, which
 * is committed only after the last pair. Each failure ends in stopRun, which prints the message
 * and returns the stopped exit code; full success returns the complete one.
 */
#include "weaver/generator_driver.h"

#include <cstdint>

#include "common/console_report.h"
#include "common/grid_check.h"
#include "common/map_series.h"
#include "common/nodata_check.h"
#include "common/sequence_file.h"
#include "platform/tick_counter.h"

namespace weaver {
namespace {

using common::printLine;
using common::withReason;
using platform::inQuotes;

// Appends a record; a failure is the message that stops the run.
platform::Status appendRecord(const common::SequenceRecord& record,
                              common::SequenceFileWriter& writer, const std::string& fileName) {
    // The writer's own reason is kept behind a message naming the file.
    if (platform::Status written = writer.append(record); !written) {
        return platform::Failure{
            withReason("The file " + inQuotes(fileName) + " cannot be written!", written.reason())};
    }
    return {};
}

}  // namespace

platform::Result<common::MapSeries> seriesToOrder(const common::SeriesPlace& place) {
    auto series = common::MapSeries::at(place);
    if (!series) {
        // A series that cannot be opened is returned with its failure as it is.
        return series;
    }
    // Its reason is passed on unchanged, and the grid is checked only when the count passes.
    if (platform::Status enough = common::checkMapCount(*series); !enough) {
        return platform::Failure{enough.reason()};
    }
    // From the headers alone, before a file is written: maps on another grid would be ordered
    // as if they lay one over the other. A map that cannot be loaded, or has another size, is
    // named when its pair is ordered, as the source or the target map of that pair.
    if (platform::Status placed = common::checkSamePlace(*series); !placed) {
        return platform::Failure{placed.reason()};
    }
    return series;
}

int stopRun(const std::string& message) {
    printLine(message, 2);
    common::printBanner(0);
    return common::kExitStopped;
}

platform::Status orderPairs(
    const common::MapSeries& series, EngineOptions options, std::int32_t first, std::int32_t end,
    const std::function<platform::Status(const common::SequenceRecord&)>& store,
    MapReaders readers) {
    const auto& names = series.mapNames();
    // Pair i is maps i and i + 1 of mapNames, for i from first up to end - 1.
    PairPipeline pairs(series, options, static_cast<std::size_t>(first),
                       static_cast<std::size_t>(end), std::move(readers));
    for (std::int32_t i = first; i < end; ++i) {
        const auto pair = static_cast<std::size_t>(i);
        printLine("Generating the sequence map between " + inQuotes(names[pair]) + " and " +
                  inQuotes(names[pair + 1]) + " ...");
        // Records are asked for and stored in pair order; the first failure of either stops the
        // loop, so later pairs are never asked for.
        auto record = pairs.record(pair);
        if (!record) {
            return platform::Failure{record.reason()};
        }
        if (platform::Status stored = store(*record); !stored) {
            return stored;
        }
    }
    return {};
}

int runGenerator(const common::SeriesPlace& place, EngineOptions options) {
    auto series = seriesToOrder(place);
    if (!series) {
        return stopRun(series.reason());
    }
    common::printMapReport(*series);
    common::printNoDataChanges(*series);
    common::SequenceFileWriter writer;
    // The writer is told the number of pairs before the first record is appended.
    if (platform::Status begun = writer.begin(series->dataPath(), series->pairCount()); !begun) {
        return stopRun(withReason("The file " + inQuotes(series->dataFileName()) +
                                      " cannot be created in " + common::placeOfSeries(*series) +
                                      "!",
                                  begun.reason()));
    }
    // Ticks are counted from here to after the commit, so the reports printed above are not in the
    // cost line.
    const std::uint32_t start = platform::readTickCounter();
    if (platform::Status ordered = orderPairs(*series, options, 0, series->pairCount(),
                                              [&](const common::SequenceRecord& record) {
                                                  return appendRecord(record, writer,
                                                                      series->dataFileName());
                                              });
        !ordered) {
        return stopRun(ordered.reason());
    }
    // Reached only when every pair has been stored; a failed pair returns before this.
    if (platform::Status committed = writer.commit(); !committed) {
        return stopRun(
            withReason("The file " + inQuotes(series->dataFileName()) + " cannot be written!",
                       committed.reason()));
    }
    common::printCostLine(start, platform::readTickCounter(), 2);
    // Two maps make exactly one pair, hence the singular message.
    printLine(std::string(series->mapCount() == 2 ? "The sequence map has been"
                                                  : "The sequence maps have been") +
                  " stored in the file " + inQuotes(series->dataFileName()) + "!",
              2);
    common::printBanner(0);
    return common::kExitComplete;
}

}  // namespace weaver
