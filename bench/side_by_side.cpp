/*
 * Runs programs as child processes and reduces their timings for comparison. peerCommand checks
 * that the peer script and its Python libraries are present before returning a command.
 * runSideBySide runs weaver, weaver on one thread and the optional peer in each round, all writing
 * one shared log. It reduces wall and processor times to medians, takes the largest peak memory
 * and ORs the failures. slowerOfTwoAtOnce starts one command on two folders concurrently and
 * reports the slower one.
 */
#include "bench/side_by_side.h"

#include <algorithm>
#include <thread>

#include "platform/process_run.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Takes its vector by value, so sorting leaves the caller's order alone. An empty list gives 0,
// which is how an absent peer is reported. For example, {3,1,2} gives 2 and {4,1,3,2} gives 2.5.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The runs of one program over the rounds.
struct Runs {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::int64_t peak = 0;
    bool failed = false;

    void add(const platform::ProcessRun& run) {
        // Once set, failed stays set; a failed run still adds its times and peak.
        failed = failed || !run.started || run.exitStatus != 0;
        wall.push_back(run.wallSeconds);
        cpu.push_back(run.cpuSeconds);
        peak = std::max(peak, run.peakResidentBytes);
    }
};

}  // namespace

std::vector<std::string> peerCommand(const fs::path& sharedDirectory, const fs::path& scratch,
                                     std::string& why) {
    const fs::path script = sharedDirectory / "peers" / "skimage_order.py";
    const std::string python = "/usr/bin/python3";
    if (!fs::exists(script)) {
        why = "no " + script.string();
        return {};
    }
    // The check runs in the current directory; a nonzero exit means an import failed.
    platform::ProcessRun check = platform::runProcess(
        {python, "-c", "import numpy, scipy, skimage"}, ".", (scratch / "peer-check.log").string());
    if (!check.started || check.exitStatus != 0) {
        why = python + " lacks numpy, scipy or scikit-image (python3-numpy python3-scipy " +
              "python3-skimage)";
        return {};
    }
    // The folder is left off; runSideBySide appends it.
    return {python, script.string()};
}

SideBySide runSideBySide(const std::vector<std::string>& weaverCommand,
                         const std::vector<std::string>& peer, const fs::path& folder,
                         const fs::path& scratch, int rounds) {
    std::vector<std::string> oneThread = weaverCommand;
    oneThread.insert(oneThread.end(), {"--threads", "1"});
    std::vector<std::string> peerOnFolder = peer;
    // Made absolute so the argument stays valid whatever directory the child starts in.
    peerOnFolder.push_back(fs::absolute(folder).string());
    const std::string log = (scratch / "side-by-side.log").string();
    Runs weaver;
    Runs single;
    Runs others;
    // With rounds at 0 or below, every median is 0 and failed stays false.
    for (int round = 0; round < rounds; ++round) {
        weaver.add(platform::runProcess(weaverCommand, folder.string(), log));
        single.add(platform::runProcess(oneThread, folder.string(), log));
        if (!peer.empty()) {
            others.add(platform::runProcess(peerOnFolder, folder.string(), log));
        }
    }
    SideBySide result;
    result.weaverSeconds = median(weaver.wall);
    result.weaverCpuSeconds = median(weaver.cpu);
    result.weaverPeakBytes = weaver.peak;
    result.oneThreadSeconds = median(single.wall);
    result.peerSeconds = median(others.wall);
    result.peerPeakBytes = others.peak;
    // With no peer, others is never added to and cannot mark a failure.
    result.failed = weaver.failed || single.failed || others.failed;
    return result;
}

double slowerOfTwoAtOnce(const std::vector<std::string>& command, const fs::path& first,
                         const fs::path& second, const fs::path& scratch) {
    platform::ProcessRun secondRun;
    // secondRun is written only by the thread and read only after join, so the two runs never
    // touch it at once.
    std::jthread beside([&] {
        secondRun = platform::runProcess(command, second.string(), (scratch / "twin.log").string());
    });
    const platform::ProcessRun firstRun =
        platform::runProcess(command, first.string(), (scratch / "two-at-once.log").string());
    beside.join();
    // Either run failing makes the result 0 rather than a partial time.
    for (const platform::ProcessRun& run : {firstRun, secondRun}) {
        if (!run.started || run.exitStatus != 0) {
            return 0.0;
        }
    }
    return std::max(firstRun.wallSeconds, secondRun.wallSeconds);
}

}  // namespace bench
