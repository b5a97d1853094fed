// A map in a raster file that GDAL reads (a GeoTIFF or a VRT mosaic, one map of a series, or
// one band of a file of bands), handed to the programs as the same RasterImage colours a BMP
// map gives them: the map reader of the GDAL formats (common/map_formats.h).
//
// The class of a pixel is its value. Value v becomes the colour red (v >> 16) & 255, green
// (v >> 8) & 255, blue v & 255: distinct values get distinct colours, so a series read from
// GeoTIFF grows exactly as the same series converted to 24-bit BMP with those colours. A value
// that does not fit in 24 bits (possible only in a 32-bit band) would share its colour, so the
// map is refused. NoData is a class like any other. A red-green-blue picture keeps its colours.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/bmp_file.h"
#include "common/map_reader.h"
#include "common/raster_image.h"
#include "platform/gdal_raster.h"
#include "platform/large_memory.h"
#include "platform/result.h"

namespace common {

// The colour that stands for class value `value`.
inline ColorPixel classColor(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16)};
}

// One open raster that the maps of a series in one file share, so that GDAL's cache keeps the
// blocks it decoded for one band while the others are read: a file that stores its bands pixel
// by pixel is then decoded once, not once per map. GDAL's handle serves one thread at a time,
// so every read holds the lock.
//
// A file of Byte bands stored pixel by pixel (the MapBiomas shape) is decoded whole at the first
// read into `decoded` (1 byte a value), keeping the bands a run reads: cheaper than GDAL's
// block cache, which takes an allocation for every band of every block.
struct SharedRaster {
    explicit SharedRaster(platform::GdalRaster opened)
        : raster(std::move(opened)), lastBandRead(raster.bandCount() - 1) {}

    // Bands [firstBand, firstBand + count) of a decoded file, one after another.
    struct DecodedBands {
        std::int32_t firstBand = 0;
        std::int32_t count = 0;
        platform::LargeVector<std::uint8_t> values;
    };

    platform::GdalRaster raster;
    std::mutex lock;
    // The bands a run reads (a range of pairs reads a few); a band outside is read all the same,
    // decoding the file again.
    std::int32_t firstBandRead = 0;
    std::int32_t lastBandRead;
    // Shared with the readers copying from it, so that decoding again frees it only after them.
    std::shared_ptr<const DecodedBands> decoded;
};

class GdalMap final : public MapReader {
  public:
    // The file's one map, opened with the driver of `format`: its one band, or its colour
    // picture. A file of several bands that is no colour picture is refused, with a reason that
    // says so.
    static platform::Result<GdalMap> open(const std::string& path, platform::RasterFormat format);
    // Band `band` (counted from 0) of a file that holds one map per band.
    static platform::Result<GdalMap> openBand(const std::string& path,
                                              platform::RasterFormat format, std::int32_t band);
    // Band `band` of a raster already open.
    static platform::Result<GdalMap> openBand(std::shared_ptr<SharedRaster> raster,
                                              std::int32_t band);

    PictureSize size() const override { return {raster().width(), raster().height()}; }
    std::optional<platform::Georeference> georeference() const override {
        return raster().georeference();
    }
    // Nothing for a colour picture, whose colours are its classes.
    std::optional<platform::RasterBandInfo> classBand() const override;

    // As BmpFile::readBands, bands of rows (here whole blocks of the file, about 256 KiB of
    // colours), each handed over with the number of its bottom row (rows counted from the
    // bottom of the picture).
    platform::Status readBands(const BandReceiver& band) const override;
    // As BmpFile::readRowRange: only the `rowCount` rows from row `bottomRow` up.
    platform::Status readRowRange(std::int32_t bottomRow, std::int32_t rowCount,
                                  const BandReceiver& band) const override;
    // Reads the whole map into `image`; on failure the image is empty.
    platform::Status load(RasterImage& image) const override;

  private:
    GdalMap(std::shared_ptr<SharedRaster> shared, std::int32_t band)
        : shared_(std::move(shared)), band_(band) {}

    // Its description; GDAL is not called for it.
    const platform::GdalRaster& raster() const { return shared_->raster; }
    bool isPicture() const { return band_ < 0; }
    std::int32_t rowsPerBand() const;
    platform::Status readRows(std::int32_t firstRow, std::int32_t rowCount, RasterImage& rows,
                              std::vector<std::int32_t>& values) const;
    bool readsDecodedFile() const;
    platform::Result<std::shared_ptr<const SharedRaster::DecodedBands>> decodedBands() const;
    platform::Status copyDecodedRows(std::int32_t firstRow, std::int32_t rowCount,
                                     RasterImage& rows) const;

    std::shared_ptr<SharedRaster> shared_;
    std::int32_t band_;  // the band read; -1 for a colour picture
};

}  // namespace common
