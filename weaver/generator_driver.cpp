#include "weaver/generator_driver.h"

#include <cctype>
#include <cstdint>

#include "common/console_report.h"
#include "common/map_file_list.h"
#include "common/raster_image.h"
#include "common/sequence_file.h"
#include "platform/tick_counter.h"
#include "weaver/map_queue.h"

namespace weaver {
namespace {

using common::printLine;

// "SequenceMap.dat" numbers a pixel column + width * row in a signed 32-bit integer.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 31;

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

// The maps of one run, each loaded once: the target of a pair is the source of the next.
struct PairMaps {
    MapQueue queue;
    ClassRaster source;
    ClassRaster target;
};

// Takes pair i's maps (only the target after the first pair) and checks them; a failure is the
// message that stops the run.
platform::Status loadPair(const std::vector<std::string>& names, std::size_t i, PairMaps& maps) {
    if (i == 0 && !maps.queue.take(i, maps.source)) {
        return platform::Failure{"Source Map " + inQuotes(names[i]) + " Error!"};
    }
    if (!maps.queue.take(i + 1, maps.target)) {
        return platform::Failure{"Target Map " + inQuotes(names[i + 1]) + " Error!"};
    }
    if (maps.source.width() != maps.target.width() ||
        maps.source.height() != maps.target.height()) {
        return platform::Failure{"Source Map " + inQuotes(names[i]) + " and Target Map " +
                                 inQuotes(names[i + 1]) + " have different sizes!"};
    }
    if (std::int64_t{maps.source.width()} * maps.source.height() > kMaxPixels) {
        return platform::Failure{"Source Map " + inQuotes(names[i]) + " is too large: at most " +
                                 std::to_string(kMaxPixels) + " pixels are supported!"};
    }
    return {};
}

// Orders pair i and appends its record; a failure is the message that stops the run. A picture
// without pixels has nothing that could change, however long its other side: its record is the
// empty one.
platform::Status generatePair(const std::vector<std::string>& names, std::size_t i,
                              EngineOptions options, PairMaps& maps,
                              common::SequenceFileWriter& writer) {
    if (platform::Status loaded = loadPair(names, i, maps); !loaded) {
        return loaded;
    }
    common::SequenceRecord record;
    if (!maps.source.empty()) {
        MorphEngine engine;
        engine.setUp(maps.source, maps.target, options);
        maps.source = std::move(maps.target);
        record = engine.generate();
    } else {
        maps.source = std::move(maps.target);
    }
    if (platform::Status written = writer.append(record); !written) {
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
    if (!common::printMapReport(maps)) {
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
    PairMaps pairMaps{MapQueue(directory, names, options.threads), {}, {}};
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        printLine("Generating the sequence map between " + inQuotes(names[i]) + " and " +
                  inQuotes(names[i + 1]) + " ...");
        if (platform::Status generated = generatePair(names, i, options, pairMaps, writer);
            !generated) {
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
