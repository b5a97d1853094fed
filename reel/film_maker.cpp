#include "reel/film_maker.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "common/console_report.h"
#include "platform/console.h"
#include "platform/interruption.h"
#include "platform/path_relation.h"
#include "platform/staged_output.h"
#include "platform/tick_counter.h"
#include "reel/film_decor.h"
#include "reel/film_plan.h"
#include "reel/film_progress.h"
#include "reel/film_sink.h"
#include "reel/frame_composer.h"
#include "reel/gif_film.h"
#include "reel/output_marks.h"
#include "series/growth_decor.h"
#include "series/legend_panel.h"

namespace reel {
namespace {

using common::printLine;
using platform::Failure;
using platform::Status;

// Every file of the series, whether it is there or not: maps, annotations, the static
// element, the data and the commentary.
std::vector<std::string> seriesFiles(const common::MapSeries& series) {
    std::vector<std::string> paths;
    for (std::int32_t map = 0; map < series.mapCount(); ++map) {
        paths.push_back(series.mapPath(map));
        if (!series.annotationName(map).empty()) {
            paths.push_back(series.annotationPath(map));
        }
    }
    for (const std::string& path :
         {series.dataPath(), series.staticElementPath(), series.commentaryPath()}) {
        paths.push_back(path);
    }
    return paths;
}

// A film never takes the place of the series' own files: frames go to no folder that is the
// series' folder or holds it, a film file to no path that is one of the series' files.
Status checkOutputSparesTheSeries(const common::MapSeries& series, const FilmOptions& options) {
    if (options.format->folder) {
        const std::string folder = series.folder().empty() ? "." : series.folder();
        if (platform::isSameOrInside(folder, options.output)) {
            return Failure{"The folder \"" + options.output +
                           "\" is the series' folder or holds it: nothing was written. Name a "
                           "new folder for the frames, such as frames/."};
        }
        return {};
    }
    for (const auto& path : seriesFiles(series)) {
        if (platform::isSameFile(options.output, path)) {
            return Failure{"\"" + options.output + "\" is the series' file \"" + path +
                           "\": nothing was written. Name a new file for the film."};
        }
    }
    return {};
}

// The greys between black text and its white ground a GIF keeps: 18 levels.
constexpr int kTextGreyStep = 15;

class FilmRun {
  public:
    FilmRun(series::SeriesData& series, const FilmOptions& options, FilmDecor decor)
        : series_(series),
          options_(options),
          mapSize_{series.width(), series.height()},
          size_(filmSize(mapSize_, options)),
          plan_(series.mapCount() - 1, options),
          composer_(series.shrinksMaps() ? size_ : mapSize_, size_, std::move(decor)),
          progress_(plan_.frameCount(), platform::consoleIsTerminal()) {}

    // The bytes of the film put in place (0 for a folder of frames).
    platform::Result<std::uint64_t> run();

  private:
    void printNotices() const;
    Status openOutput();
    platform::Result<std::vector<platform::Colour>> filmPalette();
    Status filmPair(std::int32_t pair);
    Status filmLastHold();
    void setTexts(std::int32_t pair, bool growing);
    Status emit(const series::GrowthFrame& growth, bool whole);

