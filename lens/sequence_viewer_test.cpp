#include "lens/sequence_viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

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

// The test series opened, and a viewer over it that has shown its first pair.
class SequenceViewerTest : public ::testing::Test {
  protected:
    void showFirstPair() {
        auto data = series_.open();
        ASSERT_TRUE(data) << data.reason();
        data_.emplace(std::move(*data));
        viewer_.emplace(*data_);
        EXPECT_EQ(viewer_->statusLine(), "Sequence Map");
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
    EXPECT_EQ(viewer_->statusLine(),
              "mapID: 1/2 [constant pixels - ON]   Press the key [Z]/[X] to turn to the "
              "previous/next map and the key [H] for help");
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
    EXPECT_EQ(viewer_->statusLine().substr(0, 34), "mapID: 1/2 [constant pixels - OFF]");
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
    EXPECT_EQ(viewer_->statusLine().substr(0, 33), "mapID: 2/2 [constant pixels - ON]");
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
             return "Map \"" + series.mapPath(1) +
                    "\" cannot be read!\n   The file ends inside its headers.";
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
TEST(LargeMapViewer, ShowsTheGreyPictureAsTheWindowShowsTheWholeOneShrunk) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeMidSizeSeries(folder, 203, 131);
    const auto open = [&](std::int64_t largestWholeMap) {
        auto listed = common::MapSeries::inFolder(folder.prefix());
        EXPECT_TRUE(listed) << listed.reason();
        auto data = series::SeriesData::open(std::move(*listed), false, largestWholeMap);
        EXPECT_TRUE(data) << data.reason();
        return std::move(*data);
    };
    series::SeriesData whole = open(series::SeriesData::kLargestWholeMap);
    series::SeriesData large = open(1000);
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
        EXPECT_FALSE(largeViewer.pixelFacts(5, 5));
    }
}

}  // namespace
}  // namespace lens
