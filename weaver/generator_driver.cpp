#include "weaver/generator_driver.h"

#include <cstdint>

#include "common/console_report.h"
#include "common/map_series.h"
#include "common/sequence_file.h"
#include "platform/tick_counter.h"
#include "weaver/pair_pipeline.h"

namespace weaver {
namespace {

using common::printLine;
using common::withReason;
using platform::inQuotes;

int stop(const std::string& message) {
    printLine(message, 2);
    common::printBanner(0);
    return common::kExitStopped;
}

// Appends pair i's record; a failure is the message that stops the run.
platform::Status generatePair(std::size_t i, PairPipeline& pairs,
                              common::SequenceFileWriter& writer) {
    auto record = pairs.record(i);
    if (!record) {
        return platform::Failure{record.reason()};
    }
    if (platform::Status written = writer.append(*record); !written) {
        return platform::Failure{
            withReason("The file " + inQuotes(common::kSequenceFileName) + " cannot be written!",
                       written.reason())};
    }
    return {};
}

}  // namespace

int runGenerator(const std::string& directory, EngineOptions options) {
    auto series = common::MapSeries::inFolder(directory);
    if (!series) {
        return stop(series.reason());
    }
    if (platform::Status enough = common::checkMapCount(*series); !enough) {
        return stop(enough.reason());
    }
    common::printMapReport(*series);
    common::SequenceFileWriter writer;
    if (platform::Status begun = writer.begin(series->dataPath(), series->pairCount()); !begun) {
        return stop(withReason("The file " + inQuotes(common::kSequenceFileName) +
                                   " cannot be created in " + common::placeOfSeries(*series) + "!",
                               begun.reason()));
    }
    const std::uint32_t start = platform::readTickCounter();
    const auto& names = series->mapNames();
    PairPipeline pairs(*series, options);
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        printLine("Generating the sequence map between " + inQuotes(names[i]) + " and " +
                  inQuotes(names[i + 1]) + " ...");
        if (platform::Status generated = generatePair(i, pairs, writer); !generated) {
            return stop(generated.reason());
        }
    }
    if (platform::Status committed = writer.commit(); !committed) {
        return stop(
            withReason("The file " + inQuotes(common::kSequenceFileName) + " cannot be written!",
                       committed.reason()));
    }
    common::printCostLine(start, platform::readTickCounter(), 2);
    printLine(names.size() == 2
                  ? "The sequence map has been stored in the file \"SequenceMap.dat\"!"
                  : "The sequence maps have been stored in the file \"SequenceMap.dat\"!",
              2);
    common::printBanner(0);
    return common::kExitComplete;
}

}  // namespace weaver
