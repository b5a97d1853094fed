/*
 * Opens a raster through platform::GdalRaster as one categorical map, either a single band of
 * class values or a red-green-blue picture (band_ of -1). It hands the pixels over as ColorPixel
 * rows in which row 0 is the bottom row. Every GdalMap holds a shared SharedRaster, so maps for
 * several bands of one file share the raster, its lock and its cache of decoded bands. readBands,
 * readRowRange and load all go through readRows. readRows either copies from decoded bands or
 * reads under the lock and converts the values to colours after releasing it.
 */
#include "common/gdal_map.h"

#include <algorithm>
#include <vector>

#include "common/map_size_limit.h"

namespace common {
namespace {

using platform::Failure;
using platform::RasterValueType;
using platform::Status;

// 256 << 10 is 262,144 bytes: the budget of colour bytes for one band of rows in rowsPerBand, at
// three bytes per pixel.
constexpr std::int64_t kBandColorBytes = std::int64_t{256} << 10;
// The largest file decoded whole; a larger one is read band by band through GDAL's cache.
constexpr std::uint64_t kMostDecodedBytes = std::uint64_t{1} << 30;

// A 32-bit value outside 24 bits would share its colour with another class.
bool fitsColor(RasterValueType type, std::int32_t value) {
    // kUInt32 accepts 0 to 16,777,215, and kInt32 accepts -8,388,608 to 8,388,607. Every other
    // type passes without a check.
    switch (type) {
        case RasterValueType::kUInt32:
            return static_cast<std::uint32_t>(value) < (std::uint32_t{1} << 24);
        case RasterValueType::kInt32:
            return value >= -(std::int32_t{1} << 23) && value < (std::int32_t{1} << 23);
        default:
            return true;
    }
}

// Values are held as int32 even for UInt32 bands, so they are turned back to unsigned for the
// message: a read of 3000000000 is shown as such, not as a negative number.
std::string valueText(RasterValueType type, std::int32_t value) {
    return type == RasterValueType::kUInt32 ? std::to_string(static_cast<std::uint32_t>(value))
                                            : std::to_string(value);
}

// The values fitsColor accepts, in words.
std::string classRangeText(RasterValueType type) {
    // These bounds must stay the same as the ones in fitsColor.
    return type == RasterValueType::kUInt32 ? "0 to 16,777,215, the classes a UInt32 map may hold"
                                            : "-8,388,608 to 8,388,607, the classes an Int32 map "
                                              "may hold";
}

// A raster of more pixels than a map may have is refused from its header, before GDAL reads
// (or allocates for) any pixel.
platform::Result<platform::GdalRaster> openMapRaster(const std::string& path,
                                                     platform::RasterFormat format) {
    // The pixel count is checked from the header just below, before any pixel is read.
    auto raster = platform::GdalRaster::open(path, format);
    if (!raster) {
        return Failure{raster.reason()};
    }
    if (Status fits = checkMapPixels(raster->width(), raster->height()); !fits) {
        return Failure{fits.reason()};
    }
    return raster;
}

}  // namespace

// A colour picture is detected first, whatever its band count. Any other raster must have exactly
// one band. A file of several bands is opened band by band through openBand.
platform::Result<GdalMap> GdalMap::open(const std::string& path, platform::RasterFormat format) {
    auto raster = openMapRaster(path, format);
    if (!raster) {
        return Failure{raster.reason()};
    }
    if (raster->isColorPicture()) {
        // Band -1 marks the picture. rowsPerBand clamps it to 0 when it asks for the block height.
        return GdalMap(std::make_shared<SharedRaster>(std::move(*raster)), -1);
    }
    if (raster->bandCount() != 1) {
        return Failure{"it has " + std::to_string(raster->bandCount()) +
                       " bands and is no red-green-blue picture; a map here is one band of "
                       "classes (give the file itself to read one map per band)"};
    }
    return GdalMap(std::make_shared<SharedRaster>(std::move(*raster)), 0);
}

// band counts from 0, but the refusal names band + 1: asking for band 3 of a three-band file gives
// "it has no band 4".
platform::Result<GdalMap> GdalMap::openBand(const std::string& path, platform::RasterFormat format,
                                            std::int32_t band) {
    auto raster = openMapRaster(path, format);
    if (!raster) {
        return Failure{raster.reason()};
    }
    return openBand(std::make_shared<SharedRaster>(std::move(*raster)), band);
}

// Takes an existing SharedRaster, so the maps for many bands of one file share one open raster and
// one decoded cache.
platform::Result<GdalMap> GdalMap::openBand(std::shared_ptr<SharedRaster> raster,
                                            std::int32_t band) {
    if (band < 0 || band >= raster->raster.bandCount()) {
        return Failure{"it has no band " + std::to_string(band + 1)};
    }
    return GdalMap(std::move(raster), band);
}

// A picture has no band of classes, so it gives nullopt.
std::optional<platform::RasterBandInfo> GdalMap::classBand() const {
    if (isPicture()) {
        return {};
    }
    return raster().band(band_);
}

// Whole blocks of the file, about 256 KiB of colours, so each stored block is decoded once.
std::int32_t GdalMap::rowsPerBand() const {
    // The block height is read under the lock, because the raster is shared by every map of its
    // file.
    std::int32_t block = 1;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        block = raster().blockHeight(std::max(band_, 0));
    }
    // For example, width 1000 gives 3000 bytes a row. With blocks 64 rows high, 262144 / 192000
    // gives 1 block, so 64 rows. Width 100 with 1-row blocks gives 873 rows, then clamped to the
    // height. The max with 1 keeps the division away from zero.
    const std::int64_t rowBytes = std::int64_t{3} * std::max(raster().width(), 1);
    const std::int64_t blocks = std::max<std::int64_t>(1, kBandColorBytes / (rowBytes * block));
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(blocks * block, 1, std::max(raster().height(), 1)));
}

