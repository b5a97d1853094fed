/*
 * Turns a parsed command line into FilmOptions and works out the frame size. The output name is
 * read first because it fixes the format, and the later steps need that format: its quality range
 * bounds "--quality", its refused options are checked against the option list, and only films get
 * the frame-rate limit and the no-frames check. Numbers are range-checked with from_chars, flags
 * are read last, and filmSize scales the maps down to the chosen width, never up.
 */
#include "reel/film_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "reel/film_plan.h"

namespace reel {

namespace {

// "0 (best, largest) up to the smallest: MP4 51, default 23; WebM 63, default 32".
const std::string& qualityHelp() {
    // Built once, on first call, from the format table: every format with a nonzero smallest
    // quality is appended, the separator turning from " " to "; " after the first one.
    static const std::string help = [] {
        std::string text = "0 (best, largest) up to the smallest:";
        std::string_view separator = " ";
        for (const FilmFormat& format : filmFormats()) {
            if (format.quality.smallest > 0) {
                text += std::string(separator) + std::string(format.name) + " " +
                        std::to_string(format.quality.smallest) + ", default " +
                        std::to_string(format.quality.standard);
                separator = "; ";
            }
        }
        return text;
    }();
    return help;
}

}  // namespace

// qualityHelp runs while this array is initialized and reads only the constant format table.
// checkFitsTheOutput walks this list, so an option missing from it is never refused for a page or
// raster.
const std::array<common::CommandLineOption, 11> kFilmOptionList = {{
    {"--seconds-per-pair", "how long each pair grows (default 2)", "S"},
    {"--hold", "how long each map stands still, and the last at the end (default 1)", "S"},
    {"--fps", "frames per second (default 15)", "N"},
    {"--width", "scale the frames down to N pixels wide, keeping the aspect", "N"},
    {"--quality", qualityHelp(), "Q"},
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
    // Floating bounds go through numberText, so 3600.0 prints as "3600" and not "3600.000000".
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
    // An option that was not given leaves `value` as it was, which keeps the default set earlier.
    const std::optional<std::string> text = line.value(option);
    if (!text) {
        return {};
    }
    Number read{};
    const char* end = text->data() + text->size();
    // The whole text must be consumed: for an integer, "1.5" stops at '.' and is refused, and
    // from_chars also refuses a leading '+' or a space.
    auto [stop, error] = std::from_chars(text->data(), end, read);
    // The negated range test also refuses NaN, which from_chars reads from "nan" for doubles,
    // because every comparison with NaN is false.
    if (error != std::errc() || stop != end || !(read >= low && read <= high)) {
        return platform::Failure{"the option \"" + std::string(option) + "\" needs a number from " +
                                 rangeBound(low) + " to " + rangeBound(high) + ", not \"" + *text +
                                 "\""};
    }
    value = read;
    return {};
}

// The names of the formats that take "--quality": "MP4 and WebM".
std::string formatsWithQuality() {
    std::vector<std::string_view> names;
    for (const FilmFormat& format : filmFormats()) {
        if (format.quality.smallest > 0) {
            names.push_back(format.name);
        }
    }
    std::string text;
    // Joins with commas and a final " and ", so two names give "MP4 and WebM" and three would give
    // "A, B and C".
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
    }
    return text;
}

platform::Status readNumbers(const common::CommandLine& line, FilmOptions& options) {
    const QualityScale& quality = options.format->quality;
    if (line.value("--quality") && quality.smallest == 0) {
        return platform::Failure{"the option \"--quality\" applies to " + formatsWithQuality() +
                                 " films only"};
    }
    // The format's default is set before reading, so an MP4 without "--quality" gets 23.
    options.quality = quality.standard;
    // Every readNumber in this list runs before the loop starts, so each valid value is stored
    // even when an earlier one fails, and the first failure in this order is the one reported.
    for (platform::Status status :
         {readNumber(line, "--seconds-per-pair", 0.0, 3600.0, options.secondsPerPair),
          readNumber(line, "--hold", 0.0, 3600.0, options.holdSeconds),
          readNumber(line, "--fps", 1, 100, options.framesPerSecond),
          readNumber(line, "--width", 2, 65536, options.width),
          readNumber(line, "--quality", quality.best, quality.smallest, options.quality)}) {
        if (!status) {
            return status;
        }
    }
    return {};
}

// Refuses the options the output's kind has no use for.
platform::Status checkFitsTheOutput(const common::CommandLine& line, const FilmFormat& format) {
    for (const auto& option : kFilmOptionList) {
        // For the order raster any listed option is refused; for the page only its own refused
        // options are, e.g. "--width 100" for story.html fails with the page's reason.
        const bool refused = format.refusesEveryOption ||
                             std::find(format.refusedOptions.begin(), format.refusedOptions.end(),
                                       option.name) != format.refusedOptions.end();
        if (refused && line.has(option.name)) {
            return platform::Failure{"the option \"" + std::string(option.name) +
                                     "\" applies to films only: " + std::string(format.whyRefused)};
        }
    }
    return {};
}

// Slows a film down to the fastest rate its format plays as written; refuses a timing without
// frames.
platform::Status checkFitsTheFilm(FilmOptions& options) {
    const FilmFormat& format = *options.format;
    // A fastest rate of 0 means no limit; only the GIF entry sets one. The notice is kept in the
    // options and printed when the film starts.
    if (format.fastestFramesPerSecond > 0 &&
        options.framesPerSecond > format.fastestFramesPerSecond) {
        options.notices.push_back(
            "   NOTE: " + std::string(format.whyNoFaster) + ": the " + std::string(format.name) +
            " is made at " + std::to_string(format.fastestFramesPerSecond) +
            " frames per second instead of " + std::to_string(options.framesPerSecond) + ".");
        options.framesPerSecond = format.fastestFramesPerSecond;
    }
    // A film needs frames from only one of the two timings, so "--hold 0" with a nonzero
    // "--seconds-per-pair" passes and both at 0 fail.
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
    // to_chars gives the shortest text that reads back to the same value, e.g. 0.2 as "0.2";
    // to_string, with its six decimals, is only the fallback.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::to_string(value);
}

platform::Result<FilmOptions> readFilmOptions(const common::CommandLine& line) {
    FilmOptions options;
    options.output = line.requiredWord;
    auto format = formatOfOutput(options.output);
    if (!format) {
        return platform::Failure{format.reason()};
    }
    // The format must be stored before readNumbers, which reads options.format->quality.
    options.format = *format;
    if (platform::Status numbers = readNumbers(line, options); !numbers) {
        return platform::Failure{numbers.reason()};
    }
    if (platform::Status fits = checkFitsTheOutput(line, **format); !fits) {
        return platform::Failure{fits.reason()};
    }
    // The frame-rate clamp and the no-frames check run only for formats whose isFilm is true,
    // after the numbers they use have been read.
    if (options.format->isFilm()) {
        if (platform::Status fits = checkFitsTheFilm(options); !fits) {
            return platform::Failure{fits.reason()};
        }
    }
    // "--frames-only" turns off the label, the caption and the progress bar, but not "--legend" or
    // "--quantise".
    const bool plain = line.has("--frames-only");
    options.quantise = line.has("--quantise");
    options.label = !plain && !line.has("--no-label");
    options.caption = !plain && !line.has("--no-caption");
    options.progressBar = !plain && !line.has("--no-progress");
    options.legend = line.has("--legend");
    return options;
}

// Maps 203 x 131 at width 57 give a height of lround(131 * 57 / 203) = lround(36.78) = 37; with
// even sides this becomes 56 x 36.
FilmSize filmSize(FilmSize mapSize, const FilmOptions& options) {
    // A width of 0 (not given) or one at least the maps' width keeps the maps' size, so frames are
    // never scaled up.
    if (options.width == 0 || options.width >= mapSize.width) {
        return mapSize;
    }
    FilmSize size{options.width, static_cast<std::int32_t>(std::lround(
                                     double(mapSize.height) * options.width / mapSize.width))};
    // A very flat map can round to a height of 0, e.g. 1000 x 1 at width 10 gives 0.01, so the
    // height is raised to 1.
    size.height = std::max(size.height, 1);
    if (options.format->evenSides) {
        // Even-sided encoders get each side rounded down to an even number and never below 2.
        size.width = std::max(2, size.width / 2 * 2);
        size.height = std::max(2, size.height / 2 * 2);
    }
    return size;
}

}  // namespace reel
