#include "tally/sequence_validation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <optional>

#include "common/sequence_file.h"
#include "platform/bitmap_loader.h"

namespace tally {
namespace {

using platform::PixelBuffer;

// Selects blue, green and red of a pixel loaded as one 32-bit word; the fourth byte has no
// meaning and may differ between two loads of the same colour.
constexpr std::uint32_t kColourMask =
    std::bit_cast<std::uint32_t>(std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0x00});

// Which fixed message a fault of the file's reading gives: each field has its own.
SequenceFault faultOf(const common::SequenceReadFault& fault) {
    switch (fault.field) {
        case common::SequenceField::kHeader:
            return SequenceFault::kHeader;
        case common::SequenceField::kOrderCount:
            return SequenceFault::kOrderCount;
        case common::SequenceField::kOrderSize:
            return SequenceFault::kOrderSize;
        case common::SequenceField::kPixelIndex:
            break;
    }
    return SequenceFault::kPixelIndex;
}

// One pass over the file. `listed_` holds one byte per pixel in the file's numbering
// (column + width x row, rows from the bottom): 1 when the current record lists the pixel.
// The target map of pair p is kept as the source of pair p + 1, so every map loads once.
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
    // Empty on success, otherwise the path of the map that failed.
    std::optional<std::string> loadPair(std::int32_t pair);
    std::optional<PixelBuffer> loadMap(const std::string& path) const;
    bool listedMatchesChanges() const;

    const std::int32_t width_;
    const std::int32_t height_;
    const std::int64_t pixelCount_;
    const std::vector<std::string>& mapPaths_;
    common::SequenceFileReader file_;
    std::vector<std::uint8_t> listed_;
    std::vector<std::int32_t> orderSizes_;
    std::vector<std::int32_t> indices_;
    std::optional<PixelBuffer> source_;
    std::optional<PixelBuffer> target_;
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
    if (!file_.open(dataPath)) {
        return SequenceFault::kHeader;
    }
    std::int32_t announced = 0;
    const common::SequenceRead header = file_.readHeader(announced);
    if (!header) {
        return faultOf(header.fault());
    }
    return announced == pairCount ? SequenceFault::kNone : SequenceFault::kHeader;
}

// Reads the head and the pixel lists of one record, one list at a time, and marks every pixel
// listed.
SequenceFault SequenceValidator::markRecord() {
    const common::SequenceRead head = file_.readRecordHead(pixelCount_, orderSizes_);
    if (!head) {
        return faultOf(head.fault());
    }
    for (std::size_t k = 0; k < orderSizes_.size(); ++k) {
        const common::SequenceRead list = file_.readPixelList(
            static_cast<std::int32_t>(k), orderSizes_[k], pixelCount_, indices_);
        if (!list) {
            return faultOf(list.fault());
        }
        for (std::int32_t index : indices_) {
            listed_[static_cast<std::size_t>(index)] = 1;
        }
    }
    return SequenceFault::kNone;
}

std::optional<std::string> SequenceValidator::loadPair(std::int32_t pair) {
    const auto& sourcePath = mapPaths_[static_cast<std::size_t>(pair)];
    const auto& targetPath = mapPaths_[static_cast<std::size_t>(pair) + 1];
    source_ = pair == 0 ? loadMap(sourcePath) : std::move(target_);
    if (!source_) {
        return sourcePath;
    }
    target_ = loadMap(targetPath);
    if (!target_) {
        return targetPath;
    }
    return std::nullopt;
}

// The maps were checked for size before, but a file may have been replaced since.
std::optional<PixelBuffer> SequenceValidator::loadMap(const std::string& path) const {
    auto map = platform::loadBitmap(path);
    if (!map || map->width != width_ || map->height != height_) {
        return std::nullopt;
    }
    return map;
}

// A pixel must be listed exactly when its colour changes. The buffers run from the top row of
// the picture, the file's numbering from the bottom row: buffer row y is file row H - 1 - y.
bool SequenceValidator::listedMatchesChanges() const {
    const auto rowPixels = static_cast<std::size_t>(width_);
    const std::uint8_t* sourceBytes = source_->bytes.data();
    const std::uint8_t* targetBytes = target_->bytes.data();
    for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
        const std::uint8_t* listedRow =
            listed_.data() + (static_cast<std::size_t>(height_) - 1 - y) * rowPixels;
        const std::size_t rowStart = 4 * y * rowPixels;
        std::uint8_t mismatch = 0;
        for (std::size_t x = 0; x < rowPixels; ++x) {
            std::uint32_t before = 0;
            std::uint32_t after = 0;
            std::memcpy(&before, sourceBytes + rowStart + 4 * x, 4);
            std::memcpy(&after, targetBytes + rowStart + 4 * x, 4);
            const std::uint8_t changed = ((before ^ after) & kColourMask) != 0;
            mismatch |= changed ^ listedRow[x];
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
