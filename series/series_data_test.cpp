/*
 * Tests SeriesData on a small three-map series of 4 x 3 pixels built in a temporary folder by
 * SeriesFolder. The tests cover growth frames with their overlays, faults found when a pair is
 * shown after files changed, commentary reading, the failures open reports, and overlays left out
 * with their messages. Each case spoils one file before or after opening and compares the exact or
 * leading text of the reported reason.
 */
#include "series/series_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "testing/test_series.h"

namespace series {
namespace {

using common::ColorPixel;
using testing_support::test_series::mapColour;
using testing_support::test_series::pixelAt;
using testing_support::test_series::SeriesFolder;

constexpr ColorPixel kAnnotationColour{255, 255, 254};  // blue 255, green 255, red 254
// Chosen to differ from every map colour so the static element is recognisable in a frame.
constexpr ColorPixel kStaticColour{0, 0, 200};

// Opens the folder's series and reports the reason through gtest if opening fails.
SeriesData opened(const SeriesFolder& series) {
    auto data = series.open();
    EXPECT_TRUE(data) << data.reason();
    return std::move(*data);
}

// Pair 0 has two order values, so two steps; at step -1 the earlier map shows under the static
// element, and each step switches its listed pixels to the later map.
TEST(SeriesData, GrowthFrameGrowsTheLaterMapUnderTheOverlays) {
    SeriesFolder series;
    series.annotate(1, 1, 0, kAnnotationColour);   // over index 9, which switches at order 1
    series.addStaticElement(0, 0, kStaticColour);  // over a constant pixel
    SeriesData data = opened(series);
    EXPECT_EQ(data.mapCount(), 3);
    auto growth = data.growthFrame(0);
    ASSERT_TRUE(growth.ok()) << growth.reason();
    EXPECT_EQ(growth->stepCount(), 2);
    const auto& frame = growth->pixels();
    EXPECT_EQ(pixelAt(frame, 3, 2), mapColour(0, 3, 2));
    EXPECT_EQ(pixelAt(frame, 0, 0), kStaticColour);
    growth->stepTo(0);
    EXPECT_EQ(pixelAt(frame, 3, 2), mapColour(1, 3, 2));  // index 3 switched at order 0
    growth->stepTo(1);
    // The annotation appears once its pixel has switched at order 1.
    EXPECT_EQ(pixelAt(frame, 1, 0), kAnnotationColour);
    EXPECT_EQ(pixelAt(frame, 2, 1), mapColour(1, 2, 1));

    auto last = data.growthFrame(1);
    ASSERT_TRUE(last.ok()) << last.reason();
    last->stepTo(0);
    EXPECT_EQ(pixelAt(last->pixels(), 0, 2), mapColour(2, 0, 2));
    // With 3 maps, pair 2 does not exist, and the message counts pairs from 1.
    EXPECT_EQ(data.growthFrame(2).reason(), "There is no map pair 3!");
}

// Opening only read the map's headers, so truncating the map afterwards is found when its pair is
// shown.
TEST(SeriesData, GrowthFrameNamesAMapThatChangedSinceOpening) {
    SeriesFolder series;
    SeriesData data = opened(series);
    testing_support::writeBytes(series.mapPath(1), {'B'});
    auto growth = data.growthFrame(0);
    ASSERT_FALSE(growth.ok());
    // The map's headers were read when the series opened it; its pixels are now missing.
    EXPECT_EQ(growth.reason(),
              "Map \"" + series.mapPath(1) + "\" cannot be read!\n   The file ends early.");
}

// A record that does not list exactly the pixels that change between its maps stops the growth
// with the checker's report.
TEST(SeriesData, GrowthFrameStopsOnARecordThatDoesNotListTheChangingPixels) {
    // Both cases share the pair prefix and the closing verdict; only the pixel and its fault
    // differ.
    const std::string inPair =
        "Sequence Data Error4!\n   In the pair \"[map]1990.bmp\" & "
        "\"[map]2000.bmp\": pixel (column ";
    const std::string verdict = ".\nSequence map data \"SequenceMap.dat\" Error!";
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
        SeriesFolder series;
        // The map is rewritten after opening, so only growthFrame's listing check can catch it.
        SeriesData data = opened(series);
        testing_support::writeBmp(series.mapPath(1), testing_support::mapFromText(c.map1));
        auto growth = data.growthFrame(0);
        ASSERT_FALSE(growth.ok());
        EXPECT_EQ(growth.reason(), c.report);
    }
}

TEST(SeriesData, ReadsTheCommentaryWithTheGivenMeasure) {
    SeriesFolder series;
    // Writes the single line "[2]Urban" so that only the second map has commentary.
    testing_support::writeBytes(series.commentaryPath(),
                                {'[', '2', ']', 'U', 'r', 'b', 'a', 'n', '\n'});
    SeriesData data = opened(series);
    // A measure of 9 per character gives "Urban", with 5 characters, a width of 45.
    data.readCommentary([](std::string_view text) { return 9 * static_cast<int>(text.size()); });
    EXPECT_TRUE(data.hasCommentary());
    // There is one entry per map, and the line tagged [2] lands at index 1.
    ASSERT_EQ(data.commentaryLines().size(), 3u);
    ASSERT_TRUE(data.commentaryLines()[1].has_value());
    ASSERT_EQ(data.commentaryLines()[1]->size(), 1u);
    EXPECT_EQ(data.commentaryLines()[1]->front().text, "Urban");
    EXPECT_EQ(data.commentaryLines()[1]->front().width, 45);

    // Removing the file leaves the series openable but without commentary.
    std::filesystem::remove(series.commentaryPath());
    SeriesData without = opened(series);
    without.readCommentary([](std::string_view) { return 1; });
    EXPECT_FALSE(without.hasCommentary());
}

// Every fault the showing programs rely on others not to make is caught before anything is
// shown.
TEST(SeriesData, StopsOnFaultsOfTheDataAndTheBitmaps) {
    using Spoil = std::function<void(const SeriesFolder&)>;
    // Writes the data file as raw 32-bit integers, whose first value is the announced pair count,
    // as the messages below show.
    auto writeInts = [](std::vector<std::int32_t> ints) {
        return [ints](const SeriesFolder& series) {
            testing_support::writeBytes(series.dataPath(), testing_support::intBytes(ints));
        };
    };
    auto writeMap = [](std::size_t map, std::vector<std::string> rows) {
        return [map, rows](const SeriesFolder& series) {
            testing_support::writeBmp(series.mapPath(map), testing_support::mapFromText(rows));
        };
    };
    struct Case {
        const char* what;
        Spoil spoil;
        const char* message;
    };
    // Messages are matched as substrings, so some cases give only the leading part of the report.
    const std::vector<Case> cases = {
        {"no data file",
         [](const SeriesFolder& series) { std::filesystem::remove(series.dataPath()); },
         "is missing or cannot be read!"},
        // The data faults in the checker's words.
        {"empty data file", writeInts({}),
         "Sequence Data Error0!\n   The file is missing, cannot be read or is shorter than its "
         "header.\nSequence map data \"SequenceMap.dat\" Error!"},
        {"header for other maps", writeInts({3, 0, 0, 0}),
         "Sequence Data Error0!\n   Its header announces 3 map pair(s); the 3 maps form 2."},
        {"record missing", writeInts({2, 2, 1, 1, 3, 9}),
         "Sequence Data Error1!\n   In the pair \"[map]2000.bmp\" & \"[map]2010.bmp\": the file "
         "ends inside the order count."},
        {"pixel beyond the picture", writeInts({2, 0, 1, 1, 12}),
         "Sequence Data Error3!\n   In the pair \"[map]2000.bmp\" & \"[map]2010.bmp\": pixel index "
         "12 (column 0, row 3 from the bottom) of order value 0 lies outside the map."},
        {"negative pixel", writeInts({2, 2, 1, 1, 3, 9, 1, 1, -1}),
         "Sequence Data Error3!\n   In the pair \"[map]2000.bmp\" & \"[map]2010.bmp\": pixel index "
         "-1"},
        {"map of another width", writeMap(2, {"abbbb", "aabbb", "dccbb"}),
         "\"[map]1990.bmp\" & \"[map]2010.bmp\" have different sizes!\n   Its size is 5 x 3 "
         "pixels"},
        {"map 0 unreadable",
         [](const SeriesFolder& series) { testing_support::writeBytes(series.mapPath(0), {'B'}); },
         "Source Map \"[map]1990.bmp\" Error!\n   The file ends inside its headers."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeriesFolder series;
        // Each case spoils a fresh folder, so only one fault is present when opening.
        c.spoil(series);
        auto data = series.open();
        ASSERT_FALSE(data);
        EXPECT_NE(data.reason().find(c.message), std::string::npos) << data.reason();
    }
}

// An overlay that cannot be shown is left out with a line naming it and why; the rest is
// shown, as tally reports it.
TEST(SeriesData, LeavesOutOverlaysOfAnotherSizeOrUnreadableAndSaysSo) {
    // The annotation of map 2 is 4 x 2 against 4 x 3 maps, and the static element cannot be read.
    SeriesFolder series;
    testing_support::writeBmp(series.annotationPath(2),
                              testing_support::mapFromText({"wwww", "wwww"}));
    series.spoilStaticElement();
    SeriesData data = opened(series);
    // Annotation lines come before the static element line, in the order opening checks them.
    EXPECT_EQ(
        data.leftOutOverlays(),
        (std::vector<std::string>{"The annotation \"" + series.annotationPath(2) +
                                      "\" is left out: it is 4 x 2 pixels, but the maps are 4 x 3.",
                                  "The static element \"" + series.staticElementPath() +
                                      "\" is left out: it cannot be read (the file ends "
                                      "inside its headers)."}));
    EXPECT_FALSE(data.hasAnnotation(2));
    EXPECT_EQ(data.staticElement(), nullptr);
}

// An annotation on map 0 of the wrong size does not stop opening, because only maps 1 and later
// are checked.
TEST(SeriesData, TheAnnotationOfTheFirstMapIsNotChecked) {
    SeriesFolder series;
    testing_support::writeBmp(series.annotationPath(0), testing_support::mapFromText({"w"}));
    EXPECT_TRUE(series.open());
}

}  // namespace
}  // namespace series
