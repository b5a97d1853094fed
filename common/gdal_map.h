// A map in a raster file that GDAL reads (a GeoTIFF, one map of a series), handed to the
// programs as the same RasterImage colours a BMP map gives them.
//
// The class of a pixel is its value. Value v becomes the colour red (v >> 16) & 255, green
// (v >> 8) & 255, blue v & 255: distinct values get distinct colours, so a series read from
// GeoTIFF grows exactly as the same series converted to 24-bit BMP with those colours. A value
// that does not fit in 24 bits (possible only in a 32-bit band) would share its colour, so the
// map is refused. NoData is a class like any other. A red-green-blue picture keeps its colours.
#pragma once

#include <cstdint>
#include <string>

#include "common/bmp_file.h"
#include "common/raster_image.h"
#include "platform/gdal_raster.h"
#include "platform/result.h"

namespace common {

// The colour that stands for class value `value`.
inline ColorPixel classColor(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16)};
}

class GdalMap {
  public:
    // The file's one map: its one band, or its colour picture. A file of several bands that is
    // no colour picture is refused, with a reason that says so.
    static platform::Result<GdalMap> open(const std::string& path);
    // Band `band` (counted from 0) of a file that holds one map per band.
    static platform::Result<GdalMap> openBand(const std::string& path, std::int32_t band);

    PictureSize size() const { return {raster_.width(), raster_.height()}; }

    // As BmpFile::readBands: bands of rows of about 256 KiB of colours, each handed over with
    // the number of its bottom row (rows counted from the bottom of the picture).
    platform::Status readBands(const BandReceiver& band) const;
    // Reads the whole map into `image`; on failure the image is empty.
    platform::Status load(RasterImage& image) const;

  private:
    GdalMap(platform::GdalRaster raster, std::int32_t band)
        : raster_(std::move(raster)), band_(band) {}

    bool isPicture() const { return band_ < 0; }
    std::int32_t rowsPerBand() const;
    platform::Status readRows(std::int32_t firstRow, std::int32_t rowCount,
                              RasterImage& rows) const;

    platform::GdalRaster raster_;
    std::int32_t band_;  // the band read; -1 for a colour picture
};

}  // namespace common
