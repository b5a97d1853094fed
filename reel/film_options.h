// What reel is asked to make: the output and its format (its row in the table of formats, chosen
// by the output's ending), the timing, the size and the decorations, read from the command line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "platform/result.h"
#include "reel/film_format.h"

namespace reel {

struct FilmOptions {
    std::string output;  // as given: "film.gif", a folder "frames/", a page "story.html", ...
    const FilmFormat* format = nullptr;  // the output's row; readFilmOptions sets it
    double secondsPerPair = 2.0;         // the growth of one pair, whatever its number of steps
    double holdSeconds = 1.0;  // each map shown still before its growth, and the last at the end
    std::int32_t framesPerSecond = 15;
    std::int32_t width = 0;    // 0: the maps' own width
    std::int32_t quality = 0;  // video: the encoder's constant rate factor (FilmFormat::quality)
    bool quantise = false;     // GIF: reduce more than 255 colours instead of refusing
    bool label = true;
    bool caption = true;
    bool progressBar = true;
    bool legend = false;  // the key to the classes of maps from a GIS
    // What reading the options changed or set aside, one line each, for the console.
    std::vector<std::string> notices;
};

extern const std::array<common::CommandLineOption, 11> kFilmOptionList;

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
// wider than the maps) with the height that keeps the aspect, at least 1. A scaled film of a
// format with even sides gets them (yuv420p needs them); at full size it keeps the maps' size and
// its writer pads an odd side.
FilmSize filmSize(FilmSize mapSize, const FilmOptions& options);

}  // namespace reel
