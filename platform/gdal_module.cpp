// The GDAL module: the only code that calls GDAL, built as libmaploom_gdal.so and loaded by the
// programs when a series holds a raster that is not BMP (see gdal_module.h).
#include "platform/gdal_module.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_minixml.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/gdal_module_support.h"

namespace platform {
namespace {

using gdal_module::handleOf;
using gdal_module::QuietGdalErrors;
using gdal_module::registerDriversOnce;

Result<RasterValueType> valueTypeOf(GDALDataType type) {
    switch (type) {
        case GDT_Byte:
            return RasterValueType::kByte;
        case GDT_UInt16:
            return RasterValueType::kUInt16;
        case GDT_Int16:
            return RasterValueType::kInt16;
        case GDT_UInt32:
            return RasterValueType::kUInt32;
        case GDT_Int32:
            return RasterValueType::kInt32;
        default:
            break;
    }
    const std::string name = GDALGetDataTypeName(type) ? GDALGetDataTypeName(type) : "unknown";
    const bool isInteger = !GDALDataTypeIsFloating(type) && !GDALDataTypeIsComplex(type);
    return Failure{isInteger
                       ? "its values are " + name + ", but a class is an integer of at most 32 bits"
                       : "its values are " + name + " numbers, not the integer classes of a map"};
}

std::pair<double, double> rangeOf(RasterValueType type) {
    switch (type) {
        case RasterValueType::kByte:
            return {0, 255};
        case RasterValueType::kUInt16:
            return {0, 65535};
        case RasterValueType::kInt16:
            return {-32768, 32767};
        case RasterValueType::kUInt32:
            return {0, 4294967295.0};
        case RasterValueType::kInt32:
            break;
    }
    return {-2147483648.0, 2147483647.0};
}

// A NoData value that no pixel of the type can hold (a fraction, or out of range) marks no
// pixel, so it is left out.
std::optional<std::int64_t> noDataOf(GDALRasterBandH band, RasterValueType type) {
    int hasNoData = 0;
    const double value = GDALGetRasterNoDataValue(band, &hasNoData);
    const auto [low, high] = rangeOf(type);
    if (!hasNoData || !std::isfinite(value) || std::floor(value) != value || value < low ||
        value > high) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

BandColorRole roleOf(GDALColorInterp interpretation) {
    switch (interpretation) {
        case GCI_PaletteIndex:
            return BandColorRole::kPalette;
        case GCI_RedBand:
            return BandColorRole::kRed;
        case GCI_GreenBand:
            return BandColorRole::kGreen;
        case GCI_BlueBand:
            return BandColorRole::kBlue;
        case GCI_AlphaBand:
            return BandColorRole::kAlpha;
        default:
            return BandColorRole::kOther;
    }
}

std::vector<ColorEntry> colorTableOf(GDALRasterBandH band) {
    std::vector<ColorEntry> entries;
    GDALColorTableH table = GDALGetRasterColorTable(band);
    if (table == nullptr) {
        return entries;
    }
    const int count = GDALGetColorEntryCount(table);
    for (int i = 0; i < count; ++i) {
        const GDALColorEntry* entry = GDALGetColorEntry(table, i);
        auto channel = [](short value) {
            return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
        };
        entries.push_back(
            {channel(entry->c1), channel(entry->c2), channel(entry->c3), channel(entry->c4)});
    }
    return entries;
}

std::vector<std::string> categoryNamesOf(GDALRasterBandH band) {
    std::vector<std::string> names;
    for (char** name = GDALGetRasterCategoryNames(band); name != nullptr && *name != nullptr;
         ++name) {
        names.emplace_back(*name);
    }
    return names;
}

Result<RasterBandInfo> describeBand(GDALRasterBandH band, int number) {
    auto type = valueTypeOf(GDALGetRasterDataType(band));
    if (!type) {
        return Failure{"band " + std::to_string(number) + ": " + type.reason()};
    }
    RasterBandInfo info;
    const char* description = GDALGetDescription(band);
    info.description = description != nullptr ? description : "";
    info.type = *type;
    info.role = roleOf(GDALGetRasterColorInterpretation(band));
    info.noData = noDataOf(band, *type);
    info.colorTable = colorTableOf(band);
    info.categoryNames = categoryNamesOf(band);
    return info;
}

// The transform only: the coordinate system costs a look-up in PROJ's database (a fifth of a
// join of parts, which never needs it), so it is read when asked for (projectionOf).
Georeference georeferenceOf(GDALDatasetH dataset) {
    Georeference georeference;
    std::array<double, 6> transform{};
    if (GDALGetGeoTransform(dataset, transform.data()) == CE_None) {
        georeference.transform = transform;
    }
    return georeference;
}

std::string projectionOf(GdalDataset* dataset) {
    QuietGdalErrors quiet;
    const char* projection = GDALGetProjectionRef(handleOf(dataset));
    return projection != nullptr ? projection : "";
}

bool sameSystem(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty() || first == second) {
        return first == second;
    }
    QuietGdalErrors quiet;
    OGRSpatialReferenceH one = OSRNewSpatialReference(first.c_str());
    OGRSpatialReferenceH other = OSRNewSpatialReference(second.c_str());
    const bool same = one != nullptr && other != nullptr && OSRIsSame(one, other) != 0;
    OSRDestroySpatialReference(one);
    OSRDestroySpatialReference(other);
    return same;
}

// GDAL keeps every block it decoded in its cache. A file that stores its bands pixel by pixel
// decodes all bands of a block to read one, and the cache spares decoding it again for the
// next band; any other block is read once, so it is dropped at once: the memory its blocks took
// then serves the next ones, which halves the reading of a single-band map (0.25 s to 0.13 s
// of processor time for a 7360 x 3812 Byte map, mostly page faults and the allocator).
bool keepsBlocksForOtherBands(GDALDatasetH dataset) {
    const char* interleave = GDALGetMetadataItem(dataset, "INTERLEAVE", "IMAGE_STRUCTURE");
    return GDALGetRasterCount(dataset) > 1 && interleave != nullptr &&
           std::string_view(interleave) == "PIXEL";
}

// Why reading pixels of `dataset` failed, without the file's name (GDAL's description of the
// dataset is the path it was opened with).
std::string readFailure(GdalDataset* dataset) {
    const char* path = GDALGetDescription(handleOf(dataset));
    return QuietGdalErrors::reasonAbout(path != nullptr ? path : "", "its pixels cannot be read");
}

void closeRaster(GdalDataset* dataset) {
    if (dataset != nullptr) {
        GDALClose(handleOf(dataset));
    }
}

Status openRaster(const std::string& path, RasterFormat format, GdalDataset*& opened,
                  RasterDescription& description) {
    registerDriversOnce();
    QuietGdalErrors quiet;
    const char* const allowedDrivers[] = {format == RasterFormat::kVrt ? "VRT" : "GTiff", nullptr};
    GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                      allowedDrivers, nullptr, nullptr);
    if (dataset == nullptr) {
        return Failure{QuietGdalErrors::reasonAbout(path, "it is no raster GDAL can read")};
    }
    RasterDescription read;
    read.width = GDALGetRasterXSize(dataset);
    read.height = GDALGetRasterYSize(dataset);
    const int bandCount = GDALGetRasterCount(dataset);
    Status described;
    if (bandCount < 1) {
        described = Failure{"it holds no raster band"};
    }
    for (int number = 1; described && number <= bandCount; ++number) {
        auto band = describeBand(GDALGetRasterBand(dataset, number), number);
        if (!band) {
            described = Failure{band.reason()};
        } else {
            read.bands.push_back(std::move(*band));
        }
    }
    if (!described) {
        GDALClose(dataset);
        return described;
    }
    read.georeference = georeferenceOf(dataset);
    read.bandsInterleaved = keepsBlocksForOtherBands(dataset);
    description = std::move(read);
    opened = reinterpret_cast<GdalDataset*>(dataset);
    return {};
}

// Collects the files the sources below `node` name, or the reason to read none of them. Names
// are compared without regard to case, as GDAL's VRT reader compares them.
Status collectVrtSources(const CPLXMLNode* node, const std::string& folder,
                         std::vector<std::string>& sources) {
    for (; node != nullptr; node = node->psNext) {
        if (node->eType != CXT_Element) {
            continue;
        }
        if (const char* kind = CPLGetXMLValue(node, "subClass", nullptr); kind != nullptr) {
            return Failure{EQUAL(kind, "VRTRawRasterBand")
                               ? std::string("it holds a raw band, which would read the bytes of "
                                             "any file as pixels")
                               : "it holds a " + std::string(kind) +
                                     ", and a map mosaic is built of plain sources"};
        }
        if (EQUAL(node->pszValue, "SourceFilename")) {
            const std::string name = CPLGetXMLValue(node, nullptr, "");
            const bool relative = CPLTestBool(CPLGetXMLValue(node, "relativeToVRT", "0")) &&
                                  CPLIsFilenameRelative(name.c_str());
            sources.push_back(relative ? CPLProjectRelativeFilename(folder.c_str(), name.c_str())
                                       : name);
        }
        if (Status below = collectVrtSources(node->psChild, folder, sources); !below) {
            return below;
        }
    }
    return {};
}

Result<std::vector<std::string>> vrtSources(const std::string& path) {
    QuietGdalErrors quiet;
    CPLXMLNode* root = CPLParseXMLFile(path.c_str());
    if (root == nullptr) {
        return Failure{QuietGdalErrors::reasonAbout(path, "it is no XML GDAL can parse")};
    }
    std::vector<std::string> sources;
    const Status collected = collectVrtSources(root, CPLGetPath(path.c_str()), sources);
    CPLDestroyXMLNode(root);
    if (!collected) {
        return Failure{collected.reason()};
    }
    return sources;
}

std::int32_t blockHeight(GdalDataset* dataset, std::int32_t band) {
    int blockWidth = 0;
    int blockRows = 0;
    GDALGetBlockSize(GDALGetRasterBand(handleOf(dataset), band + 1), &blockWidth, &blockRows);
    return blockRows > 0 ? blockRows : 1;
}

Status readValues(GdalDataset* dataset, std::int32_t band, std::int32_t firstRow,
                  std::int32_t rowCount, std::int32_t width, bool asUnsigned,
                  std::int32_t* values) {
    QuietGdalErrors quiet;
    const CPLErr read =
        GDALRasterIO(GDALGetRasterBand(handleOf(dataset), band + 1), GF_Read, 0, firstRow, width,
                     rowCount, values, width, rowCount, asUnsigned ? GDT_UInt32 : GDT_Int32, 0, 0);
    if (read != CE_None) {
        return Failure{readFailure(dataset)};
    }
    if (!keepsBlocksForOtherBands(handleOf(dataset))) {
        GDALFlushRasterCache(GDALGetRasterBand(handleOf(dataset), band + 1));
    }
    return {};
}

// GDAL's block cache, which is the process's, made small for a scope and given its size back
// after.
class SmallBlockCache {
  public:
    SmallBlockCache() : kept_(GDALGetCacheMax64()) {
        GDALSetCacheMax64(std::min<GIntBig>(kept_, GIntBig{1} << 20));
    }
    ~SmallBlockCache() { GDALSetCacheMax64(kept_); }
    SmallBlockCache(const SmallBlockCache&) = delete;
    SmallBlockCache& operator=(const SmallBlockCache&) = delete;

