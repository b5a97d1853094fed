// huge_bench: weaver and tally on maps as large as "SequenceMap.dat" can number, beside the
// peer (a numpy and scikit-image script writing the same format, ../shared/peers) where the
// machine has the memory for it. It prints figures and asserts nothing; it writes several GB,
// so it is no test.
//
// The maps are the New Guinea pair (../shared/data/motif, 7360 x 3812) tiled with every other
// tile mirrored, written as bottom-up 24-bit BMPs: 4 x 4 tiles (29,440 x 15,248, 449 Mpx, 1.35
// GB a map) and 2^31 pixels (65,536 x 32,768, 6.4 GB a map, larger than the size field of the
// file header can state). Each program runs as a child process in the series folder, as a user
// would run it; its wall time covers the whole run, its peak memory is its ru_maxrss. The
// benchmark holds no map when it starts them. The series is deleted after each tiling.
//
// Then the showing programs on the series weaver made: lens in an X server without a screen
// (xvfb-run), timed from its start until its window is on the screen (xdotool waits for it),
// with its processor time and peak memory up to then, after which it is ended; and reel making
// an MP4 film 1920 pixels wide ("--width"), timed whole. lens is skipped when xvfb-run or
// xdotool is missing.
//
//     huge_bench [--tilings 2x2,4x4,huge] [--no-peer] [--keep] [--work FOLDER]
//
// --tilings picks the tilings (default 4x4,huge; 2x2 is 14,720 x 7,624); --keep with --work leaves
// the series folders in the work folder (without --work it is a temporary folder).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/huge_tiling.h"
#include "bench/real_series.h"
#include "bench/side_by_side.h"
#include "common/bmp_file.h"
#include "common/map_series.h"
#include "platform/process_run.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Tiling {
    std::string name;
    std::int32_t width;
    std::int32_t height;
    bool peer;  // the peer takes about 22 bytes a map pixel: none on 2^31 pixels
};

const std::vector<Tiling> kTilings = {
    {"2x2", 2 * 7360, 2 * 3812, true},
    {"4x4", 4 * 7360, 4 * 3812, true},
    {"huge", 65536, 32768, false},
};

// The peer's peak, per map pixel, measured on the 4 x 4 tiling; it runs only when the machine
// has this much memory available.
constexpr double kPeerBytesPerPixel = 24.0;

struct Options {
    std::vector<std::string> tilings = {"4x4", "huge"};
    bool peer = true;
    bool keep = false;  // leaves the series folders in the work folder
    fs::path work;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--no-peer") {
            options.peer = false;
        } else if (word == "--keep") {
            options.keep = true;
        } else if (word == "--tilings" && i + 1 < argc) {
            options.tilings.clear();
            std::string list = argv[++i];
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                options.tilings.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        } else if (word == "--work" && i + 1 < argc) {
            options.work = argv[++i];
        } else {
            return false;
        }
    }
    for (const std::string& name : options.tilings) {
        if (name != "2x2" && name != "4x4" && name != "huge") {
            return false;
        }
    }
    return true;
}

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
std::int64_t availableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::int64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit) {
        if (key == "MemAvailable:") {
            return kib * 1024;
        }
    }
    return 0;
}

void printRow(const Tiling& tiling, const char* program, const platform::ProcessRun& run) {
    const double pixels = static_cast<double>(tiling.width) * tiling.height;
    const bool ok = run.started && run.exitStatus == 0;
    std::printf("%-5s %6d x %-6d %6.0f  %-7s %8.1f %8.1f %8.1f %9.0f %6.2f %s\n",
                tiling.name.c_str(), tiling.width, tiling.height, pixels / 1e6, program,
                run.wallSeconds, run.cpuSeconds,
                run.wallSeconds > 0 ? pixels / run.wallSeconds / 1e6 : 0.0,
                static_cast<double>(run.peakResidentBytes) / 1e6,
                static_cast<double>(run.peakResidentBytes) / pixels, ok ? "" : "FAILED (see log)");
    std::fflush(stdout);
}

