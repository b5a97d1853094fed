// The run-length stage of the BMP decoder: runs of 8-bit or 4-bit palette indices, stored
// bottom-up. A run is a count and an index (two alternating indices for 4 bits); a count of 0
// starts an escape: end of row, end of picture, a jump right and up, or a stretch of indices
// stored one by one, padded to an even number of bytes.
#include <algorithm>

#include "common/bmp_decoder.h"

namespace common {
namespace {

using platform::Failure;
using platform::Status;

constexpr std::uint8_t kEndOfRow = 0;
constexpr std::uint8_t kEndOfPicture = 1;
constexpr std::uint8_t kJump = 2;

class RunLengthDecoder {
  public:
    RunLengthDecoder(const BmpLayout& layout, std::span<const std::uint8_t> data,
                     RasterImage& image)
        : layout_(layout), data_(data), image_(image), fourBits_(layout.bitCount == 4) {}

    Status run();

  private:
    Status repeat(std::size_t count, std::uint8_t indices);
    Status escape(std::uint8_t code);
    Status stretch(std::size_t count);
    // Room for `count` more pixels in the current row.
    bool rowHolds(std::size_t count) const;
    bool put(std::size_t index);

    const BmpLayout& layout_;
    std::span<const std::uint8_t> data_;
    RasterImage& image_;
    const bool fourBits_;
    std::size_t at_ = 0;  // next byte of data_
    std::size_t column_ = 0;
    std::int32_t row_ = 0;
    bool ended_ = false;
};

Status RunLengthDecoder::run() {
    while (!ended_) {
        if (data_.size() - at_ < 2) {
            if (row_ >= layout_.height) {
                return {};  // every row ended; only the end-of-picture code is missing
            }
            return Failure{"the run-length data ends before the picture does"};
        }
        const std::uint8_t count = data_[at_];
        const std::uint8_t value = data_[at_ + 1];
        at_ += 2;
        Status step = count > 0 ? repeat(count, value) : escape(value);
        if (!step) {
            return step;
        }
    }
    return {};
}

Status RunLengthDecoder::repeat(std::size_t count, std::uint8_t indices) {
    if (!rowHolds(count)) {
        return Failure{"a run goes past the end of its row"};
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t index = !fourBits_ ? indices : i % 2 == 0 ? indices >> 4 : indices & 0xF;
        if (!put(index)) {
            return Failure{"a run names a colour that the palette does not hold"};
        }
    }
    return {};
}

Status RunLengthDecoder::escape(std::uint8_t code) {
    if (code == kEndOfRow) {
        column_ = 0;
        ++row_;
        return {};
    }
    if (code == kEndOfPicture) {
        ended_ = true;
        return {};
    }
    if (code == kJump) {
        if (data_.size() - at_ < 2) {
            return Failure{"the run-length data ends inside a jump"};
        }
        column_ += data_[at_];
        row_ += data_[at_ + 1];
        at_ += 2;
        if (column_ > static_cast<std::size_t>(layout_.width) || row_ > layout_.height) {
            return Failure{"a jump leaves the picture"};
        }
        return {};
    }
    return stretch(code);
}

// `count` indices stored one by one: a byte each, or two to a byte for 4 bits.
Status RunLengthDecoder::stretch(std::size_t count) {
    const std::size_t bytes = fourBits_ ? (count + 1) / 2 : count;
    const std::size_t padded = bytes + bytes % 2;
    if (data_.size() - at_ < padded) {
        return Failure{"the run-length data ends inside a stretch of pixels"};
    }
    if (!rowHolds(count)) {
        return Failure{"a stretch of pixels goes past the end of its row"};
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = data_[at_ + (fourBits_ ? i / 2 : i)];
        const std::size_t index = !fourBits_ ? byte : i % 2 == 0 ? byte >> 4 : byte & 0xF;
        if (!put(index)) {
            return Failure{"a stretch names a colour that the palette does not hold"};
        }
    }
    at_ += padded;
    return {};
}

bool RunLengthDecoder::rowHolds(std::size_t count) const {
    return row_ < layout_.height && count <= static_cast<std::size_t>(layout_.width) - column_;
}

bool RunLengthDecoder::put(std::size_t index) {
    if (index >= layout_.palette.size()) {
        return false;
    }
    image_.row(row_)[column_++] = layout_.palette[index];
    return true;
}

}  // namespace

Status decodeBmpRunLength(const BmpLayout& layout, std::span<const std::uint8_t> data,
                          RasterImage& image) {
    if (image.width() != layout.width || image.height() != layout.height) {
        return Failure{"runs decoded into a picture of another size"};
    }
    if (layout.palette.empty()) {
        return Failure{"a run-length picture without a palette"};
    }
    // Pixels the runs skip show the first colour of the palette, as image viewers show them.
    for (std::int32_t row = 0; row < layout.height; ++row) {
        std::fill_n(image.row(row), layout.width, layout.palette[0]);
    }
    return RunLengthDecoder(layout, data, image).run();
}

}  // namespace common
