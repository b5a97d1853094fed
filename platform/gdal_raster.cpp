#include "platform/gdal_raster.h"

#include <algorithm>
#include <mutex>

#include "platform/gdal_module.h"

namespace platform {

// GDAL's dataset serves one thread at a time: every call of the module on it holds `lock`.
struct GdalRaster::Handle {
    const GdalModule* module = nullptr;
    GdalDataset* dataset = nullptr;
    std::mutex lock;
    Georeference georeference;  // its projection is read at the first georeference() call
    bool projectionRead = false;

    Handle(const GdalModule* loaded, GdalDataset* opened) : module(loaded), dataset(opened) {}
    ~Handle() { module->close(dataset); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

bool sameCoordinateSystem(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty() || first == second) {
        return first == second;
    }
    // Two written forms of coordinate systems come only from rasters GDAL opened, so the module
    // is loaded already.
    auto module = loadGdalModule();
    return module && (*module)->sameCoordinateSystem(first, second);
}

GdalRaster::GdalRaster(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
GdalRaster::GdalRaster(GdalRaster&&) noexcept = default;
GdalRaster& GdalRaster::operator=(GdalRaster&&) noexcept = default;
GdalRaster::~GdalRaster() = default;

Result<GdalRaster> GdalRaster::open(const std::string& path) {
    auto module = loadGdalModule();
    if (!module) {
        return Failure{module.reason()};
    }
    GdalDataset* dataset = nullptr;
    RasterDescription description;
    if (Status opened = (*module)->open(path, dataset, description); !opened) {
        return Failure{opened.reason()};
    }
    GdalRaster raster(std::make_unique<Handle>(*module, dataset));
    raster.width_ = description.width;
    raster.height_ = description.height;
    raster.bands_ = std::move(description.bands);
    raster.handle_->georeference = std::move(description.georeference);
    raster.bandsInterleaved_ = description.bandsInterleaved;
    return raster;
}

const Georeference& GdalRaster::georeference() const {
    std::lock_guard<std::mutex> hold(handle_->lock);
    if (!handle_->projectionRead) {
        handle_->georeference.projection = handle_->module->projection(handle_->dataset);
        handle_->projectionRead = true;
    }
    return handle_->georeference;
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

bool GdalRaster::allBandsAreBytes() const {
    return std::all_of(bands_.begin(), bands_.end(), [](const RasterBandInfo& band) {
        return band.type == RasterValueType::kByte;
    });
}

Status GdalRaster::readByteBands(std::int32_t firstBand, std::int32_t bandCount,
                                 std::span<std::uint8_t> values) const {
    if (!allBandsAreBytes() || firstBand < 0 || bandCount < 1 ||
        firstBand > this->bandCount() - bandCount ||
        values.size() / static_cast<std::size_t>(bandCount) <
            static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
        return Failure{
            "the bands asked for are not bytes of the raster, or the room for them is "
            "too small"};
    }
    std::lock_guard<std::mutex> hold(handle_->lock);
    return handle_->module->readByteBands(handle_->dataset, width_, height_, firstBand, bandCount,
                                          values.data());
}

std::int32_t GdalRaster::blockHeight(std::int32_t band) const {
    std::lock_guard<std::mutex> hold(handle_->lock);
    return handle_->module->blockHeight(handle_->dataset, band);
}

Status GdalRaster::readValues(std::int32_t band, std::int32_t firstRow, std::int32_t rowCount,
                              std::span<std::int32_t> values) const {
    if (band < 0 || band >= bandCount() || firstRow < 0 || rowCount < 0 ||
        firstRow > height_ - rowCount ||
        values.size() < static_cast<std::size_t>(width_) * static_cast<std::size_t>(rowCount)) {
        return Failure{"the rows asked for lie outside the raster"};
    }
    const bool asUnsigned = bands_[static_cast<std::size_t>(band)].type == RasterValueType::kUInt32;
    std::lock_guard<std::mutex> hold(handle_->lock);
    return handle_->module->readValues(handle_->dataset, band, firstRow, rowCount, width_,
                                       asUnsigned, values.data());
}

Status GdalRaster::readBlueGreenRed(std::int32_t firstRow, std::int32_t rowCount,
                                    std::span<std::uint8_t> bgr) const {
    if (!isColorPicture() || firstRow < 0 || rowCount < 0 || firstRow > height_ - rowCount ||
        bgr.size() < std::size_t{3} * static_cast<std::size_t>(width_) *
                         static_cast<std::size_t>(rowCount)) {
        return Failure{"the rows asked for lie outside the picture"};
    }
    std::lock_guard<std::mutex> hold(handle_->lock);
    return handle_->module->readBlueGreenRed(handle_->dataset, firstRow, rowCount, width_,
                                             bgr.data());
}

}  // namespace platform
