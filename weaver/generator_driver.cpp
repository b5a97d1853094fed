#include "weaver/generator_driver.h"

#include <cctype>
#include <cstdint>

#include "common/console_report.h"
#include "common/map_file_list.h"
#include "common/raster_image.h"
#include "common/sequence_file.h"
#include "platform/tick_counter.h"

namespace weaver {
namespace {

using common::printLine;

// Engine grids have (width + 2) x (height + 2) cells and every change region uses three marks,
// so larger maps could overflow the 32-bit marks and pixel indices of "SequenceMap.dat".
constexpr std::int64_t kMaxGridCells = 700'000'000;

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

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

bool fitsEngine(const common::RasterImage& image) {
    return (std::int64_t{image.width()} + 2) * (std::int64_t{image.height()} + 2) <= kMaxGridCells;
}

// Loads and checks pair (source, target) and sets the engine up with it; returns the message
// that stops the run, or the empty text. The images are released on return: the engine keeps
// only its class grids, which keeps the peak memory of a pair lower.
std::string setUpPair(const std::string& directory, const std::string& sourceName,
                      const std::string& targetName, EngineOptions options, MorphEngine& engine,
                      bool& empty) {
    common::RasterImage source;
    if (!source.load(directory + sourceName)) {
        return "Source Map " + quoted(sourceName) + " Error!";
    }
    common::RasterImage target;
    if (!target.load(directory + targetName)) {
        return "Target Map " + quoted(targetName) + " Error!";
    }
    if (source.width() != target.width() || source.height() != target.height()) {
        return "Source Map " + quoted(sourceName) + " and Target Map " + quoted(targetName) +
               " have different sizes!";
    }
    if (!fitsEngine(source)) {
        return "Source Map " + quoted(sourceName) + " is too large: at most " +
               std::to_string(kMaxGridCells) + " pixels are supported!";
    }
    // A picture without pixels has nothing that could change, however long its other side: its
    // record is the empty one, and no grid is built for it.
    empty = source.width() == 0 || source.height() == 0;
    if (!empty) {
        engine.setUp(source, target, options);
    }
    return "";
}

// Orders one pair and appends its record; returns the message that stops the run, or the empty
// text.
std::string generatePair(const std::string& directory, const std::string& sourceName,
                         const std::string& targetName, EngineOptions options,
                         common::SequenceFileWriter& writer) {
    MorphEngine engine;
    bool empty = false;
    std::string failure = setUpPair(directory, sourceName, targetName, options, engine, empty);
    if (!failure.empty()) {
        return failure;
    }
    platform::Status written = writer.append(empty ? common::SequenceRecord{} : engine.generate());
    if (!written) {
        return withReason("The file " + quoted(common::kSequenceFileName) + " cannot be written!",
                          written.reason());
    }
    return "";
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
        return stop(withReason("The file " + quoted(common::kSequenceFileName) +
                                   " cannot be created in the current path!",
                               begun.reason()));
    }
    const std::uint32_t start = platform::readTickCounter();
    const auto& names = maps.names();
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        printLine("Generating the sequence map between " + quoted(names[i]) + " and " +
                  quoted(names[i + 1]) + " ...");
        std::string failure = generatePair(directory, names[i], names[i + 1], options, writer);
        if (!failure.empty()) {
            return stop(failure);
        }
    }
    if (platform::Status committed = writer.commit(); !committed) {
        return stop(
            withReason("The file " + quoted(common::kSequenceFileName) + " cannot be written!",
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
