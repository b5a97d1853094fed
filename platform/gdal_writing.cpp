#include "platform/gdal_writing.h"

#include "platform/gdal_module.h"
#include "platform/regular_file.h"

namespace platform {

struct Int32RasterWriter::Handle {
    const GdalModule* module = nullptr;
    GdalDataset* dataset = nullptr;  // null once finished

    Handle(const GdalModule* loaded, GdalDataset* created) : module(loaded), dataset(created) {}
    ~Handle() {
        if (dataset != nullptr) {
            module->close(dataset);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

Int32RasterWriter::Int32RasterWriter(std::unique_ptr<Handle> handle, std::int32_t width,
                                     std::int32_t height, std::int32_t bands)
    : handle_(std::move(handle)), width_(width), height_(height), bandCount_(bands) {}
Int32RasterWriter::Int32RasterWriter(Int32RasterWriter&&) noexcept = default;
Int32RasterWriter& Int32RasterWriter::operator=(Int32RasterWriter&&) noexcept = default;
Int32RasterWriter::~Int32RasterWriter() = default;

Result<Int32RasterWriter> Int32RasterWriter::create(const std::string& path,
                                                    const Int32RasterLayout& layout) {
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
    return Int32RasterWriter(std::make_unique<Handle>(*module, dataset), layout.width,
                             layout.height,
                             static_cast<std::int32_t>(layout.bandDescriptions.size()));
}

Status Int32RasterWriter::writeRows(std::int32_t band, std::int32_t firstRow, std::int32_t rowCount,
                                    std::span<const std::int32_t> values) {
    if (handle_->dataset == nullptr || band < 0 || band >= bandCount_ || firstRow < 0 ||
        rowCount < 0 || firstRow > height_ - rowCount ||
        values.size() < static_cast<std::size_t>(width_) * static_cast<std::size_t>(rowCount)) {
        return Failure{"the rows to write lie outside the raster"};
    }
    return handle_->module->writeInt32Rows(handle_->dataset, band, firstRow, rowCount, width_,
                                           values.data());
}

Status Int32RasterWriter::finish() {
    if (handle_->dataset == nullptr) {
        return Failure{"the raster is finished already"};
    }
    GdalDataset* dataset = handle_->dataset;
    handle_->dataset = nullptr;
    return handle_->module->finishWriting(dataset);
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
