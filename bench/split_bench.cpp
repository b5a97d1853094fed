// split_bench: what ordering a series in ranges of pairs costs against one weaver run, as the
// tasks of a cluster job array order it. For each split it runs every range with
// `weaver --pairs K-L`, one after another on one thread, and joins them with `weaver --join`;
// it prints the tasks' processor time against the single run's, and the join's time against
// copying the part files' bytes. Every join is checked against the single run's bytes. As a
// floor it prints what starting weaver costs (`weaver --version`): every task pays it once.
//
//   split_bench [--repeat N] [--splits 1,4,37] [--weaver PROGRAM] [--blobs SIZE]
//               [FOLDER | FILE]
//
// --weaver measures another build of weaver (an earlier one, to compare in the same run).
// A FOLDER's "[map]" files, or a FILE of one band per map (with its ".aux.xml"), are copied to
// a temporary folder first. --blobs makes 38 maps of SIZE x SIZE in which four blobs grow deep
// from map to map: a series whose ordering outweighs reading its maps. Without any of them it
// makes the 38-map MapBiomas series "lorenco" from the shared data beside the repository.
// Processor times are steadier than wall times on a busy machine; the best of the repeats is
// printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/deep_growth.h"
#include "bench/real_series.h"
#include "bench/series_generator.h"
#include "common/map_series.h"
#include "platform/regular_file.h"
#include "testing/test_support.h"
#include "weaver/class_raster.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::runProgramWith;
using Clock = std::chrono::steady_clock;

std::string weaverProgram = MAPLOOM_WEAVER_EXECUTABLE;

struct Cost {
    double cpu = 0;
    double wall = 0;
};

// The series being measured: the folder it lies in, and what weaver is told to order (the
// folder itself, or the file of bands in it).
struct SeriesPlace {
    fs::path folder;
    std::string argument;
};

// Runs weaver with `arguments` on the series and returns what it cost; stops the benchmark
// when weaver fails.
Cost runWeaver(const SeriesPlace& place, std::vector<std::string> arguments) {
    arguments.push_back(place.argument);
    const auto start = Clock::now();
    testing_support::RunOptions options;
    options.arguments = std::move(arguments);
    auto run = runProgramWith(weaverProgram, place.folder, options);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (run.exitStatus != 0) {
        std::cerr << "weaver failed:\n" << run.output;
        std::exit(1);
    }
    return {run.cpuSeconds, wall};
}

// The series as weaver lists it, so that the maps and the parts counted are the ones it sees.
common::MapSeries seriesIn(const SeriesPlace& place) {
    auto series = common::MapSeries::inFolder(place.argument);
    if (!series) {
        std::cerr << "split_bench: " << series.reason() << "\n";
        std::exit(1);
    }
    return std::move(*series);
}

std::vector<fs::path> partFiles(const SeriesPlace& place) {
    auto paths = seriesIn(place).partPaths();
    if (!paths) {
        std::cerr << "split_bench: " << paths.reason() << "\n";
        std::exit(1);
    }
    return {paths->begin(), paths->end()};
}

