// weaver: computes, for every changing pixel of every consecutive pair of maps in a folder, the
// step at which it switches, and writes "SequenceMap.dat".
#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <thread>

#include "common/command_line.h"
#include "common/console_report.h"
#include "platform/interruption.h"
#include "weaver/generator_driver.h"
#include "weaver/part_join.h"
#include "weaver/part_run.h"

namespace {

constexpr std::array<common::CommandLineOption, 6> kOptions = {{
    {"--direct-ordering", "order each region by plain synchronous diffusion from its seeds"},
    {"--burn-skeleton", "grow new patches from their burn skeleton, not the medial one"},
    {"--threads", "load and order on N threads (default: one per core); same result", "N"},
    {"--pairs", "order only pairs K to L (from 1) into the part file \"SequenceMap.dat.part-K-L\"",
     "K-L"},
    {"--join", "join the folder's part files into \"SequenceMap.dat\" and remove them"},
    {"--keep-parts", "with --join: keep the part files"},
}};

constexpr std::int32_t kMostThreads = 256;

// The value of --threads, every core when it is not given; nothing when it is no whole number
// from 1 to kMostThreads.
std::optional<std::int32_t> threadCount(const common::CommandLine& line) {
    const std::optional<std::string> text = line.value("--threads");
    if (!text) {
        return static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    }
    std::int32_t count = 0;
    auto [end, failure] = std::from_chars(text->data(), text->data() + text->size(), count);
    if (failure != std::errc{} || end != text->data() + text->size() || count < 1 ||
        count > kMostThreads) {
        return std::nullopt;
    }
    return count;
}

constexpr common::ProgramDescription kProgram = {
    "weaver",
    "Orders the pixels that change between consecutive maps of the series and writes\n"
    "its \"SequenceMap.dat\".",
    kOptions};

}  // namespace

int main(int argc, char** argv) {
    const common::ProgramStart start = common::startProgram(argc, argv, kProgram);
    if (start.answered) {
        return *start.answered;
    }
    // A pair of a national map can take minutes: Ctrl-C ends weaver at once, and the data file
    // being written goes with it. The earlier one was never touched.
    platform::removeTemporaryFilesOnInterruption();
    weaver::EngineOptions options;
    options.useDirectOrdering = start.line.has("--direct-ordering");
    options.useMedialSkeleton = !start.line.has("--burn-skeleton");
    const std::optional<std::int32_t> threads = threadCount(start.line);
    if (!threads) {
        common::printLine("weaver: --threads wants a whole number from 1 to " +
                          std::to_string(kMostThreads) + ": " + *start.line.value("--threads"));
        return common::kExitStopped;
    }
    options.threads = *threads;
    const std::optional<std::string> pairsText = start.line.value("--pairs");
    const std::optional<weaver::PairRange> pairs =
        pairsText ? weaver::parsePairRange(*pairsText) : std::nullopt;
    if (pairsText && !pairs) {
        common::printLine("weaver: --pairs wants the pairs K-L, whole numbers with 1 <= K <= L: " +
                          *pairsText);
        return common::kExitStopped;
    }
    const bool join = start.line.has("--join");
    if (join && pairs) {
        common::printLine(
            "weaver: --pairs orders pairs and --join joins their parts: give one "
            "of them.");
        return common::kExitStopped;
    }
    if (start.line.has("--keep-parts") && !join) {
        common::printLine("weaver: --keep-parts goes with --join.");
        return common::kExitStopped;
    }
    const int status = common::runWithinMemory("order", [&] {
        if (join) {
            return weaver::runJoin(start.series, options, start.line.has("--keep-parts"));
        }
        if (pairs) {
            return weaver::runPairRange(start.series, options, *pairs);
        }
        return weaver::runGenerator(start.series, options);
    });
    common::pauseAtEnd(start.line);
    return status;
}
