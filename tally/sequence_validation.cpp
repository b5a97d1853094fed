#include "tally/sequence_validation.h"

#include <algorithm>
#include <utility>

#include "common/raster_image.h"
#include "common/sequence_file.h"
#include "platform/large_memory.h"
#include "platform/result.h"

namespace tally {
namespace {

using common::RasterImage;
using common::SequenceCheck;
using common::SequenceFault;
using common::SequenceVerdict;

// One pass over the file. `listed_` holds one byte per pixel in the file's numbering
// (column + width x row, rows from the bottom): 1 when the current record lists the pixel.
// The target map of pair p is kept as the source of pair p + 1, so every map loads once, and
// the next target is decoded into the memory of the source before it.
class SequenceValidator {
  public:
    SequenceValidator(const common::MapSeries& series, common::PictureSize size,
                      common::SequenceFileReader file)
        : series_(series),
          width_(size.width),
          height_(size.height),
          pixelCount_(std::int64_t{size.width} * size.height),
          file_(std::move(file)),
          listed_(static_cast<std::size_t>(pixelCount_), 0) {}

    SequenceVerdict run();

  private:
    SequenceVerdict readHeader();
    // Reads the head and the pixel lists of one record, one list at a time, and marks every
    // pixel listed.
    SequenceVerdict markRecord(std::int32_t pair);
    SequenceCheck firstChangeMismatch(std::int32_t pair);
    std::int32_t orderValueOf(std::int32_t index);
    // Loads the two maps of `pair`; fails naming the map that does not load or no longer has
    // the size of the maps.
    SequenceVerdict loadPair(std::int32_t pair);
    SequenceVerdict loadMap(std::int32_t map, std::int32_t pair, RasterImage& image) const;
    bool listedMatchesChanges() const;

    const common::MapSeries& series_;
    const std::int32_t width_;
    const std::int32_t height_;
    const std::int64_t pixelCount_;
    common::SequenceFileReader file_;
    std::uint64_t recordStart_ = 0;
    std::vector<std::uint8_t, platform::LargeMemoryAllocator<std::uint8_t>> listed_;
    RasterImage source_;
    RasterImage target_;
};

SequenceVerdict SequenceValidator::run() {
    if (SequenceVerdict header = readHeader(); !header) {
        return header;
    }
    for (std::int32_t pair = 0; pair < series_.pairCount(); ++pair) {
        for (auto step : {&SequenceValidator::markRecord, &SequenceValidator::loadPair}) {
            if (SequenceVerdict checked = (this->*step)(pair); !checked) {
                return checked;
            }
        }
        if (!listedMatchesChanges()) {
            return firstChangeMismatch(pair);
        }
        std::fill(listed_.begin(), listed_.end(), 0);
    }
    return {};
}

SequenceVerdict SequenceValidator::readHeader() {
    auto announced = file_.readHeader();
    if (!announced) {
        return common::checkOfReadFault(announced.error(), -1);
    }
    if (*announced != series_.pairCount()) {
        return SequenceCheck{.where = {.value = *announced}};
    }
    return {};
}

SequenceVerdict SequenceValidator::markRecord(std::int32_t pair) {
    recordStart_ = file_.position();
    auto orderSizes = file_.readRecordHead(pixelCount_);
    if (!orderSizes) {
        return common::checkOfReadFault(orderSizes.error(), pair);
    }
    for (std::size_t k = 0; k < orderSizes->size(); ++k) {
        auto indices =
            file_.readPixelList(static_cast<std::int32_t>(k), (*orderSizes)[k], pixelCount_);
        if (!indices) {
            return common::checkOfReadFault(indices.error(), pair);
        }
        for (std::int32_t index : *indices) {
            listed_[static_cast<std::size_t>(index)] = 1;
        }
    }
    return {};
}

// Only after a mismatch: the pixel of lowest index (bottom row first) that is listed without
// changing or changes without being listed, with the order value it is listed with.
SequenceCheck SequenceValidator::firstChangeMismatch(std::int32_t pair) {
    const auto width = static_cast<std::size_t>(width_);
    for (std::size_t index = 0; index < listed_.size(); ++index) {
        const auto column = static_cast<std::int32_t>(index % width);
        const auto row = static_cast<std::int32_t>(index / width);
        const bool changed = !(source_.pixel(column, row) == target_.pixel(column, row));
        if (changed != (listed_[index] != 0)) {
            const auto pixel = static_cast<std::int32_t>(index);
            return {.fault = SequenceFault::kChangedPixels,
                    .pair = pair,
                    .where = {.field = common::SequenceField::kPixelIndex,
                              .value = pixel,
                              .orderValue = changed ? -1 : orderValueOf(pixel)}};
        }
    }
    return {.fault = SequenceFault::kChangedPixels, .pair = pair};
}

// Reads the current record again from its start, which has passed every test of the reader,
// up to the first list that holds `index`.
std::int32_t SequenceValidator::orderValueOf(std::int32_t index) {
    if (!file_.seek(recordStart_)) {
        return -1;
    }
    auto orderSizes = file_.readRecordHead(pixelCount_);
    if (!orderSizes) {
        return -1;
    }
    for (std::size_t k = 0; k < orderSizes->size(); ++k) {
        const auto orderValue = static_cast<std::int32_t>(k);
        auto indices = file_.readPixelList(orderValue, (*orderSizes)[k], pixelCount_);
        if (!indices) {
            return -1;
        }
        if (std::find(indices->begin(), indices->end(), index) != indices->end()) {
            return orderValue;
        }
    }
    return -1;
}

SequenceVerdict SequenceValidator::loadPair(std::int32_t pair) {
    if (pair == 0) {
        if (SequenceVerdict source = loadMap(0, pair, source_); !source) {
            return source;
        }
    } else {
        std::swap(source_, target_);
    }
    return loadMap(pair + 1, pair, target_);
}

// The maps were checked for size before, but a file may have been replaced since.
SequenceVerdict SequenceValidator::loadMap(std::int32_t map, std::int32_t pair,
                                           RasterImage& image) const {
    SequenceCheck unreadable{
        .fault = SequenceFault::kMapUnreadable, .pair = pair, .mapName = series_.mapName(map)};
    if (platform::Status loaded = series_.loadMap(map, image); !loaded) {
        unreadable.reason = loaded.reason();
        return unreadable;
    }
    if (image.width() != width_ || image.height() != height_) {
        unreadable.reason = "it is now " + std::to_string(image.width()) + " x " +
                            std::to_string(image.height()) + " pixels, not " +
                            std::to_string(width_) + " x " + std::to_string(height_);
        return unreadable;
    }
    return {};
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

SequenceVerdict validateSequenceData(const common::MapSeries& series, common::PictureSize size) {
    auto file = common::SequenceFileReader::open(series.dataPath());
    if (!file) {
        return SequenceCheck{.where = {.fileEnds = true}};
    }
    SequenceValidator validator(series, size, std::move(*file));
    return validator.run();
}

}  // namespace tally
