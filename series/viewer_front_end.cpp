#include "series/viewer_front_end.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/bmp_file.h"
#include "common/console_report.h"
#include "common/legend_drawing.h"
#include "common/map_series.h"
#include "common/nodata_check.h"
#include "common/raster_image.h"
#include "platform/path_relation.h"
#include "platform/regular_file.h"
#include "platform/tick_counter.h"
#include "series/commentary_lines.h"
#include "series/commentary_reader.h"
#include "series/overlay_check.h"

namespace series {
namespace {

using common::printLine;

// The lines the search for the overlays reports, printed after the cost line that times it.
using Report = std::vector<std::string>;

// Only a static element that decodes is detected. One that is there but does not decode is
// still handed to the viewer, which leaves it out with the line tally prints for it.
bool detectStaticElement(const std::string& path, Report& report) {
    common::RasterImage staticElement;
    const bool found = static_cast<bool>(common::loadBmp(path, staticElement));
    report.push_back(found ? "A StaticElement file has been detected." : "No StaticElement file!");
    return found || platform::regularFileSize(path).has_value();
}

// Says which colour each odd colour tag gives (see firstOddColourTag), the first few of them.
void reportOddColourTags(CommentaryReader& reader, std::int32_t lineCount, Report& report) {
    constexpr std::int32_t kShown = 5;
    std::int32_t odd = 0;
    for (std::int32_t line = 1; line <= lineCount; ++line) {
        const std::string text = reader.readLine();
        const std::size_t tagEnd = text.find(']');
        if (tagEnd == std::string::npos) {
            continue;  // not a commentary line; the viewer skips it too
        }
        const std::string_view tag = firstOddColourTag(std::string_view(text).substr(tagEnd + 1));
        if (tag.empty() || ++odd > kShown) {
            continue;
        }
        const RgbColour colour = readColour(colourValues(tag));
        report.push_back("   Line " + std::to_string(line) +
                         " of the commentary has the colour tag " + platform::inQuotes(tag) +
                         ", which is not three numbers from 0 to 255: it is drawn as (" +
                         std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
                         std::to_string(colour.blue) + ").");
    }
    if (odd > kShown) {
        report.push_back("   ... and " + std::to_string(odd - kShown) + " more such lines.");
    }
}

// A commentary that is there but cannot be opened (a folder, a file without read permission)
// is left out with the reason.
void detectCommentary(const std::string& path, Report& report) {
    if (platform::exists(path)) {
        if (auto opened = platform::ReadableFile::open(path); !opened) {
            report.push_back("The commentary " + platform::inQuotes(path) +
                             " is left out: it cannot be read (" + opened.reason() + ").");
            return;
        }
    }
    CommentaryReader reader;
    reader.open(path);
    const std::int32_t lineCount = reader.countLines();
    report.push_back(lineCount > 0 ? "A Commentary file has been detected."
                                   : "No Commentary file!");
    reportOddColourTags(reader, lineCount, report);
}

// The console phase before the data is read: every file the program will read, found and
// reported; its cost line times that search. Returns whether there is a static element to lay
// over.
bool reportFiles(const common::MapSeries& series) {
    printLine("Reading maps and related files...");
    const std::uint32_t start = platform::readTickCounter();
    Report report;
    const bool staticElementFound = detectStaticElement(series.staticElementPath(), report);
    detectCommentary(series.commentaryPath(), report);
    common::printCostLine(start, platform::readTickCounter(), 2);
    for (const std::string& line : report) {
        printLine(line);
    }
    return staticElementFound;
}

// Reads and checks the data; on a fault prints why and where to look for details.
platform::Result<SeriesData> readData(common::MapSeries series, bool withStaticElement) {
    printLine("");
    printLine("Reading sequence map data and preparing for displaying...");
    const std::uint32_t start = platform::readTickCounter();
    const std::string dataPath = series.dataPath();
    auto data = SeriesData::open(std::move(series), withStaticElement);
    if (!data) {
        printLine(data.reason());
        // A data file that is not there is made by the generator; one that is there but does
        // not fit its maps is what the checker explains.
        const bool dataFileThere = platform::regularFileSize(dataPath).has_value();
        printLine(dataFileThere ? kRunTallyHint : kRunWeaverHint);
        return data;
    }
    for (const auto& line : data->leftOutOverlays()) {
        printLine(line);
    }
    auto drawing = common::chooseClassDrawing(data->series());
    if (!drawing) {
        printLine(drawing.reason());
        return platform::Failure{drawing.reason()};
    }
    for (const auto& line : drawing->report) {
        printLine(line);
    }
    data->setClassDrawing(std::move(*drawing));
    common::printCostLine(start, platform::readTickCounter(), 2);
    return data;
}

// The run from the map report to the end of `runSeries`; false after any stop.
bool runOnSeries(common::MapSeries series, const SeriesRunner& runSeries) {
    common::printMapReport(series);
    common::printNoDataChanges(series);
    const bool withStaticElement = reportFiles(series);
    auto data = readData(std::move(series), withStaticElement);
    if (!data) {
        return false;
    }
    if (platform::Status shown = runSeries(*data); !shown) {
        printLine(shown.reason());
        return false;
    }
    return true;
}

}  // namespace

int runViewerFrontEnd(const common::SeriesPlace& place, const SeriesRunner& runSeries) {
    auto series = common::MapSeries::at(place);
    if (!series) {
        printLine(series.reason());
        common::printBanner(1);
        return common::kExitStopped;
    }
    // A series of fewer than two maps ends with the warning alone.
    if (platform::Status enough = common::checkMapCount(*series); !enough) {
        printLine(enough.reason(), 2);
        return common::kExitStopped;
    }
    const bool complete = runOnSeries(std::move(*series), runSeries);
    common::printBanner(1);
    return complete ? common::kExitComplete : common::kExitStopped;
}

}  // namespace series
