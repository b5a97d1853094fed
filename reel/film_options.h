// What reel is asked to make: the output and its format (chosen by the output's ending), the
// timing, the size and the decorations, read from the command line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "platform/result.h"

namespace reel {

// kOrderRaster is no film: the order values of every pair as a GeoTIFF (reel/orders_raster.h).
enum class FilmFormat { kGif, kMp4, kPngFrames, kStoryPage, kOrderRaster };

struct FilmOptions {
    // as given: "film.gif", "film.mp4", a folder "frames/", a page "story.html" or a raster
    // "orders.tif"
    std::string output;
    FilmFormat format = FilmFormat::kGif;
    double secondsPerPair = 2.0;  // the growth of one pair, whatever its number of steps
    double holdSeconds = 1.0;     // each map shown still before its growth, and the last at the end
    std::int32_t framesPerSecond = 15;
    std::int32_t width = 0;     // 0: the maps' own width
    std::int32_t quality = 23;  // MP4: the encoder's constant rate factor, 0 (best) to 51
    bool quantise = false;      // GIF: reduce more than 255 colours instead of refusing
    bool label = true;
    bool caption = true;
    bool progressBar = true;
    bool legend = false;  // the key to the classes of maps from a GIS
    // What reading the options changed or set aside, one line each, for the console.
    std::vector<std::string> notices;
};

// GIF delays count hundredths of a second, and browsers slow delays below 2 hundredths down to
// 10: a GIF is made at no more than 50 frames per second.
inline constexpr std::int32_t kGifFastestFramesPerSecond = 50;

extern const std::array<common::CommandLineOption, 11> kFilmOptionList;

// The format an output name asks for: ".gif", ".mp4", ".html" and ".tif" in any case, or a
// folder (a name ending in "/", or an existing folder) for PNG frames.
platform::Result<FilmFormat> formatOfOutput(const std::string& output);

// A number as people write it: "0", "3600", "0.4".
std::string numberText(double value);

// Reads the output word and the options of a parsed line; a value out of its range, an option
// that does not apply to the output's kind, a timing that leaves the film without frames or
// an output of no known kind is a failure naming it.
platform::Result<FilmOptions> readFilmOptions(const common::CommandLine& line);

struct FilmSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const FilmSize&, const FilmSize&) = default;
};

// The size of the film's frames for maps of `mapSize`: the maps' size, or the asked width (never
// wider than the maps) with the height that keeps the aspect, at least 1. A scaled MP4 gets
// even sides, as yuv420p needs; at full size an MP4 keeps the maps' size and its writer pads an
// odd side.
FilmSize filmSize(FilmSize mapSize, const FilmOptions& options);

}  // namespace reel
