#include "platform/gdal_raster.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>

#include "platform/directory_listing.h"
#include "platform/gdal_module.h"
#include "platform/path_relation.h"
#include "platform/regular_file.h"
#include "platform/text.h"

namespace platform {
namespace {

// A VRT is a short text of sources; a larger one is no mosaic of maps.
constexpr std::uint64_t kLargestVrt = std::uint64_t{16} << 20;

// The folders listed while one raster opens, each listed once: the tiles of a mosaic mostly
// share a folder. Nothing for a folder that cannot be listed.
using FolderListings = std::map<std::string, std::optional<std::vector<DirectoryEntry>>>;

const std::optional<std::vector<DirectoryEntry>>& listingOf(const std::string& folder,
                                                            FolderListings& listings) {
    auto [place, isNew] = listings.try_emplace(folder);
    if (isNew) {
        if (auto entries = listDirectory(folder)) {
            place->second = std::move(*entries);
        }
    }
    return place->second;
}

// GDAL opens the files beside a raster that share its name when it finds them ("x.tif.aux.xml",
// "x.tfw", "x.ovr", "x_rpc.txt"): one that is a named pipe or a device would hang it as the
// raster itself would, so the raster is refused.
Status checkSidecars(const std::string& path, FolderListings& listings) {
    const std::string folder = folderOf(path);
    const std::string name = fileNameOf(path);
    const std::string stem = lowerAscii(name.substr(0, name.rfind('.')));
    const auto& entries = listingOf(folder, listings);
    if (!entries) {
        return {};  // GDAL finds no sidecar in a folder it cannot list either
    }
    for (const DirectoryEntry& entry : *entries) {
        const std::string sidecar = folder + entry.name;
        const std::string lower = lowerAscii(entry.name);
        const bool sharesName = lower.starts_with(stem + ".") || lower.starts_with(stem + "_");
        if (!entry.isDirectory && entry.name != name && sharesName && exists(sidecar) &&
            !isFolder(sidecar) && !regularFileSize(sidecar)) {
            return Failure{"the file " + inQuotes(sidecar) +
                           " beside it, which GDAL may read with it, is not a regular file"};
        }
    }
    return {};
}

// A regular file that begins as a TIFF or a BigTIFF does, in either byte order. Opening it
// first, without waiting, keeps a named pipe or a device from hanging GDAL's open.
Status checkTiffFile(const std::string& path, FolderListings& listings) {
    auto file = ReadableFile::open(path);
    if (!file) {
        return Failure{file.reason()};
    }
    std::array<std::uint8_t, 4> start{};
    auto got = file->readSomeAt(0, start);
    if (!got) {
        return Failure{got.reason()};
    }
    const std::array<std::array<std::uint8_t, 4>, 4> tiffStarts = {
        {{'I', 'I', 42, 0}, {'M', 'M', 0, 42}, {'I', 'I', 43, 0}, {'M', 'M', 0, 43}}};
    if (*got != start.size() ||
        std::find(tiffStarts.begin(), tiffStarts.end(), start) == tiffStarts.end()) {
        return Failure{"it is not a TIFF file"};
    }
    return checkSidecars(path, listings);
}

// A VRT may name local GeoTIFF files as its sources, nothing else: no other VRT, no file of
// another format that names files in turn, no "/vsi" path (/vsicurl/ and the other network
// handlers, /vsizip/, /vsistdin/...), no URL and no connection string ("MEM:::", "WMS:");
// none of those is a regular TIFF file where the name points.
Status checkVrtFile(const GdalModule& module, const std::string& path) {
    auto file = ReadableFile::open(path);
    if (!file) {
        return Failure{file.reason()};
    }
    if (file->size() > kLargestVrt) {
        return Failure{"it holds more than 16 MiB, too much for a VRT mosaic"};
    }
    FolderListings listings;
    if (Status sidecars = checkSidecars(path, listings); !sidecars) {
        return sidecars;
    }
    auto sources = module.vrtSources(path);
    if (!sources) {
        return Failure{sources.reason()};
    }
    for (const std::string& source : *sources) {
        Status checked = source.starts_with("/vsi")
                             ? Failure{"a path of GDAL's virtual file systems is no local file"}
                             : checkTiffFile(source, listings);
        if (!checked) {
            return Failure{"its source " + inQuotes(source) + " is not read: " + checked.reason() +
                           "; the sources of a mosaic are local GeoTIFF files"};
        }
    }
    return {};
}

}  // namespace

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

Result<GdalRaster> GdalRaster::open(const std::string& path, RasterFormat format) {
    if (format == RasterFormat::kTiff) {
        FolderListings listings;
        if (Status tiff = checkTiffFile(path, listings); !tiff) {
            return Failure{tiff.reason()};
        }
    }
    auto module = loadGdalModule();
    if (!module) {
        return Failure{module.reason()};
    }
    if (format == RasterFormat::kVrt) {
        if (Status vrt = checkVrtFile(**module, path); !vrt) {
            return Failure{vrt.reason()};
        }
    }
    GdalDataset* dataset = nullptr;
    RasterDescription description;
    if (Status opened = (*module)->open(path, format, dataset, description); !opened) {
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
