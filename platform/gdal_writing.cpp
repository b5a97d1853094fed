/*
 * Writes GeoTIFF rasters of 32-bit integer bands through the GDAL module, which create loads
 * before asking it to make the dataset. The writer owns a Handle that pairs the module with the
 * open dataset. writeRows checks each block of rows against the layout, adds its values other than
 * NoData to that band's running statistics, then passes the rows to the module. finish hands the
 * dataset and the gathered statistics to the module and marks the Handle finished, so its
 * destructor closes only a dataset that was never finished.
 */
#include "platform/gdal_writing.h"

#include <algorithm>

#include "platform/gdal_module.h"
#include "platform/regular_file.h"

namespace platform {

struct Int32RasterWriter::Handle {
    const GdalModule* module = nullptr;
    GdalDataset* dataset = nullptr;  // null once finished

    Handle(const GdalModule* loaded, GdalDataset* created) : module(loaded), dataset(created) {}
    // A dataset still set here means finish never ran, so closing it leaves the file incomplete.
    ~Handle() {
        if (dataset != nullptr) {
            module->close(dataset);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

Int32RasterWriter::Int32RasterWriter(std::unique_ptr<Handle> handle,
                                     const Int32RasterLayout& layout)
    : handle_(std::move(handle)),
      width_(layout.width),
      height_(layout.height),
      bandCount_(static_cast<std::int32_t>(layout.bandDescriptions.size())),
      noData_(layout.noData),
      statistics_(layout.bandDescriptions.size()) {}
Int32RasterWriter::Int32RasterWriter(Int32RasterWriter&&) noexcept = default;
Int32RasterWriter& Int32RasterWriter::operator=(Int32RasterWriter&&) noexcept = default;
Int32RasterWriter::~Int32RasterWriter() = default;

Result<Int32RasterWriter> Int32RasterWriter::create(const std::string& path,
                                                    const Int32RasterLayout& layout) {
    // Rejected before GDAL loads, so an empty layout never creates a file.
    if (layout.width < 1 || layout.height < 1 || layout.bandDescriptions.empty()) {
        return Failure{"a raster needs at least one pixel and one band"};
    }
    auto module = loadGdalModule();
    if (!module) {
        return Failure{module.reason()};
    }
    GdalDataset* dataset = nullptr;
    if (Status created = (*module)->createInt32(path, layout, dataset); !created) {
        return Failure{created.reason()};
    }
    return Int32RasterWriter(std::make_unique<Handle>(*module, dataset), layout);
}

Status Int32RasterWriter::writeRows(std::int32_t band, std::int32_t firstRow, std::int32_t rowCount,
                                    std::span<const std::int32_t> values) {
    // Comparing firstRow with height_ - rowCount keeps the sum from overflowing: with height 100
    // and rowCount 10, firstRow may be 0 to 90.
    if (handle_->dataset == nullptr || band < 0 || band >= bandCount_ || firstRow < 0 ||
        rowCount < 0 || firstRow > height_ - rowCount ||
        values.size() < static_cast<std::size_t>(width_) * static_cast<std::size_t>(rowCount)) {
        return Failure{"the rows to write lie outside the raster"};
    }
    BandStatistics& statistics = statistics_[static_cast<std::size_t>(band)];
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(rowCount);
    // pixels counts every value written, NoData included; count below counts only the valid ones.
    statistics.pixels += static_cast<std::int64_t>(count);
    for (const std::int32_t value : values.first(count)) {
        if (value == noData_) {
            continue;
        }
        const double number = value;
        // The first valid value sets minimum and maximum, since their default 0 would otherwise
        // stay in either bound.
        statistics.minimum = statistics.count == 0 ? number : std::min(statistics.minimum, number);
        statistics.maximum = statistics.count == 0 ? number : std::max(statistics.maximum, number);
        statistics.sum += number;
        statistics.squares += number * number;
        ++statistics.count;
    }
    // Only the first width × rowCount values are meant; a longer span passes its extra values
    // unread.
    return handle_->module->writeInt32Rows(handle_->dataset, band, firstRow, rowCount, width_,
                                           values.data());
}

Status Int32RasterWriter::finish() {
    if (handle_->dataset == nullptr) {
        return Failure{"the raster is finished already"};
    }
    GdalDataset* dataset = handle_->dataset;
    // Cleared before the module runs, so a second finish fails and the destructor does not close
    // the dataset again, even if finishWriting fails.
    handle_->dataset = nullptr;
    return handle_->module->finishWriting(dataset, statistics_);
}

// Only a regular file reaches GDAL: a named pipe in the raster's place would hang its open.
std::string rasterMetadataItem(const std::string& path, const std::string& name) {
    if (!ReadableFile::open(path)) {
        return "";
    }
    auto module = loadGdalModule();
    return module ? (*module)->metadataItem(path, name) : "";
}

}  // namespace platform
