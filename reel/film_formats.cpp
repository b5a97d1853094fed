/*
 * Holds the fixed table of outputs reel can make and picks one from the name the user gives for
 * the output. The lookup lowercases the name, takes the first format in table order whose ending
 * matches, then falls back to the folder format when the name ends in '/' or is an existing
 * folder, and otherwise fails with every format's example. The same table supplies the aligned
 * listing for the usage text, the page and raster entries other code refers to, and the data that
 * film_options reads for "--quality" and refused options.
 */
#include <algorithm>

#include "platform/path_relation.h"
#include "platform/text.h"
#include "reel/film_format.h"
#include "reel/film_sink.h"
#include "reel/gif_film.h"
#include "reel/mp4_film.h"
#include "reel/orders_raster.h"
#include "reel/output_marks.h"
#include "reel/story_page.h"
#include "reel/webm_film.h"

namespace reel {
namespace {

// The page's refusedOptions; checkFitsTheOutput compares these against the names in
// kFilmOptionList, so each must be spelled exactly as listed there.
constexpr std::string_view kPageRefuses[] = {"--fps", "--width", "--quantise", "--no-progress"};

// x264's constant rate factor runs to 51 and libvpx's to 63; each encoder's own default.
constexpr QualityScale kH264Quality{.best = 0, .smallest = 51, .standard = 23};
// readNumbers accepts "--quality" from best to smallest and defaults to standard; a format whose
// smallest is 0 is treated as taking no "--quality" at all.
constexpr QualityScale kVp9Quality{.best = 0, .smallest = 63, .standard = 32};

// Adapts writeOrderRaster to the writeWhole signature: of the options only the output path is
// passed on.
platform::Status writeOrderRasterOf(series::SeriesData& series, const FilmOptions& options) {
    return writeOrderRaster(series, options.output);
}

// Every output reel writes, in the order the usage text lists them.
constexpr FilmFormat kFormats[] = {
    {.name = "GIF",
     .kind = "GIF",
     .example = "film.gif",
     .about = "an animated GIF",
     .endings = {".gif"},
     .makeSink = gifFilmSink,
     .wantsPalette = true,
     .isMarked = gifIsMarked,
     .fastestFramesPerSecond = kGifFastestFramesPerSecond,
     .whyNoFaster = kGifWhyNoFaster,
     .progressBarSteps = kGifBarSteps},
    {.name = "MP4",
     .kind = "MP4 film",
     .example = "film.mp4",
     .about = "H.264 video, for a talk or a web page",
     .endings = {".mp4"},
     .makeSink = mp4Sink,
     .isMarked = mp4IsMarked,
     .evenSides = true,
     .quality = kH264Quality},
    {.name = "WebM",
     .kind = "WebM film",
     .example = "film.webm",
     .about = "VP9 video, which Chromium and Firefox play",
     .endings = {".webm"},
     .makeSink = webmSink,
     .isMarked = webmIsMarked,
     .evenSides = true,
     .quality = kVp9Quality},
    {.name = "PNG frames",
     .kind = "folder of frames",
     .example = "frames/",
     .about = "a folder of numbered PNG frames",
     .folder = true,
     .makeSink = pngFramesSink},
    {.name = "page",
     .kind = "page",
     .example = "story.html",
     .about = "one page that plays, steps and zooms the growth in a browser",
     .endings = {".html", ".htm"},
     .writeWhole = makeStoryPage,
     .isMarked = pageIsMarked,
     .refusedOptions = kPageRefuses,
     .whyRefused = "a page draws every step at the size of the window"},
    {.name = "order raster",
     .kind = "order raster",
     .example = "orders.tif",
     .about = "the order values of every pair as a GeoTIFF, one band a pair, for a GIS",
     .endings = {".tif", ".tiff"},
     .writeWhole = writeOrderRasterOf,
     .isMarked = orderRasterIsMarked,
     .refusesEveryOption = true,
     .whyRefused = "the raster holds every pair's order values, not pictures"},
};

// Linear search by exact, case-sensitive name, so the names given here must match the table's
// entries.
const FilmFormat& formatNamed(std::string_view name) {
    return *std::find_if(std::begin(kFormats), std::end(kFormats),
                         [&](const FilmFormat& format) { return format.name == name; });
}

// `lowerName` must already be lowercased, since the table's endings are lowercase.
bool hasEnding(const FilmFormat& format, const std::string& lowerName) {
    return std::any_of(format.endings.begin(), format.endings.end(), [&](std::string_view ending) {
        // An empty ending is skipped because ends_with("") is true for every name and would claim
        // any output.
        return !ending.empty() && lowerName.ends_with(ending);
    });
}

}  // namespace

// kFormats is constexpr and so constant-initialized, which means it is already filled when these
// references are looked up.
const FilmFormat& FilmFormat::kStoryPage = formatNamed("page");
const FilmFormat& FilmFormat::kOrderRaster = formatNamed("order raster");

std::span<const FilmFormat> filmFormats() {
    return kFormats;
}

// First match in table order wins, e.g. "Film.GIF" becomes "film.gif" and is a GIF, and
// "orders.TIFF" becomes "orders.tiff" and is an order raster.
platform::Result<const FilmFormat*> formatOfOutput(const std::string& output) {
    const std::string name = platform::lowerAscii(output);
    for (const FilmFormat& format : kFormats) {
        if (hasEnding(format, name)) {
            return &format;
        }
    }
    // The existing-folder test uses the name as given, not lowercased, because the file system may
    // tell case apart.
    const bool folder = name.ends_with('/') || platform::isFolder(output);
    for (const FilmFormat& format : kFormats) {
        if (format.folder && folder) {
            return &format;
        }
    }
    std::string names;
    for (const FilmFormat& format : kFormats) {
        // The last entry is found by address, so the list reads "film.gif, film.mp4, film.webm,
        // frames/, story.html or orders.tif".
        const bool last = &format == &kFormats[std::size(kFormats) - 1];
        names += (names.empty() ? "" : last ? " or " : ", ") + std::string(format.example);
    }
    return platform::Failure{"cannot tell which film to make of \"" + output + "\": name it " +
                             names + " (\"reel --help\" says what each is)"};
}

// Pads each example to the longest one plus two spaces, so with the 10-character "story.html" the
// 8-character "film.gif" is followed by 4 spaces before its description.
std::string outputListing() {
    std::size_t width = 0;
    for (const FilmFormat& format : kFormats) {
        width = std::max(width, format.example.size());
    }
    std::string text;
    for (const FilmFormat& format : kFormats) {
        text += "  " + std::string(format.example) +
                std::string(width + 2 - format.example.size(), ' ') + std::string(format.about) +
                "\n";
    }
    return text;
}

}  // namespace reel
