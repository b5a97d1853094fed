/*
 * Writes GeoTIFF series with NoData 27, legend files and BMP maps into temporary folders and
 * checks chooseClassDrawing. The tests cover which legend wins, which colour each class gets, what
 * the report says, and that a failure names the legend file. drawingOf builds the series from a
 * path and returns the drawing, or an empty one when choosing fails, so the expectations after it
 * still run.
 */
#include "common/legend_drawing.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/gdal_map.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::GeoTiffOptions;
using testing_support::TemporaryDirectory;

ColorPixel rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // ColorPixel is built blue, green, red, so this helper takes the usual red, green, blue order
    // and swaps it.
    return {blue, green, red};
}

// Two maps of 4 x 2 values (top row first) in one file "series.tif" of `folder`; NoData 27.
void writeSeries(const TemporaryDirectory& folder, std::vector<double> first,
                 std::vector<double> second, GeoTiffOptions options = {}) {
    // NoData is always 27, overriding whatever the options give.
    options.noData = 27;
    testing_support::writeGeoTiff(folder.file("series.tif"), 4, 2, {first, second}, options);
}

ClassDrawing drawingOf(const std::string& given) {
    auto series = MapSeries::inFolder(given);
    EXPECT_TRUE(series) << series.reason();
    auto drawing = chooseClassDrawing(*series);
    EXPECT_TRUE(drawing) << drawing.reason();
    return drawing ? std::move(*drawing) : ClassDrawing{};
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        // Every line, the last included, ends in a newline, as the expected texts do.
        text += line + "\n";
    }
    return text;
}

// A value of the maps that the legend names is drawn in its colour; one it does not name gets
// the first fixed colour; NoData is the background and no class of the legend.
TEST(ClassDrawing, DrawsTheLegendsColoursAndSaysWhatItLacks) {
    TemporaryDirectory folder;
    writeSeries(folder, {3, 3, 24, 27, 3, 3, 3, 3}, {3, 24, 24, 27, 3, 3, 30, 3});
    // The header of "areas.csv" has no value or colour column, so it is no legend table and is
    // passed over for "legend.csv".
    testing_support::writeBytes(folder.file("areas.csv"), {'y', 'e', 'a', 'r', '\n'});
    const std::string table = "Class_ID;Description;Color\n3;Forest;#1f8d49\n24;Urban;#d4271e\n";
    testing_support::writeBytes(folder.file("legend.csv"), {table.begin(), table.end()});

    const ClassDrawing drawing = drawingOf(folder.file("series.tif"));
    // The maps use 3, 24, 27 and 30. 27 is NoData and is left out, 3 and 24 come from the table,
    // and 30, absent from it, takes the first palette colour as the only unlisted class.
    const std::vector<LegendEntry> expected = {{3, rgb(0x1f, 0x8d, 0x49), "Forest"},
                                               {24, rgb(0xd4, 0x27, 0x1e), "Urban"},
                                               {30, fixedPaletteColour(0), ""}};
    EXPECT_EQ(drawing.classes, expected);
    EXPECT_EQ(drawing.colours.drawn(classColor(24)), rgb(0xd4, 0x27, 0x1e));
    EXPECT_EQ(drawing.colours.drawn(classColor(27)), kBackgroundColour);
    EXPECT_EQ(joined(drawing.report),
              "Classes drawn in the colours of the legend table \"" + folder.file("legend.csv") +
                  "\".\n"
                  "The legend lists no colour for the classes 30 that the maps use: they are "
                  "drawn in the fixed palette.\n"
                  "NoData (27) is drawn as the background.\n");
}

// First found wins: the file's colour table, then a legend file named after the series, then
// the other styles, then the other tables.
TEST(ClassDrawing, TakesTheFirstLegendFound) {
    const std::string style = R"(<qgis><rasterrenderer type="paletted">
<paletteEntry value="3" color="#000003" label="from the style"/></rasterrenderer></qgis>)";
    const std::string table = "value,color\n3,#000004\n";
    struct Case {
        std::vector<std::string> files;  // legend files beside the series
        bool colourTable;
        std::string source;
        ColorPixel colour;
    };
    // In the first case the colour table wins over both files. In the second, "series.csv" shares
    // the stem of "series.tif" and beats the style. In the third, the style beats the other table.
    // In the last, the lone table is taken. The style and the table give different colours, so the
    // winner shows.
    const Case cases[] = {
        {{"a.csv", "b.qml"}, true, "the colour table of", rgb(9, 9, 9)},
        {{"a.csv", "b.qml", "series.csv"}, false, "the legend table", rgb(0, 0, 4)},
        {{"a.csv", "b.qml"}, false, "the QGIS style", rgb(0, 0, 3)},
        {{"a.csv"}, false, "the legend table", rgb(0, 0, 4)},
    };
    for (const Case& c : cases) {
        TemporaryDirectory folder;
        GeoTiffOptions options;
        if (c.colourTable) {
            // Only value 3 is used, so although the table covers values 0 to 3 just one class
            // results; its colour {9, 9, 9} has equal channels, so the field order does not
            // matter.
            options.colorTable = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {9, 9, 9}};
            options.categoryNames = {"", "", "", "from the file"};
        }
        writeSeries(folder, {3, 3, 3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3, 3, 3}, options);
        for (const std::string& file : c.files) {
            const std::string& text = file.ends_with(".qml") ? style : table;
            testing_support::writeBytes(folder.file(file), {text.begin(), text.end()});
        }
        SCOPED_TRACE(c.source);
        const ClassDrawing drawing = drawingOf(folder.file("series.tif"));
        ASSERT_EQ(drawing.classes.size(), 1u);
        EXPECT_EQ(drawing.classes[0].colour, c.colour);
        // rfind at position 0 tests that the first report line starts with the source's text.
        EXPECT_EQ(drawing.report[0].rfind("Classes drawn in the colours of " + c.source, 0), 0u)
            << drawing.report[0];
    }
}

