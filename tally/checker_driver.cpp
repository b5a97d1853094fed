#include "tally/checker_driver.h"

#include <cstdint>
#include <vector>

#include "common/console_report.h"
#include "common/map_file_list.h"
#include "common/raster_image.h"
#include "common/sequence_file.h"
#include "platform/tick_counter.h"
#include "tally/annotation_check.h"
#include "tally/sequence_validation.h"

namespace tally {
namespace {

using common::printLine;

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

int stop(const std::string& message) {
    printLine(message);
    common::printBanner(2);
    return common::kExitStopped;
}

// The size every map shares, or the message that stops the run.
struct MapCheck {
    std::string failure;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Reads the headers of every map and compares its size with the first map's, not with its
// predecessor's. The pixels are decoded once, by the check of the sequence data, which reports a
// map whose pixels cannot be read.
MapCheck checkMaps(const std::string& directory, const std::vector<std::string>& names) {
    MapCheck check;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto map = common::readBmpSize(directory + names[i]);
        if (!map) {
            check.failure = "Source Map " + quoted(names[i]) + " Error!";
            return check;
        }
        if (i == 0) {
            check.width = map->width;
            check.height = map->height;
        } else if (map->width != check.width || map->height != check.height) {
            check.failure = "Two maps " + quoted(names[0]) + " & " + quoted(names[i]) +
                            " have different sizes!";
            return check;
        }
    }
    return check;
}

// A fault of the data is followed by the verdict on the file; a map that no longer loads is
// not the file's fault.
std::string sequenceFailure(const SequenceCheck& check) {
    std::string message = faultMessage(check);
    if (check.fault != SequenceFault::kMapUnreadable) {
        message += "\nSequence map data " + quoted(common::kSequenceFileName) + " Error!";
    }
    return message;
}

void reportAnnotations(const std::vector<std::string>& validNames) {
    std::vector<std::string> listed;
    for (const auto& name : validNames) {
        if (!name.empty()) {
            listed.push_back(name);
        }
    }
    printLine("   There are " + std::to_string(listed.size()) +
              " valid annotation file(s) with the prefix \"[annotation]\" and the suffix "
              "\".bmp\" in the current path.");
    for (const auto& name : listed) {
        printLine(name);
    }
    printLine("");
}

void checkAnnotations(const std::string& directory, const std::vector<std::string>& mapNames,
                      std::int32_t width, std::int32_t height) {
    printLine("Checking bmp annotations...");
    const std::uint32_t start = platform::readTickCounter();
    common::MapFileList annotations;
    annotations.setPrefix(common::kAnnotationPrefix);
    annotations.search(directory);
    auto validNames = findValidAnnotations(directory, mapNames, annotations.names(), width, height);
    common::printCostLine(start, platform::readTickCounter(), 1);
    reportAnnotations(validNames);
}

}  // namespace

int runChecker(const std::string& directory) {
    common::MapFileList maps;
    maps.setPrefix(common::kMapPrefix);
    maps.search(directory);
    if (!common::printMapReport(maps)) {
        common::printBanner(2);
        return common::kExitStopped;
    }
    std::vector<std::string> mapPaths;
    for (const auto& name : maps.names()) {
        mapPaths.push_back(directory + name);
    }

    printLine("Checking bmp maps...");
    std::uint32_t start = platform::readTickCounter();
    const MapCheck size = checkMaps(directory, maps.names());
    if (!size.failure.empty()) {
        return stop(size.failure);
    }
    common::printCostLine(start, platform::readTickCounter(), 1);

    printLine("Checking sequence map(s)...");
    start = platform::readTickCounter();
    const SequenceCheck sequence = validateSequenceData(
        directory + common::kSequenceFileName, size.width, size.height, maps.count() - 1, mapPaths);
    if (!sequence.passed()) {
        return stop(sequenceFailure(sequence));
    }
    common::printCostLine(start, platform::readTickCounter(), 1);

    checkAnnotations(directory, maps.names(), size.width, size.height);

    printLine("Releasing memory");
    start = platform::readTickCounter();
    maps = common::MapFileList();
    mapPaths = std::vector<std::string>();
    common::printCostLine(start, platform::readTickCounter(), 2);
    common::printBanner(0);
    return common::kExitComplete;
}

}  // namespace tally
