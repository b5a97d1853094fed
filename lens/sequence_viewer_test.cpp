#include "lens/sequence_viewer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "lens/picture_layout.h"
#include "lens/picture_view.h"
#include "lens/pixel_readout.h"
#include "platform/canvas.h"
#include "series/change_emphasis.h"
#include "series/image_composition.h"
#include "testing/mid_size_series.h"
#include "testing/test_series.h"

namespace lens {
namespace {

using common::ColorPixel;
using testing_support::test_series::grey;
using testing_support::test_series::mapColour;
using testing_support::test_series::pixelAt;
using testing_support::test_series::SeriesFolder;

constexpr ColorPixel kAnnotationColour{255, 255, 254};  // blue 255, green 255, red 254
constexpr ColorPixel kStaticColour{0, 0, 200};

struct MapPixelAt {
    std::int32_t column;
    std::int32_t row;  // from the top
};

// The test series opened, and a viewer over it that has shown its first pair.
class SequenceViewerTest : public ::testing::Test {
  protected:
    void showFirstPair() {
        auto data = series_.open();
        ASSERT_TRUE(data) << data.reason();
        data_.emplace(std::move(*data));
        viewer_.emplace(*data_);
        EXPECT_EQ(viewer_->windowTitle(), "Sequence Map");
        platform::Status shown = viewer_->showPair(0);
        ASSERT_TRUE(shown) << shown.reason();
    }