// Seconds to copy the parts' bytes into one file beside them as weaver writes its files: under
// a temporary name, put on the disk and renamed. What a join cannot do faster.
double copySeconds(const SeriesPlace& place) {
    const std::string copy = (place.folder / "copy-of-parts").string();
    const auto start = Clock::now();
    auto out = platform::FileReplacement::begin(copy);
    std::vector<std::uint8_t> block(std::size_t{4} << 20);
    for (const fs::path& part : partFiles(place)) {
        auto in = platform::ReadableFile::open(part.string());
        for (std::uint64_t offset = 0; in && offset < in->size(); offset += block.size()) {
            const auto count = static_cast<std::size_t>(
                std::min<std::uint64_t>(block.size(), in->size() - offset));
            if (!in->readAt(offset, {block.data(), count}) || !out->write({block.data(), count})) {
                std::cerr << "cannot copy " << part << "\n";
                std::exit(1);
            }
        }
    }
    if (!out || !out->commit()) {
        std::cerr << "cannot write " << copy << "\n";
        std::exit(1);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    fs::remove(copy);
    return seconds;
}

std::uint64_t partBytes(const SeriesPlace& place) {
    std::uint64_t bytes = 0;
    for (const fs::path& part : partFiles(place)) {
        bytes += fs::file_size(part);
    }
    return bytes;
}

struct SplitCost {
    Cost tasks;  // all tasks together
    Cost join;
    double copy = 0;
    std::uint64_t bytes = 0;
};

SplitCost runSplit(const SeriesPlace& place, std::size_t pairs, std::size_t ranges,
                   const std::vector<std::uint8_t>& expected) {
    SplitCost cost;
    for (std::size_t r = 0; r < ranges; ++r) {
        const std::string range =
            std::to_string(r * pairs / ranges + 1) + "-" + std::to_string((r + 1) * pairs / ranges);
        Cost task = runWeaver(place, {"--pairs", range, "--threads", "1"});
        cost.tasks.cpu += task.cpu;
        cost.tasks.wall += task.wall;
    }
    cost.bytes = partBytes(place);
    cost.copy = copySeconds(place);
    cost.join = runWeaver(place, {"--join"});
    if (readBytes(seriesIn(place).dataPath()) != expected) {
        std::cerr << "the join of " << ranges << " ranges differs from one run\n";
        std::exit(1);
    }
    return cost;
}

// Copies the series named on the command line into `folder`: a folder's map files, or a file
// of bands with the ".aux.xml" GDAL keeps its band descriptions in.
SeriesPlace copySeries(const fs::path& from, const fs::path& folder) {
    fs::create_directories(folder);
    if (!fs::is_directory(from)) {
        const fs::path file = folder / from.filename();
        fs::copy_file(from, file);
        const fs::path aux = from.string() + ".aux.xml";
        if (fs::exists(aux)) {
            fs::copy_file(aux, folder / aux.filename());
        }
        return {folder, file.string()};
    }
    for (const auto& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("[map]")) {
            fs::copy_file(entry.path(), folder / name);
        }
    }
    return {folder, folder.string() + "/"};
}

// The processor time of starting weaver and ending it at once: the floor of every task.
double startSeconds(const SeriesPlace& place, int repeat) {
    double best = 1e30;
    for (int r = 0; r < 5 * repeat; ++r) {
        testing_support::RunOptions options;
        options.arguments = {"--version"};
        best = std::min(best, runProgramWith(weaverProgram, place.folder, options).cpuSeconds);
    }
    return best;
}

