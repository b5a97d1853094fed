// The writing half of the GDAL module: GeoTIFF files of Int32 bands (see gdal_writing.h).
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <malloc.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/gdal_module_support.h"

namespace platform::gdal_module {
namespace {

// The side of a tile, and the size below which no overview is made.
constexpr int kBlockSide = 256;

// Tiles keep a GIS's reading of a window cheap; bands stored one after the other let it read
// one band without decoding the others, and let the writer release each band once written;
// DEFLATE with horizontal differencing packs the long runs of NoData and equal steps small;
// BigTIFF only when the file may pass 4 GB. No NUM_THREADS: when one of the threads it asks
// for cannot start (a memory limit, ulimit -v), GDAL 3.6's pool of workers waits for it for
// ever, and only SIGKILL ends the program; compressing on this thread costs about 0.8 s of the
// 3 s that the 37 bands of a 1341 x 1341 MapBiomas file take.
char** creationOptions() {
    char** options = nullptr;
    for (const char* option : {"TILED=YES", "BLOCKXSIZE=256", "BLOCKYSIZE=256", "INTERLEAVE=BAND",
                               "COMPRESS=DEFLATE", "PREDICTOR=2", "BIGTIFF=IF_SAFER"}) {
        options = CSLAddString(options, option);
    }
    return options;
}

// Halving levels 2, 4, 8, ... until the overview fits one tile.
std::vector<int> overviewLevels(int width, int height) {
    std::vector<int> levels;
    for (int level = 2; std::max(width, height) / (level / 2) > kBlockSide; level *= 2) {
        levels.push_back(level);
    }
    return levels;
}

// The band's statistics as GDAL keeps them. A band of NoData alone gets them too, with no valid
// pixel and the NoData value for every figure: without them "gdalinfo -stats" and GIS tools
// would try to compute them and report a failure.
void writeStatistics(GDALRasterBandH band, const BandStatistics& statistics) {
    const double noData = GDALGetRasterNoDataValue(band, nullptr);
    const bool any = statistics.count > 0;
    const double count = static_cast<double>(statistics.count);
    const double mean = any ? statistics.sum / count : noData;
    const double variance = any ? std::max(0.0, statistics.squares / count - mean * mean) : 0.0;
    const double validPercent =
        statistics.pixels > 0 ? 100.0 * count / static_cast<double>(statistics.pixels) : 0.0;
    const std::pair<const char*, double> items[] = {
        {"STATISTICS_MINIMUM", any ? statistics.minimum : noData},
        {"STATISTICS_MAXIMUM", any ? statistics.maximum : noData},
        {"STATISTICS_MEAN", mean},
        {"STATISTICS_STDDEV", std::sqrt(variance)},
        {"STATISTICS_VALID_PERCENT", validPercent}};
    for (const auto& [name, value] : items) {
        GDALSetMetadataItem(band, name, CPLSPrintf("%.14g", value), nullptr);
    }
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

// The band's overviews from its pixels as written: each overview pixel is the nearest of the
// band's pixels, so an order value stays an order value (a mode or an average could make
// values that no pixel has); then the band and its overviews leave the cache.
CPLErr completeBand(GDALRasterBandH band) {
    std::vector<GDALRasterBandH> overviews;
    for (int i = 0; i < GDALGetOverviewCount(band); ++i) {
        overviews.push_back(GDALGetOverview(band, i));
    }
    CPLErr done = GDALFlushRasterCache(band);
    if (done == CE_None && !overviews.empty()) {
        done = GDALRegenerateOverviews(band, static_cast<int>(overviews.size()), overviews.data(),
                                       "NEAREST", nullptr, nullptr);
    }
    for (GDALRasterBandH overview : overviews) {
        done = done == CE_None ? GDALFlushRasterCache(overview) : done;
    }
    done = done == CE_None ? GDALFlushRasterCache(band) : done;
    // The freed blocks are of a size the allocator keeps for reuse rather than giving back, and
    // what it keeps would grow with the bands: it gives them back now.
    malloc_trim(0);
    return done;
}

// The overview levels, made empty before any band is written; each band fills its own.
Status addOverviews(GDALDatasetH dataset) {
    std::vector<int> levels =
        overviewLevels(GDALGetRasterXSize(dataset), GDALGetRasterYSize(dataset));
    if (!levels.empty() &&
        GDALBuildOverviews(dataset, "NONE", static_cast<int>(levels.size()), levels.data(), 0,
                           nullptr, nullptr, nullptr) != CE_None) {
        return Failure{QuietGdalErrors::reason("its overviews cannot be made")};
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
    Status described = describe(dataset, layout);
    if (described) {
        described = addOverviews(dataset);
    }
    if (!described) {
        GDALClose(dataset);
        return described;
    }
    created = reinterpret_cast<GdalDataset*>(dataset);
    return {};
}

// A band whose last row is written is complete: it goes to the file with its overviews, which
// are made from it now, and all of it leaves the cache, so that the cache never holds more than
// the band being written.
Status writeInt32Rows(GdalDataset* dataset, std::int32_t band, std::int32_t firstRow,
                      std::int32_t rowCount, std::int32_t width, const std::int32_t* values) {
    QuietGdalErrors quiet;
    GDALRasterBandH target = GDALGetRasterBand(handleOf(dataset), band + 1);
    CPLErr written =
        GDALRasterIO(target, GF_Write, 0, firstRow, width, rowCount,
                     const_cast<std::int32_t*>(values), width, rowCount, GDT_Int32, 0, 0);
    if (written == CE_None && firstRow + rowCount == GDALGetRasterBandYSize(target)) {
        written = completeBand(target);
    }
    if (written != CE_None) {
        return Failure{QuietGdalErrors::reason("its pixels cannot be written")};
    }
    return {};
}

// GDAL writes the last blocks and the directory while it closes, and reports a fault there
// only through its error handler: the guard's last error is the verdict.
Status finishWriting(GdalDataset* dataset, const std::vector<BandStatistics>& statistics) {
    QuietGdalErrors quiet;
    GDALDatasetH written = handleOf(dataset);
    for (std::size_t band = 0; band < statistics.size(); ++band) {
        writeStatistics(GDALGetRasterBand(written, static_cast<int>(band) + 1), statistics[band]);
    }
    GDALFlushCache(written);
    GDALClose(written);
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
