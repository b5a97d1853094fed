// reel: films the growth of the series in a folder, as "SequenceMap.dat" orders it, into an
// animated GIF, a video, a folder of PNG frames or a page that plays it in a browser, as the
// table of formats (reel/film_format.h) lists them.
#include "common/command_line.h"
#include "common/console_report.h"
#include "platform/interruption.h"
#include "reel/film_format.h"
#include "reel/film_maker.h"
#include "reel/film_options.h"
#include "series/viewer_front_end.h"

namespace {

constexpr std::string_view kPurpose =
    "Films how the maps of the series grow into one another, in the order\n"
    "\"SequenceMap.dat\" gives, with the annotations, \"StaticElement.bmp\" and the\n"
    "commentary laid over as the viewer shows them. The output's ending chooses what is made:\n";

}  // namespace

int main(int argc, char** argv) {
    std::string purpose = std::string(kPurpose) + reel::outputListing();
    purpose.pop_back();  // the usage text puts its own line break after the purpose
    const common::ProgramDescription program = {"reel", purpose, reel::kFilmOptionList, "output"};
    const common::ProgramStart start = common::startProgram(argc, argv, program);
    if (start.answered) {
        return *start.answered;
    }
    const auto options = reel::readFilmOptions(start.line);
    if (!options) {
        common::printLine("reel: " + options.reason());
        return common::kExitStopped;
    }
    platform::catchInterruptions();
    const int status = common::runWithinMemory("film", [&] {
        return series::runViewerFrontEnd(start.series, [&](series::SeriesData& series) {
            return reel::makeFilm(series, *options);
        });
    });
    common::pauseAtEnd(start.line);
    return status;
}
