/*
 * Tests SequenceViewer against a small series of three 4 x 3 maps that the fixture writes into a
 * temporary folder: preparing, showing pairs, toggling constant pixels, growth frames, commentary,
 * and the faults that stop or trim the viewer. Each test edits the fixture's files_ (annotations,
 * static element) before passing a copy to prepareData. Changes made after that reach the viewer
 * only through the files on disk, which showPair and growthFrame read again. Several tests spoil a
 * file after preparing to show that bitmaps and records are checked anew for every image.
 */
#include "series/sequence_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "series/image_composition.h"
#include "testing/test_series.h"

namespace series {
namespace {

using common::ColorPixel;
using testing_support::TemporaryDirectory;
using testing_support::test_series::grey;
using testing_support::test_series::markedWhiteMap;
using testing_support::test_series::pixelAt;

constexpr ColorPixel kAnnotationColour{255, 255, 254};  // blue 255, green 255, red 254
constexpr ColorPixel kStaticColour{0, 0, 200};

// Public, so the table of faults below can spoil a series through it.
class SequenceViewerTest : public ::testing::Test {
  public:
    // Every test starts from the series writeSeries leaves in folder_. The static element and
    // commentary paths are named here, so tests that use them only write the file or set a flag.
    SequenceViewerTest() {
        testing_support::test_series::writeSeries(folder_);
        files_ = testing_support::test_series::viewerFilesOf(folder_);
        files_.staticElementPath = folder_.file("StaticElement.bmp");
        files_.commentaryPath = folder_.file("Commentary.txt");
    }

    // Gives map `map` an annotation file with one coloured pixel at (column, rowFromTop).
    void annotate(std::size_t map, std::int32_t column, std::int32_t rowFromTop) {
        // The annotation file is named after the map's index. Setting its flag and path in files_
        // only affects viewers prepared afterwards, since prepareData takes its own copy of the
        // files.
        const std::string path = folder_.file("[annotation]" + std::to_string(map) + ".bmp");
        testing_support::writeBmp(path, markedWhiteMap(column, rowFromTop, kAnnotationColour));
        files_.annotationFlags[map] = true;
        files_.annotationPaths[map] = path;
    }

    // Writes a white map with one pixel of kStaticColour and marks the static element as found, so
    // the next prepareData loads it.
    void addStaticElement(std::int32_t column, std::int32_t rowFromTop) {
        testing_support::writeBmp(files_.staticElementPath,
                                  markedWhiteMap(column, rowFromTop, kStaticColour));
        files_.staticElementFound = true;
    }

    // The colour the test series gives map `map` at a cell, read from its text rows (top row
    // first) through classColour.
    ColorPixel mapColour(std::size_t map, std::int32_t column, std::int32_t rowFromTop) {
        const auto rows = testing_support::test_series::kMapRows[map];
        return testing_support::classColour(
            rows[static_cast<std::size_t>(rowFromTop)][static_cast<std::size_t>(column)]);
    }

