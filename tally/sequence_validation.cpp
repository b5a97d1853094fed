#include "tally/sequence_validation.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "common/raster_image.h"
#include "common/sequence_file.h"
#include "common/sequence_walk.h"
#include "platform/large_memory.h"
#include "platform/result.h"

namespace tally {
namespace {

using common::SequenceCheck;
using common::SequenceFault;
using common::SequenceVerdict;

// The colours of a run, numbered in the order they are met; a row of one colour asks once.
class ColourNumbers {
  public:
    std::uint32_t numberOf(const common::ColorPixel& colour) {
        const std::uint32_t code = static_cast<std::uint32_t>(colour.red) << 16 |
                                   static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
        auto [entry, added] = numbers_.try_emplace(code, 0);
        if (added) {
            entry->second = static_cast<std::uint32_t>(numbers_.size() - 1);
        }
        return entry->second;
    }

  private:
    std::unordered_map<std::uint32_t, std::uint32_t> numbers_;
};

// A map is read in one of two ways: the first map of the series is remembered, every later
// map is compared with the map before it, and then remembered in its place.
enum class MapPass { kRemember, kCompare };

// A pixel of a band: its row in the band and its column.
struct BandPlace {
    std::int32_t row = 0;
    std::size_t column = 0;
};

// One pass over the file, every map read once, a band of rows at a time, so the check holds one
// mark per pixel and never a whole picture. A pixel's mark, in the file's numbering (column +
// width x row, rows from the bottom), holds in its lowest bit whether the current record lists
// the pixel and above it the number of its colour in the pair's earlier map. Marks are one byte
// while the run has met at most 128 colours, four bytes after that.
class SequenceValidator {
  public:
    SequenceValidator(const common::MapSeries& series, common::PictureSize size,
                      common::SequenceFileReader file)
        : series_(series),
          width_(size.width),
          height_(size.height),
          pixelCount_(std::int64_t{size.width} * size.height),
          file_(std::move(file)),
          narrow_(static_cast<std::size_t>(pixelCount_), 0) {}

    SequenceVerdict run();

  private:
    // Marks every pixel of a list the walk has read.
    void markListed(std::span<const std::int32_t> indices);
    // Compares the record of `pair`, marked, with the pair's maps.
    SequenceVerdict comparePair(std::int32_t pair);
    SequenceCheck firstChangeMismatch(std::int32_t pair);
    std::int32_t orderValueOf(std::int32_t index);
    // Reads map `map` of pair `pair`; fails naming the map when it cannot be read or no longer
    // has the size of the maps.
    SequenceVerdict readMap(std::int32_t map, std::int32_t pair, MapPass pass);
    void passBand(const common::RasterImage& band, std::int32_t bottomRow, MapPass pass);
    // Passes the band's rows from `from` on; stops, returning the pixel it stopped at, at a
    // colour whose number does not fit a Mark.
    template <typename Mark>
    std::optional<BandPlace> passRows(platform::LargeVector<Mark>& marks,
                                      const common::RasterImage& band, std::int32_t bottomRow,
                                      MapPass pass, BandPlace from);
    void noteMismatch(std::int64_t index, bool changed);