// The product is taken in 64 bits, so a large raster cannot overflow it. Only a class raster of
// more than one band, stored interleaved, with all bands in bytes and at most 1 GiB in all, is
// decoded whole.
bool GdalMap::readsDecodedFile() const {
    const platform::GdalRaster& file = raster();
    const std::uint64_t bytes = static_cast<std::uint64_t>(file.width()) *
                                static_cast<std::uint64_t>(file.height()) *
                                static_cast<std::uint64_t>(file.bandCount());
    return !isPicture() && file.bandCount() > 1 && file.bandsInterleaved() &&
           file.allBandsAreBytes() && bytes <= kMostDecodedBytes;
}

// The decoded bands, holding band_; decodes the file at the first call, and again when band_ is
// outside the bands decoded.
platform::Result<std::shared_ptr<const SharedRaster::DecodedBands>> GdalMap::decodedBands() const {
    // The lock is held through the whole decode, so a second map of the same file waits, then
    // finds the new cache.
    std::lock_guard<std::mutex> hold(shared_->lock);
    const auto& decoded = shared_->decoded;
    if (decoded && band_ >= decoded->firstBand && band_ < decoded->firstBand + decoded->count) {
        return decoded;
    }
    // The range grows to cover every band asked for so far. If band 2 was decoded and then band 5
    // is asked for, bands 2 to 5 are decoded, a count of 4.
    shared_->firstBandRead = std::min(shared_->firstBandRead, band_);
    shared_->lastBandRead = std::max(shared_->lastBandRead, band_);
    auto bands = std::make_shared<SharedRaster::DecodedBands>();
    bands->firstBand = shared_->firstBandRead;
    bands->count = shared_->lastBandRead - shared_->firstBandRead + 1;
    bands->values.resize(static_cast<std::size_t>(raster().width()) *
                         static_cast<std::size_t>(raster().height()) *
                         static_cast<std::size_t>(bands->count));
    if (Status read = raster().readByteBands(bands->firstBand, bands->count, bands->values);
        !read) {
        return Failure{read.reason()};
    }
    // The cache is replaced only after a read that succeeds. Callers still holding the old bands
    // keep them alive through their shared_ptr.
    shared_->decoded = bands;
    return std::shared_ptr<const SharedRaster::DecodedBands>(std::move(bands));
}

// As readRows, from the decoded file.
Status GdalMap::copyDecodedRows(std::int32_t firstRow, std::int32_t rowCount,
                                RasterImage& rows) const {
    // Holding the returned pointer keeps these bands alive while rows are copied, even if another
    // call replaces the cache.
    auto decoded = decodedBands();
    if (!decoded) {
        return Failure{decoded.reason()};
    }
    const auto width = static_cast<std::size_t>(raster().width());
    const std::size_t bandBytes = width * static_cast<std::size_t>(raster().height());
    rows.resize(raster().width(), rowCount);
    // values is indexed as whole bands of width × height bytes laid one after another, starting at
    // firstBand.
    const std::uint8_t* band = (*decoded)->values.data() +
                               bandBytes * static_cast<std::size_t>(band_ - (*decoded)->firstBand);
    for (std::int32_t k = 0; k < rowCount; ++k) {
        const std::uint8_t* source = band + width * static_cast<std::size_t>(firstRow + k);
        // File row firstRow + k goes to image row rowCount - 1 - k, so that image row 0 is the
        // bottom.
        ColorPixel* target = rows.row(rowCount - 1 - k);
        for (std::size_t column = 0; column < width; ++column) {
            target[column] = classColor(source[column]);
        }
    }
    return {};
}