    TemporaryDirectory folder_;
    ViewerFiles files_;
};

TEST_F(SequenceViewerTest, StartsWithTheFirstPairWithConstantPixels) {
    SequenceViewer viewer;
    EXPECT_EQ(viewer.statusLine(), "Sequence Map");
    platform::Status prepared = viewer.prepareData(files_);
    ASSERT_TRUE(prepared) << prepared.reason();
    EXPECT_EQ(viewer.mapCount(), 3);
    // The first record starts just past the 4-byte pair count and runs 20 bytes, to where the
    // second record begins.
    EXPECT_EQ(viewer.recordOffsets(), (std::vector<std::uint64_t>{4, 24}));
    EXPECT_EQ(viewer.currentPair(), 0);
    EXPECT_EQ(viewer.statusLine(),
              "mapID: 1/2 [constant pixels - ON]   Press the key [Z]/[X] to turn to the "
              "previous/next map and the key [H] for help");
    const auto& image = viewer.composedImage();
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    // Pixel indices count from the bottom row, left to right, in rows of 4. Index 3 is column 3 of
    // the bottom row (row 2 from the top), and index 9 = 2 × 4 + 1 is column 1 of the top row.
    EXPECT_EQ(pixelAt(image, 3, 2), grey(192));  // order 0: index 3, bottom-right
    EXPECT_EQ(pixelAt(image, 1, 0), grey(191));  // order 1: index 9, top row
    // Pixels the record does not list keep the colour of map 0, the earlier map of pair 0.
    for (auto [column, row] :
         {std::pair{0, 0}, std::pair{3, 0}, std::pair{0, 2}, std::pair{2, 1}}) {
        EXPECT_EQ(pixelAt(image, column, row), mapColour(0, column, row)) << column << "," << row;
    }
}

TEST_F(SequenceViewerTest, WithoutConstantPixelsOnlyTheGreysStayOnWhite) {
    annotate(1, 0, 0);
    addStaticElement(2, 1);
    SequenceViewer viewer;
    platform::Status prepared = viewer.prepareData(files_);
    ASSERT_TRUE(prepared) << prepared.reason();
    // Turning constant pixels off recomposes the image on white, so the annotation and the static
    // element vanish along with the map colours.
    platform::Status toggled = viewer.setConstantPixels(false);
    ASSERT_TRUE(toggled) << toggled.reason();
    EXPECT_EQ(viewer.statusLine().substr(0, 34), "mapID: 1/2 [constant pixels - OFF]");
    const auto& image = viewer.composedImage();
    EXPECT_EQ(pixelAt(image, 3, 2), grey(192));
    EXPECT_EQ(pixelAt(image, 1, 0), grey(191));
    EXPECT_EQ(pixelAt(image, 0, 0), grey(255));  // no annotation
    EXPECT_EQ(pixelAt(image, 2, 1), grey(255));  // no static element
    EXPECT_EQ(pixelAt(image, 0, 2), grey(255));

    // Turning them back on brings both overlays back over the greys.
    toggled = viewer.setConstantPixels(true);
    ASSERT_TRUE(toggled) << toggled.reason();
    EXPECT_EQ(pixelAt(viewer.composedImage(), 0, 0), kAnnotationColour);
    EXPECT_EQ(pixelAt(viewer.composedImage(), 2, 1), kStaticColour);
}

TEST_F(SequenceViewerTest, OverlaysTheLaterMapsAnnotationAndTheStaticElementOverGreys) {
    annotate(0, 2, 2);       // the earlier map's annotation is never shown
    annotate(1, 1, 0);       // over the grey of index 9
    addStaticElement(3, 2);  // over the grey of index 3
    SequenceViewer viewer;
    platform::Status prepared = viewer.prepareData(files_);
    ASSERT_TRUE(prepared) << prepared.reason();
    const auto& image = viewer.composedImage();
    EXPECT_EQ(pixelAt(image, 1, 0), kAnnotationColour);
    EXPECT_EQ(pixelAt(image, 3, 2), kStaticColour);
    // The cell marked by the first map's annotation still shows map 0's own colour.
    EXPECT_EQ(pixelAt(image, 2, 2), mapColour(0, 2, 2));
}

TEST_F(SequenceViewerTest, ShowingAnotherPairReadsItsRecordAndItsMaps) {
    annotate(1, 1, 0);  // belongs to pair 0 only
    SequenceViewer viewer;
    platform::Status prepared = viewer.prepareData(files_);
    ASSERT_TRUE(prepared) << prepared.reason();
    // Pair 1 joins maps 1 and 2 and its record lists only index 0 (bottom-left), hence one grey
    // level. Map 1's annotation belongs to pair 0, so it is absent here.
    platform::Status shown = viewer.showPair(1);
    ASSERT_TRUE(shown) << shown.reason();
    EXPECT_EQ(viewer.statusLine().substr(0, 33), "mapID: 2/2 [constant pixels - ON]");
    EXPECT_EQ(viewer.pixelOrder(), std::vector<std::int32_t>{0});
    EXPECT_EQ(viewer.greyLevels().levelCount, 1);
    const auto& image = viewer.composedImage();
    EXPECT_EQ(pixelAt(image, 0, 2), grey(192));
    EXPECT_EQ(pixelAt(image, 1, 0), mapColour(1, 1, 0));
    EXPECT_EQ(pixelAt(image, 3, 2), mapColour(1, 3, 2));

    // The message numbers pairs from 1, so pair index 2 reads as pair 3.
    EXPECT_EQ(viewer.showPair(2).reason(), "There is no map pair 3!");  // there are only two
    // Going back to pair 0 rebuilds its image with map 1's annotation again.
    shown = viewer.showPair(0);
    ASSERT_TRUE(shown) << shown.reason();
    EXPECT_EQ(pixelAt(viewer.composedImage(), 1, 0), kAnnotationColour);
}

TEST_F(SequenceViewerTest, GrowthFrameGrowsTheLaterMapUnderTheOverlays) {
    annotate(1, 1, 0);       // over index 9, which switches at order 1
    addStaticElement(0, 0);  // over a constant pixel
    SequenceViewer viewer;
    platform::Status prepared = viewer.prepareData(files_);
    ASSERT_TRUE(prepared) << prepared.reason();
    // Pair 0 lists two changing pixels, so its growth has two steps. Before any step the frame
    // shows the earlier map with the static element on top.
    auto growth = viewer.growthFrame(0);
    ASSERT_TRUE(growth.ok()) << growth.reason();
    EXPECT_EQ(growth->stepCount(), 2);
    const auto& frame = growth->pixels();
    EXPECT_EQ(pixelAt(frame, 3, 2), mapColour(0, 3, 2));
    EXPECT_EQ(pixelAt(frame, 0, 0), kStaticColour);
    // Step 0 switches the pixel of order 0 (index 3) to the later map.
    growth->stepTo(0);
    EXPECT_EQ(pixelAt(frame, 3, 2), mapColour(1, 3, 2));  // index 3 switched at order 0
    // After step 1 the cell of index 9 shows the annotation. Cell (2,1), which is unlisted and so
    // alike in both maps, shows map 1's colour.
    growth->stepTo(1);
    EXPECT_EQ(pixelAt(frame, 1, 0), kAnnotationColour);
    EXPECT_EQ(pixelAt(frame, 2, 1), mapColour(1, 2, 1));
    EXPECT_EQ(viewer.currentPair(), 0);
    EXPECT_EQ(pixelAt(viewer.composedImage(), 3, 2), grey(192));  // the viewer's image stays

    // The last pair works as well; pair 2 does not exist.
    auto last = viewer.growthFrame(1);
    ASSERT_TRUE(last.ok()) << last.reason();
    last->stepTo(0);
    EXPECT_EQ(pixelAt(last->pixels(), 0, 2), mapColour(2, 0, 2));
    EXPECT_FALSE(viewer.growthFrame(2).ok());
}

TEST_F(SequenceViewerTest, GrowthFrameNamesAMapThatChangedSincePreparing) {
    SequenceViewer viewer;
    platform::Status prepared = viewer.prepareData(files_);
    ASSERT_TRUE(prepared) << prepared.reason();
    // A one-byte file cannot be read as a bitmap; growthFrame reads map 1 again and names it in
    // its message.
    testing_support::writeBytes(files_.mapPaths[1], {'B'});
    auto growth = viewer.growthFrame(0);
    ASSERT_FALSE(growth.ok());
    EXPECT_EQ(growth.reason(), "Map \"" + files_.mapPaths[1] + "\" cannot be read!");
}

// The bitmaps are read again for every image: one spoiled after preparing fails the image it
// belongs to, names itself, and leaves a white picture rather than a half-built one.
TEST_F(SequenceViewerTest, ShowingFailsOnABitmapSpoiledSincePreparing) {
    // Each case spoils one bitmap of pair 1 after preparing and returns the message showPair
    // should then give.
    struct Case {
        const char* what;
        std::function<std::string(const ViewerFiles&)> spoil;  // gives the expected message
    };
    const std::vector<Case> cases = {
        {"map unreadable",
         [](const ViewerFiles& files) {
             testing_support::writeBytes(files.mapPaths[1], {'B'});
             return "Map \"" + files.mapPaths[1] + "\" cannot be read!";
         }},
        {"annotation resized",
         [](const ViewerFiles& files) {
             // A 3 x 3 annotation now disagrees with the 4 x 3 maps; prepareData had accepted the
             // 4 x 3 one written by annotate.
             testing_support::writeBmp(files.annotationPaths[2],
                                       testing_support::mapFromText({"www", "www", "www"}));
             return "Annotation \"" + files.annotationPaths[2] +
                    "\" is 3 x 3 pixels, but the maps are 4 x 3!";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The series is rewritten on each pass to undo the previous case's spoil. Map 2's
        // annotation belongs to pair 1, the pair shown below.
        testing_support::test_series::writeSeries(folder_);
        annotate(2, 0, 0);
        SequenceViewer viewer;
        platform::Status prepared = viewer.prepareData(files_);
        ASSERT_TRUE(prepared) << prepared.reason();
        const std::string message = c.spoil(files_);
        EXPECT_EQ(viewer.showPair(1).reason(), message);
        EXPECT_EQ(viewer.composedImage().bytes, whiteImage(4, 3).bytes);
        // Turning constant pixels on recomposes from the files, so it meets the same spoiled
        // bitmap.
        EXPECT_EQ(viewer.setConstantPixels(true).reason(), message);
        platform::Status toggled = viewer.setConstantPixels(false);  // needs no bitmap
        EXPECT_TRUE(toggled) << toggled.reason();
    }
}

TEST_F(SequenceViewerTest, ReadsTheCommentaryWithTheGivenMeasure) {
    // One commentary line tagged [2] with the text Urban.
    testing_support::writeBytes(files_.commentaryPath,
                                {'[', '2', ']', 'U', 'r', 'b', 'a', 'n', '\n'});
    SequenceViewer viewer;
    platform::Status prepared = viewer.prepareData(files_);
    ASSERT_TRUE(prepared) << prepared.reason();
    // The measure gives 9 per character, so the five letters of Urban measure 45.
    viewer.readCommentary([](std::string_view text) { return 9 * static_cast<int>(text.size()); });
    EXPECT_TRUE(viewer.hasCommentary());
    // There is one entry per map, and the segment tagged [2] lands at index 1.
    ASSERT_EQ(viewer.commentaryLines().size(), 3u);
    ASSERT_TRUE(viewer.commentaryLines()[1].has_value());
    ASSERT_EQ(viewer.commentaryLines()[1]->size(), 1u);
    EXPECT_EQ(viewer.commentaryLines()[1]->front().text, "Urban");
    EXPECT_EQ(viewer.commentaryLines()[1]->front().width, 45);

    // With the file removed, readCommentary finds nothing and the viewer has no commentary,
    // whatever the measure returns.
    std::filesystem::remove(files_.commentaryPath);
    SequenceViewer without;
    prepared = without.prepareData(files_);
    ASSERT_TRUE(prepared) << prepared.reason();
    without.readCommentary([](std::string_view) { return 1; });
    EXPECT_FALSE(without.hasCommentary());
}

// Every fault the viewer relies on others not to make is caught before anything is shown.
TEST_F(SequenceViewerTest, StopsOnFaultsOfTheDataAndTheBitmaps) {
    using Spoil = std::function<void(SequenceViewerTest&)>;
    // Replaces SequenceMap.dat with the given ints as raw bytes; the first int is the pair count
    // the file announces.
    auto writeInts = [](std::vector<std::int32_t> ints) {
        return [ints](SequenceViewerTest& t) {
            testing_support::writeBytes(t.files_.sequencePath, testing_support::intBytes(ints));
        };
    };
    // Replaces one map's bitmap with a map drawn from text rows.
    auto writeMap = [](std::size_t map, std::vector<std::string> rows) {
        return [map, rows](SequenceViewerTest& t) {
            testing_support::writeBmp(t.files_.mapPaths[map], testing_support::mapFromText(rows));
        };
    };
    struct Case {
        const char* what;
        Spoil spoil;
        const char* message;
    };
    // Each message is matched as a part of the reason. Pixel 12 is the first index outside a 4 x 3
    // picture, whose indices run from 0 to 11.
    const std::vector<Case> cases = {
        {"no data file",
         [](SequenceViewerTest& t) { std::filesystem::remove(t.files_.sequencePath); },
         "is missing or cannot be read!"},
        {"empty data file", writeInts({}), "is empty or cut short!"},
        {"header for other maps", writeInts({3, 0, 0, 0}),
         "describes 3 map pairs, but the 3 maps form 2!"},
        {"record missing", writeInts({2, 2, 1, 1, 3, 9}),
         "ends early or is damaged in the record of the maps"},
        {"pixel beyond the picture", writeInts({2, 0, 1, 1, 12}),
         "has a pixel outside the maps in the record of the maps"},
        {"negative pixel", writeInts({2, 2, 1, 1, 3, 9, 1, 1, -1}), "has a pixel outside the maps"},
        {"map of another width", writeMap(2, {"abbbb", "aabbb", "dccbb"}), "is 5 x 3 pixels"},
        {"map 0 unreadable",
         [](SequenceViewerTest& t) { testing_support::writeBytes(t.files_.mapPaths[0], {'B'}); },
         "cannot be read!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::test_series::writeSeries(folder_);
        // Overlays are cleared so that only the data file and the maps are checked; the spoil then
        // overwrites one file of the freshly written series.
        files_.staticElementFound = false;
        files_.annotationFlags.assign(3, false);
        files_.annotationPaths.assign(3, "");
        c.spoil(*this);
        SequenceViewer viewer;
        platform::Status prepared = viewer.prepareData(files_);
        ASSERT_FALSE(prepared);
        EXPECT_NE(prepared.reason().find(c.message), std::string::npos) << prepared.reason();
        // After a failed prepareData, both showPair and setConstantPixels refuse with the same
        // message.
        EXPECT_EQ(viewer.showPair(0).reason(), "The sequence maps have not been prepared!");
        EXPECT_EQ(viewer.setConstantPixels(false).reason(),
                  "The sequence maps have not been prepared!");
    }
}

// A "SequenceMap.dat" that no longer fits its maps (maps swapped, or one edited after the file
// was written) would grow a picture that ends elsewhere than the later map: the viewer stops on
// it with the checker's report, whether it shows the pair, plays it or starts with it.
TEST_F(SequenceViewerTest, StopsOnARecordThatDoesNotListTheChangingPixels) {
    // The report names the pair by its two map files, gives the pixel by column and by row counted
    // from the bottom, and ends with the verdict on the data file.
    const std::string inPair =
        "Sequence Data Error4!\n   In the pair \"[map]1990.bmp\" & "
        "\"[map]2000.bmp\": pixel (column ";
    const std::string verdict = ".\nSequence map data \"SequenceMap.dat\" Error!";
    // Replacing map 1 by map 2 makes an unlisted pixel change. Editing map 1 back at index 3 makes
    // a listed pixel stand still.
    const struct {
        const char* what;
        std::vector<std::string> map1;
        std::string report;
    } cases[] = {
        {"map 1 replaced by map 2", testing_support::test_series::kMapRows[2],
         inPair + "0, row 0 from the bottom) changes but is not listed" + verdict},
        {"map 1 edited back",
         {"abbb", "aabb", "cccc"},
         inPair + "3, row 0 from the bottom) is listed with order value 0 but does not change" +
             verdict},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::test_series::writeSeries(folder_);
        SequenceViewer shown;
        platform::Status prepared = shown.prepareData(files_);
        ASSERT_TRUE(prepared) << prepared.reason();
        // Map 1 is rewritten after preparing, so this viewer passed its checks and meets the
        // change only when it reads pair 0 again.
        testing_support::writeBmp(files_.mapPaths[1], testing_support::mapFromText(c.map1));

        EXPECT_EQ(shown.showPair(0).reason(), c.report);
        // A failed check leaves the image white rather than half composed.
        EXPECT_EQ(shown.composedImage().bytes, whiteImage(4, 3).bytes);
        auto growth = shown.growthFrame(0);
        ASSERT_FALSE(growth.ok());
        EXPECT_EQ(growth.reason(), c.report);
        // A viewer prepared now fails too, since prepareData shows pair 0 and so checks its
        // record.
        SequenceViewer started;
        EXPECT_EQ(started.prepareData(files_).reason(), c.report);
    }
}

// An overlay that cannot be shown is left out with a line naming it and why; the viewer shows
// the rest, as tally reports it.
TEST_F(SequenceViewerTest, LeavesOutOverlaysOfAnotherSizeOrUnreadableAndSaysSo) {
    // Prepared without overlays, pair 1's image is the reference the viewer with left-out overlays
    // must match.
    SequenceViewer plain;
    platform::Status prepared = plain.prepareData(files_);
    ASSERT_TRUE(prepared) << prepared.reason();
    platform::Status shown = plain.showPair(1);
    ASSERT_TRUE(shown) << shown.reason();
    annotate(2, 0, 0);
    // Map 2's annotation becomes 4 x 2, and the static element becomes a two-byte file that cannot
    // be read.
    testing_support::writeBmp(files_.annotationPaths[2],
                              testing_support::mapFromText({"wwww", "wwww"}));
    files_.staticElementFound = true;
    testing_support::writeBytes(files_.staticElementPath, {'B', 'M'});
    SequenceViewer viewer;
    prepared = viewer.prepareData(files_);
    ASSERT_TRUE(prepared) << prepared.reason();
    EXPECT_EQ(
        viewer.leftOutOverlays(),
        (std::vector<std::string>{"The annotation \"" + files_.annotationPaths[2] +
                                      "\" is left out: it is 4 x 2 pixels, but the maps are 4 x 3.",
                                  "The static element \"" + files_.staticElementPath +
                                      "\" is left out: it cannot be read."}));
    shown = viewer.showPair(1);
    ASSERT_TRUE(shown) << shown.reason();
    // Both overlays were left out, so pair 1 looks exactly as it does without them.
    EXPECT_EQ(viewer.composedImage().bytes, plain.composedImage().bytes);
}

TEST_F(SequenceViewerTest, AnnotationOfTheFirstMapIsNotChecked) {
    // Map 0's annotation is never shown, so prepareData still succeeds even though it is only 1 x
    // 1.
    annotate(0, 0, 0);
    testing_support::writeBmp(files_.annotationPaths[0], testing_support::mapFromText({"w"}));
    SequenceViewer viewer;
    platform::Status prepared = viewer.prepareData(files_);
    EXPECT_TRUE(prepared) << prepared.reason();
}

}  // namespace
}  // namespace series
