// A small series for the tests of the programs that show it: three 4 x 3 maps that differ in a few
// pixels, their "SequenceMap.dat", and helpers to read pixels of a composed image.
#pragma once

#include <string>
#include <vector>

#include "common/map_series.h"
#include "common/raster_image.h"
#include "common/sequence_file.h"
#include "platform/pixel_buffer.h"
#include "series/series_data.h"
#include "testing/test_support.h"

namespace testing_support::test_series {

using common::ColorPixel;
using testing_support::TestMap;

// Map 0 to map 1 changes column 1 of the top row and column 3 of the bottom row; map 1 to map 2
// changes column 0 of the bottom row.
inline const std::vector<std::vector<std::string>> kMapRows = {
    {"aabb", "aabb", "cccc"},
    {"abbb", "aabb", "cccb"},
    {"abbb", "aabb", "dccb"},
};

inline const std::vector<std::string> kMapNames = {"[map]1990.bmp", "[map]2000.bmp",
                                                   "[map]2010.bmp"};

// Header 2; pair 0: order 0 holds the bottom-right pixel (index 3), order 1 the pixel in
// column 1 of the top row (1 + 4 * 2 = 9); pair 1: one order holding the bottom-left pixel.
inline const std::vector<std::int32_t> kSequenceInts = {2, 2, 1, 1, 3, 9, 1, 1, 0};

inline TestMap seriesMap(std::size_t i) {
    return testing_support::mapFromText(kMapRows[i]);
}

// Writes the maps and "SequenceMap.dat" into `folder`.
inline void writeSeries(const testing_support::TemporaryDirectory& folder) {
    for (std::size_t i = 0; i < kMapNames.size(); ++i) {
        testing_support::writeBmp(folder.file(kMapNames[i]), seriesMap(i));
    }
    testing_support::writeBytes(folder.file(common::kSequenceFileName),
                                testing_support::intBytes(kSequenceInts));
}

// A 4 x 3 bitmap that is white but for one pixel of `colour`, at `column` of row `rowFromTop`.
inline TestMap markedWhiteMap(std::int32_t column, std::int32_t rowFromTop, ColorPixel colour) {
    TestMap map =
        testing_support::mapFromText({"wwww", "wwww", "wwww"}, {{'w', ColorPixel{255, 255, 255}}});
    map.at(column, map.height - 1 - rowFromTop) = colour;
    return map;
}

// The colour of a pixel of a buffer (rows from the top).
inline ColorPixel pixelAt(const platform::PixelBuffer& image, std::int32_t column,
                          std::int32_t rowFromTop) {
    const auto at = (static_cast<std::size_t>(rowFromTop) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(column)) *
                    4;
    return {image.bytes[at], image.bytes[at + 1], image.bytes[at + 2]};
}

// The colour map `map` of the series has at (column, rowFromTop).
inline ColorPixel mapColour(std::size_t map, std::int32_t column, std::int32_t rowFromTop) {
    const auto& rows = kMapRows[map];
    return testing_support::classColour(
        rows[static_cast<std::size_t>(rowFromTop)][static_cast<std::size_t>(column)]);
}

inline ColorPixel grey(std::uint8_t value) {
    return {value, value, value};
}

// The series in `folder` opened as the programs that show it open it, its static element laid
// over when `withStaticElement`; a failure fails the test.
inline series::SeriesData openSeriesData(const TemporaryDirectory& folder,
                                         bool withStaticElement = false) {
    auto series = common::MapSeries::inFolder(folder.prefix());
    EXPECT_TRUE(series) << series.reason();
    auto data = series::SeriesData::open(std::move(*series), withStaticElement);
    EXPECT_TRUE(data) << data.reason();
    return std::move(*data);
}

// The test series in a folder of its own, with overlays added and files spoiled by the test.
class SeriesFolder {
  public:
    SeriesFolder() { writeSeries(folder_); }

    std::string mapPath(std::size_t map) const { return folder_.file(kMapNames[map]); }
    std::string annotationPath(std::size_t map) const {
        return folder_.file("[annotation]" + kMapNames[map].substr(5));
    }
    std::string staticElementPath() const { return folder_.file("StaticElement.bmp"); }
    std::string dataPath() const { return folder_.file(common::kSequenceFileName); }
    std::string commentaryPath() const { return folder_.file("Commentary.txt"); }
    const TemporaryDirectory& folder() const { return folder_; }

    // Gives map `map` an annotation with one pixel of `colour` at (column, rowFromTop).
    void annotate(std::size_t map, std::int32_t column, std::int32_t rowFromTop,
                  ColorPixel colour) {
        testing_support::writeBmp(annotationPath(map), markedWhiteMap(column, rowFromTop, colour));
    }
    // Adds a static element with one pixel of `colour`, laid over from the next open on.
    void addStaticElement(std::int32_t column, std::int32_t rowFromTop, ColorPixel colour) {
        testing_support::writeBmp(staticElementPath(), markedWhiteMap(column, rowFromTop, colour));
        withStaticElement_ = true;
    }
    void spoilStaticElement() {
        testing_support::writeBytes(staticElementPath(), {'B', 'M'});
        withStaticElement_ = true;
    }

    platform::Result<series::SeriesData> open() const {
        auto series = common::MapSeries::inFolder(folder_.prefix());
        if (!series) {
            return platform::Failure{series.reason()};
        }
        return series::SeriesData::open(std::move(*series), withStaticElement_);
    }

  private:
    TemporaryDirectory folder_;
    bool withStaticElement_ = false;
};

}  // namespace testing_support::test_series
