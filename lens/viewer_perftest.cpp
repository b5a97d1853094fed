// Times the viewer's data side on a real series: preparing (index, checks, first image) and
// switching between pairs, with the pixels per second of a switch. Run it in, or on, a folder
// holding maps and their "SequenceMap.dat":  lens_perftest [folder]
#include <chrono>
#include <cstdio>
#include <string>

#include "common/map_file_list.h"
#include "common/sequence_file.h"
#include "series/image_composition.h"
#include "series/picture_reader.h"
#include "series/sequence_records.h"
#include "series/sequence_viewer.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

series::ViewerFiles seriesFiles(const std::string& directory) {
    common::MapFileList maps;
    maps.search(directory);
    return series::mapAndDataFiles(directory, maps);
}

// What a switch cannot do without: load one map and read one record's bytes.
void printFloors(const std::string& directory, const series::SequenceViewer& viewer) {
    const auto files = seriesFiles(directory);
    auto start = Clock::now();
    series::PictureReader pictures;
    platform::PixelBuffer map;
    if (!pictures.read(files.mapPaths[0], map)) {
        return;
    }
    std::printf("floor, load map 0: %.1f ms\n", millisecondsSince(start));
    common::SequenceFileReader reader;
    common::SequenceRecord record;
    start = Clock::now();
    reader.open(files.sequencePath);
    series::readRecord(reader, viewer.recordOffsets()[0],
                       std::int64_t{viewer.width()} * viewer.height(), record);
    std::printf("floor, read record 0: %.1f ms\n", millisecondsSince(start));
    start = Clock::now();
    auto levels = series::partitionLevels(record.orderSizes, series::kMaxLevels);
    series::paintGreyLevels(map, record.pixelIndices, levels);
    std::printf("paint grey levels of pair 0: %.1f ms\n", millisecondsSince(start));
}

}  // namespace

int main(int argc, char** argv) {
    std::string directory = argc > 1 ? std::string(argv[1]) + "/" : "";
    series::SequenceViewer viewer;
    auto start = Clock::now();
    if (platform::Status prepared = viewer.prepareData(seriesFiles(directory)); !prepared) {
        std::printf("%s\n", prepared.reason().c_str());
        return 1;
    }
    const double prepare = millisecondsSince(start);
    const double pixels = double(viewer.width()) * viewer.height();
    std::printf("maps %d of %d x %d; changing pixels of pair 0: %zu\n", viewer.mapCount(),
                viewer.width(), viewer.height(), viewer.pixelOrder().size());
    std::printf("prepare: %.1f ms\n", prepare);
    constexpr int kSwitches = 10;
    start = Clock::now();
    for (int i = 0; i < kSwitches; ++i) {
        // The files were read and checked a moment ago; only the time is measured.
        (void)viewer.showPair((i + 1) % (viewer.mapCount() - 1));
    }
    const double perSwitch = millisecondsSince(start) / kSwitches;
    std::printf("switch pair: %.1f ms (%.0f Mpixel/s)\n", perSwitch, pixels / perSwitch / 1e3);
    start = Clock::now();
    for (int i = 0; i < kSwitches; ++i) {
        (void)viewer.setConstantPixels(i % 2 == 1);
    }
    std::printf("toggle constant pixels: %.1f ms\n", millisecondsSince(start) / kSwitches);
    printFloors(directory, viewer);
    return 0;
}
