// GeoTIFF files for the tests, written with GDAL: maps of class values in any integer type (and
// float, to see it refused), any layout and compression GDAL writes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// GDAL's own default geotransform, which writeGeoTiff takes for none: the file says nothing of
// where it lies (with an `epsg` of 0).
inline constexpr std::array<double, 6> kNoTransform = {0, 1, 0, 0, 0, 1};

struct GeoTiffOptions {
    std::string type = "Byte";  // GDAL's name of the band type: "UInt16", "Int16", "Float32"...
    // GDAL's creation options, e.g. "TILED=YES", "COMPRESS=LZW", "BIGTIFF=YES"; the bands are
    // grey values unless "PHOTOMETRIC=RGB" is given.
    std::vector<std::string> creationOptions;
    std::optional<double> noData;
    std::vector<std::string> descriptions;  // band i's description, when given
    std::array<double, 6> transform = {500000, 30, 0, 8000000, 0, -30};
    int epsg = 32722;  // the coordinate system; 0 for none
    // Colours of values 0, 1, ... and category names of the first band, when given.
    std::vector<std::array<std::uint8_t, 3>> colorTable;
    std::vector<std::string> categoryNames;
};

// Writes `bands`, each width x height values with the top row first, as the GeoTIFF `path`.
void writeGeoTiff(const std::string& path, std::int32_t width, std::int32_t height,
                  const std::vector<std::vector<double>>& bands,
                  const GeoTiffOptions& options = {});

// `count` bands of width x height Byte values, top row first, each band and each pixel unlike
// its neighbours: a band or a row read from the wrong place shows.
std::vector<std::vector<double>> patternedByteBands(int count, std::int32_t width,
                                                    std::int32_t height);

// Writes a tiled BigTIFF of `bandCount` Byte bands of width x height pixels without a block
// (every block reads as 0), so that a raster of billions of pixels costs a few hundred KB.
void writeEmptyGeoTiff(const std::string& path, std::int32_t width, std::int32_t height,
                       int bandCount = 1);

// Writes bands `firstBand` to `lastBand` (counted from 1) of rows and columns inside the window
// of `source` as the GeoTIFF `path`, keeping band descriptions, NoData and georeference.
void cropGeoTiff(const std::string& source, const std::string& path, int firstBand, int lastBand,
                 std::int32_t column, std::int32_t row, std::int32_t width, std::int32_t height);

// The values of band `band` (counted from 1) of the raster `path`, top row first, as GDAL reads
// them: the tests' own reading, apart from the programs'.
std::vector<double> readGeoTiffBand(const std::string& path, int band, std::int32_t& width,
                                    std::int32_t& height);

// What a GIS sees of a raster besides its values, as GDAL reads it.
struct GeoTiffInfo {
    int bandCount = 0;
    std::string type;                       // GDAL's name of band 1's type
    std::vector<std::string> descriptions;  // one per band
    std::vector<std::optional<double>> noData;
    std::optional<std::array<double, 6>> transform;
    int epsg = 0;  // the coordinate system's EPSG code; 0 for none
};

GeoTiffInfo readGeoTiffInfo(const std::string& path);

}  // namespace testing_support
