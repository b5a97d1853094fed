// The BMP decoder and the programs that read maps, timed: pixels per second of decoding a
// 7360 x 3812 map (from memory and from a file in the page cache), and, for every series folder
// named on the command line, tally against weaver as whole processes in one run, and the
// viewer's preparation and pair switch.
//
//     decode_bench [folder ...]
//
// A folder holds "[map]*.bmp" files; weaver writes its "SequenceMap.dat" first. Prints figures
// and asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bmp_decoder.h"
#include "common/map_series.h"
#include "common/sequence_file.h"
#include "platform/process_run.h"
#include "series/series_data.h"
#include "testing/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kWidth = 7360;
constexpr std::int32_t kHeight = 3812;
constexpr int kRepeats = 5;
constexpr int kProgramRuns = 3;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A land-cover-like map: blocks of seven classes whose edges wander from row to row.
testing_support::TestMap landCoverMap() {
    static constexpr common::ColorPixel kClasses[] = {
        {80, 200, 230}, {40, 110, 20},   {110, 220, 170}, {40, 30, 200},
        {60, 150, 120}, {160, 190, 210}, {200, 90, 40}};
    testing_support::TestMap map{kWidth, kHeight, {}};
    map.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::int32_t row = 0; row < kHeight; ++row) {
        for (std::int32_t column = 0; column < kWidth; ++column) {
            const std::int32_t block = (column + (row * 7) % 53) / 97 + (row / 61) * 3;
            map.at(column, row) = kClasses[block % 7];
        }
    }
    return map;
}

// The best of kRepeats runs of `decode`, as pixels per second; the first run pays for the
// picture's memory, the later ones reuse it.
template <typename Decode>
void printRate(const char* what, Decode decode) {
    double best = 1e9;
    double first = 0;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = Clock::now();
        if (!decode()) {
            std::printf("%-44s failed\n", what);
            return;
        }
        const double seconds = secondsSince(start);
        first = i == 0 ? seconds : first;
        best = std::min(best, seconds);
    }
    const double pixels = double(kWidth) * kHeight;
    std::printf("%-44s %7.1f ms  %6.0f Mpixel/s   (first, memory new: %.1f ms)\n", what, best * 1e3,
                pixels / best / 1e6, first * 1e3);
}

void benchDecoder() {
    std::printf("decoding a %d x %d map\n", kWidth, kHeight);
    const testing_support::TestMap map = landCoverMap();
    const auto bytes24 = testing_support::bmpBytes(map);
    const auto bytes8 = testing_support::bmpBytes(map, {.bitCount = 8});
    common::RasterImage image;
    printRate("24 bits, from memory", [&] { return bool(common::decodeBmp(bytes24, image)); });
    common::RasterImage image8;
    printRate("8 bits with a palette, from memory",
              [&] { return bool(common::decodeBmp(bytes8, image8)); });
    testing_support::TemporaryDirectory folder;
    testing_support::writeBytes(folder.file("map.bmp"), bytes24);
    common::RasterImage loaded;
    printRate("24 bits, file in the page cache",
              [&] { return bool(common::loadBmp(folder.file("map.bmp"), loaded)); });
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// weaver and tally alternating on the folder, whole processes.
void benchPrograms(const std::string& folder) {
    std::vector<double> weaver;
    std::vector<double> tally;
    std::int64_t tallyPeak = 0;
    for (int i = 0; i < kProgramRuns; ++i) {
        auto run = platform::runProcess({MAPLOOM_WEAVER_EXECUTABLE}, folder, "/dev/null");
        weaver.push_back(run.wallSeconds);
        run = platform::runProcess({MAPLOOM_TALLY_EXECUTABLE}, folder, "/dev/null");
        if (run.exitStatus != 0) {
            std::printf("  tally did not pass the folder (status %d)\n", run.exitStatus);
        }
        tally.push_back(run.wallSeconds);
        tallyPeak = std::max(tallyPeak, run.peakResidentBytes);
    }
    std::printf(
        "  weaver %.2f s, tally %.2f s (%.2f x weaver's time, peak %.0f MB), median of %d\n",
        median(weaver), median(tally), median(tally) / median(weaver), double(tallyPeak) / 1e6,
        kProgramRuns);
}

// The showing programs' data side in this process: reading and checking the series, then the
// growing picture of a pair, as lens plays it and reel films it.
void benchViewer(const std::string& folder) {
    auto start = Clock::now();
    auto series = common::MapSeries::inFolder(folder);
    if (!series) {
        std::printf("  viewer: %s\n", series.reason().c_str());
        return;
    }
    auto data = series::SeriesData::open(std::move(*series), false);
    const double prepare = secondsSince(start);
    if (!data) {
        std::printf("  viewer: %s\n", data.reason().c_str());
        return;
    }
    const std::int32_t pairs = data->mapCount() - 1;
    start = Clock::now();
    // The files were read and checked a moment ago; only the time is measured.
    for (int i = 0; i < kRepeats; ++i) {
        (void)data->growthFrame((i + 1) % pairs);
    }
    const double perPair = secondsSince(start) / kRepeats;
    std::printf("  viewer: series read and checked in %.2f s, a pair's growth ready in %.3f s\n",
                prepare, perPair);
}

}  // namespace

int main(int argc, char** argv) {
    benchDecoder();
    for (int i = 1; i < argc; ++i) {
        const std::string folder = std::filesystem::absolute(argv[i]).string();
        std::printf("series %s\n", folder.c_str());
        benchPrograms(folder);
        benchViewer(folder);
    }
    return 0;
}
