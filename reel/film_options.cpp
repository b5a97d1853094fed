#include "reel/film_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "platform/path_relation.h"
#include "platform/text.h"
#include "reel/film_plan.h"

namespace reel {

const std::array<common::CommandLineOption, 11> kFilmOptionList = {{
    {"--seconds-per-pair", "how long each pair grows (default 2)", "S"},
    {"--hold", "how long each map stands still, and the last at the end (default 1)", "S"},
    {"--fps", "frames per second (default 15)", "N"},
    {"--width", "scale the frames down to N pixels wide, keeping the aspect", "N"},
    {"--quality", "MP4: 0 (best, largest) to 51 (smallest); default 23", "Q"},
    {"--quantise", "GIF: reduce maps of more than 255 colours to the commonest 255"},
    {"--no-label", "no year in the corner"},
    {"--no-caption", "no commentary band"},
    {"--no-progress", "no progress bar along the bottom"},
    {"--frames-only", "no label, caption or progress bar"},
    {"--legend", "a key to the classes of maps from a GIS: a swatch and a name each"},
}};

namespace {

template <typename Number>
std::string rangeBound(Number value) {
    if constexpr (std::is_floating_point_v<Number>) {
        return numberText(value);
    } else {
        return std::to_string(value);
    }
}

// Reads `option`'s value into `value` when it was given; fails when it is no number in
// [low, high].
template <typename Number>
platform::Status readNumber(const common::CommandLine& line, std::string_view option, Number low,
                            Number high, Number& value) {
    const std::optional<std::string> text = line.value(option);
    if (!text) {
        return {};
    }
    Number read{};
    const char* end = text->data() + text->size();
    auto [stop, error] = std::from_chars(text->data(), end, read);
    if (error != std::errc() || stop != end || !(read >= low && read <= high)) {
        return platform::Failure{"the option \"" + std::string(option) + "\" needs a number from " +
                                 rangeBound(low) + " to " + rangeBound(high) + ", not \"" + *text +
                                 "\""};
    }
    value = read;
    return {};
}

platform::Status readNumbers(const common::CommandLine& line, FilmOptions& options) {
    for (platform::Status status :
         {readNumber(line, "--seconds-per-pair", 0.0, 3600.0, options.secondsPerPair),
          readNumber(line, "--hold", 0.0, 3600.0, options.holdSeconds),
          readNumber(line, "--fps", 1, 100, options.framesPerSecond),
          readNumber(line, "--width", 2, 65536, options.width),
          readNumber(line, "--quality", 0, 51, options.quality)}) {
        if (!status) {
            return status;
        }
    }
    return {};
}

// Refuses what the output's kind would ignore or a timing without frames; slows a GIF down to
// the fastest rate browsers play as written.
platform::Status checkFitsTheFilm(const common::CommandLine& line, FilmOptions& options) {
    if (line.value("--quality") && options.format != FilmFormat::kMp4) {
        return platform::Failure{"the option \"--quality\" applies to MP4 films only"};
    }
    if (options.format == FilmFormat::kOrderRaster) {
        for (const auto& option : kFilmOptionList) {
            if (line.has(option.name)) {
                return platform::Failure{"the option \"" + std::string(option.name) +
                                         "\" applies to films only: the raster holds every "
                                         "pair's order values, not pictures"};
            }
        }
        return {};
    }
    if (options.format == FilmFormat::kStoryPage) {
        for (const char* option : {"--fps", "--width", "--quantise", "--no-progress"}) {
            if (line.has(option)) {
                return platform::Failure{"the option \"" + std::string(option) +
                                         "\" applies to films only: a page draws every step at "
                                         "the size of the window"};
            }
        }
        return {};
    }
    if (options.format == FilmFormat::kGif &&
        options.framesPerSecond > kGifFastestFramesPerSecond) {
        options.notices.push_back(
            "   NOTE: browsers slow GIF frames shorter than 2 hundredths of a second down to 10: "
            "the GIF is made at " +
            std::to_string(kGifFastestFramesPerSecond) + " frames per second instead of " +
            std::to_string(options.framesPerSecond) + ".");
        options.framesPerSecond = kGifFastestFramesPerSecond;
    }
    if (framesForSeconds(options.holdSeconds, options.framesPerSecond) == 0 &&
        framesForSeconds(options.secondsPerPair, options.framesPerSecond) == 0) {
        return platform::Failure{
            "the film would have no frames: at " + std::to_string(options.framesPerSecond) +
            " frames per second, \"--hold\" " + numberText(options.holdSeconds) +
            " and \"--seconds-per-pair\" " + numberText(options.secondsPerPair) +
            " are both shorter than one frame"};
    }
    return {};
}

}  // namespace

std::string numberText(double value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::to_string(value);
}

platform::Result<FilmFormat> formatOfOutput(const std::string& output) {
    const std::string name = platform::lowerAscii(output);
    if (name.ends_with(".gif")) {
        return FilmFormat::kGif;
    }
    if (name.ends_with(".mp4")) {
        return FilmFormat::kMp4;
    }
    if (name.ends_with(".html") || name.ends_with(".htm")) {
        return FilmFormat::kStoryPage;
    }
    if (name.ends_with(".tif") || name.ends_with(".tiff")) {
        return FilmFormat::kOrderRaster;
    }
    if (name.ends_with('/') || platform::isFolder(output)) {
        return FilmFormat::kPngFrames;
    }
    return platform::Failure{"cannot tell which film to make of \"" + output +
                             "\": name it film.gif, film.mp4, frames/ (a folder for PNG "
                             "frames), story.html (a page that plays in a browser) or "
                             "orders.tif (the order values as a GeoTIFF)"};
}

platform::Result<FilmOptions> readFilmOptions(const common::CommandLine& line) {
    FilmOptions options;
    options.output = line.requiredWord;
    auto format = formatOfOutput(options.output);
    if (!format) {
        return platform::Failure{format.reason()};
    }
    options.format = *format;
    if (platform::Status numbers = readNumbers(line, options); !numbers) {
        return platform::Failure{numbers.reason()};
    }
    if (platform::Status fits = checkFitsTheFilm(line, options); !fits) {
        return platform::Failure{fits.reason()};
    }
    const bool plain = line.has("--frames-only");
    options.quantise = line.has("--quantise");
    options.label = !plain && !line.has("--no-label");
    options.caption = !plain && !line.has("--no-caption");
    options.progressBar = !plain && !line.has("--no-progress");
    options.legend = line.has("--legend");
    return options;
}

FilmSize filmSize(FilmSize mapSize, const FilmOptions& options) {
    if (options.width == 0 || options.width >= mapSize.width) {
        return mapSize;
    }
    FilmSize size{options.width, static_cast<std::int32_t>(std::lround(
                                     double(mapSize.height) * options.width / mapSize.width))};
    size.height = std::max(size.height, 1);
    if (options.format == FilmFormat::kMp4) {
        size.width = std::max(2, size.width / 2 * 2);
        size.height = std::max(2, size.height / 2 * 2);
    }
    return size;
}

}  // namespace reel
