#include "reel/film_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace reel {

const std::array<common::CommandLineOption, 10> kFilmOptionList = {{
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
}};

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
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
                                 std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
                                 *text + "\""};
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

}  // namespace

platform::Result<FilmFormat> formatOfOutput(const std::string& output) {
    const std::string name = lowered(output);
    if (name.ends_with(".gif")) {
        return FilmFormat::kGif;
    }
    if (name.ends_with(".mp4")) {
        return FilmFormat::kMp4;
    }
    std::error_code ignored;
    if (name.ends_with('/') || std::filesystem::is_directory(output, ignored)) {
        return FilmFormat::kPngFrames;
    }
    return platform::Failure{"cannot tell which film to make of \"" + output +
                             "\": name it film.gif, film.mp4 or frames/ (a folder for PNG "
                             "frames)"};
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
    const bool plain = line.has("--frames-only");
    options.quantise = line.has("--quantise");
    options.label = !plain && !line.has("--no-label");
    options.caption = !plain && !line.has("--no-caption");
    options.progressBar = !plain && !line.has("--no-progress");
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
