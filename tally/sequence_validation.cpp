#include "tally/sequence_validation.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "common/raster_image.h"
#include "common/sequence_file.h"
#include "platform/large_memory.h"

namespace tally {
namespace {

using common::RasterImage;

// One pass over the file. `listed_` holds one byte per pixel in the file's numbering
// (column + width x row, rows from the bottom): 1 when the current record lists the pixel.
// The target map of pair p is kept as the source of pair p + 1, so every map loads once, and
// the next target is decoded into the memory of the source before it.
class SequenceValidator {
  public:
    SequenceValidator(std::int32_t width, std::int32_t height,
                      const std::vector<std::string>& mapPaths)
        : width_(width),
          height_(height),
          pixelCount_(std::int64_t{width} * height),
          mapPaths_(mapPaths),
          listed_(static_cast<std::size_t>(pixelCount_), 0) {}

    SequenceCheck run(const std::string& dataPath, std::int32_t pairCount);

  private:
    SequenceFault readHeader(const std::string& dataPath, std::int32_t pairCount);
    SequenceFault markRecord();
    bool orderSizesFit() const;
    SequenceFault markLists();
    // Empty on success, otherwise the path of the map that failed.
    std::optional<std::string> loadPair(std::int32_t pair);
    bool loadMap(const std::string& path, RasterImage& map) const;
    bool listedMatchesChanges() const;

    const std::int32_t width_;
    const std::int32_t height_;
    const std::int64_t pixelCount_;
    const std::vector<std::string>& mapPaths_;
    common::SequenceFileReader file_;
    std::vector<std::uint8_t, platform::LargeMemoryAllocator<std::uint8_t>> listed_;
    std::vector<std::int32_t> orderSizes_;
    std::vector<std::int32_t> indices_;
    RasterImage source_;
    RasterImage target_;
};

SequenceCheck SequenceValidator::run(const std::string& dataPath, std::int32_t pairCount) {
    if (SequenceFault fault = readHeader(dataPath, pairCount); fault != SequenceFault::kNone) {
        return {.fault = fault};
    }
    for (std::int32_t pair = 0; pair < pairCount; ++pair) {
        if (SequenceFault fault = markRecord(); fault != SequenceFault::kNone) {
            return {.fault = fault, .pair = pair};
        }
        if (auto failedMap = loadPair(pair)) {
            return {SequenceFault::kMapUnreadable, pair, *failedMap};
        }
        if (!listedMatchesChanges()) {
            return {.fault = SequenceFault::kChangedPixels, .pair = pair};
        }
        std::fill(listed_.begin(), listed_.end(), 0);
    }
    return {};
}

SequenceFault SequenceValidator::readHeader(const std::string& dataPath, std::int32_t pairCount) {
    std::int32_t announced = 0;
    if (!file_.open(dataPath) || !file_.readInt(announced) || announced != pairCount) {
        return SequenceFault::kHeader;
    }
    return SequenceFault::kNone;
}

// Reads the order count, the order sizes and the pixel lists of one record.
SequenceFault SequenceValidator::markRecord() {
    std::int32_t orderCount = 0;
    if (!file_.readInt(orderCount) || orderCount < 0 || orderCount > pixelCount_) {
        return SequenceFault::kOrderCount;
    }
    if (!file_.readInts(static_cast<std::uint64_t>(orderCount), orderSizes_) || !orderSizesFit()) {
        return SequenceFault::kOrderSize;
    }
    return markLists();
}

// A size may equal the pixel count: every pixel of the map can switch at one order value.
bool SequenceValidator::orderSizesFit() const {
    return std::all_of(orderSizes_.begin(), orderSizes_.end(),
                       [this](std::int32_t size) { return size >= 0 && size <= pixelCount_; });
}

// Each list is read as one block whose length the file must hold; an index is tested before
// its pixel is marked.
SequenceFault SequenceValidator::markLists() {
    for (std::int32_t size : orderSizes_) {
        if (!file_.readInts(static_cast<std::uint64_t>(size), indices_)) {
            return SequenceFault::kPixelIndex;
        }
        for (std::int32_t index : indices_) {
            if (index < 0 || index >= pixelCount_) {
                return SequenceFault::kPixelIndex;
            }
            listed_[static_cast<std::size_t>(index)] = 1;
        }
    }
    return SequenceFault::kNone;
}

std::optional<std::string> SequenceValidator::loadPair(std::int32_t pair) {
    const auto& sourcePath = mapPaths_[static_cast<std::size_t>(pair)];
    const auto& targetPath = mapPaths_[static_cast<std::size_t>(pair) + 1];
    if (pair == 0) {
        if (!loadMap(sourcePath, source_)) {
            return sourcePath;
        }
    } else {
        std::swap(source_, target_);
    }
    if (!loadMap(targetPath, target_)) {
        return targetPath;
    }
    return std::nullopt;
}

// The maps were checked for size before, but a file may have been replaced since.
bool SequenceValidator::loadMap(const std::string& path, RasterImage& map) const {
    return map.load(path) && map.width() == width_ && map.height() == height_;
}

// A pixel must be listed exactly when its colour changes. The maps and the file both count
// rows from the bottom of the picture, so row r of a map is row r of `listed_`.
bool SequenceValidator::listedMatchesChanges() const {
    const auto rowPixels = static_cast<std::size_t>(width_);
    for (std::int32_t row = 0; row < height_; ++row) {
        const auto* before = reinterpret_cast<const std::uint8_t*>(source_.row(row));
        const auto* after = reinterpret_cast<const std::uint8_t*>(target_.row(row));
        const std::uint8_t* listedRow = listed_.data() + static_cast<std::size_t>(row) * rowPixels;
        std::uint8_t mismatch = 0;
        for (std::size_t x = 0; x < rowPixels; ++x) {
            const std::uint8_t differs = (before[3 * x] ^ after[3 * x]) |
                                         (before[3 * x + 1] ^ after[3 * x + 1]) |
                                         (before[3 * x + 2] ^ after[3 * x + 2]);
            mismatch |= static_cast<std::uint8_t>(differs != 0) ^ listedRow[x];
        }
        if (mismatch != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

SequenceCheck validateSequenceData(const std::string& dataPath, std::int32_t width,
                                   std::int32_t height, std::int32_t pairCount,
                                   const std::vector<std::string>& mapPaths) {
    SequenceValidator validator(width, height, mapPaths);
    return validator.run(dataPath, pairCount);
}

std::string faultMessage(const SequenceCheck& check) {
    switch (check.fault) {
        case SequenceFault::kNone:
            return "";
        case SequenceFault::kHeader:
            return "Sequence Data Error0!";
        case SequenceFault::kOrderCount:
            return "Sequence Data Error1!";
        case SequenceFault::kOrderSize:
            return "Sequence Data Error2!";
        case SequenceFault::kPixelIndex:
            return "Sequence Data Error3!";
        case SequenceFault::kChangedPixels:
            return "Sequence Data Error4!";
        case SequenceFault::kMapUnreadable:
            break;
    }
    return "Source Map \"" + std::filesystem::path(check.mapPath).filename().string() + "\" Error!";
}

}  // namespace tally