    series::SeriesData& series_;
    const FilmOptions& options_;
    FilmSize mapSize_;
    FilmSize size_;
    FilmPlan plan_;
    FrameComposer composer_;
    FilmProgress progress_;
    std::optional<platform::StagedOutput> output_;
    std::unique_ptr<FilmSink> sink_;
    series::GrowthFrame lastGrowth_;  // the pair filmed last, kept for the final hold
    std::int32_t framesOut_ = 0;
};

platform::Result<std::uint64_t> FilmRun::run() {
    if (Status spared = checkOutputSparesTheSeries(series_.series(), options_); !spared) {
        return Failure{spared.reason()};
    }
    if (Status ours = checkOursToReplace(*options_.format, options_.output); !ours) {
        return Failure{ours.reason()};
    }
    printNotices();
    printLine("Making " + std::string(options_.format->name) + " \"" + options_.output +
              "\": " + std::to_string(size_.width) + " x " + std::to_string(size_.height) +
              " pixels, " + std::to_string(plan_.frameCount()) + " frames at " +
              std::to_string(options_.framesPerSecond) + " frames per second...");
    if (Status opened = openOutput(); !opened) {
        return Failure{opened.reason()};
    }
    for (std::int32_t pair = 0; pair + 1 < series_.mapCount(); ++pair) {
        if (Status filmed = filmPair(pair); !filmed) {
            return Failure{filmed.reason()};
        }
    }
    if (Status held = filmLastHold(); !held) {
        return Failure{held.reason()};
    }
    progress_.finish();
    if (Status finished = sink_->finish(); !finished) {
        return Failure{writeFailure(*options_.format, options_.output, finished.reason())};
    }
    sink_.reset();
    auto bytes = output_->commit();
    if (!bytes) {
        return Failure{writeFailure(*options_.format, options_.output, bytes.reason())};
    }
    return bytes;
}

Status FilmRun::openOutput() {
    const FilmFormat& format = *options_.format;
    auto output = platform::StagedOutput::begin(
        options_.output,
        format.folder ? platform::StagedOutput::Kind::kFolder : platform::StagedOutput::Kind::kFile,
        isFrameFileName);
    if (!output) {
        return Failure{output.reason()};
    }
    output_.emplace(std::move(*output));
    SinkSetup setup{output_->workPath(), size_, options_, plan_.frameCount(), {}};
    if (format.wantsPalette) {
        auto palette = filmPalette();
        if (!palette) {
            return Failure{palette.reason()};
        }
        setup.palette = std::move(*palette);
    }
    auto sink = format.makeSink(setup);
    if (!sink) {
        return Failure{writeFailure(format, options_.output, sink.reason())};
    }
    sink_ = std::move(*sink);
    return {};
}

// What the options changed, a width the maps do not reach and a growth too short to show.
void FilmRun::printNotices() const {
    for (const auto& notice : options_.notices) {
        printLine(notice);
    }
    if (options_.width > mapSize_.width) {
        printLine("   NOTE: \"--width\" " + std::to_string(options_.width) +
                  " is wider than the maps (" + std::to_string(mapSize_.width) +
                  " pixels); frames are never scaled up: the film keeps the maps' width.");
    }
    // With fewer than 2 growth frames no step between the two maps can appear.
    constexpr std::int32_t kFewestGrowthFrames = 2;
    if (plan_.growthFrames() < kFewestGrowthFrames && series_.mapCount() > 1) {
        const double shortest =
            std::ceil(100.0 * kFewestGrowthFrames / options_.framesPerSecond) / 100.0;
        printLine("   WARNING: at " + std::to_string(options_.framesPerSecond) +
                  " frames per second, \"--seconds-per-pair\" " +
                  numberText(options_.secondsPerPair) + " gives each growth " +
                  std::to_string(plan_.growthFrames()) +
                  (plan_.growthFrames() == 1 ? " frame" : " frames") +
                  ", too few to show it: the maps follow one another. Give " +
                  numberText(shortest) + " or more to see the growth.");
    }
}

// Every colour of every map as the film shows it (each pair's first and last picture, overlays
// included) and the decorations' plain colours, then, where room remains, a ramp of greys for
// the smoothed edges of the black text on white; other smoothed edges (scaled maps, text on a
// swatch) take the nearest of these.
platform::Result<std::vector<platform::Colour>> FilmRun::filmPalette() {
    GifColours colours;
    for (std::int32_t pair = 0; pair + 1 < series_.mapCount(); ++pair) {
        auto growth = series_.growthFrame(pair);
        if (!growth) {
            return Failure{growth.reason()};
        }
        colours.addPicture(growth->pixels());
        growth->stepTo(growth->stepCount());
        colours.addPicture(growth->pixels());
    }
    for (platform::Colour plain : {platform::kWhite, platform::kBlack, series::kProgressColour,
                                   series::kProgressTrackColour}) {
        colours.add(plain);
    }
    if (options_.label || options_.caption || options_.legend) {
        for (int grey = 0; grey <= 255; grey += kTextGreyStep) {
            const auto level = static_cast<std::uint8_t>(grey);
            colours.addSpare({level, level, level});
        }
    }
    if (options_.caption) {
        for (const auto& line : series_.commentaryLines()) {
            for (const auto& segment : line.value_or(series::CommentaryLine{})) {
                colours.add({segment.colour.red, segment.colour.green, segment.colour.blue});
            }
        }
    }
    // Maps too large to hold are filmed from pictures already shrunk, whose averaged colours
    // are many: the commonest are kept.
    return colours.palette(options_.quantise || series_.shrinksMaps());
}

// The earlier map held, then the pair's growth with its steps sampled evenly over its frames.
Status FilmRun::filmPair(std::int32_t pair) {
    auto growth = series_.growthFrame(pair);
    if (!growth) {
        return Failure{growth.reason()};
    }
    setTexts(pair, false);
    bool whole = true;  // a new pair's first frame is scaled whole
    for (std::int32_t frame = 0; frame < plan_.holdFrames(); ++frame) {
        if (Status out = emit(*growth, whole); !out) {
            return out;
        }
        whole = false;
    }
    setTexts(pair, true);
    for (std::int32_t frame = 0; frame < plan_.growthFrames(); ++frame) {
        growth->stepTo(plan_.growthStep(frame, growth->stepCount()));
        if (Status out = emit(*growth, whole); !out) {
            return out;
        }
        whole = false;
    }
    lastGrowth_ = std::move(*growth);
    return {};
}

// The last pair's picture grown to the end, which is the last map with its overlays.
Status FilmRun::filmLastHold() {
    lastGrowth_.stepTo(lastGrowth_.stepCount());
    setTexts(series_.mapCount() - 1, false);
    for (std::int32_t frame = 0; frame < plan_.holdFrames(); ++frame) {
        if (Status out = emit(lastGrowth_, frame == 0); !out) {
            return out;
        }
    }
    return {};
}

// While map `map` stands still the label is its year; while it grows into the next one, both.
// The caption is the commentary of the pair's later map, as the viewer shows it.
void FilmRun::setTexts(std::int32_t map, bool growing) {
    const common::MapSeries& series = series_.series();
    const auto index = static_cast<std::size_t>(map);
    const std::string label =
        growing ? series::pairLabel(series.mapLabel(map), series.mapLabel(map + 1))
                : series.mapLabel(map);
    const auto& lines = series_.commentaryLines();
    const std::size_t captionMap = std::min(index + (growing ? 1 : 0), lines.size() - 1);
    const bool hasCaption = captionMap < lines.size() && lines[captionMap].has_value();
    composer_.setTexts(label, hasCaption ? &*lines[captionMap] : nullptr);
}

Status FilmRun::emit(const series::GrowthFrame& growth, bool whole) {
    if (platform::interruptionRequested()) {
        return Failure{"Interrupted: no film was written."};
    }
    const double progress = double(framesOut_) / std::max(plan_.frameCount() - 1, 1);
    const platform::PixelBuffer& frame = composer_.compose(growth, whole, progress);
    ++framesOut_;
    progress_.frameDone();
    if (Status added = sink_->addFrame(frame); !added) {
        return Failure{writeFailure(*options_.format, options_.output, added.reason())};
    }
    return {};
}

// Maps too large to hold are filmed shrunk, never at their own size: without a width that
// shrinks them, the film takes the width of the box shrunk maps fit in.
FilmOptions withWidthForLargeMaps(const series::SeriesData& series, const FilmOptions& options) {
    FilmOptions sized = options;
    if (series.shrinksMaps() && (options.width == 0 || options.width >= series.width())) {
        sized.width = series.shrunkSize().width;
        sized.notices.push_back("   NOTE: the maps are " + std::to_string(series.width()) + " x " +
                                std::to_string(series.height()) +
                                " pixels, too large to film at their size: the film is " +
                                std::to_string(sized.width) +
                                " pixels wide (\"--width\" sets another).");
    }
    return sized;
}

}  // namespace

Status makeFilm(series::SeriesData& series, const FilmOptions& options) {
    if (options.format->writeWhole != nullptr) {
        if (Status spared = checkOutputSparesTheSeries(series.series(), options); !spared) {
            return spared;
        }
        return options.format->writeWhole(series, options);
    }
    const std::uint32_t start = platform::readTickCounter();
    std::vector<series::LegendLine> legend;
    if (options.legend) {
        legend = series::legendLines(series.classDrawing());
        if (legend.empty()) {
            printLine(
                "   NOTE: the maps are drawn in their own colours, which are their classes, and no "
                "legend names them: the film has no legend. A line of \"Commentary.txt\" can "
                "name the colours.");
        }
    }
    const FilmOptions sized = withWidthForLargeMaps(series, options);
    const FilmSize size = filmSize({series.width(), series.height()}, sized);
    if (series.shrinksMaps()) {
        series.setShrunkSize({size.width, size.height});
    }
    auto decor = FilmDecor::create(size, sized, std::move(legend));
    if (!decor) {
        return Failure{decor.reason()};
    }
    if (options.caption) {
        series.readCommentary([&](std::string_view text) { return decor->measure(text); });
    }
    FilmRun run(series, sized, std::move(*decor));
    const auto made = run.run();
    if (!made) {
        printLine("");  // ends the progress line
        return Failure{made.reason()};
    }
    common::printCostLine(start, platform::readTickCounter(), 1);
    const std::uint64_t bytes = *made;
    printLine("The film \"" + options.output + "\" is ready" +
              (bytes > 0 ? " (" + std::to_string(bytes) + " bytes)." : "."));
    return {};
}

}  // namespace reel