    SeriesFolder series_;
    std::optional<series::SeriesData> data_;
    std::optional<SequenceViewer> viewer_;
};

TEST_F(SequenceViewerTest, StartsWithTheFirstPairWithConstantPixels) {
    showFirstPair();
    EXPECT_EQ(viewer_->mapCount(), 3);
    EXPECT_EQ(viewer_->currentPair(), 0);
    EXPECT_EQ(viewer_->windowTitle(),
              "mapID: 1/2 [constant pixels - ON]   Press the key [Z]/[X] to turn to the "
              "previous/next map and the key [H] for help   " +
                  viewer_->mapLabel(0) + " -> " + viewer_->mapLabel(1));
    const auto& image = viewer_->composedImage();
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    EXPECT_EQ(pixelAt(image, 3, 2), grey(192));  // order 0: index 3, bottom-right
    EXPECT_EQ(pixelAt(image, 1, 0), grey(191));  // order 1: index 9, top row
    for (auto [column, row] :
         {std::pair{0, 0}, std::pair{3, 0}, std::pair{0, 2}, std::pair{2, 1}}) {
        EXPECT_EQ(pixelAt(image, column, row), mapColour(0, column, row)) << column << "," << row;
    }
}

TEST_F(SequenceViewerTest, WithoutConstantPixelsOnlyTheGreysStayOnWhite) {
    series_.annotate(1, 0, 0, kAnnotationColour);
    series_.addStaticElement(2, 1, kStaticColour);
    showFirstPair();
    platform::Status toggled = viewer_->setConstantPixels(false);
    ASSERT_TRUE(toggled) << toggled.reason();
    EXPECT_EQ(viewer_->windowTitle().substr(0, 34), "mapID: 1/2 [constant pixels - OFF]");
    const auto& image = viewer_->composedImage();
    EXPECT_EQ(pixelAt(image, 3, 2), grey(192));
    EXPECT_EQ(pixelAt(image, 1, 0), grey(191));
    EXPECT_EQ(pixelAt(image, 0, 0), grey(255));  // no annotation
    EXPECT_EQ(pixelAt(image, 2, 1), grey(255));  // no static element
    EXPECT_EQ(pixelAt(image, 0, 2), grey(255));

    toggled = viewer_->setConstantPixels(true);
    ASSERT_TRUE(toggled) << toggled.reason();
    EXPECT_EQ(pixelAt(viewer_->composedImage(), 0, 0), kAnnotationColour);
    EXPECT_EQ(pixelAt(viewer_->composedImage(), 2, 1), kStaticColour);
}

TEST_F(SequenceViewerTest, OverlaysTheLaterMapsAnnotationAndTheStaticElementOverGreys) {
    series_.annotate(0, 2, 2, kAnnotationColour);   // the earlier map's annotation is never shown
    series_.annotate(1, 1, 0, kAnnotationColour);   // over the grey of index 9
    series_.addStaticElement(3, 2, kStaticColour);  // over the grey of index 3
    showFirstPair();
    const auto& image = viewer_->composedImage();
    EXPECT_EQ(pixelAt(image, 1, 0), kAnnotationColour);
    EXPECT_EQ(pixelAt(image, 3, 2), kStaticColour);
    EXPECT_EQ(pixelAt(image, 2, 2), mapColour(0, 2, 2));
}

TEST_F(SequenceViewerTest, ShowingAnotherPairReadsItsRecordAndItsMaps) {
    series_.annotate(1, 1, 0, kAnnotationColour);  // belongs to pair 0 only
    showFirstPair();
    platform::Status shown = viewer_->showPair(1);
    ASSERT_TRUE(shown) << shown.reason();
    EXPECT_EQ(viewer_->windowTitle().substr(0, 33), "mapID: 2/2 [constant pixels - ON]");
    const auto& image = viewer_->composedImage();
    EXPECT_EQ(pixelAt(image, 0, 2), grey(192));  // the pair's one order value
    EXPECT_EQ(pixelAt(image, 1, 0), mapColour(1, 1, 0));
    EXPECT_EQ(pixelAt(image, 3, 2), mapColour(1, 3, 2));

    EXPECT_EQ(viewer_->showPair(2).reason(), "There is no map pair 3!");  // there are only two
    shown = viewer_->showPair(0);
    ASSERT_TRUE(shown) << shown.reason();
    EXPECT_EQ(pixelAt(viewer_->composedImage(), 1, 0), kAnnotationColour);
}

TEST_F(SequenceViewerTest, NothingIsShownBeforeAPairIs) {
    auto data = series_.open();
    ASSERT_TRUE(data) << data.reason();
    SequenceViewer viewer(*data);
    EXPECT_EQ(viewer.setConstantPixels(false).reason(), "No map pair is on show!");
}

// The bitmaps are read again for every image: one spoiled after opening fails the image it
// belongs to, names itself, and leaves a white picture rather than a half-built one.
TEST_F(SequenceViewerTest, ShowingFailsOnABitmapSpoiledSinceOpening) {
    struct Case {
        const char* what;
        std::function<std::string(const SeriesFolder&)> spoil;  // gives the expected message
    };
    const std::vector<Case> cases = {
        {"map unreadable",
         [](const SeriesFolder& series) {
             testing_support::writeBytes(series.mapPath(1), {'B'});
             // Its headers were read when it was first shown; its pixels are now missing.
             return "Map \"" + series.mapPath(1) + "\" cannot be read!\n   The file ends early.";
         }},
        {"annotation resized",
         [](const SeriesFolder& series) {
             testing_support::writeBmp(series.annotationPath(2),
                                       testing_support::mapFromText({"www", "www", "www"}));
             return "Annotation \"" + series.annotationPath(2) +
                    "\" is 3 x 3 pixels, but the maps are 4 x 3!";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        viewer_.reset();
        testing_support::test_series::writeSeries(series_.folder());
        series_.annotate(2, 0, 0, kAnnotationColour);
        showFirstPair();
        const std::string message = c.spoil(series_);
        EXPECT_EQ(viewer_->showPair(1).reason(), message);
        EXPECT_EQ(viewer_->composedImage().bytes, series::whiteImage(4, 3).bytes);
        EXPECT_EQ(viewer_->setConstantPixels(true).reason(), message);
        platform::Status toggled = viewer_->setConstantPixels(false);  // needs no bitmap
        EXPECT_TRUE(toggled) << toggled.reason();
    }
}

// A "SequenceMap.dat" that no longer fits its maps (maps swapped, or one edited after the file
// was written) would show greys around nothing: the viewer stops on it with the checker's
// report.
TEST_F(SequenceViewerTest, StopsOnARecordThatDoesNotListTheChangingPixels) {
    showFirstPair();
    testing_support::writeBmp(series_.mapPath(1), testing_support::mapFromText(
                                                      testing_support::test_series::kMapRows[2]));
    EXPECT_EQ(viewer_->showPair(0).reason(),
              "Sequence Data Error4!\n   In the pair \"[map]1990.bmp\" & \"[map]2000.bmp\": pixel "
              "(column 0, row 0 from the bottom) changes but is not listed.\n"
              "Sequence map data \"SequenceMap.dat\" Error!");
    EXPECT_EQ(viewer_->composedImage().bytes, series::whiteImage(4, 3).bytes);
}

// Maps above the size limit are shown shrunk as they are read: the picture must be what the
// window shows of the whole grey picture shrunk to that size, changes kept visible, with the
// constant pixels on and off.
series::SeriesData openMidSize(const testing_support::TemporaryDirectory& folder,
                               std::int64_t largestWholeMap) {
    auto listed = common::MapSeries::inFolder(folder.prefix());
    EXPECT_TRUE(listed) << listed.reason();
    auto data = series::SeriesData::open(std::move(*listed), false, largestWholeMap);
    EXPECT_TRUE(data) << data.reason();
    return std::move(*data);
}

TEST(LargeMapViewer, ShowsTheGreyPictureAsTheWindowShowsTheWholeOneShrunk) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeMidSizeSeries(folder, 203, 131);
    series::SeriesData whole = openMidSize(folder, series::SeriesData::kLargestWholeMap);
    series::SeriesData large = openMidSize(folder, 1000);
    const platform::Rect shrunk{0, 0, 47, 30};
    large.setShrunkSize({shrunk.width, shrunk.height});
    for (const bool constantPixels : {true, false}) {
        SCOPED_TRACE(constantPixels ? "constant pixels on" : "constant pixels off");
        SequenceViewer wholeViewer(whole);
        SequenceViewer largeViewer(large);
        ASSERT_TRUE(wholeViewer.showPair(0));
        ASSERT_TRUE(largeViewer.showPair(0));
        ASSERT_TRUE(wholeViewer.setConstantPixels(constantPixels));
        ASSERT_TRUE(largeViewer.setConstantPixels(constantPixels));
        platform::Canvas window(shrunk.width, shrunk.height);
        window.drawStretched(wholeViewer.composedImage(), shrunk);
        series::keepChangesVisible(window, shrunk, wholeViewer.composedImage(),
                                   wholeViewer.changes(), shrunk);
        const platform::PixelBuffer& image = largeViewer.composedImage();
        ASSERT_EQ(image.width, shrunk.width);
        ASSERT_EQ(image.height, shrunk.height);
        for (std::int32_t y = 0; y < shrunk.height; ++y) {
            for (std::int32_t x = 0; x < shrunk.width; ++x) {
                const ColorPixel shown = pixelAt(image, x, y);
                EXPECT_EQ(window.at(x, y), (platform::Colour{shown.red, shown.green, shown.blue}))
                    << x << "," << y;
            }
        }
    }
}

// Zoomed in on maps above the size limit, the window reads the map pixels it shows and draws
// them sharp, and the readout reads the pixel under the pointer: both must be what the viewer
// shows and tells of the same maps held whole, with the constant pixels on and off.
TEST(LargeMapViewer, ZoomsToSharpMapPixelsAndTellsThePixelUnderThePointerAsForWholeMaps) {
    testing_support::TemporaryDirectory folder;
    const common::SequenceRecord record = testing_support::writeMidSizeSeries(folder, 203, 131);
    series::SeriesData whole = openMidSize(folder, series::SeriesData::kLargestWholeMap);
    series::SeriesData large = openMidSize(folder, 1000);
    large.setShrunkSize({47, 30});
    // A changing pixel, from the record's rows from the bottom.
    const MapPixelAt changing{record.pixelIndices[record.pixelIndices.size() / 2] % 203,
                              130 - record.pixelIndices[record.pixelIndices.size() / 2] / 203};
    for (const bool constantPixels : {true, false}) {
        SCOPED_TRACE(constantPixels ? "constant pixels on" : "constant pixels off");
        SequenceViewer wholeViewer(whole);
        SequenceViewer largeViewer(large);
        ASSERT_TRUE(wholeViewer.showPair(0));
        ASSERT_TRUE(largeViewer.showPair(0));
        ASSERT_TRUE(wholeViewer.setConstantPixels(constantPixels));
        ASSERT_TRUE(largeViewer.setConstantPixels(constantPixels));

        for (const MapPixelAt pixel : {MapPixelAt{0, 0}, MapPixelAt{202, 130}, changing}) {
            SCOPED_TRACE("pixel " + std::to_string(pixel.column) + "," + std::to_string(pixel.row));
            const auto expected = wholeViewer.pixelFacts(pixel.column, pixel.row);
            const auto told = largeViewer.pixelFacts(pixel.column, pixel.row);
            ASSERT_TRUE(expected);
            ASSERT_TRUE(told);
            EXPECT_EQ(told->earlier, expected->earlier);
            EXPECT_EQ(told->later, expected->later);
            EXPECT_EQ(told->orderValue, expected->orderValue);
        }
        ASSERT_TRUE(wholeViewer.pixelFacts(changing.column, changing.row)->orderValue);

        // Zoomed about points near the middle and the corners, far enough for sharp pixels, and
        // moved: drawn into a window, the large maps' picture must be the whole maps' one.
        const platform::Rect placement = picturePlacement({320, 240}, 203, 131, false);
        const platform::Rect area = pictureArea({320, 240}, false);
        for (const auto& [x, y, steps, dx, dy] : std::vector<std::array<std::int32_t, 5>>{
                 {160, 120, 6, 0, 0}, {10, 40, 9, 0, 0}, {300, 200, 12, -37, 21}}) {
            SCOPED_TRACE("zoomed " + std::to_string(steps) + " steps about " + std::to_string(x) +
                         "," + std::to_string(y));
            PictureView view;
            view.zoomAbout(placement, area, {203, 131}, x, y, steps);
            view.panBy(area, {203, 131}, dx, dy);
            ASSERT_TRUE(view.sharp());
            const platform::Rect target = view.target(placement, {203, 131});
            const platform::Rect shown = platform::intersection(target, area);
            const auto first = mapPixelAt(target, area, {203, 131}, shown.x, shown.y);
            const auto last = mapPixelAt(target, area, {203, 131}, shown.x + shown.width - 1,
                                         shown.y + shown.height - 1);
            ASSERT_TRUE(first && last);
            const platform::Rect window{first->column, first->row, last->column - first->column + 1,
                                        last->row - first->row + 1};
            const SequenceViewer::MapWindow part = largeViewer.mapWindow(window);
            ASSERT_NE(part.pixels, nullptr);
            EXPECT_EQ(platform::intersection(window, part.at), window);

            platform::Canvas expected(320, 240);
            platform::Canvas drawn(320, 240);
            for (platform::Canvas* canvas : {&expected, &drawn}) {
                canvas->clear(platform::kBlack);
            }
            expected.drawNearest(wholeViewer.composedImage(), target);
            drawn.drawNearestPart(*part.pixels, part.at, 203, 131, target);
            for (std::int32_t cy = shown.y; cy < shown.y + shown.height; ++cy) {
                for (std::int32_t cx = shown.x; cx < shown.x + shown.width; ++cx) {
                    ASSERT_EQ(drawn.at(cx, cy), expected.at(cx, cy)) << cx << "," << cy;
                }
            }
        }
    }
}

}  // namespace
}  // namespace lens
