// Films of maps too large to hold: made from pictures shrunk as the maps are read, they must
// show what a film of the whole maps scaled to the same width shows, frame for frame.
#include "reel/film_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/film_reading.h"
#include "testing/mid_size_series.h"

namespace reel {
namespace {

namespace fs = std::filesystem;

series::SeriesData openSeries(const testing_support::TemporaryDirectory& folder,
                              std::int64_t largestWholeMap) {
    auto listed = common::MapSeries::inFolder(folder.prefix());
    EXPECT_TRUE(listed) << listed.reason();
    auto data = series::SeriesData::open(std::move(*listed), false, largestWholeMap);
    EXPECT_TRUE(data) << data.reason();
    return std::move(*data);
}

// The frames of a PNG film, in order.
std::vector<platform::PixelBuffer> framesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") {
            names.push_back(entry.path().string());
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<platform::PixelBuffer> frames;
    for (const auto& name : names) {
        auto frame = testing_support::readPng(name);
        EXPECT_TRUE(frame) << frame.reason();
        frames.push_back(frame ? std::move(*frame) : platform::PixelBuffer{});
    }
    return frames;
}

FilmOptions filmOptions(const std::string& output, std::int32_t width) {
    FilmOptions options;
    options.output = output;
    options.format = *formatOfOutput(output);
    options.width = width;
    options.secondsPerPair = 1.0;
    options.holdSeconds = 0.2;
    options.framesPerSecond = 10;
    options.progressBar = false;
    return options;
}

TEST(LargeMapFilm, ShowsTheWholeMapsScaledFrameForFrame) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeMidSizeSeries(folder, 203, 131);
    series::SeriesData whole = openSeries(folder, series::SeriesData::kLargestWholeMap);
    series::SeriesData large = openSeries(folder, 1000);
    ASSERT_TRUE(large.shrinksMaps());
    ASSERT_TRUE(makeFilm(whole, filmOptions(folder.file("whole/"), 57)));
    ASSERT_TRUE(makeFilm(large, filmOptions(folder.file("large/"), 57)));
    const auto wholeFrames = framesIn(folder.file("whole"));
    const auto largeFrames = framesIn(folder.file("large"));
    ASSERT_EQ(largeFrames.size(), wholeFrames.size());
    ASSERT_GT(largeFrames.size(), 10u);
    for (std::size_t frame = 0; frame < largeFrames.size(); ++frame) {
        EXPECT_EQ(largeFrames[frame].width, 57);
        EXPECT_TRUE(largeFrames[frame].bytes == wholeFrames[frame].bytes) << "frame " << frame;
    }
}

// Without a width a film of maps too large to hold would need frames of the maps' size: it
// takes the width of the box shrunk maps fit in, and says so.
TEST(LargeMapFilm, TakesAWidthItCanFilm) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeMidSizeSeries(folder, 203, 131);
    series::SeriesData large = openSeries(folder, 1000);
    large.setShrunkSize({41, 26});
    const auto frames = [&] {
        EXPECT_TRUE(makeFilm(large, filmOptions(folder.file("frames/"), 0)));
        return framesIn(folder.file("frames"));
    }();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().width, 41);
    EXPECT_EQ(frames.front().height, 26);
}

// Shrunk frames hold averaged colours, more than a GIF's 255: the commonest are kept rather than
// the film refused.
TEST(LargeMapFilm, AGifKeepsItsCommonestColours) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeMidSizeSeries(folder, 203, 131);
    series::SeriesData large = openSeries(folder, 1000);
    FilmOptions options = filmOptions(folder.file("film.gif"), 57);
    ASSERT_TRUE(makeFilm(large, options));
    auto film = testing_support::readGif(folder.file("film.gif"));
    ASSERT_TRUE(film) << film.reason();
    EXPECT_EQ(film->width, 57);
}

}  // namespace
}  // namespace reel