  private:
    GIntBig kept_;
};

// One read of the bands, each straight into its place in `values`. GDAL decodes a block once
// and copies it out band by band; with its cache small while it reads, it recycles the memory
// of the blocks it copied out for the next ones. With the usual cache it kept them all: for the
// 38 bands of a 1341 x 1341 MapBiomas file in rows of one, 51,000 new blocks whose first touch
// took about half of the read (23,000 page faults against 4,900 for the whole run now).
// GDAL_NUM_THREADS is no help here: GDAL decodes on several threads only when it is set as the
// file is opened, and then spends more processor time on rows of one than on one thread.
Status readByteBands(GdalDataset* dataset, std::int32_t width, std::int32_t height,
                     std::int32_t firstBand, std::int32_t bandCount, std::uint8_t* values) {
    QuietGdalErrors quiet;
    SmallBlockCache small;
    std::vector<int> bands(static_cast<std::size_t>(bandCount));
    for (std::int32_t k = 0; k < bandCount; ++k) {
        bands[static_cast<std::size_t>(k)] = firstBand + k + 1;
    }
    const CPLErr read = GDALDatasetRasterIO(handleOf(dataset), GF_Read, 0, 0, width, height, values,
                                            width, height, GDT_Byte, bandCount, bands.data(), 1,
                                            width, static_cast<GSpacing>(width) * height);
    if (read != CE_None) {
        return Failure{readFailure(dataset)};
    }
    return {};
}

Status readBlueGreenRed(GdalDataset* dataset, std::int32_t firstRow, std::int32_t rowCount,
                        std::int32_t width, std::uint8_t* bgr) {
    int blueGreenRed[] = {3, 2, 1};
    QuietGdalErrors quiet;
    const CPLErr read =
        GDALDatasetRasterIO(handleOf(dataset), GF_Read, 0, firstRow, width, rowCount, bgr, width,
                            rowCount, GDT_Byte, 3, blueGreenRed, 3, 3 * width, 1);
    if (read != CE_None) {
        return Failure{readFailure(dataset)};
    }
    // All three bands of the rows are read at once: no block of them is asked for again.
    GDALFlushCache(handleOf(dataset));
    return {};
}

constexpr GdalModule kModule = {openRaster,
                                vrtSources,
                                closeRaster,
                                readValues,
                                readBlueGreenRed,
                                readByteBands,
                                blockHeight,
                                projectionOf,
                                sameSystem,
                                gdal_module::createInt32,
                                gdal_module::writeInt32Rows,
                                gdal_module::finishWriting,
                                gdal_module::metadataItem};

}  // namespace
}  // namespace platform

extern "C" __attribute__((visibility("default"))) const platform::GdalModule*
maploom_gdal_module_v7() {
    return &platform::kModule;
}
