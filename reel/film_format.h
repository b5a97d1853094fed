// The kinds of output reel writes, one row each in one table (reel/film_formats.cpp): which
// output names choose a kind, how it is made, how reel knows a file of it as its own, and what
// its frames must respect. Nothing else in reel tests an output's ending or kind: it asks the
// output's row. A new film format is a file that makes its sink and a row in the table.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace series {
class SeriesData;
}

namespace reel {

struct FilmOptions;
class FilmSink;
struct SinkSetup;

// Where a film's frames go, opened at the setup's path (reel/film_sink.h).
using MakeSink = platform::Result<std::unique_ptr<FilmSink>> (*)(const SinkSetup& setup);
// An output made whole from the series rather than frame by frame: the page, the order raster.
using WriteWhole = platform::Status (*)(series::SeriesData& series, const FilmOptions& options);
// Whether the file at `path`, which exists, carries the mark of an output reel wrote.
using IsMarked = bool (*)(const std::string& path);

// The values "--quality" takes for a film, passed to its encoder as is.
struct QualityScale {
    std::int32_t best = 0;
    std::int32_t smallest = 0;  // 0: the film has no quality to choose
    std::int32_t standard = 0;  // without "--quality"
};

struct FilmFormat {
    std::string_view name;     // "MP4": "Making MP4 ...", "applies to MP4 and WebM films only"
    std::string_view kind;     // "MP4 film": what messages about such an output call it
    std::string_view example;  // "film.mp4", for the usage text
    std::string_view about;    // what it is good for, for the usage text
    // The endings that choose it, in lower case (any case matches); none for the folder, which
    // an output ending in "/" or naming an existing folder chooses.
    std::array<std::string_view, 2> endings{};
    bool folder = false;  // a folder of files rather than one file

    // A film has a sink for its frames; the page and the order raster are written whole.
    MakeSink makeSink = nullptr;
    // The sink needs every colour the film shows before the first frame (SinkSetup::palette).
    bool wantsPalette = false;
    WriteWhole writeWhole = nullptr;
    // Null for the folder, whose staging checks that it holds only files reel wrote.
    IsMarked isMarked = nullptr;

    // Frames: both sides even (yuv420p halves both); the fastest rate, with the reason; the
    // steps the progress bar moves in (0: with every frame); the quality scale.
    bool evenSides = false;
    std::int32_t fastestFramesPerSecond = 0;  // 0: as fast as "--fps" goes
    std::string_view whyNoFaster{};
    std::int32_t progressBarSteps = 0;
    QualityScale quality{};

    // The film options this output has no use for and refuses, with why; `refusesEveryOption`
    // refuses all of them.
    std::span<const std::string_view> refusedOptions{};
    bool refusesEveryOption = false;
    std::string_view whyRefused{};

    bool isFilm() const { return makeSink != nullptr; }

    // The rows of the outputs written whole, which their writers name in their messages.
    static const FilmFormat& kStoryPage;
    static const FilmFormat& kOrderRaster;
};

// Every row, in the order the usage text lists them.
std::span<const FilmFormat> filmFormats();

// The row an output name asks for by its ending, in any case, or the folder's for a name that
// ends in "/" or names an existing folder; a failure that lists the names to give otherwise.
platform::Result<const FilmFormat*> formatOfOutput(const std::string& output);

// The outputs for the usage text, one a line: the example and what it is good for.
std::string outputListing();

}  // namespace reel
