/*
 * Runs the checker. It finds the series and checks the map count, then prints the map report and
 * the NoData warnings. After that it checks, in order, the maps' grid and reading, the sequence
 * data and the overlays, timing each with a cost line. The map size found by the map check feeds
 * every later step, so that step must come first. A fault stops the run through stop; left-out
 * overlays and NoData changes are only counted as warnings, yet any warning still ends the run
 * with the stop status.
 */
#include "tally/checker_driver.h"

#include <cstdint>
#include <vector>

#include "common/console_report.h"
#include "common/grid_check.h"
#include "common/map_series.h"
#include "common/nodata_check.h"
#include "common/sequence_fault.h"
#include "platform/path_relation.h"
#include "platform/result.h"
#include "platform/text.h"
#include "platform/tick_counter.h"
#include "series/overlay_check.h"
#include "tally/annotation_check.h"
#include "tally/map_reading_check.h"
#include "tally/sequence_validation.h"

namespace tally {
namespace {

using common::printLine;
using platform::inQuotes;

// Every fatal fault ends here: the message, the closing banner and the stop status.
int stop(const std::string& message) {
    printLine(message);
    common::printBanner(2);
    return common::kExitStopped;
}

// The map check's heading, as the maps' format words it: BMP series keep the wording their
// users know.
std::string mapCheckHeading(const common::MapSeries& series) {
    // A series whose first map has no format entry falls back to the generic heading.
    const common::MapFormat* format = series.mapFormat(0);
    return format ? format->checkingLine : "Checking maps...";
}

// Every map loads whole and lies on the first map's grid; the failure is the message that stops
// the run.
platform::Result<common::PictureSize> checkMaps(const common::MapSeries& series) {
    auto size = common::checkSameGrid(series);
    if (!size) {
        return size;
    }
    // Reading is checked only once the grid agrees, and with the size that check found.
    if (platform::Status read = checkMapsRead(series, *size); !read) {
        return platform::Failure{read.reason()};
    }
    return size;
}

void reportAnnotations(const common::MapSeries& series, const std::vector<std::string>& valid) {
    // Only a folder of maps can pair annotations; a band file or maps named one by one get a
    // single line saying so.
    if (!series.isFolderOfMaps()) {
        printLine(std::string("   A series ") +
                      (series.bandFile().empty() ? "of maps named one by one" : "in one file") +
                      " has no annotations.",
                  2);
        return;
    }
    std::vector<std::string> listed;
    // Maps without a valid annotation hold the empty text and are not listed.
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
    // A missing static element is not a warning; only one that exists but fails to load as an
    // overlay of the maps' size is left out.
    if (!platform::exists(path)) {
        return;
    }
    auto overlay = series::loadOverlay(series::kStaticElementKind, path, size.width, size.height);
    if (!overlay) {
        leftOut.push_back(overlay.reason());
    }
}

// Returns how many overlays were left out.
std::size_t checkOverlays(const common::MapSeries& series, common::PictureSize size) {
    printLine("Checking bmp annotations...");
    const std::uint32_t start = platform::readTickCounter();
    AnnotationCheck annotations = checkAnnotations(series, size);
    checkStaticElement(series, size, annotations.leftOut);
    for (const auto& line : annotations.leftOut) {
        printLine(line);
    }
    // The cost line times the checks only, and is printed before the list of valid annotations.
    common::printCostLine(start, platform::readTickCounter(), 1);
    reportAnnotations(series, annotations.valid);
    return annotations.leftOut.size();
}

}  // namespace

int runChecker(const common::SeriesPlace& place) {
    auto series = common::MapSeries::at(place);
    if (!series) {
        return stop(series.reason());
    }
    // Too few maps stops the run before the map report is printed.
    if (platform::Status enough = common::checkMapCount(*series); !enough) {
        printLine(enough.reason(), 2);
        common::printBanner(2);
        return common::kExitStopped;
    }
    common::printMapReport(*series);
    // Warnings start from the count of NoData changes, which are printed but never stop the
    // checks.
    std::size_t warnings = common::printNoDataChanges(*series);

    printLine(mapCheckHeading(*series));
    std::uint32_t start = platform::readTickCounter();
    const platform::Result<common::PictureSize> size = checkMaps(*series);
    if (!size) {
        return stop(size.reason());
    }
    common::printCostLine(start, platform::readTickCounter(), 1);

    printLine("Checking sequence map(s)...");
    start = platform::readTickCounter();
    // The sequence data is checked against the map size, and its fault is reported with the map
    // names and the data file name.
    if (common::SequenceVerdict sequence = validateSequenceData(*series, *size); !sequence) {
        return stop(common::faultReport(sequence.error(), size->width, size->height,
                                        series->mapNames(), series->dataFileName()));
    }
    common::printCostLine(start, platform::readTickCounter(), 1);

    // Each left-out annotation or static element adds one warning.
    warnings += checkOverlays(*series, *size);

    printLine("Releasing memory");
    start = platform::readTickCounter();
    common::printCostLine(start, platform::readTickCounter(), 2);
    common::printBanner(0);
    // A script learns of a warning as a person reading the report does.
    return warnings == 0 ? common::kExitComplete : common::kExitStopped;
}

}  // namespace tally
