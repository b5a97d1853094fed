// The writing half of the GDAL module: GeoTIFF files of Int32 bands (see gdal_writing.h).
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include "platform/gdal_module_support.h"

namespace platform::gdal_module {
namespace {

// Tiles keep a GIS's reading of a window cheap; DEFLATE with horizontal differencing packs the
// long runs of NoData and equal steps small; BigTIFF only when the file may pass 4 GB.
char** creationOptions() {
    char** options = nullptr;
    for (const char* option : {"TILED=YES", "BLOCKXSIZE=256", "BLOCKYSIZE=256", "COMPRESS=DEFLATE",
                               "PREDICTOR=2", "BIGTIFF=IF_SAFER", "NUM_THREADS=ALL_CPUS"}) {
        options = CSLAddString(options, option);
    }
    return options;
}

Status describe(GDALDatasetH dataset, const Int32RasterLayout& layout) {
    if (layout.georeference.transform) {
        std::array<double, 6> transform = *layout.georeference.transform;
        if (GDALSetGeoTransform(dataset, transform.data()) != CE_None) {
            return Failure{QuietGdalErrors::reason("its georeference cannot be written")};
        }
    }
    if (!layout.georeference.projection.empty() &&
        GDALSetProjection(dataset, layout.georeference.projection.c_str()) != CE_None) {
        return Failure{QuietGdalErrors::reason("its coordinate system cannot be written")};
    }
    if (!layout.markName.empty()) {
        GDALSetMetadataItem(dataset, layout.markName.c_str(), layout.markValue.c_str(), nullptr);
    }
    for (std::size_t i = 0; i < layout.bandDescriptions.size(); ++i) {
        GDALRasterBandH band = GDALGetRasterBand(dataset, static_cast<int>(i) + 1);
        GDALSetDescription(band, layout.bandDescriptions[i].c_str());
        if (GDALSetRasterNoDataValue(band, layout.noData) != CE_None) {
            return Failure{QuietGdalErrors::reason("its NoData value cannot be written")};
        }
    }
    return {};
}

}  // namespace

Status createInt32(const std::string& path, const Int32RasterLayout& layout,
                   GdalDataset*& created) {
    registerDriversOnce();
    QuietGdalErrors quiet;
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    if (driver == nullptr) {
        return Failure{"GDAL has no GeoTIFF driver"};
    }
    char** options = creationOptions();
    GDALDatasetH dataset =
        GDALCreate(driver, path.c_str(), layout.width, layout.height,
                   static_cast<int>(layout.bandDescriptions.size()), GDT_Int32, options);
    CSLDestroy(options);
    if (dataset == nullptr) {
        return Failure{QuietGdalErrors::reason("GDAL cannot create it")};
    }
    if (Status described = describe(dataset, layout); !described) {
        GDALClose(dataset);
        return described;
    }
    created = reinterpret_cast<GdalDataset*>(dataset);
    return {};
}

Status writeInt32Rows(GdalDataset* dataset, std::int32_t band, std::int32_t firstRow,
                      std::int32_t rowCount, std::int32_t width, const std::int32_t* values) {
    QuietGdalErrors quiet;
    const CPLErr written =
        GDALRasterIO(GDALGetRasterBand(handleOf(dataset), band + 1), GF_Write, 0, firstRow, width,
                     rowCount, const_cast<std::int32_t*>(values), width, rowCount, GDT_Int32, 0, 0);
    if (written != CE_None) {
        return Failure{QuietGdalErrors::reason("its pixels cannot be written")};
    }
    return {};
}

// GDAL writes the last blocks and the directory while it closes, and reports a fault there
// only through its error handler: the guard's last error is the verdict.
Status finishWriting(GdalDataset* dataset) {
    QuietGdalErrors quiet;
    GDALFlushCache(handleOf(dataset));
    GDALClose(handleOf(dataset));
    if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal) {
        return Failure{QuietGdalErrors::reason("it cannot be written")};
    }
    return {};
}

std::string metadataItem(const std::string& path, const std::string& name) {
    registerDriversOnce();
    QuietGdalErrors quiet;
    const char* const tiffOnly[] = {"GTiff", nullptr};
    GDALDatasetH dataset =
        GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, tiffOnly, nullptr, nullptr);
    if (dataset == nullptr) {
        return "";
    }
    const char* value = GDALGetMetadataItem(dataset, name.c_str(), nullptr);
    std::string item = value != nullptr ? value : "";
    GDALClose(dataset);
    return item;
}

}  // namespace platform::gdal_module