// The processor time of reading one map into class numbers as weaver reads it, the mean over
// the series' maps, in this process (best of `repeat`).
double mapReadSeconds(const SeriesPlace& place, int repeat) {
    const common::MapSeries series = seriesIn(place);
    double best = 1e30;
    for (int r = 0; r < repeat; ++r) {
        weaver::ClassPalette palette;
        const std::clock_t start = std::clock();
        for (std::int32_t map = 0; map < series.mapCount(); ++map) {
            if (!weaver::ClassRaster::read(weaver::readerOfMap(series, map), palette)) {
                std::cerr << "split_bench: cannot read " << series.mapName(map) << "\n";
                std::exit(1);
            }
        }
        best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best / series.mapCount();
}

std::vector<std::size_t> parseSplits(const std::string& text) {
    std::vector<std::size_t> splits;
    std::stringstream words(text);
    std::string word;
    while (std::getline(words, word, ',')) {
        splits.push_back(std::stoul(word));
    }
    return splits;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 3;
    std::vector<std::size_t> splits = {1, 4, 37};
    std::string seriesArgument;
    std::int32_t blobSize = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::stoi(argv[++i]));
        } else if (word == "--weaver" && i + 1 < argc) {
            weaverProgram = argv[++i];
        } else if (word == "--blobs" && i + 1 < argc) {
            blobSize = std::stoi(argv[++i]);
        } else if (word == "--splits" && i + 1 < argc) {
            splits = parseSplits(argv[++i]);
        } else {
            seriesArgument = word;
        }
    }
    testing_support::TemporaryDirectory scratch;
    SeriesPlace place;
    if (blobSize > 0) {
        place = {scratch.path() / "series", (scratch.path() / "series").string() + "/"};
        fs::create_directories(place.folder);
        bench::writeSeries(bench::makeGrowingBlobs(blobSize, 38), place.folder);
    } else if (seriesArgument.empty()) {
        place = {scratch.path() / "series", (scratch.path() / "series").string() + "/"};
        const fs::path shared = MAPLOOM_SHARED_DIR;
        if (!bench::makeRealSeries(shared, {"lorenco", {"lorenco"}}, place.folder,
                                   scratch.path() / "realseries.log")) {
            std::cerr << "cannot make the lorenco series from " << shared
                      << "; give a series folder\n";
            return 1;
        }
    } else {
        place = copySeries(seriesArgument, scratch.path() / "series");
    }
    const auto pairs = static_cast<std::size_t>(seriesIn(place).pairCount());
    const std::string dataPath = seriesIn(place).dataPath();
    std::printf("split_bench: %zu pairs, weaver on one thread, best of %d\n", pairs, repeat);

    // The single run: the reference bytes and the cost every split is measured against.
    Cost single{1e30, 1e30};
    for (int r = 0; r < repeat; ++r) {
        Cost run = runWeaver(place, {"--threads", "1"});
        single = {std::min(single.cpu, run.cpu), std::min(single.wall, run.wall)};
    }
    const std::vector<std::uint8_t> expected = readBytes(dataPath);
    fs::remove(dataPath);
    const double start = startSeconds(place, repeat);
    std::printf("one run            cpu %7.3f s   wall %7.3f s\n", single.cpu, single.wall);
    std::printf("starting weaver    cpu %7.4f s   (%.1f %% of one run)\n", start,
                100.0 * start / single.cpu);
    std::printf("%-7s %-8s %-11s %-12s %-8s %-10s %-8s %-10s %-8s\n", "ranges", "cpu s",
                "cpu vs one", "starts' part", "join s", "join cpu s", "copy s", "join/copy",
                "parts MB");
    std::vector<std::pair<std::size_t, double>> taskSeconds;  // ranges, all tasks' cpu
    for (std::size_t ranges : splits) {
        if (ranges < 1 || ranges > pairs) {
            continue;
        }
        SplitCost best;
        best.tasks.cpu = best.join.wall = best.join.cpu = 1e30;
        for (int r = 0; r < repeat; ++r) {
            SplitCost cost = runSplit(place, pairs, ranges, expected);
            best.tasks.cpu = std::min(best.tasks.cpu, cost.tasks.cpu);
            best.join.wall = std::min(best.join.wall, cost.join.wall);
            best.join.cpu = std::min(best.join.cpu, cost.join.cpu);
            best.copy = r == 0 ? cost.copy : std::min(best.copy, cost.copy);
            best.bytes = cost.bytes;
            fs::remove(dataPath);
        }
        std::printf("%-7zu %-8.3f %+8.1f %%  %+8.1f %%   %-8.3f %-10.3f %-8.3f %-10.2f %-8.2f\n",
                    ranges, best.tasks.cpu, 100.0 * (best.tasks.cpu / single.cpu - 1),
                    100.0 * static_cast<double>(ranges) * start / single.cpu, best.join.wall,
                    best.join.cpu, best.copy, best.join.wall / best.copy,
                    static_cast<double>(best.bytes) / 1e6);
        taskSeconds.emplace_back(ranges, best.tasks.cpu);
    }
    // What a task spends: starting weaver, reading its maps (one more than its pairs), ordering
    // its pairs (one run's cost less its start and its reads, per pair), and the rest.
    const double read = mapReadSeconds(place, repeat);
    const double maps = static_cast<double>(pairs + 1);
    const double order = (single.cpu - start - maps * read) / static_cast<double>(pairs);
    std::printf(
        "\nreading a map %.2f ms, ordering a pair %.2f ms (one run less its start and "
        "reads)\n",
        1e3 * read, 1e3 * order);
    std::printf("%-7s %-12s %-10s %-10s %-12s %-10s\n", "ranges", "task ms", "start ms", "reads ms",
                "ordering ms", "rest ms");
    for (const auto& [ranges, cpu] : taskSeconds) {
        const double taskPairs = static_cast<double>(pairs) / static_cast<double>(ranges);
        const double task = cpu / static_cast<double>(ranges);
        const double reads = (taskPairs + 1) * read;
        std::printf("%-7zu %-12.2f %-10.2f %-10.2f %-12.2f %-10.2f\n", ranges, 1e3 * task,
                    1e3 * start, 1e3 * reads, 1e3 * taskPairs * order,
                    1e3 * (task - start - reads - taskPairs * order));
    }
    return 0;
}
