// Times the viewer's data side on a real series: preparing (index, checks, first image) and
// switching between pairs, with the pixels per second of a switch. Run it in, or on, a folder
// holding maps and their "SequenceMap.dat":  lens_perftest [folder]
#include <chrono>
#include <cstdio>
#include <string>

#include "common/map_series.h"
#include "common/sequence_file.h"
#include "lens/sequence_viewer.h"
#include "series/image_composition.h"
#include "series/picture_reader.h"
#include "series/sequence_records.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What a switch cannot do without: load one map and read one record's bytes.
void printFloors(series::SeriesData& data) {
    auto start = Clock::now();
    platform::PixelBuffer map;
    if (!data.loadMap(0, map)) {
        return;
    }
    std::printf("floor, load map 0: %.1f ms\n", millisecondsSince(start));
    start = Clock::now();
    auto record = data.readRecord(0);
    if (!record) {
        return;
    }
    std::printf("floor, read record 0: %.1f ms\n", millisecondsSince(start));
    start = Clock::now();
    auto levels = series::partitionLevels(record->orderSizes, series::kMaxLevels);
    series::paintGreyLevels(map, record->pixelIndices, levels);
    std::printf("paint grey levels of pair 0: %.1f ms\n", millisecondsSince(start));
}

}  // namespace

int main(int argc, char** argv) {
    std::string directory = argc > 1 ? std::string(argv[1]) + "/" : "";
    auto start = Clock::now();
    auto series = common::MapSeries::inFolder(directory);
    if (!series) {
        std::printf("%s\n", series.reason().c_str());
        return 1;
    }
    auto data = series::SeriesData::open(std::move(*series), false);
    if (!data) {
        std::printf("%s\n", data.reason().c_str());
        return 1;
    }
    lens::SequenceViewer viewer(*data);
    if (platform::Status shown = viewer.showPair(0); !shown) {
        std::printf("%s\n", shown.reason().c_str());
        return 1;
    }
    const double prepare = millisecondsSince(start);
    const double pixels = double(viewer.width()) * viewer.height();
    std::printf("maps %d of %d x %d\n", viewer.mapCount(), viewer.width(), viewer.height());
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
    printFloors(*data);
    return 0;
}
