// reel_bench: how fast reel makes films and how large they are, on series folders that weaver
// has prepared (maps and "SequenceMap.dat"). For each folder it prints, per format, the frames
// per second of the whole run and the film's size, beside two floors measured in the same run:
// the series' maps written as PNG files (the size a GIF is compared with), and composing the
// frames alone (growing, scaling and decorating them without encoding), whose share of the MP4
// run says how much of a film's time is composing. PNG frames ("png") are a folder of files; its
// size is theirs together. Beside the frames per second of the run it prints those per second of
// reel's processor time, which a busy machine disturbs less. It prints figures and asserts
// nothing.
//
//     reel_bench FOLDER [--width N] [--formats gif,mp4,png]
//
// reel runs as a child process in a scratch copy's parent, as a user would run it.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/map_series.h"
#include "platform/png_file.h"
#include "platform/process_run.h"
#include "reel/film_decor.h"
#include "reel/film_options.h"
#include "reel/film_plan.h"
#include "reel/frame_composer.h"
#include "series/picture_reader.h"
#include "series/viewer_front_end.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The bytes of the series' maps written as PNG files, the form a web page would show them in.
std::uintmax_t mapsAsPngBytes(const fs::path& folder, const fs::path& scratch) {
    auto series = common::MapSeries::inFolder(folder.string());
    if (!series) {
        return 0;
    }
    std::uintmax_t total = 0;
    series::PictureReader pictures;
    platform::PixelBuffer picture;
    for (std::int32_t map = 0; map < series->mapCount(); ++map) {
        const bool read = static_cast<bool>(pictures.read(
            [&](common::RasterImage& image) { return series->loadMap(map, image); }, picture));
        const fs::path png = scratch / "map.png";
        if (read && platform::writePng(png.string(), picture)) {
            total += fs::file_size(png);
        }
    }
    return total;
}

struct ComposeFigures {
    std::int32_t frames = 0;
    double readingSeconds = 0;    // reading each pair's maps and record again
    double composingSeconds = 0;  // growing, scaling and decorating the frames
};

// Grows, scales and decorates every frame of the film as reel does, and drops it; the reading
// and checking of the series before it is not counted, its reading of each pair apart.
platform::Status composeOnly(series::SeriesData& viewer, const reel::FilmOptions& options,
                             ComposeFigures& figures) {
    const auto start = std::chrono::steady_clock::now();
    const reel::FilmSize mapSize{viewer.width(), viewer.height()};
    auto decor = reel::FilmDecor::create(reel::filmSize(mapSize, options), options);
    if (!decor) {
        return platform::Failure{decor.reason()};
    }
    reel::FrameComposer composer(mapSize, reel::filmSize(mapSize, options), std::move(*decor));
    const reel::FilmPlan plan(viewer.mapCount() - 1, options);
    const std::int32_t pairFrames = plan.holdFrames() + plan.growthFrames();
    for (std::int32_t pair = 0; pair + 1 < viewer.mapCount(); ++pair) {
        const auto reading = std::chrono::steady_clock::now();
        auto growth = viewer.growthFrame(pair);
        figures.readingSeconds += secondsSince(reading);
        if (!growth) {
            return platform::Failure{growth.reason()};
        }
        composer.setTexts(viewer.series().mapLabel(pair), nullptr);
        // The last pair's frames run on into the last map's hold.
        const bool last = pair + 2 == viewer.mapCount();
        for (std::int32_t frame = 0; frame < pairFrames + (last ? plan.holdFrames() : 0); ++frame) {
            if (frame >= plan.holdFrames() && frame < pairFrames) {
                growth->stepTo(plan.growthStep(frame - plan.holdFrames(), growth->stepCount()));
            }
            composer.compose(*growth, frame == 0, double(figures.frames) / plan.frameCount());
            ++figures.frames;
        }
    }
    figures.composingSeconds = secondsSince(start) - figures.readingSeconds;
    return {};
}

struct Options {
    fs::path folder;
    std::string width;
    std::vector<std::string> formats = {"gif", "mp4", "png"};
};

