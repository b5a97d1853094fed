// Rasters that GDAL reads (GeoTIFF, BigTIFF, COG, and VRT mosaics of them), for maps of classes.
// GDAL itself is called only by the GDAL module (gdal_module.h), which the first open() loads; a
// program that opens no raster never loads GDAL.
//
// A raster is opened only by the one driver the caller names, never by a driver GDAL guesses
// from the bytes, and only when it is a regular file (a named pipe or a device would hang GDAL's
// open): a TIFF only when it begins as one, a VRT only when its sources are all local GeoTIFF
// files. The caller chooses the driver from the file's name alone (a ".tif" or ".tiff" as a
// TIFF, a ".vrt" as a VRT), so a ".tif" that holds VRT XML stays unread.
// So a map reaches no file and no host the person did not name, apart from its own sidecars
// (the ".aux.xml" that holds its colour table). gdal_module_support.h says which GDAL settings
// hold the rest back.
//
// A map is either one band of integer values (Byte, UInt16, Int16, UInt32, Int32; every value a
// class) or a picture of red, green and blue bytes (three bands, or four with alpha, that GDAL
// marks as such). A file of several integer bands that is no picture holds one map per band.
// Floating-point and complex bands are refused when the file opens, since a class must be an
// exact value.
//
//     auto raster = platform::GdalRaster::open(path, platform::RasterFormat::kTiff);
//     if (!raster) return platform::Failure{raster.reason()};
//     raster->readValues(band, firstRow, rowCount, values);
//
// Rows are read in GDAL's order, row 0 at the top, in blocks the caller chooses; GDAL decodes
// each stored block once and keeps it in its cache while the rows it covers are read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace platform {

// The one GDAL driver a raster may be opened with.
enum class RasterFormat { kTiff, kVrt };

enum class RasterValueType { kByte, kUInt16, kInt16, kUInt32, kInt32 };

// What GDAL says a band shows.
enum class BandColorRole { kOther, kPalette, kRed, kGreen, kBlue, kAlpha };

struct ColorEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    friend bool operator==(const ColorEntry&, const ColorEntry&) = default;
};

struct RasterBandInfo {
    std::string description;  // empty when the file gives none
    RasterValueType type = RasterValueType::kByte;
    BandColorRole role = BandColorRole::kOther;
    std::optional<std::int64_t> noData;      // only a NoData value that is an integer of the type
    std::vector<ColorEntry> colorTable;      // entry v is the colour of value v; empty when none
    std::vector<std::string> categoryNames;  // entry v names value v; empty when none
};

// Where the raster lies on the earth. Two rasters lie alike when both fields are equal.
struct Georeference {
    // GDAL's six coefficients (origin x, pixel width, row rotation, origin y, column rotation,
    // pixel height); nothing when the file has none.
    std::optional<std::array<double, 6>> transform;
    std::string projection;  // the coordinate system as WKT; empty when the file has none

    friend bool operator==(const Georeference&, const Georeference&) = default;
};

// True when the two coordinate systems (WKT, as Georeference holds them) are the same, however
// each is written; two empty ones are the same, an empty and a named one are not.
bool sameCoordinateSystem(const std::string& first, const std::string& second);

class GdalRaster {
  public:
    // Opens the raster read-only with the driver of `format` alone and reads its description;
    // fails, with the reason, when the file is missing or no regular file, when its bytes are
    // not those of its format, when a VRT names a source that is not a local GeoTIFF file,
    // when it holds a band whose values are not integers of at most 32 bits, or when the GDAL
    // module cannot be found or loaded. The reason does not name the file.
    static Result<GdalRaster> open(const std::string& path, RasterFormat format);

    GdalRaster(GdalRaster&&) noexcept;
    GdalRaster& operator=(GdalRaster&&) noexcept;
    ~GdalRaster();

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::int32_t bandCount() const { return static_cast<std::int32_t>(bands_.size()); }
    // Band `band`, counted from 0 (GDAL counts from 1).
    const RasterBandInfo& band(std::int32_t band) const {
        return bands_[static_cast<std::size_t>(band)];
    }
    // Its coordinate system is read from the file at the first call (a look-up that a run
    // reading only pixels spares).
    const Georeference& georeference() const;
    // True for three or four Byte bands that GDAL marks red, green, blue (and alpha).
    bool isColorPicture() const;
    // True when the file stores its bands pixel by pixel, so that reading one band decodes all.
    bool bandsInterleaved() const { return bandsInterleaved_; }
    bool allBandsAreBytes() const;

    // Reads rows [firstRow, firstRow + rowCount) of band `band` (top row 0) into `values`,
    // width() values a row, each the band's value widened to 32 bits: signed types as signed,
    // unsigned as unsigned (read a UInt32 value back with static_cast<std::uint32_t>).
    Status readValues(std::int32_t band, std::int32_t firstRow, std::int32_t rowCount,
                      std::span<std::int32_t> values) const;
    // Reads rows of a colour picture into `bgr`, three bytes a pixel in the order blue, green,
    // red; the alpha band is not read.
    Status readBlueGreenRed(std::int32_t firstRow, std::int32_t rowCount,
                            std::span<std::uint8_t> bgr) const;
    // Reads bands [firstBand, firstBand + bandCount) (counted from 0) of a raster of Byte bands
    // into `values`, band after band, each width x height values with the top row first. A file
    // stored pixel by pixel is decoded once for all of them.
    Status readByteBands(std::int32_t firstBand, std::int32_t bandCount,
                         std::span<std::uint8_t> values) const;
    // The height of the blocks the file stores band `band` in: reading whole blocks decodes
    // each once.
    std::int32_t blockHeight(std::int32_t band) const;

  private:
    struct Handle;
    explicit GdalRaster(std::unique_ptr<Handle> handle);

    std::unique_ptr<Handle> handle_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<RasterBandInfo> bands_;
    bool bandsInterleaved_ = false;
};

}  // namespace platform