    const common::MapSeries& series_;
    const std::int32_t width_;
    const std::int32_t height_;
    const std::int64_t pixelCount_;
    common::SequenceFileReader file_;
    std::uint64_t recordStart_ = 0;
    ColourNumbers colours_;
    platform::LargeVector<std::uint8_t> narrow_;  // while every mark fits a byte
    platform::LargeVector<std::uint32_t> wide_;
    // The lowest pixel index whose listing differs from its change in the pair compared; -1
    // when there is none.
    std::int64_t firstMismatch_ = -1;
    bool firstMismatchChanges_ = false;
};

// One walk over the file, tally's and the showing programs' alike (common/sequence_walk.h): each
// record's listed pixels are marked as its lists are read, then the pair's later map is compared.
SequenceVerdict SequenceValidator::run() {
    auto walked = common::walkSequenceData(
        file_, series_.pairCount(), pixelCount_,
        {.pixelList = [this](std::span<const std::int32_t> indices) { markListed(indices); },
         .recordRead =
             [this](std::int32_t pair, std::uint64_t start) {
                 recordStart_ = start;
                 return comparePair(pair);
             }});
    if (!walked) {
        return walked.error();
    }
    return {};
}

void SequenceValidator::markListed(std::span<const std::int32_t> indices) {
    for (std::int32_t index : indices) {
        const auto i = static_cast<std::size_t>(index);
        if (wide_.empty()) {
            narrow_[i] |= 1;
        } else {
            wide_[i] |= 1;
        }
    }
}

SequenceVerdict SequenceValidator::comparePair(std::int32_t pair) {
    if (pair == 0) {
        if (SequenceVerdict first = readMap(0, pair, MapPass::kRemember); !first) {
            return first;
        }
    }
    if (SequenceVerdict compared = readMap(pair + 1, pair, MapPass::kCompare); !compared) {
        return compared;
    }
    if (firstMismatch_ >= 0) {
        return firstChangeMismatch(pair);
    }
    return {};
}

// The pixel of lowest index (bottom row first) that is listed without changing or changes
// without being listed, with the order value it is listed with.
SequenceCheck SequenceValidator::firstChangeMismatch(std::int32_t pair) {
    const auto pixel = static_cast<std::int32_t>(firstMismatch_);
    return {.fault = SequenceFault::kChangedPixels,
            .pair = pair,
            .where = {.field = common::SequenceField::kPixelIndex,
                      .value = pixel,
                      .orderValue = firstMismatchChanges_ ? -1 : orderValueOf(pixel)}};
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

// The maps were checked for size before, but a file may have been replaced since.
SequenceVerdict SequenceValidator::readMap(std::int32_t map, std::int32_t pair, MapPass pass) {
    SequenceCheck unreadable{
        .fault = SequenceFault::kMapUnreadable, .pair = pair, .mapName = series_.mapName(map)};
    platform::Status read = series_.readMapBands(
        map,
        [&](common::PictureSize size) -> platform::Status {
            if (size.width != width_ || size.height != height_) {
                return platform::Failure{"it is now " + std::to_string(size.width) + " x " +
                                         std::to_string(size.height) + " pixels, not " +
                                         std::to_string(width_) + " x " + std::to_string(height_)};
            }
            return {};
        },
        [&](const common::RasterImage& band, std::int32_t bottomRow) {
            passBand(band, bottomRow, pass);
        });
    if (!read) {
        unreadable.reason = read.reason();
        return unreadable;
    }
    return {};
}

// The marks move to four bytes at the first colour whose number does not fit the seven bits
// above the listing bit, and the band goes on from that pixel.
void SequenceValidator::passBand(const common::RasterImage& band, std::int32_t bottomRow,
                                 MapPass pass) {
    if (!wide_.empty()) {
        passRows(wide_, band, bottomRow, pass, {});
        return;
    }
    if (std::optional<BandPlace> full = passRows(narrow_, band, bottomRow, pass, {})) {
        wide_.assign(narrow_.begin(), narrow_.end());
        narrow_ = {};
        passRows(wide_, band, bottomRow, pass, *full);
    }
}

// A pixel must be listed exactly when its colour changes; the maps and the file both count rows
// from the bottom of the picture. Runs of one colour are the rule in a land-cover map, so a
// colour is numbered only where it differs from the pixel before it.
template <typename Mark>
std::optional<BandPlace> SequenceValidator::passRows(platform::LargeVector<Mark>& marks,
                                                     const common::RasterImage& band,
                                                     std::int32_t bottomRow, MapPass pass,
                                                     BandPlace from) {
    constexpr std::uint32_t kMostNumber = std::numeric_limits<Mark>::max() >> 1;
    const auto width = static_cast<std::size_t>(width_);
    for (std::int32_t r = from.row; r < band.height(); ++r) {
        const common::ColorPixel* colours = band.row(r);
        const std::size_t rowStart = static_cast<std::size_t>(bottomRow + r) * width;
        std::size_t c = r == from.row ? from.column : 0;
        common::ColorPixel last = colours[c];
        std::uint32_t number = colours_.numberOf(last);
        for (; c < width; ++c) {
            if (!(colours[c] == last)) {
                last = colours[c];
                number = colours_.numberOf(last);
            }
            if (number > kMostNumber) {
                return BandPlace{r, c};
            }
            const std::size_t i = rowStart + c;
            const Mark mark = marks[i];
            if (pass == MapPass::kCompare) {
                const bool changed = (mark >> 1) != number;
                if (changed != ((mark & 1) != 0)) {
                    noteMismatch(static_cast<std::int64_t>(i), changed);
                }
                marks[i] = static_cast<Mark>(number << 1);
            } else {
                marks[i] = static_cast<Mark>(number << 1 | (mark & 1));
            }
        }
    }
    return std::nullopt;
}

void SequenceValidator::noteMismatch(std::int64_t index, bool changed) {
    if (firstMismatch_ < 0 || index < firstMismatch_) {
        firstMismatch_ = index;
        firstMismatchChanges_ = changed;
    }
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
