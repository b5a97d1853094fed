// reel: films the growth of the series in a folder, as "SequenceMap.dat" orders it, into an
// animated GIF, an MP4, a folder of PNG frames or a page that plays it in a browser.
#include "common/command_line.h"
#include "common/console_report.h"
#include "platform/interruption.h"
#include "reel/film_maker.h"
#include "reel/film_options.h"
#include "series/viewer_front_end.h"

namespace {

constexpr common::ProgramDescription kProgram = {
    "reel",
    "Films how the maps \"[map]*.bmp\" of the folder grow into one another, in the order\n"
    "\"SequenceMap.dat\" gives, with the annotations, \"StaticElement.bmp\" and the\n"
    "commentary laid over as the viewer shows them. The output's ending chooses the film:\n"
    "film.gif (animated GIF), film.mp4 (H.264 video), frames/ (a folder of PNG frames) or\n"
    "story.html (one page that plays, steps and zooms the growth in a browser); orders.tif\n"
    "writes the order values of every pair as a GeoTIFF, one band a pair, for a GIS.",
    reel::kFilmOptionList, "output"};

}  // namespace

int main(int argc, char** argv) {
    const common::ProgramStart start = common::startProgram(argc, argv, kProgram);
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