// The bytes of a film: its file, or the files of a folder of frames.
std::uintmax_t filmBytes(const fs::path& film) {
    if (!fs::is_directory(film)) {
        return fs::file_size(film);
    }
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(film)) {
        total += entry.file_size();
    }
    return total;
}

void measureFormat(const Options& options, const std::string& format, const ComposeFigures& compose,
                   std::uintmax_t pngBytes) {
    const fs::path film =
        fs::temp_directory_path() /
        (format == "png" ? std::string("reel_bench_frames/") : "reel_bench." + format);
    std::vector<std::string> arguments = {film.string(), options.folder.string()};
    if (!options.width.empty()) {
        arguments.insert(arguments.end(), {"--width", options.width});
        if (format == "gif") {
            arguments.push_back("--quantise");
        }
    }
    const double processorBefore = platform::childrenProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    const auto run =
        testing_support::runProgram(MAPLOOM_REEL_EXECUTABLE, fs::current_path(), arguments);
    const double seconds = secondsSince(start);
    const double processorSeconds = platform::childrenProcessorSeconds() - processorBefore;
    if (run.exitStatus != 0 || !fs::exists(film)) {
        std::printf("  %-4s reel failed:\n%s\n", format.c_str(), run.output.c_str());
        return;
    }
    const auto framesAt = run.output.find(" frames at ");
    const auto framesFrom = run.output.rfind(", ", framesAt) + 2;
    const double frames = std::stod(run.output.substr(framesFrom, framesAt - framesFrom));
    const double bytes = static_cast<double>(filmBytes(film));
    std::printf(
        "  %-4s %6.0f frames in %6.1f s: %6.1f frames/s (%6.1f a processor second), %8.2f MB",
        format.c_str(), frames, seconds, frames / seconds, frames / processorSeconds, bytes / 1e6);
    if (format == "gif" && pngBytes > 0) {
        std::printf(" = %.2f x the maps as PNG", bytes / static_cast<double>(pngBytes));
    }
    std::printf(", composing %.1f %% and reading the pairs %.1f %% of the run\n",
                100.0 * compose.composingSeconds / seconds,
                100.0 * compose.readingSeconds / seconds);
    fs::remove_all(film);
}

Options readOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--width" && i + 1 < argc) {
            options.width = argv[++i];
        } else if (word == "--formats" && i + 1 < argc) {
            options.formats.clear();
            std::string list = argv[++i];
            for (std::size_t at = 0; at != std::string::npos;) {
                const std::size_t comma = list.find(',', at);
                options.formats.push_back(list.substr(at, comma - at));
                at = comma == std::string::npos ? comma : comma + 1;
            }
        } else {
            options.folder = word;
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = readOptions(argc, argv);
    if (options.folder.empty() || !fs::exists(options.folder / "SequenceMap.dat")) {
        std::printf("reel_bench: give a folder with maps and their \"SequenceMap.dat\"; skipped\n");
        return 0;
    }
    reel::FilmOptions film;
    film.width = options.width.empty() ? 0 : std::stoi(options.width);
    film.format = *reel::formatOfOutput("reel_bench.mp4");  // composed as an MP4: even sides
    ComposeFigures compose;
    series::runViewerFrontEnd(
        common::SeriesPlace(options.folder.string() + "/"),
        [&](series::SeriesData& viewer) { return composeOnly(viewer, film, compose); });
    testing_support::TemporaryDirectory scratch;
    const std::uintmax_t pngBytes = mapsAsPngBytes(options.folder, scratch.path());
    std::printf(
        "\nreel on %s%s: composing alone %d frames in %.2f s (%.0f frames/s), reading the "
        "pairs %.1f s; the maps as PNG %.2f MB\n",
        options.folder.string().c_str(),
        options.width.empty() ? "" : (" at width " + options.width).c_str(), compose.frames,
        compose.composingSeconds, compose.frames / compose.composingSeconds, compose.readingSeconds,
        static_cast<double>(pngBytes) / 1e6);
    for (const auto& format : options.formats) {
        measureFormat(options, format, compose, pngBytes);
    }
    return 0;
}
