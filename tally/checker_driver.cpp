#include "tally/checker_driver.h"

#include <cstdint>
#include <vector>

#include "common/console_report.h"
#include "common/map_series.h"
#include "common/sequence_fault.h"
#include "platform/path_relation.h"
#include "platform/result.h"
#include "platform/tick_counter.h"
#include "series/overlay_check.h"
#include "tally/annotation_check.h"
#include "tally/georeference_check.h"
#include "tally/sequence_validation.h"

namespace tally {
namespace {

using common::printLine;
using platform::inQuotes;

int stop(const std::string& message) {
    printLine(message);
    common::printBanner(2);
    return common::kExitStopped;
}

// Reads the headers of every map and compares its size with the first map's, not with its
// predecessor's; the failure is the message that stops the run. The pixels are decoded once,
// by the check of the sequence data, which reports a map whose pixels cannot be read.
platform::Result<common::PictureSize> checkMaps(const common::MapSeries& series) {
    common::PictureSize first;
    for (std::int32_t map = 0; map < series.mapCount(); ++map) {
        auto size = series.mapSize(map);
        if (!size) {
            return platform::Failure{common::withReason(
                "Source Map " + inQuotes(series.mapName(map)) + " Error!", size.reason())};
        }
        if (map == 0) {
            first = *size;
        } else if (*size != first) {
            return platform::Failure{"Two maps " + inQuotes(series.mapName(0)) + " & " +
                                     inQuotes(series.mapName(map)) + " have different sizes!"};
        }
    }
    return first;
}

void reportAnnotations(const common::MapSeries& series, const std::vector<std::string>& valid) {
    std::vector<std::string> listed;
    for (const auto& name : valid) {
        if (!name.empty()) {
            listed.push_back(name);
        }
    }
    printLine("   There are " + std::to_string(listed.size()) +
              " valid annotation file(s) with the prefix \"[annotation]\" and the suffix "
              "\".bmp\" in " +
              common::placeOfSeries(series) + ".");
    for (const auto& name : listed) {
        printLine(name);
    }
    printLine("");
}

// lens leaves out a "StaticElement.bmp" that it cannot lay over the maps; say so here too.
void checkStaticElement(const common::MapSeries& series, common::PictureSize size,
                        std::vector<std::string>& leftOut) {
    const std::string path = series.staticElementPath();
    if (!platform::exists(path)) {
        return;
    }
    auto overlay = series::loadOverlay(series::kStaticElementKind, path, size.width, size.height);
    if (!overlay) {
        leftOut.push_back(overlay.reason());
    }
}

void checkOverlays(const common::MapSeries& series, common::PictureSize size) {
    printLine("Checking bmp annotations...");
    const std::uint32_t start = platform::readTickCounter();
    AnnotationCheck annotations = checkAnnotations(series, size);
    checkStaticElement(series, size, annotations.leftOut);
    for (const auto& line : annotations.leftOut) {
        printLine(line);
    }
    common::printCostLine(start, platform::readTickCounter(), 1);
    reportAnnotations(series, annotations.valid);
}

}  // namespace

int runChecker(const common::SeriesPlace& place) {
    auto series = common::MapSeries::at(place);
    if (!series) {
        return stop(series.reason());
    }
    if (platform::Status enough = common::checkMapCount(*series); !enough) {
        printLine(enough.reason(), 2);
        common::printBanner(2);
        return common::kExitStopped;
    }
    common::printMapReport(*series);

    printLine("Checking bmp maps...");
    std::uint32_t start = platform::readTickCounter();
    const platform::Result<common::PictureSize> size = checkMaps(*series);
    if (!size) {
        return stop(size.reason());
    }
    if (platform::Status alike = checkSameGeoreference(*series); !alike) {
        return stop(alike.reason());
    }
    common::printCostLine(start, platform::readTickCounter(), 1);

    printLine("Checking sequence map(s)...");
    start = platform::readTickCounter();
    if (common::SequenceVerdict sequence = validateSequenceData(*series, *size); !sequence) {
        return stop(common::faultReport(sequence.error(), size->width, size->height,
                                        series->mapNames(), series->dataFileName()));
    }
    common::printCostLine(start, platform::readTickCounter(), 1);

    checkOverlays(*series, *size);

    printLine("Releasing memory");
    start = platform::readTickCounter();
    common::printCostLine(start, platform::readTickCounter(), 2);
    common::printBanner(0);
    return common::kExitComplete;
}

}  // namespace tally
