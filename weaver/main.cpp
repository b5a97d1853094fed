// weaver: computes, for every changing pixel of every consecutive pair of maps in the current
// folder, the step at which it switches, and writes "SequenceMap.dat".
#include <algorithm>
#include <array>
#include <new>
#include <thread>

#include "common/command_line.h"
#include "common/console_report.h"
#include "platform/console.h"
#include "weaver/generator_driver.h"

namespace {

constexpr std::array<common::CommandLineOption, 2> kOptions = {{
    {"--direct-ordering", "order each region by plain synchronous diffusion from its seeds"},
    {"--burn-skeleton", "grow new patches from their burn skeleton, not the medial one"},
}};

constexpr const char* kPurpose =
    "Orders the pixels that change between consecutive maps \"[map]*.bmp\" of the current\n"
    "folder and writes \"SequenceMap.dat\".";

}  // namespace

int main(int argc, char** argv) {
    common::CommandLine line = common::parseCommandLine(argc, argv, kOptions);
    int answered = common::answerCommandLine(line, "weaver", kPurpose, kOptions);
    if (answered >= 0) {
        return answered;
    }
    weaver::EngineOptions options;
    options.useDirectOrdering = line.options.contains("--direct-ordering");
    options.useMedialSkeleton = !line.options.contains("--burn-skeleton");
    options.threads = static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    int status = common::kExitStopped;
    try {
        status = weaver::runGenerator("", options);
    } catch (const std::bad_alloc&) {
        // The unwinding has removed the temporary file; an earlier "SequenceMap.dat" is intact.
        common::printLine("There is not enough memory to order maps of this size!", 2);
    }
    platform::pauseForKey();
    return status;
}
