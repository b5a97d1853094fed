// Rasters written through GDAL: GeoTIFF files of 32-bit integer bands, for GIS tools to read.
// Like GdalRaster, it calls GDAL only through the GDAL module, loaded on first use.
//
//     auto writer = platform::Int32RasterWriter::create(path, layout);
//     writer->writeRows(band, firstRow, rowCount, values);   // rows from the top
//     writer->finish();                                     // the file is complete only now
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/gdal_raster.h"
#include "platform/result.h"

namespace platform {

struct Int32RasterLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::string> bandDescriptions;  // one per band: their count is the band count
    Georeference georeference;                  // written as far as it is known
    std::int32_t noData = 0;                    // the NoData value of every band
    // A metadata item that says who wrote the file, so that a later run can tell its own
    // output from a file it must not replace (see rasterMetadataItem).
    std::string markName;
    std::string markValue;
};

// What a band holds apart from NoData, written into the file as its statistics so that a GIS
// (and "gdalinfo -stats") need not compute them. A band of NoData alone says so: no valid
// pixel, every figure the NoData value.
struct BandStatistics {
    std::int64_t count = 0;  // pixels other than NoData
    std::int64_t pixels = 0;
    double minimum = 0;
    double maximum = 0;
    double sum = 0;
    double squares = 0;  // the sum of the squared values
};

class Int32RasterWriter {
  public:
    // Creates a GeoTIFF at `path`, which must not exist, that a GIS reads fast: band by band
    // (INTERLEAVE=BAND: reading one band decodes no other), in DEFLATE-compressed tiles
    // (BigTIFF when it may need it), with internal overviews and the statistics of every band.
    // Fails with GDAL's reason. Memory: a band's blocks are released once its last row is
    // written, so the writer's memory does not grow with the bands.
    static Result<Int32RasterWriter> create(const std::string& path,
                                            const Int32RasterLayout& layout);

    Int32RasterWriter(Int32RasterWriter&&) noexcept;
    Int32RasterWriter& operator=(Int32RasterWriter&&) noexcept;
    // Closes a writer that was not finished; the file is then incomplete, and the caller
    // removes it.
    ~Int32RasterWriter();

    // Writes rows [firstRow, firstRow + rowCount) of band `band` (counted from 0, row 0 at the
    // top), width values a row. Each row is written once and a band's last row last: writing it
    // completes the band, whose overviews are then made (each overview pixel one of the band's
    // pixels, so that order values stay order values) and whose blocks leave memory.
    Status writeRows(std::int32_t band, std::int32_t firstRow, std::int32_t rowCount,
                     std::span<const std::int32_t> values);
    // Writes the bands' statistics, writes what GDAL still holds and closes the file; fails,
    // with the reason, when a write failed (a full disk, the file-size limit).
    Status finish();

  private:
    struct Handle;
    Int32RasterWriter(std::unique_ptr<Handle> handle, const Int32RasterLayout& layout);

    std::unique_ptr<Handle> handle_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t bandCount_ = 0;
    std::int32_t noData_ = 0;
    std::vector<BandStatistics> statistics_;
};

// The metadata item `name` of the GeoTIFF at `path`; empty when the file has none, or is no
// regular file or no TIFF.
std::string rasterMetadataItem(const std::string& path, const std::string& name);

}  // namespace platform
