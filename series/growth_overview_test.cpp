#include "series/growth_overview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "series/series_data.h"
#include "series/shrunk_picture.h"
#include "testing/mid_size_series.h"

namespace series {
namespace {

using common::PictureSize;

// The part of map pixel j's span that lies in shrunk pixel i's, both as fractions of the axis.
double overlap(std::int32_t j, std::int32_t mapLength, std::int32_t i, std::int32_t shrunkLength) {
    const double low = std::max(double(j) / mapLength, double(i) / shrunkLength);
    const double high = std::min(double(j + 1) / mapLength, double(i + 1) / shrunkLength);
    return std::max(0.0, high - low);
}

// The area average of `map` (rows from the top, 4 bytes a pixel) under shrunk pixel (x, y),
// worked out in floating point from the areas the pixels share.
double averageUnder(const platform::PixelBuffer& map, PictureSize shrunk, std::int32_t x,
                    std::int32_t y, std::size_t channel) {
    double sum = 0.0;
    for (std::int32_t row = 0; row < map.height; ++row) {
        const double down = overlap(row, map.height, y, shrunk.height);
        for (std::int32_t column = 0; down > 0 && column < map.width; ++column) {
            const double across = overlap(column, map.width, x, shrunk.width);
            const auto at = (static_cast<std::size_t>(row) * map.width + column) * 4 + channel;
            sum += down * across * map.bytes[at];
        }
    }
    return sum * shrunk.width * shrunk.height;
}

platform::PixelBuffer randomPicture(PictureSize size, std::mt19937& draw) {
    platform::PixelBuffer picture{size.width, size.height, {}};
    picture.bytes.resize(static_cast<std::size_t>(size.width) * size.height * 4);
    for (auto& byte : picture.bytes) {
        byte = static_cast<std::uint8_t>(draw() % 256);
    }
    return picture;
}

ShrunkPicture shrink(const platform::PixelBuffer& picture, PictureSize shrunk) {
    ShrunkPicture sums({picture.width, picture.height}, shrunk);
    std::vector<common::ColorPixel> row(static_cast<std::size_t>(picture.width));
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const auto at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
            row[static_cast<std::size_t>(x)] = {picture.bytes[at], picture.bytes[at + 1],
                                                picture.bytes[at + 2]};
        }
        sums.addRow(y, row.data());
    }
    return sums;
}

// Shapes where map pixels straddle shrunk ones on one axis, both or neither, and a map shrunk
// to a single pixel or kept at its size.
TEST(ShrunkPicture, AveragesTheMapAreaUnderEachPixelAndFollowsChangedPixels) {
    const std::vector<std::pair<PictureSize, PictureSize>> cases = {
        {{7, 5}, {3, 2}},  {{12, 9}, {4, 3}}, {{10, 10}, {10, 3}},
        {{9, 13}, {1, 1}}, {{6, 4}, {6, 4}},  {{31, 17}, {5, 7}}};
    std::mt19937 draw(11);
    for (const auto& [mapSize, shrunk] : cases) {
        SCOPED_TRACE(std::to_string(mapSize.width) + " x " + std::to_string(mapSize.height) +
                     " to " + std::to_string(shrunk.width) + " x " + std::to_string(shrunk.height));
        platform::PixelBuffer map = randomPicture(mapSize, draw);
        ShrunkPicture sums = shrink(map, shrunk);
        for (int change = 0; change < 5; ++change) {
            const std::size_t pixel =
                draw() % (static_cast<std::size_t>(mapSize.width) * mapSize.height);
            const BlueGreenRed from{map.bytes[pixel * 4], map.bytes[pixel * 4 + 1],
                                    map.bytes[pixel * 4 + 2]};
            const BlueGreenRed to{static_cast<std::uint8_t>(draw() % 256), 0, 255};
            sums.change(pixel, from, to);
            std::copy(to.begin(), to.end(), &map.bytes[pixel * 4]);
        }
        for (std::int32_t y = 0; y < shrunk.height; ++y) {
            for (std::int32_t x = 0; x < shrunk.width; ++x) {
                const BlueGreenRed colour =
                    sums.colourOf(static_cast<std::size_t>(y) * shrunk.width + x);
                for (std::size_t channel = 0; channel < 3; ++channel) {
                    EXPECT_NEAR(colour[channel], averageUnder(map, shrunk, x, y, channel), 0.5001)
                        << "pixel " << x << "," << y << " channel " << channel;
                }
            }
        }
    }
}

