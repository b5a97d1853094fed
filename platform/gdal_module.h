// What the GDAL module (libmaploom_gdal.so, loaded at run time) hands the programs: the calls
// of GdalRaster, in plain C++ types. The programs never link GDAL themselves, so a series of BMP
// maps starts without loading it; the module is loaded the first time a raster is opened.
//
// The module is built from the same tree with the same compiler, so both sides agree on the
// layout of these types; kGdalModuleEntry names the version of this table, and a module built
// for another one is refused when it loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdal_raster.h"
#include "platform/gdal_writing.h"
#include "platform/result.h"

namespace platform {

// A raster as opened: its size, bands and place on the earth.
struct RasterDescription {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<RasterBandInfo> bands;
    Georeference georeference;  // without the coordinate system: see projection
    // The bands are stored pixel by pixel (INTERLEAVE=PIXEL): reading one decodes them all.
    bool bandsInterleaved = false;
};

// An open raster of the module; only the module looks inside.
struct GdalDataset;

struct GdalModule {
    // Opens `path` read-only with the driver of `format` alone and describes it; on success
    // `dataset` is open until close().
    Status (*open)(const std::string& path, RasterFormat format, GdalDataset*& dataset,
                   RasterDescription& description);
    // The files the sources of the VRT at `path` name, each as GDAL will open it (a name
    // relative to the VRT put after the VRT's folder). Fails when GDAL cannot parse the file, or
    // when it holds anything but plain sources: a raw band (which reads any file's bytes as
    // pixels), a derived band (which runs code), a warped or pansharpened dataset.
    Result<std::vector<std::string>> (*vrtSources)(const std::string& path);
    void (*close)(GdalDataset* dataset);
    // Rows [firstRow, firstRow + rowCount) of band `band` (counted from 0), width values a row,
    // widened to 32 bits; `asUnsigned` reads them as unsigned (UInt32 bands). The caller checks
    // the bounds.
    Status (*readValues)(GdalDataset* dataset, std::int32_t band, std::int32_t firstRow,
                         std::int32_t rowCount, std::int32_t width, bool asUnsigned,
                         std::int32_t* values);
    // Rows of bands 1 to 3 as blue, green, red bytes.
    Status (*readBlueGreenRed)(GdalDataset* dataset, std::int32_t firstRow, std::int32_t rowCount,
                               std::int32_t width, std::uint8_t* bgr);
    // Bands [firstBand, firstBand + bandCount) (counted from 0) of a raster of Byte bands, one
    // after another, width x height values each. The caller checks the bounds.
    Status (*readByteBands)(GdalDataset* dataset, std::int32_t width, std::int32_t height,
                            std::int32_t firstBand, std::int32_t bandCount, std::uint8_t* values);
    std::int32_t (*blockHeight)(GdalDataset* dataset, std::int32_t band);
    // The coordinate system as WKT; empty when the file has none.
    std::string (*projection)(GdalDataset* dataset);
    bool (*sameCoordinateSystem)(const std::string& first, const std::string& second);

    // Creates the raster of `layout` at `path` for writing; on success `dataset` is open until
    // finishWriting() or close().
    Status (*createInt32)(const std::string& path, const Int32RasterLayout& layout,
                          GdalDataset*& dataset);
    // Writes rows of band `band` (counted from 0), width values a row. The caller checks the
    // bounds.
    Status (*writeInt32Rows)(GdalDataset* dataset, std::int32_t band, std::int32_t firstRow,
                             std::int32_t rowCount, std::int32_t width, const std::int32_t* values);
    // Writes the statistics of every band (one per band), builds the overviews, flushes and
    // closes a raster created for writing; the dataset is closed even when it fails.
    Status (*finishWriting)(GdalDataset* dataset, const std::vector<BandStatistics>& statistics);
    // The metadata item `name` of the GeoTIFF at `path` (opened as a TIFF only); empty when
    // there is none.
    std::string (*metadataItem)(const std::string& path, const std::string& name);
};

// The name of the function the module exports: `const GdalModule* maploom_gdal_module_v7()`.
inline constexpr const char* kGdalModuleEntry = "maploom_gdal_module_v7";
// The module's file name.
inline constexpr const char* kGdalModuleFile = "libmaploom_gdal.so";

// Loads the module once (later calls give the same answer) and hands out its table; fails with
// a reason naming the file and where it was looked for.
Result<const GdalModule*> loadGdalModule();

}  // namespace platform