// Without a legend each class takes the next fixed colour in the order of the values, negative
// values included; the fixed colours differ from one another and from the background.
TEST(ClassDrawing, DrawsClassesWithoutALegendInTheFixedPalette) {
    TemporaryDirectory folder;
    GeoTiffOptions options;
    options.type = "Int16";
    // The Int16 maps use -4, 5, 7 and 300. The class colour of -4 is the largest, yet sorting by
    // value gives it palette colour 0.
    writeSeries(folder, {-4, 300, 300, 27, 5, 5, 5, 5}, {-4, 300, 7, 27, 5, 5, 5, 5}, options);
    const ClassDrawing drawing = drawingOf(folder.file("series.tif"));
    const std::vector<LegendEntry> expected = {{-4, fixedPaletteColour(0), ""},
                                               {5, fixedPaletteColour(1), ""},
                                               {7, fixedPaletteColour(2), ""},
                                               {300, fixedPaletteColour(3), ""}};
    EXPECT_EQ(drawing.classes, expected);
    EXPECT_EQ(drawing.colours.drawn(classColor(static_cast<std::uint32_t>(-4))),
              fixedPaletteColour(0));
    EXPECT_EQ(drawing.report[0].rfind("Classes drawn in the fixed palette", 0), 0u);

    std::set<std::uint32_t> colours;
    // Beyond the 19 contrast colours the hues come from spreadHue. Demanding more than 190
    // distinct colours among 200 allows a few rounded repeats, and none may equal the background.
    for (std::size_t i = 0; i < 200; ++i) {
        const ColorPixel c = fixedPaletteColour(i);
        colours.insert(std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue);
        EXPECT_FALSE(c == kBackgroundColour);
    }
    EXPECT_GT(colours.size(), 190u);
}

TEST(ClassDrawing, ALegendFileThatDoesNotParseStopsWithItsName) {
    TemporaryDirectory folder;
    writeSeries(folder, {3, 3, 3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3, 3, 3});
    const std::string table = "value;color\n3;green\n";
    testing_support::writeBytes(folder.file("legend.csv"), {table.begin(), table.end()});
    auto series = MapSeries::inFolder(folder.file("series.tif"));
    ASSERT_TRUE(series);
    auto drawing = chooseClassDrawing(*series);
    ASSERT_FALSE(drawing);
    EXPECT_EQ(drawing.reason(),
              "The legend \"" + folder.file("legend.csv") +
                  "\" cannot be read!\n"
                  "   Line 2: the colour \"green\" is neither #rrggbb nor r,g,b.");
}

// A series of BMP maps is drawn in its own colours, whatever lies beside it.
TEST(ClassDrawing, BmpMapsKeepTheirColours) {
    TemporaryDirectory folder;
    const auto map = testing_support::mapFromText({"ab", "ba"});
    testing_support::writeBmp(folder.file("[map]1.bmp"), map);
    testing_support::writeBmp(folder.file("[map]2.bmp"), map);
    const std::string table = "value;color\n3;#000000\n";
    testing_support::writeBytes(folder.file("legend.csv"), {table.begin(), table.end()});
    // The series is given by its folder; the legend table beside the maps must be ignored, giving
    // no colours and no report.
    const ClassDrawing drawing = drawingOf(folder.path().string());
    EXPECT_TRUE(drawing.colours.empty());
    EXPECT_TRUE(drawing.report.empty());

    // With no entries, paint leaves the pixel's four bytes as they are.
    platform::PixelBuffer picture{1, 1, {1, 2, 3, 0}};
    drawing.colours.paint(picture);
    EXPECT_EQ(picture.bytes, (platform::PictureBytes{1, 2, 3, 0}));
}

}  // namespace
}  // namespace common