std::int32_t luminance(const std::uint8_t* bgr) {
    return 114 * bgr[0] + 587 * bgr[1] + 299 * bgr[2];
}

// What the shrunk growth must show: the whole frame area-averaged, and over the switched
// pixels the darkest of them.
platform::PixelBuffer shrinkWithChanges(const GrowthFrame& whole, PictureSize shrunk) {
    const platform::PixelBuffer& frame = whole.pixels();
    platform::PixelBuffer expected = shrink(frame, shrunk).picture();
    for (std::int32_t y = 0; y < shrunk.height; ++y) {
        for (std::int32_t x = 0; x < shrunk.width; ++x) {
            const std::uint8_t* darkest = nullptr;
            for (std::int32_t row = 0; row < frame.height; ++row) {
                for (std::int32_t column = 0; column < frame.width; ++column) {
                    const auto at = static_cast<std::size_t>(row) * frame.width + column;
                    if (whole.changes()[at] != 0 &&
                        overlap(row, frame.height, y, shrunk.height) > 0 &&
                        overlap(column, frame.width, x, shrunk.width) > 0 &&
                        (darkest == nullptr ||
                         luminance(&frame.bytes[at * 4]) < luminance(darkest))) {
                        darkest = &frame.bytes[at * 4];
                    }
                }
            }
            if (darkest != nullptr) {
                std::copy(darkest, darkest + 3,
                          &expected.bytes[(static_cast<std::size_t>(y) * shrunk.width + x) * 4]);
            }
        }
    }
    return expected;
}

std::vector<std::uint8_t> colourBytes(const platform::PixelBuffer& picture) {
    std::vector<std::uint8_t> colours;
    for (std::size_t at = 0; at < picture.bytes.size(); ++at) {
        if (at % 4 != 3) {
            colours.push_back(picture.bytes[at]);
        }
    }
    return colours;
}

SeriesData openMidSize(const testing_support::TemporaryDirectory& folder,
                       std::int64_t largestWholeMap) {
    auto series = common::MapSeries::inFolder(folder.prefix());
    EXPECT_TRUE(series) << series.reason();
    auto data = SeriesData::open(std::move(*series), false, largestWholeMap);
    EXPECT_TRUE(data) << data.reason();
    return std::move(*data);
}

// The shrunk growth of a map above the size limit shows, at every step reached forward or back,
// what shrinking the whole growth would show; and the pixels it reports changed are all that
// changed.
TEST(GrowthOverview, ShowsTheWholeGrowthShrunkAtEveryStep) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeMidSizeSeries(folder, 203, 131);
    SeriesData whole = openMidSize(folder, SeriesData::kLargestWholeMap);
    SeriesData large = openMidSize(folder, 1000);
    ASSERT_FALSE(whole.shrinksMaps());
    ASSERT_TRUE(large.shrinksMaps());
    const PictureSize shrunk{29, 17};
    large.setShrunkSize(shrunk);
    auto wholeFrame = whole.growthFrame(0);
    auto shrunkFrame = large.growthFrame(0);
    ASSERT_TRUE(wholeFrame) << wholeFrame.reason();
    ASSERT_TRUE(shrunkFrame) << shrunkFrame.reason();
    ASSERT_EQ(shrunkFrame->stepCount(), wholeFrame->stepCount());
    platform::PixelBuffer before = shrunkFrame->pixels();
    for (const std::int32_t step : {-1, 0, 3, 8, 5, 1, -1, 8}) {
        SCOPED_TRACE("step " + std::to_string(step));
        wholeFrame->stepTo(step);
        shrunkFrame->stepTo(step);
        const platform::PixelBuffer& now = shrunkFrame->pixels();
        ASSERT_EQ(now.width, shrunk.width);
        ASSERT_EQ(now.height, shrunk.height);
        EXPECT_EQ(colourBytes(now), colourBytes(shrinkWithChanges(*wholeFrame, shrunk)));
        const auto reported = shrunkFrame->changedPixels();
        for (std::size_t pixel = 0; pixel < now.bytes.size() / 4; ++pixel) {
            const bool differs = !std::equal(&now.bytes[pixel * 4], &now.bytes[pixel * 4 + 3],
                                             &before.bytes[pixel * 4]);
            if (differs) {
                EXPECT_NE(std::find(reported.begin(), reported.end(), pixel), reported.end())
                    << "pixel " << pixel << " changed unreported";
            }
        }
        before = now;
    }
}