// The width of reel's film: a screen's.
constexpr const char* kFilmWidth = "1920";

// A bash script that starts lens in the series folder and prints "window", "cpu" and "peak"
// lines (seconds from its start until its window is visible, its processor seconds and its
// peak resident bytes until then), then ends the lens it started.
std::string lensWindowScript(const std::string& lensLog) {
    return "start=$(date +%s.%N)\n"
           "'" MAPLOOM_LENS_EXECUTABLE "' > '" +
           lensLog +
           "' 2>&1 < /dev/null &\n"
           "pid=$!\n"
           "while kill -0 $pid 2> /dev/null; do\n"
           "  if xdotool search --onlyvisible --name 'mapID' > /dev/null 2>&1; then\n"
           "    now=$(date +%s.%N)\n"
           "    echo \"window $(echo \"$now - $start\" | bc)\"\n"
           "    echo \"cpu $(awk -v t=$(getconf CLK_TCK) '{print ($14 + $15) / t}' "
           "/proc/$pid/stat)\"\n"
           "    echo \"peak $(awk '/VmHWM/ {print $2 * 1024}' /proc/$pid/status)\"\n"
           "    kill $pid\n"
           "    break\n"
           "  fi\n"
           "  sleep 0.1\n"
           "done\n"
           "wait $pid\n";
}

// lens's first window, as a run: the wall and processor seconds and the peak until the window
// was visible.
platform::ProcessRun timeLensWindow(const fs::path& folder, const fs::path& work,
                                    const std::string& name) {
    const std::string log = (work / (name + "-lens-window.log")).string();
    platform::ProcessRun run =
        platform::runProcess({"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", "bash", "-c",
                              lensWindowScript((work / (name + "-lens.log")).string())},
                             folder.string(), log);
    run.wallSeconds = run.cpuSeconds = 0.0;
    run.peakResidentBytes = 0;
    std::ifstream lines(log);
    std::string key;
    double value = 0.0;
    bool windowSeen = false;
    while (lines >> key >> value) {
        if (key == "window") {
            run.wallSeconds = value;
            windowSeen = true;
        } else if (key == "cpu") {
            run.cpuSeconds = value;
        } else if (key == "peak") {
            run.peakResidentBytes = static_cast<std::int64_t>(value);
        }
    }
    run.exitStatus = run.started && windowSeen ? 0 : 1;
    return run;
}

bool onPath(const std::string& program) {
    return platform::runProcess({"sh", "-c", "command -v " + program}, ".", "/dev/null")
               .exitStatus == 0;
}

void runShowingPrograms(const Tiling& tiling, const fs::path& folder, const fs::path& work) {
    if (onPath("xvfb-run") && onPath("xdotool")) {
        printRow(tiling, "lens", timeLensWindow(folder, work, tiling.name));
    } else {
        std::printf("%-5s lens skipped: xvfb-run or xdotool is not installed\n",
                    tiling.name.c_str());
    }
    printRow(tiling, "reel",
             platform::runProcess({MAPLOOM_REEL_EXECUTABLE, "film.mp4", "--width", kFilmWidth},
                                  folder.string(), (work / (tiling.name + "-reel.log")).string()));
}

// Writes the tiling of every map of `motif` into `folder`, one map in memory at a time.
bool writeSeries(const common::MapSeries& motif, const Tiling& tiling, const fs::path& folder) {
    for (std::int32_t map = 0; map < motif.mapCount(); ++map) {
        common::RasterImage tile;
        platform::Status done = motif.loadMap(map, tile);
        if (done) {
            done = bench::writeMirroredTiling(tile, tiling.width, tiling.height,
                                              (folder / motif.mapName(map)).string());
        }
        if (!done) {
            std::printf("%s: %s\n", motif.mapName(map).c_str(), done.reason().c_str());
            return false;
        }
    }
    return true;
}

