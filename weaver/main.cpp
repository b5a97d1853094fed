// weaver: computes, for every changing pixel of every consecutive pair of maps in a folder, the
// step at which it switches, and writes "SequenceMap.dat".
#include <array>
#include <new>

#include "common/command_line.h"
#include "common/console_report.h"
#include "platform/console.h"
#include "weaver/generator_driver.h"

namespace {

constexpr std::array<common::CommandLineOption, 2> kOptions = {{
    {"--direct-ordering", "order each region by plain synchronous diffusion from its seeds"},
    {"--burn-skeleton", "grow new patches from their burn skeleton, not the medial one"},
}};

constexpr common::ProgramDescription kProgram = {
    "weaver",
    "Orders the pixels that change between consecutive maps \"[map]*.bmp\" of the folder\n"
    "and writes \"SequenceMap.dat\" there.",
    kOptions};

}  // namespace

int main(int argc, char** argv) {
    const common::ProgramStart start = common::startProgram(argc, argv, kProgram);
    if (start.answered) {
        return *start.answered;
    }
    weaver::EngineOptions options;
    options.useDirectOrdering = start.line.has("--direct-ordering");
    options.useMedialSkeleton = !start.line.has("--burn-skeleton");
    int status = common::kExitStopped;
    try {
        status = weaver::runGenerator(start.directory, options);
    } catch (const std::bad_alloc&) {
        // The unwinding has removed the temporary file; an earlier "SequenceMap.dat" is intact.
        common::printLine("There is not enough memory to order maps of this size!", 2);
    }
    platform::pauseForKey();
    return status;
}
