#include "platform/gdal_raster.h"

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <limits>
#include <mutex>

namespace platform {
namespace {

// GDAL reports a fault through a handler that prints it by default; the guard silences it for
// the calls in its scope and gives the message of the last fault as the reason. Handlers and
// the last fault are kept per thread, so readers on several threads do not mix their reasons.
class QuietGdalErrors {
  public:
    QuietGdalErrors() {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietGdalErrors() { CPLPopErrorHandler(); }
    QuietGdalErrors(const QuietGdalErrors&) = delete;
    QuietGdalErrors& operator=(const QuietGdalErrors&) = delete;

    // GDAL's message, or `otherwise` when GDAL gave none.
    static std::string reason(const std::string& otherwise) {
        const char* message = CPLGetLastErrorMsg();
        return message != nullptr && *message != '\0' ? std::string(message) : otherwise;
    }
};

void registerDriversOnce() {
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
}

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

Georeference georeferenceOf(GDALDatasetH dataset) {
    Georeference georeference;
    std::array<double, 6> transform{};
    if (GDALGetGeoTransform(dataset, transform.data()) == CE_None) {
        georeference.transform = transform;
    }
    const char* projection = GDALGetProjectionRef(dataset);
    georeference.projection = projection != nullptr ? projection : "";
    return georeference;
}

}  // namespace

bool sameCoordinateSystem(const std::string& first, const std::string& second) {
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

struct GdalRaster::Handle {
    GDALDatasetH dataset = nullptr;
    ~Handle() {
        if (dataset != nullptr) {
            GDALClose(dataset);
        }
    }
};

GdalRaster::GdalRaster(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
GdalRaster::GdalRaster(GdalRaster&&) noexcept = default;
GdalRaster& GdalRaster::operator=(GdalRaster&&) noexcept = default;
GdalRaster::~GdalRaster() = default;

Result<GdalRaster> GdalRaster::open(const std::string& path) {
    registerDriversOnce();
    QuietGdalErrors quiet;
    auto handle = std::make_unique<Handle>();
    handle->dataset =
        GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (handle->dataset == nullptr) {
        return Failure{QuietGdalErrors::reason("it is no raster GDAL can read")};
    }
    GdalRaster raster(std::move(handle));
    GDALDatasetH dataset = raster.handle_->dataset;
    raster.width_ = GDALGetRasterXSize(dataset);
    raster.height_ = GDALGetRasterYSize(dataset);
    const int bandCount = GDALGetRasterCount(dataset);
    if (bandCount < 1) {
        return Failure{"it holds no raster band"};
    }
    for (int number = 1; number <= bandCount; ++number) {
        auto band = describeBand(GDALGetRasterBand(dataset, number), number);
        if (!band) {
            return Failure{band.reason()};
        }
        raster.bands_.push_back(std::move(*band));
    }
    raster.georeference_ = georeferenceOf(dataset);
    return raster;
}

bool GdalRaster::isColorPicture() const {
    if (bands_.size() != 3 && bands_.size() != 4) {
        return false;
    }
    const BandColorRole roles[] = {BandColorRole::kRed, BandColorRole::kGreen, BandColorRole::kBlue,
                                   BandColorRole::kAlpha};
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        if (bands_[i].type != RasterValueType::kByte || bands_[i].role != roles[i]) {
            return false;
        }
    }
    return true;
}

std::int32_t GdalRaster::blockHeight(std::int32_t band) const {
    int blockWidth = 0;
    int blockRows = 0;
    GDALGetBlockSize(GDALGetRasterBand(handle_->dataset, band + 1), &blockWidth, &blockRows);
    return blockRows > 0 ? blockRows : 1;
}

Status GdalRaster::readValues(std::int32_t band, std::int32_t firstRow, std::int32_t rowCount,
                              std::span<std::int32_t> values) const {
    if (band < 0 || band >= bandCount() || firstRow < 0 || rowCount < 0 ||
        firstRow > height_ - rowCount ||
        values.size() < static_cast<std::size_t>(width_) * static_cast<std::size_t>(rowCount)) {
        return Failure{"the rows asked for lie outside the raster"};
    }
    const RasterValueType type = bands_[static_cast<std::size_t>(band)].type;
    const GDALDataType bufferType = type == RasterValueType::kUInt32 ? GDT_UInt32 : GDT_Int32;
    QuietGdalErrors quiet;
    const CPLErr read =
        GDALRasterIO(GDALGetRasterBand(handle_->dataset, band + 1), GF_Read, 0, firstRow, width_,
                     rowCount, values.data(), width_, rowCount, bufferType, 0, 0);
    if (read != CE_None) {
        return Failure{QuietGdalErrors::reason("its pixels cannot be read")};
    }
    return {};
}

Status GdalRaster::readBlueGreenRed(std::int32_t firstRow, std::int32_t rowCount,
                                    std::span<std::uint8_t> bgr) const {
    if (!isColorPicture() || firstRow < 0 || rowCount < 0 || firstRow > height_ - rowCount ||
        bgr.size() < std::size_t{3} * static_cast<std::size_t>(width_) *
                         static_cast<std::size_t>(rowCount)) {
        return Failure{"the rows asked for lie outside the picture"};
    }
    int blueGreenRed[] = {3, 2, 1};
    QuietGdalErrors quiet;
    const CPLErr read =
        GDALDatasetRasterIO(handle_->dataset, GF_Read, 0, firstRow, width_, rowCount, bgr.data(),
                            width_, rowCount, GDT_Byte, 3, blueGreenRed, 3, 3 * width_, 1);
    if (read != CE_None) {
        return Failure{QuietGdalErrors::reason("its pixels cannot be read")};
    }
    return {};
}

}  // namespace platform
