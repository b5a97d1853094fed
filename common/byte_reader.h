// Little-endian fields of a byte block, read with checked bounds: a read past the end fails
// instead of touching memory that is not there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace common {

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<std::uint16_t> u16(std::size_t offset) const {
        if (!fits(offset, 2)) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }

    std::optional<std::uint32_t> u32(std::size_t offset) const {
        if (!fits(offset, 4)) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(bytes_[offset]) |
               static_cast<std::uint32_t>(bytes_[offset + 1]) << 8 |
               static_cast<std::uint32_t>(bytes_[offset + 2]) << 16 |
               static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
    }

    std::optional<std::int32_t> i32(std::size_t offset) const {
        auto value = u32(offset);
        if (!value) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*value);
    }

    bool fits(std::size_t offset, std::size_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

// Stores `value` as four little-endian bytes at `out`.
inline void storeLittleEndian32(std::int32_t value, std::uint8_t* out) {
    auto bits = static_cast<std::uint32_t>(value);
    out[0] = static_cast<std::uint8_t>(bits);
    out[1] = static_cast<std::uint8_t>(bits >> 8);
    out[2] = static_cast<std::uint8_t>(bits >> 16);
    out[3] = static_cast<std::uint8_t>(bits >> 24);
}

}  // namespace common