void runTiling(const common::MapSeries& motif, const Tiling& tiling,
               const std::vector<std::string>& peer, const fs::path& work, bool keep) {
    const fs::path folder = work / ("series-" + tiling.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (writeSeries(motif, tiling, folder)) {
        const std::string log = (work / (tiling.name + ".log")).string();
        printRow(tiling, "weaver",
                 platform::runProcess({MAPLOOM_WEAVER_EXECUTABLE}, folder.string(), log));
        printRow(tiling, "tally",
                 platform::runProcess({MAPLOOM_TALLY_EXECUTABLE}, folder.string(),
                                      (work / (tiling.name + "-tally.log")).string()));
        const double pixels = static_cast<double>(tiling.width) * tiling.height;
        if (peer.empty() || !tiling.peer) {
            std::printf("%-5s peer skipped: %s\n", tiling.name.c_str(),
                        peer.empty() ? "not available"
                                     : "it takes about 23 bytes a pixel, 49 GB on 2^31 pixels");
        } else if (static_cast<double>(availableMemory()) < kPeerBytesPerPixel * pixels) {
            std::printf("%-5s peer skipped: %.1f GB available, it needs about %.1f GB\n",
                        tiling.name.c_str(), static_cast<double>(availableMemory()) / 1e9,
                        kPeerBytesPerPixel * pixels / 1e9);
        } else {
            std::vector<std::string> command = peer;
            command.push_back(fs::absolute(folder).string());
            printRow(tiling, "peer",
                     platform::runProcess(command, folder.string(),
                                          (work / (tiling.name + "-peer.log")).string()));
        }
        runShowingPrograms(tiling, folder, work);
    }
    if (!keep) {
        fs::remove_all(folder);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(
            "usage: huge_bench [--tilings 2x2,4x4,huge] [--no-peer] [--keep] [--work FOLDER]\n",
            stderr);
        return 2;
    }
    testing_support::TemporaryDirectory temporary;
    const fs::path work = options.work.empty() ? temporary.path() : options.work;
    const fs::path shared = MAPLOOM_SHARED_DIR;
    const fs::path motifFolder = work / "motif";
    if (!bench::makeRealSeries(shared, {"new guinea", {"motif"}}, motifFolder,
                               work / "motif.log")) {
        std::fprintf(stderr, "realseries.py motif failed: see %s (is %s there?)\n",
                     (work / "motif.log").c_str(), shared.c_str());
        return 1;
    }
    auto motif = common::MapSeries::inFolder(motifFolder.string());
    if (!motif || motif->mapCount() < 2) {
        std::fprintf(stderr, "no New Guinea pair in %s\n", motifFolder.c_str());
        return 1;
    }
    std::vector<std::string> peer;
    std::string peerMissing;
    if (options.peer) {
        peer = bench::peerCommand(shared, work, peerMissing);
    }
    std::printf("New Guinea pair tiled, every other tile mirrored; one run of each program.\n");
    if (peer.empty()) {
        std::printf("peer: %s\n", options.peer ? peerMissing.c_str() : "--no-peer");
    }
    std::printf(
        "Mpx: map pixels; seconds: wall time of the whole run; cpu s: its user and system time\n"
        "(on a busy machine it grows far less than the wall time); Mpx/s: map pixels per wall\n"
        "second; peak MB and B/px: peak resident memory, and per map pixel.\n"
        "lens: until its first window is visible (xvfb-run, 1920 x 1080 screen); reel: an MP4\n"
        "film %s pixels wide, made whole.\n\n",
        kFilmWidth);
    std::printf("%-5s %-15s %6s  %-7s %8s %8s %8s %9s %6s\n", "tile", "size", "Mpx", "program",
                "seconds", "cpu s", "Mpx/s", "peak MB", "B/px");
    for (const Tiling& tiling : kTilings) {
        if (std::find(options.tilings.begin(), options.tilings.end(), tiling.name) !=
            options.tilings.end()) {
            runTiling(*motif, tiling, peer, work, options.keep);
        }
    }
    return 0;
}