// Reads raster rows [firstRow, firstRow + rowCount), counted from the top, into `rows`, whose
// row 0 is the bottom one; `values` is room for the values read, kept by the caller from band
// to band so that its pages are faulted in once, not for every band.
Status GdalMap::readRows(std::int32_t firstRow, std::int32_t rowCount, RasterImage& rows,
                         std::vector<std::int32_t>& values) const {
    if (readsDecodedFile()) {
        return copyDecodedRows(firstRow, rowCount, rows);
    }
    const std::int32_t width = raster().width();
    const std::size_t perRow = static_cast<std::size_t>(width);
    rows.resize(width, rowCount);
    if (isPicture()) {
        // The rows are copied byte for byte, so each ColorPixel takes its three bytes in blue,
        // green, red order.
        std::vector<std::uint8_t> bgr(3 * perRow * static_cast<std::size_t>(rowCount));
        std::unique_lock<std::mutex> hold(shared_->lock);
        if (Status read = raster().readBlueGreenRed(firstRow, rowCount, bgr); !read) {
            return read;
        }
        // The lock is released before copying, so other maps of the same file can read while this
        // one converts.
        hold.unlock();
        for (std::int32_t k = 0; k < rowCount; ++k) {
            std::copy_n(bgr.data() + 3 * perRow * static_cast<std::size_t>(k), 3 * perRow,
                        reinterpret_cast<std::uint8_t*>(rows.row(rowCount - 1 - k)));
        }
        return {};
    }
    // values is kept by the caller from call to call, so it is usually allocated only on the first
    // band.
    values.resize(perRow * static_cast<std::size_t>(rowCount));
    std::unique_lock<std::mutex> hold(shared_->lock);
    if (Status read = raster().readValues(band_, firstRow, rowCount, values); !read) {
        return read;
    }
    hold.unlock();
    const RasterValueType type = raster().band(band_).type;
    for (std::int32_t k = 0; k < rowCount; ++k) {
        const std::int32_t* source = values.data() + perRow * static_cast<std::size_t>(k);
        ColorPixel* target = rows.row(rowCount - 1 - k);
        for (std::size_t column = 0; column < perRow; ++column) {
            // The first value out of range stops the read, and rows are left partly filled.
            if (!fitsColor(type, source[column])) {
                return Failure{"the value " + valueText(type, source[column]) + " lies outside " +
                               classRangeText(type)};
            }
            target[column] = classColor(static_cast<std::uint32_t>(source[column]));
        }
    }
    return {};
}

// first begins at the start of the last band. For height 10 and 4 rows a band, file rows 8–9 go
// out at bottom row 0, then 4–7 at 2, then 0–3 at 6. Height 0 skips the loop.
Status GdalMap::readBands(const BandReceiver& band) const {
    const std::int32_t height = raster().height();
    const std::int32_t perBand = rowsPerBand();
    RasterImage rows;
    std::vector<std::int32_t> values;
    // From the bottom of the picture up, as a BMP file stores its rows.
    for (std::int32_t first = (height - 1) / perBand * perBand; height > 0 && first >= 0;
         first -= perBand) {
        const std::int32_t count = std::min(perBand, height - first);
        if (Status read = readRows(first, count, rows, values); !read) {
            return read;
        }
        band(rows, height - first - count);
    }
    return {};
}

// The check is written as rowCount > height - bottomRow, so that bottomRow + rowCount cannot
// overflow. For height 10, bottomRow 2 and rowCount 3, file rows 5–7 are read and handed over at
// bottom row 2.
Status GdalMap::readRowRange(std::int32_t bottomRow, std::int32_t rowCount,
                             const BandReceiver& band) const {
    const std::int32_t height = raster().height();
    if (bottomRow < 0 || rowCount < 0 || rowCount > height - bottomRow) {
        return Failure{"rows " + std::to_string(bottomRow) + " to " +
                       std::to_string(std::int64_t{bottomRow} + rowCount - 1) +
                       " are not all inside its " + std::to_string(height) + " rows"};
    }
    RasterImage rows;
    std::vector<std::int32_t> values;
    // The file counts rows from the top: the range is [height - bottomRow - rowCount, height -
    // bottomRow) there, read from its bottom up in bands.
    const std::int32_t top = height - bottomRow - rowCount;
    const std::int32_t perBand = rowsPerBand();
    for (std::int32_t end = height - bottomRow; end > top;) {
        const std::int32_t count = std::min(perBand, end - top);
        if (Status read = readRows(end - count, count, rows, values); !read) {
            return read;
        }
        band(rows, height - end);
        end -= count;
    }
    return {};
}

// The whole map is read in one call. When that fails, the image is cleared, so the caller never
// sees a part of the map.
Status GdalMap::load(RasterImage& image) const {
    std::vector<std::int32_t> values;
    Status read = readRows(0, raster().height(), image, values);
    if (!read) {
        image.clear();
    }
    return read;
}

}  // namespace common
