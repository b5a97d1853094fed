#include "series/viewer_front_end.h"

#include <cstdint>

#include "common/console_report.h"
#include "common/map_file_list.h"
#include "common/bmp_file.h"
#include "common/raster_image.h"
#include "common/sequence_file.h"
#include "platform/path_relation.h"
#include "platform/tick_counter.h"
#include "series/annotation_pairing.h"
#include "series/commentary_reader.h"
#include "series/overlay_check.h"

namespace series {
namespace {

using common::printLine;

// The maps with their annotations, paired by the text after each prefix.
void findAnnotations(const std::string& directory, const common::MapFileList& maps,
                     ViewerFiles& files) {
    common::MapFileList annotations;
    annotations.setPrefix(common::kAnnotationPrefix);
    annotations.search(directory);
    for (const auto& name : pairAnnotations(maps.names(), annotations.names())) {
        files.annotationFlags.push_back(!name.empty());
        files.annotationPaths.push_back(name.empty() ? "" : directory + name);
    }
}

// Only a static element that decodes is detected. One that is there but does not decode is
// still handed to the viewer, which leaves it out with the line tally prints for it.
bool detectStaticElement(const std::string& path) {
    common::RasterImage staticElement;
    const bool found = static_cast<bool>(common::loadBmp(path, staticElement));
    printLine(found ? "A StaticElement file has been detected." : "No StaticElement file!");
    return found || platform::regularFileSize(path).has_value();
}

void detectCommentary(const std::string& path) {
    CommentaryReader reader;
    reader.open(path);
    printLine(reader.countLines() > 0 ? "A Commentary file has been detected."
                                      : "No Commentary file!");
}

// The console phase before the viewer: every file the viewer will read, found and reported.
ViewerFiles findFiles(const std::string& directory, const common::MapFileList& maps) {
    ViewerFiles files = mapAndDataFiles(directory, maps);
    printLine("Reading maps and related files...");
    const std::uint32_t start = platform::readTickCounter();
    findAnnotations(directory, maps, files);
    common::printCostLine(start, platform::readTickCounter(), 2);
    files.staticElementPath = directory + kStaticElementFileName;
    files.staticElementFound = detectStaticElement(files.staticElementPath);
    files.commentaryPath = directory + kCommentaryFileName;
    detectCommentary(files.commentaryPath);
    return files;
}

// Reads and checks the data; on a fault prints why and where to look for details.
bool prepareViewer(SequenceViewer& viewer, ViewerFiles files) {
    printLine("");
    printLine("Reading sequence map data and preparing for displaying...");
    const std::uint32_t start = platform::readTickCounter();
    if (platform::Status prepared = viewer.prepareData(std::move(files)); !prepared) {
        printLine(prepared.reason());
        printLine("Run \"tally\" in this folder to see the details.");
        return false;
    }
    for (const auto& line : viewer.leftOutOverlays()) {
        printLine(line);
    }
    common::printCostLine(start, platform::readTickCounter(), 2);
    return true;
}

}  // namespace

int runViewerFrontEnd(const std::string& directory, const ViewerRunner& runViewer) {
    common::MapFileList maps;
    maps.search(directory);
    if (!common::printMapReport(maps, directory)) {
        return common::kExitStopped;
    }
    ViewerFiles files = findFiles(directory, maps);
    SequenceViewer viewer;
    const bool complete = prepareViewer(viewer, std::move(files)) && runViewer(viewer);
    common::printBanner(1);
    return complete ? common::kExitComplete : common::kExitStopped;
}

}  // namespace series