// A record that lists a pixel whose colour does not change (data left from other maps) stops the
// shrunk growth with the report the whole growth gives.
TEST(GrowthOverview, RefusesARecordListingAPixelThatDoesNotChange) {
    testing_support::TemporaryDirectory folder;
    common::SequenceRecord record = testing_support::writeMidSizeSeries(folder, 203, 131, 3);
    // Pixel 0 (bottom-left) does not change: listing it, in the last order, makes the fault.
    std::vector<std::int32_t> ints = {1, 3};
    record.orderSizes.back() += 1;
    ints.insert(ints.end(), record.orderSizes.begin(), record.orderSizes.end());
    ints.insert(ints.end(), record.pixelIndices.begin(), record.pixelIndices.end());
    ints.push_back(0);
    testing_support::writeBytes(folder.file(common::kSequenceFileName),
                                testing_support::intBytes(ints));
    SeriesData whole = openMidSize(folder, SeriesData::kLargestWholeMap);
    SeriesData large = openMidSize(folder, 1000);
    auto wholeFrame = whole.growthFrame(0);
    auto shrunkFrame = large.growthFrame(0);
    ASSERT_FALSE(wholeFrame);
    ASSERT_FALSE(shrunkFrame);
    EXPECT_EQ(shrunkFrame.reason(), wholeFrame.reason());
    EXPECT_NE(shrunkFrame.reason().find("Sequence Data Error4!"), std::string::npos)
        << shrunkFrame.reason();
}

// Laying an annotation or the static element over needs the whole picture: over maps too large
// to hold they are left out, each with a line that says why.
TEST(GrowthOverview, LeavesOverlaysOutOfMapsTooLargeToHold) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeMidSizeSeries(folder, 203, 131);
    testing_support::TestMap white{203, 131, {}};
    white.pixels.assign(203 * 131, common::ColorPixel{255, 255, 255});
    white.at(3, 4) = {0, 0, 0};
    testing_support::writeBmp(folder.file("[annotation]2011.bmp"), white);
    testing_support::writeBmp(folder.file("StaticElement.bmp"), white);
    auto listed = common::MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(listed) << listed.reason();
    auto large = SeriesData::open(std::move(*listed), true, 1000);
    ASSERT_TRUE(large) << large.reason();
    EXPECT_FALSE(large->hasAnnotation(1));
    EXPECT_EQ(large->staticElement(), nullptr);
    const std::vector<std::string> expected = {
        "The annotation \"" + folder.file("[annotation]2011.bmp") +
            "\" is left out: the maps are 203 x 131 pixels, too large to lay it over.",
        "The static element \"" + folder.file("StaticElement.bmp") +
            "\" is left out: the maps are 203 x 131 pixels, too large to lay it over."};
    EXPECT_EQ(large->leftOutOverlays(), expected);
}

}  // namespace
}  // namespace series
