#include "tally/checker_driver.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "common/console_report.h"
#include "common/map_file_list.h"
#include "common/bmp_file.h"
#include "common/sequence_fault.h"
#include "common/sequence_file.h"
#include "platform/result.h"
#include "platform/tick_counter.h"
#include "series/overlay_check.h"
#include "tally/annotation_check.h"
#include "tally/sequence_validation.h"

namespace tally {
namespace {

using common::printLine;

int stop(const std::string& message) {
    printLine(message);
    common::printBanner(2);
    return common::kExitStopped;
}

// The size every map shares.
struct MapSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Reads the headers of every map and compares its size with the first map's, not with its
// predecessor's; the failure is the message that stops the run. The pixels are decoded once,
// by the check of the sequence data, which reports a map whose pixels cannot be read.
platform::Result<MapSize> checkMaps(const std::string& directory,
                                    const std::vector<std::string>& names) {
    MapSize size;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto map = common::readBmpSize(directory + names[i]);
        if (!map) {
            return platform::Failure{"Source Map " + common::inQuotes(names[i]) + " Error!"};
        }
        if (i == 0) {
            size = {map->width, map->height};
        } else if (map->width != size.width || map->height != size.height) {
            return platform::Failure{"Two maps " + common::inQuotes(names[0]) + " & " +
                                     common::inQuotes(names[i]) + " have different sizes!"};
        }
    }
    return size;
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

// lens leaves out a "StaticElement.bmp" that it cannot lay over the maps; say so here too.
void checkStaticElement(const std::string& directory, std::int32_t width, std::int32_t height,
                        std::vector<std::string>& leftOut) {
    const std::string path = directory + series::kStaticElementFileName;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return;
    }
    auto overlay = series::loadOverlay(series::kStaticElementKind, path, width, height);
    if (!overlay) {
        leftOut.push_back(overlay.reason());
    }
}

void checkAnnotations(const std::string& directory, const std::vector<std::string>& mapNames,
                      std::int32_t width, std::int32_t height) {
    printLine("Checking bmp annotations...");
    const std::uint32_t start = platform::readTickCounter();
    common::MapFileList annotations;
    annotations.setPrefix(common::kAnnotationPrefix);
    annotations.search(directory);
    std::vector<std::string> leftOut;
    auto validNames =
        findValidAnnotations(directory, mapNames, annotations.names(), width, height, &leftOut);
    checkStaticElement(directory, width, height, leftOut);
    for (const auto& line : leftOut) {
        printLine(line);
    }
    common::printCostLine(start, platform::readTickCounter(), 1);
    reportAnnotations(validNames);
}

}  // namespace

int runChecker(const std::string& directory) {
    common::MapFileList maps;
    maps.setPrefix(common::kMapPrefix);
    maps.search(directory);
    if (!common::printMapReport(maps, directory)) {
        common::printBanner(2);
        return common::kExitStopped;
    }
    std::vector<std::string> mapPaths;
    for (const auto& name : maps.names()) {
        mapPaths.push_back(directory + name);
    }

    printLine("Checking bmp maps...");
    std::uint32_t start = platform::readTickCounter();
    const platform::Result<MapSize> checked = checkMaps(directory, maps.names());
    if (!checked) {
        return stop(checked.reason());
    }
    const MapSize size = *checked;
    common::printCostLine(start, platform::readTickCounter(), 1);

    printLine("Checking sequence map(s)...");
    start = platform::readTickCounter();
    const SequenceCheck sequence = validateSequenceData(
        directory + common::kSequenceFileName, size.width, size.height, maps.count() - 1, mapPaths);
    if (!sequence.passed()) {
        return stop(common::faultReport(sequence, size.width, size.height, maps.names()));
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
