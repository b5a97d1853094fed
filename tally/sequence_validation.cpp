#include "tally/sequence_validation.h"

#include <algorithm>
#include <utility>

#include "common/bmp_file.h"
#include "common/raster_image.h"
#include "common/sequence_file.h"
#include "platform/large_memory.h"
#include "platform/result.h"

namespace tally {
namespace {

using common::RasterImage;

// The check that a fault of the file's reading fails: each field has its own message.
SequenceCheck checkOf(const common::SequenceReadFault& read) {
    SequenceCheck check{
        .fileEnds = read.fileEnds, .value = read.value, .orderValue = read.orderValue};
    switch (read.field) {
        case common::SequenceField::kHeader:
            check.fault = SequenceFault::kHeader;
            break;
        case common::SequenceField::kOrderCount:
            check.fault = SequenceFault::kOrderCount;
            break;
        case common::SequenceField::kOrderSize:
            check.fault = SequenceFault::kOrderSize;
            break;
        case common::SequenceField::kPixelIndex:
            check.fault = SequenceFault::kPixelIndex;
            break;
    }
    return check;
}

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
    SequenceCheck readHeader(const std::string& dataPath, std::int32_t pairCount);
    SequenceCheck markRecord();
    SequenceCheck firstChangeMismatch();
    std::int32_t orderValueOf(std::int32_t index);
    // Loads the two maps of `pair`. Returns the path of the map that does not load or no
    // longer has the size of the maps (the check names it in its message), or nullptr when
    // both loaded.
    const std::string* loadPair(std::int32_t pair);
    bool loadMap(const std::string& path, RasterImage& map) const;
    bool listedMatchesChanges() const;

    const std::int32_t width_;
    const std::int32_t height_;
    const std::int64_t pixelCount_;
    const std::vector<std::string>& mapPaths_;
    common::SequenceFileReader file_;
    std::uint64_t recordStart_ = 0;
    std::vector<std::uint8_t, platform::LargeMemoryAllocator<std::uint8_t>> listed_;
    std::vector<std::int32_t> orderSizes_;
    std::vector<std::int32_t> indices_;
    RasterImage source_;
    RasterImage target_;
};

SequenceCheck SequenceValidator::run(const std::string& dataPath, std::int32_t pairCount) {
    if (SequenceCheck header = readHeader(dataPath, pairCount); !header.passed()) {
        return header;
    }
    for (std::int32_t pair = 0; pair < pairCount; ++pair) {
        SequenceCheck check = markRecord();
        if (check.passed()) {
            if (const std::string* unreadable = loadPair(pair); unreadable != nullptr) {
                check = {.fault = SequenceFault::kMapUnreadable, .mapPath = *unreadable};
            } else if (!listedMatchesChanges()) {
                check = firstChangeMismatch();
            }
        }
        if (!check.passed()) {
            check.pair = pair;
            return check;
        }
        std::fill(listed_.begin(), listed_.end(), 0);
    }
    return {};
}

SequenceCheck SequenceValidator::readHeader(const std::string& dataPath, std::int32_t pairCount) {
    if (!file_.open(dataPath)) {
        return {.fault = SequenceFault::kHeader, .fileEnds = true};
    }
    std::int32_t announced = 0;
    const common::SequenceRead header = file_.readHeader(announced);
    if (!header) {
        return checkOf(header.fault());
    }
    if (announced != pairCount) {
        return {.fault = SequenceFault::kHeader, .value = announced};
    }
    return {};
}

// Reads the head and the pixel lists of one record, one list at a time, and marks every pixel
// listed.
SequenceCheck SequenceValidator::markRecord() {
    recordStart_ = file_.position();
    const common::SequenceRead head = file_.readRecordHead(pixelCount_, orderSizes_);
    if (!head) {
        return checkOf(head.fault());
    }
    for (std::size_t k = 0; k < orderSizes_.size(); ++k) {
        const common::SequenceRead list = file_.readPixelList(
            static_cast<std::int32_t>(k), orderSizes_[k], pixelCount_, indices_);
        if (!list) {
            return checkOf(list.fault());
        }
        for (std::int32_t index : indices_) {
            listed_[static_cast<std::size_t>(index)] = 1;
        }
    }
    return {};
}

// Only after a mismatch: the pixel of lowest index (bottom row first) that is listed without
// changing or changes without being listed, with the order value it is listed with.
SequenceCheck SequenceValidator::firstChangeMismatch() {
    const auto width = static_cast<std::size_t>(width_);
    for (std::size_t index = 0; index < listed_.size(); ++index) {
        const auto column = static_cast<std::int32_t>(index % width);
        const auto row = static_cast<std::int32_t>(index / width);
        const bool changed = !(source_.pixel(column, row) == target_.pixel(column, row));
        if (changed != (listed_[index] != 0)) {
            const auto pixel = static_cast<std::int32_t>(index);
            return {.fault = SequenceFault::kChangedPixels,
                    .value = pixel,
                    .orderValue = changed ? -1 : orderValueOf(pixel)};
        }
    }
    return {.fault = SequenceFault::kChangedPixels};
}

// Reads the current record again from its start, which has passed every test of the reader,
// up to the first list that holds `index`.
std::int32_t SequenceValidator::orderValueOf(std::int32_t index) {
    if (!file_.seek(recordStart_) || !file_.readRecordHead(pixelCount_, orderSizes_)) {
        return -1;
    }
    for (std::size_t k = 0; k < orderSizes_.size(); ++k) {
        const auto orderValue = static_cast<std::int32_t>(k);
        if (!file_.readPixelList(orderValue, orderSizes_[k], pixelCount_, indices_)) {
            return -1;
        }
        if (std::find(indices_.begin(), indices_.end(), index) != indices_.end()) {
            return orderValue;
        }
    }
    return -1;
}

const std::string* SequenceValidator::loadPair(std::int32_t pair) {
    const auto& sourcePath = mapPaths_[static_cast<std::size_t>(pair)];
    const auto& targetPath = mapPaths_[static_cast<std::size_t>(pair) + 1];
    if (pair == 0) {
        if (!loadMap(sourcePath, source_)) {
            return &sourcePath;
        }
    } else {
        std::swap(source_, target_);
    }
    return loadMap(targetPath, target_) ? nullptr : &targetPath;
}

// The maps were checked for size before, but a file may have been replaced since.
bool SequenceValidator::loadMap(const std::string& path, RasterImage& map) const {
    return common::loadBmp(path, map) && map.width() == width_ && map.height() == height_;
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

}  // namespace tally
