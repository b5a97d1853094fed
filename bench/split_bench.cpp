// split_bench: what ordering a series in ranges of pairs costs against one weaver run, as the
// tasks of a cluster job array order it. For each split it runs every range with
// `weaver --pairs K-L`, one after another on one thread, and joins them with `weaver --join`;
// it prints the tasks' processor time against the single run's, and the join's time against
// copying the part files' bytes. Every join is checked against the single run's bytes.
//
//   split_bench [--repeat N] [--splits 1,4,37] [FOLDER]
//
// Without FOLDER it makes the 38-map MapBiomas series "lorenco" from the shared data beside
// the repository. Run it on an otherwise idle machine: times are processor and wall times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/real_series.h"
#include "common/map_series.h"
#include "platform/regular_file.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::runProgramWith;
using Clock = std::chrono::steady_clock;

const std::string kWeaver = MAPLOOM_WEAVER_EXECUTABLE;

struct Cost {
    double cpu = 0;
    double wall = 0;
};

// Runs weaver with `arguments` on `folder` and returns what it cost; stops the benchmark when
// weaver fails.
Cost runWeaver(const fs::path& folder, std::vector<std::string> arguments) {
    arguments.push_back(folder.string());
    const auto start = Clock::now();
    testing_support::RunOptions options;
    options.arguments = std::move(arguments);
    auto run = runProgramWith(kWeaver, folder, options);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (run.exitStatus != 0) {
        std::cerr << "weaver failed:\n" << run.output;
        std::exit(1);
    }
    return {run.cpuSeconds, wall};
}

// The series as weaver lists it, so that the maps and the parts counted are the ones it sees.
common::MapSeries seriesIn(const fs::path& folder) {
    auto series = common::MapSeries::inFolder(folder.string() + "/");
    if (!series) {
        std::cerr << "split_bench: " << series.reason() << "\n";
        std::exit(1);
    }
    return std::move(*series);
}

std::vector<fs::path> partFiles(const fs::path& folder) {
    auto paths = seriesIn(folder).partPaths();
    if (!paths) {
        std::cerr << "split_bench: " << paths.reason() << "\n";
        std::exit(1);
    }
    return {paths->begin(), paths->end()};
}

// Seconds to copy the parts' bytes into one file beside them as weaver writes its files: under
// a temporary name, put on the disk and renamed. What a join cannot do faster.
double copySeconds(const fs::path& folder) {
    const std::string copy = (folder / "copy-of-parts").string();
    const auto start = Clock::now();
    auto out = platform::FileReplacement::begin(copy);
    std::vector<std::uint8_t> block(std::size_t{4} << 20);
    for (const fs::path& part : partFiles(folder)) {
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

std::uint64_t partBytes(const fs::path& folder) {
    std::uint64_t bytes = 0;
    for (const fs::path& part : partFiles(folder)) {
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

SplitCost runSplit(const fs::path& folder, std::size_t pairs, std::size_t ranges,
                   const std::vector<std::uint8_t>& expected) {
    SplitCost cost;
    for (std::size_t r = 0; r < ranges; ++r) {
        const std::string range =
            std::to_string(r * pairs / ranges + 1) + "-" + std::to_string((r + 1) * pairs / ranges);
        Cost task = runWeaver(folder, {"--pairs", range, "--threads", "1"});
        cost.tasks.cpu += task.cpu;
        cost.tasks.wall += task.wall;
    }
    cost.bytes = partBytes(folder);
    cost.copy = copySeconds(folder);
    cost.join = runWeaver(folder, {"--join"});
    if (readBytes((folder / "SequenceMap.dat").string()) != expected) {
        std::cerr << "the join of " << ranges << " ranges differs from one run\n";
        std::exit(1);
    }
    return cost;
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
    std::string folderArgument;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::stoi(argv[++i]));
        } else if (word == "--splits" && i + 1 < argc) {
            splits = parseSplits(argv[++i]);
        } else {
            folderArgument = word;
        }
    }
    testing_support::TemporaryDirectory scratch;
    fs::path folder = scratch.path() / "series";
    if (folderArgument.empty()) {
        const fs::path shared = MAPLOOM_SHARED_DIR;
        if (!bench::makeRealSeries(shared, {"lorenco", {"lorenco"}}, folder,
                                   scratch.path() / "realseries.log")) {
            std::cerr << "cannot make the lorenco series from " << shared
                      << "; give a series folder\n";
            return 1;
        }
    } else {
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(folderArgument)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("[map]")) {
                fs::copy_file(entry.path(), folder / name);
            }
        }
    }
    const auto pairs = static_cast<std::size_t>(seriesIn(folder).pairCount());
    std::printf("split_bench: %zu pairs, weaver on one thread, best of %d\n", pairs, repeat);

    // The single run: the reference bytes and the cost every split is measured against.
    Cost single{1e30, 1e30};
    for (int r = 0; r < repeat; ++r) {
        Cost run = runWeaver(folder, {"--threads", "1"});
        single = {std::min(single.cpu, run.cpu), std::min(single.wall, run.wall)};
    }
    const std::vector<std::uint8_t> expected = readBytes((folder / "SequenceMap.dat").string());
    fs::remove(folder / "SequenceMap.dat");
    std::printf("one run            cpu %7.3f s   wall %7.3f s\n", single.cpu, single.wall);
    std::printf("%-7s %-8s %-11s %-8s %-10s %-8s %-10s %-8s\n", "ranges", "cpu s", "cpu vs one",
                "join s", "join cpu s", "copy s", "join/copy", "parts MB");
    for (std::size_t ranges : splits) {
        if (ranges < 1 || ranges > pairs) {
            continue;
        }
        SplitCost best;
        best.tasks.cpu = best.join.wall = best.join.cpu = 1e30;
        for (int r = 0; r < repeat; ++r) {
            SplitCost cost = runSplit(folder, pairs, ranges, expected);
            best.tasks.cpu = std::min(best.tasks.cpu, cost.tasks.cpu);
            best.join.wall = std::min(best.join.wall, cost.join.wall);
            best.join.cpu = std::min(best.join.cpu, cost.join.cpu);
            best.copy = r == 0 ? cost.copy : std::min(best.copy, cost.copy);
            best.bytes = cost.bytes;
            fs::remove(folder / "SequenceMap.dat");
        }
        std::printf("%-7zu %-8.3f %+8.1f %%  %-8.3f %-10.3f %-8.3f %-10.2f %-8.2f\n", ranges,
                    best.tasks.cpu, 100.0 * (best.tasks.cpu / single.cpu - 1), best.join.wall,
                    best.join.cpu, best.copy, best.join.wall / best.copy,
                    static_cast<double>(best.bytes) / 1e6);
    }
    return 0;
}
