#include "weaver/generator_driver.h"

#include <cctype>
#include <cstdint>

#include "common/console_report.h"
#include "common/map_file_list.h"
#include "common/sequence_file.h"
#include "platform/tick_counter.h"
#include "weaver/pair_pipeline.h"

namespace weaver {
namespace {

using common::printLine;

using common::inQuotes;

// A fixed message, then on its own line the reason the system gave, as a sentence.
std::string withReason(const std::string& message, std::string reason) {
    if (!reason.empty()) {
        reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    }
    return message + "\n   " + reason + ".";
}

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
    common::MapFileList maps;
    maps.search(directory);
    if (!common::printMapReport(maps, directory)) {
        common::printBanner(0);
        return common::kExitStopped;
    }
    const std::string dataPath = directory + common::kSequenceFileName;
    common::SequenceFileWriter writer;
    if (platform::Status begun = writer.begin(dataPath, maps.count() - 1); !begun) {
        return stop(withReason("The file " + inQuotes(common::kSequenceFileName) +
                                   " cannot be created in the current path!",
                               begun.reason()));
    }
    const std::uint32_t start = platform::readTickCounter();
    const auto& names = maps.names();
    PairPipeline pairs(directory, names, options);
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
