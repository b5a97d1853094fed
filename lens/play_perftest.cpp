// Times playing a pair's growth in a 1280 x 800 window the way lens draws it: the whole
// picture once, then every step only the pixels that switch (a zoomed-in view redraws the
// window's pixels, sharp). Prints frames a second for a made-up 4096 x 4096 pair and, given a
// folder holding maps and their "SequenceMap.dat" (the New Guinea pair, for instance), for its
// first pair, with the time the first picture of that folder takes to show.
//     lens_play_perftest [folder]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/map_series.h"
#include "common/sequence_file.h"
#include "lens/picture_layout.h"
#include "lens/picture_view.h"
#include "lens/sequence_viewer.h"
#include "lens/viewer_render.h"
#include "series/growth_frame.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr platform::Size kWindow{1280, 800};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const lens::CommentaryFont kNoFont{
    [](std::string_view) { return 0; },
    [](platform::Canvas&, std::int32_t, std::int32_t, std::string_view, platform::Colour) {}};

// A 4096 x 4096 forest in which five fields grow as discs, one ring of 10 pixels per step.
series::GrowthFrame madeUpPair() {
    constexpr std::int32_t kSide = 4096;
    const std::uint8_t forest[4] = {40, 110, 20, 0};
    const std::uint8_t field[4] = {80, 200, 230, 0};
    platform::PixelBuffer source{kSide, kSide, {}};
    platform::PixelBuffer target{kSide, kSide, {}};
    source.bytes.resize(std::size_t{kSide} * kSide * 4);
    target.bytes.resize(source.bytes.size());
    const std::int32_t centres[5][2] = {
        {800, 900}, {3000, 700}, {2000, 2000}, {900, 3300}, {3300, 3200}};
    std::vector<std::vector<std::int32_t>> byOrder(150);
    for (std::int32_t row = 0; row < kSide; ++row) {  // rows from the top
        for (std::int32_t column = 0; column < kSide; ++column) {
            double nearest = 1e9;
            for (const auto& centre : centres) {
                nearest = std::min(nearest, std::hypot(column - centre[0], row - centre[1]));
            }
            const auto order = static_cast<std::size_t>(nearest / 10);
            const std::size_t at = (std::size_t(row) * kSide + column) * 4;
            std::copy(forest, forest + 4, &source.bytes[at]);
            std::copy(order < byOrder.size() ? field : forest,
                      (order < byOrder.size() ? field : forest) + 4, &target.bytes[at]);
            if (order < byOrder.size()) {
                byOrder[order].push_back(column + kSide * (kSide - 1 - row));
            }
        }
    }
    common::SequenceRecord record;
    for (const auto& pixels : byOrder) {
        record.orderSizes.push_back(static_cast<std::int32_t>(pixels.size()));
        record.pixelIndices.insert(record.pixelIndices.end(), pixels.begin(), pixels.end());
    }
    return series::GrowthFrame(std::move(source), target, record, {});
}

// Plays every step of `frame` in `view` as the viewer loop does and prints the figures.
void play(const char* what, series::GrowthFrame frame, const lens::PictureView& view) {
    lens::ViewerDisplay display;
    platform::Canvas canvas(kWindow.width, kWindow.height);
    const std::int64_t pixels = std::int64_t{frame.pixels().width} * frame.pixels().height;
    render(nullptr, display, canvas, kWindow, kNoFont, {frame.pixels(), view, {}});
    std::size_t switched = 0;
    auto start = Clock::now();
    for (std::int32_t step = 0; step < frame.stepCount(); ++step) {
        frame.stepTo(step);
        switched += frame.changedPixels().size();
        display.pixelsDirty = true;
        display.imageDirty = static_cast<std::int64_t>(frame.changedPixels().size()) > pixels / 8;
        render(nullptr, display, canvas, kWindow, kNoFont,
               {frame.pixels(), view, frame.changedPixels()});
    }
    const double total = millisecondsSince(start);
    std::printf(
        "  %-28s %5d frames, %.2f ms a frame, %.0f frames a second, %.0f switching "
        "pixels a frame\n",
        what, frame.stepCount(), total / frame.stepCount(), frame.stepCount() * 1e3 / total,
        double(switched) / frame.stepCount());
}

// The three views: the whole map, zoomed out a little less (averaged) and zoomed in to two
// window pixels a map pixel (sharp), about the window's centre.
void playInViews(const series::GrowthFrame& frame) {
    const platform::Rect placement =
        lens::picturePlacement(kWindow, frame.pixels().width, frame.pixels().height, false);
    lens::PictureView whole;
    play("whole map", frame, whole);
    lens::PictureView closer;
    closer.zoomAbout(placement, {0, 0, kWindow.width, kWindow.height},
                     {frame.pixels().width, frame.pixels().height}, 640, 400, 2);
    play("zoomed 1.56x, averaged", frame, closer);
    lens::PictureView sharp;
    const double fitted = double(placement.width) / frame.pixels().width;
    sharp.zoomAbout(placement, {0, 0, kWindow.width, kWindow.height},
                    {frame.pixels().width, frame.pixels().height}, 640, 400,
                    static_cast<std::int32_t>(std::ceil(std::log(2.0 / fitted) / std::log(1.25))));
    play("zoomed past 2x, sharp", frame, sharp);
}

void playFolder(const std::string& directory) {
    auto start = Clock::now();
    auto series = common::MapSeries::inFolder(directory);
    if (!series) {
        std::printf("%s\n", series.reason().c_str());
        return;
    }
    auto data = series::SeriesData::open(std::move(*series), false);
    if (!data) {
        std::printf("%s\n", data.reason().c_str());
        return;
    }
    lens::SequenceViewer viewer(*data);
    if (platform::Status shown = viewer.showPair(0); !shown) {
        std::printf("%s\n", shown.reason().c_str());
        return;
    }
    lens::ViewerDisplay display;
    platform::Canvas canvas(kWindow.width, kWindow.height);
    render(nullptr, display, canvas, kWindow, kNoFont, {viewer.composedImage(), {}, {}});
    std::printf(
        "%s: %d x %d, first picture shown after %.0f ms (reading, checking, composing, "
        "drawing)\n",
        directory.c_str(), viewer.width(), viewer.height(), millisecondsSince(start));
    start = Clock::now();
    auto frame = data->growthFrame(0);
    if (!frame) {
        std::printf("%s\n", frame.reason().c_str());
        return;
    }
    std::printf("  growth of pair 1 ready after %.0f ms\n", millisecondsSince(start));
    playInViews(*frame);
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("playing in a %d x %d window\n", kWindow.width, kWindow.height);
    auto start = Clock::now();
    const series::GrowthFrame madeUp = madeUpPair();
    std::printf("made-up pair 4096 x 4096 (%d steps), built in %.0f ms\n", madeUp.stepCount(),
                millisecondsSince(start));
    playInViews(madeUp);
    if (argc > 1) {
        playFolder(std::string(argv[1]) + "/");
    }
    return 0;
}
