// weaver_bench: how fast weaver orders map pairs and how much memory it takes, on synthetic
// series of large maps and on real land-cover series, beside the peer (a numpy and
// scikit-image script writing the same format, ../shared/peers) and a floor (loading the two
// maps of a pair and listing their changed pixels) measured in the same run. It prints
// figures and asserts nothing.
//
// Weaver runs as a child process in each series folder, as a user would run it; its wall time
// covers the whole run (start, listing, every pair, writing "SequenceMap.dat"). Weaver on every
// core, weaver on one thread and the peer run in turn for a few rounds, so that a busy machine
// slows them alike, and the medians are printed. Peak memory is the child's ru_maxrss.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/automaton_work.h"
#include "bench/bench_options.h"
#include "bench/bench_report.h"
#include "bench/deep_growth.h"
#include "bench/real_series.h"
#include "bench/series_generator.h"
#include "bench/series_measurement.h"
#include "bench/side_by_side.h"
#include "platform/process_run.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kSeriesMaps = 3;
constexpr std::uint32_t kSeed = 20240517u;
constexpr int kFloorRepeats = 3;

// What every series is measured with.
struct Setup {
    bench::MeasurePlan plan;
    std::filesystem::path work;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Measures the series in `work`/series, prints its row and a line on how it was made and how
// large the benchmark was when it forked weaver (every peak includes at least that much).
bench::SeriesFigures measureAndPrint(const std::string& label, double madeSeconds,
                                     const Setup& setup) {
    const fs::path& work = setup.work;
    bench::SeriesFigures figures =
        bench::measureSeries(label, work / "series", setup.plan, work / "scratch");
    bench::printSeriesRow(figures);
    char note[160];
    std::snprintf(note, sizeof note,
                  "  (series made in %.1f s; benchmark resident at fork: %.0f MB)", madeSeconds,
                  static_cast<double>(figures.benchResidentBytes) / 1e6);
    bench::printNote(note);
    return figures;
}

// An empty series folder and scratch folder in `work`, before and after each series.
void clearFolders(const fs::path& work) {
    fs::remove_all(work / "series");
    fs::remove_all(work / "scratch");
    fs::create_directories(work / "series");
    fs::create_directories(work / "scratch");
}

// Generates, writes and measures one synthetic series. The maps are released before weaver is
// forked, so the benchmark's own size stays out of weaver's peak.
void runSyntheticSeries(bench::SeriesKind kind, std::int32_t size, const Setup& setup) {
    const fs::path& work = setup.work;
    clearFolders(work);
    const auto start = std::chrono::steady_clock::now();
    bench::writeSeries(bench::makeSeries(kind, size, kSeriesMaps, kSeed), work / "series");
    measureAndPrint(bench::seriesKindName(kind) + " " + std::to_string(size), secondsSince(start),
                    setup);
    clearFolders(work);
}

void runSynthetic(const bench::BenchOptions& options, const Setup& setup) {
    if (options.sizes.empty()) {
        return;
    }
    bench::printTableHeader("Synthetic series, " + std::to_string(kSeriesMaps) +
                            " maps each (fixed seed)");
    for (std::int32_t size : options.sizes) {
        runSyntheticSeries(bench::SeriesKind::kGrowth, size, setup);
        if (options.newPatches) {
            runSyntheticSeries(bench::SeriesKind::kNewPatches, size, setup);
        }
    }
}

// The automaton's neighbour visits per second in weaver's runs, beside the memory bandwidth:
// a visit reads one 10-byte cell, mostly from a cache.
void printVisitRates(const fs::path& folder, const bench::SeriesFigures& figures,
                     double bandwidth) {
    const std::int64_t visits = bench::countNeighbourVisits(folder);
    if (visits < 0 || figures.weaverSeconds <= 0.0) {
        return;
    }
    const auto perSecond = [&](double seconds) {
        return seconds > 0.0 ? static_cast<double>(visits) / seconds / 1e6 : 0.0;
    };
    char note[200];
    std::snprintf(note, sizeof note,
                  "  neighbour visits: %.2f G; %.0f M/s on every core, %.0f M/s on one thread "
                  "(%.1f GB/s of cells; memory copies %.1f GB/s)",
                  static_cast<double>(visits) / 1e9, perSecond(figures.weaverSeconds),
                  perSecond(figures.oneThreadSeconds),
                  10.0 * perSecond(figures.weaverSeconds) / 1e3, bandwidth / 1e9);
    bench::printNote(note);
}

// Two one-thread runs of weaver at once on copies of the series, set beside one alone: the
// speed-up two cores give two independent jobs of this size. Where their memory traffic slows
// both, no sharing of one region can do better.
void printTwoCoreCeiling(const Setup& setup, const bench::SeriesFigures& figures) {
    if (figures.oneThreadSeconds <= 0.0) {
        return;
    }
    const fs::path twin = setup.work / "scratch" / "twin";
    fs::copy(setup.work / "series", twin);
    std::vector<std::string> oneThread = setup.plan.weaverCommand;
    oneThread.insert(oneThread.end(), {"--threads", "1"});
    const double slower =
        bench::slowerOfTwoAtOnce(oneThread, setup.work / "series", twin, setup.work / "scratch");
    if (slower <= 0.0) {
        bench::printNote("  two one-thread runs at once: a run failed");
        return;
    }
    char note[200];
    std::snprintf(note, sizeof note,
                  "  two one-thread runs at once: the slower %.2f s, one alone %.2f s: two cores "
                  "give %.2fx on two such jobs",
                  slower, figures.oneThreadSeconds, 2.0 * figures.oneThreadSeconds / slower);
    bench::printNote(note);
}

// Writes and measures one series made by `make`.
template <typename MakeMaps>
void runMadeSeries(const std::string& label, MakeMaps make, const Setup& setup, double bandwidth) {
    clearFolders(setup.work);
    const auto start = std::chrono::steady_clock::now();
    bench::writeSeries(make(), setup.work / "series");
    const bench::SeriesFigures figures = measureAndPrint(label, secondsSince(start), setup);
    printVisitRates(setup.work / "series", figures, bandwidth);
    printTwoCoreCeiling(setup, figures);
    clearFolders(setup.work);
}

// Regions whose ordering is thousands of steps deep: one region, not the number of regions,
// sets the time, so the 1 -> N thread column shows how well one region is shared.
void runDeep(const bench::BenchOptions& options, const Setup& setup) {
    if (options.sizes.empty()) {
        return;
    }
    bench::printTableHeader("Deep growth: " + std::to_string(kSeriesMaps) +
                            " maps of four growing blobs; one lake growing over the map");
    const double bandwidth = bench::memoryCopyBandwidth();
    for (std::int32_t size : options.sizes) {
        runMadeSeries(
            "blobs " + std::to_string(size),
            [&] { return bench::makeGrowingBlobs(size, kSeriesMaps); }, setup, bandwidth);
        runMadeSeries(
            "lake " + std::to_string(size), [&] { return bench::makeGrowingLake(size); }, setup,
            bandwidth);
    }
}

void runRealSeries(const bench::RealSeries& series, const fs::path& shared, const Setup& setup) {
    const fs::path& work = setup.work;
    clearFolders(work);
    const auto start = std::chrono::steady_clock::now();
    if (bench::makeRealSeries(shared, series, work / "series", work / "scratch" / "made.log")) {
        measureAndPrint(series.label, secondsSince(start), setup);
    } else {
        bench::printNote(series.label + ": realseries.py failed; run it by hand to see why");
    }
    clearFolders(work);
}

void runReal(const bench::BenchOptions& options, const Setup& setup) {
    const fs::path shared = options.sharedDirectory;
    if (!fs::exists(shared / "tools" / "realseries.py") || !fs::is_directory(shared / "data")) {
        std::printf("\nReal land-cover series skipped: no %s with tools/realseries.py and data/\n",
                    shared.string().c_str());
        return;
    }
    bench::printTableHeader("Real land-cover series (" + shared.string() + "/data)");
    for (const bench::RealSeries& series :
         bench::realSeriesPlan(options.quick, options.newPatches)) {
        runRealSeries(series, shared, setup);
    }
    if (!options.newPatches) {
        bench::printNote("New Guinea skipped: its pair has new patches; run with --new-patches");
    }
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

void printLegend(const Setup& setup, const std::string& peerMissing) {
    std::printf("weaver: %s\n", joined(setup.plan.weaverCommand).c_str());
    if (setup.plan.peer.empty()) {
        std::printf("peer skipped: %s\n", peerMissing.c_str());
    } else {
        std::printf("peer: %s FOLDER\n", joined(setup.plan.peer).c_str());
    }
    std::printf(
        "changed/pr: changed pixels per pair; weaver s: wall seconds of the whole series, median\n"
        "of %d rounds of weaver, weaver --threads 1 and the peer in turn; ms/pair and Mchg/s\n"
        "(millions of changed pixels per second) from it; 1thr s, x thr: weaver --threads 1 and\n"
        "its time / weaver's; peer s, w/peer: the peer and weaver's time / the peer's; peak MB,\n"
        "B/px: weaver's largest peak resident memory, and per map pixel; peer MB: the peer's;\n"
        "floor s: load both maps of every pair and list the changed pixels (best of %d)\n",
        setup.plan.rounds, kFloorRepeats);
}

}  // namespace

int main(int argc, char** argv) {
    bench::BenchOptions defaults;
    defaults.weaverDirectory = fs::path(MAPLOOM_WEAVER_EXECUTABLE).parent_path().string();
    defaults.sharedDirectory = MAPLOOM_SHARED_DIR;
    auto options =
        bench::parseBenchOptions(std::vector<std::string>(argv + 1, argv + argc), defaults);
    if (!options) {
        std::fputs((options.reason() + "\n" + bench::benchUsage()).c_str(), stderr);
        return 2;
    }
    if (options->helpAsked) {
        std::fputs(bench::benchUsage().c_str(), stdout);
        return 0;
    }
    const std::string weaverPath = (fs::path(options->weaverDirectory) / "weaver").string();
    if (!fs::exists(weaverPath)) {
        std::fprintf(stderr, "no weaver executable at %s\n", weaverPath.c_str());
        return 1;
    }
    std::vector<std::string> weaverCommand = {weaverPath};
    weaverCommand.insert(weaverCommand.end(), options->weaverOptions.begin(),
                         options->weaverOptions.end());
    testing_support::TemporaryDirectory work;
    Setup setup{{weaverCommand, {}, kFloorRepeats, options->rounds}, work.path()};
    std::string peerMissing;
    if (options->peer) {
        setup.plan.peer = bench::peerCommand(options->sharedDirectory, work.path(), peerMissing);
    } else {
        peerMissing = "--no-peer";
    }
    printLegend(setup, peerMissing);
    runSynthetic(*options, setup);
    if (options->deep) {
        runDeep(*options, setup);
    }
    if (options->real) {
        runReal(*options, setup);
    }
    return 0;
}
