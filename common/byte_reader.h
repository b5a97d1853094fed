// Little-endian numbers in bytes: the one place that reads and writes them. ByteReader reads
// fields of a byte block with checked bounds (a read past the end fails instead of touching
// memory that is not there); the load and store functions work on bytes the caller has
// already checked, for loops over rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace common {

inline std::uint16_t loadLittleEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline std::uint32_t loadLittleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Stores `value` as two little-endian bytes at `out`.
inline void storeLittleEndian16(std::uint16_t value, std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

// Stores `value` as four little-endian bytes at `out`.
inline void storeLittleEndian32(std::uint32_t value, std::uint8_t* out) {
    storeLittleEndian16(static_cast<std::uint16_t>(value), out);
    storeLittleEndian16(static_cast<std::uint16_t>(value >> 16), out + 2);
}

inline void storeLittleEndian32(std::int32_t value, std::uint8_t* out) {
    storeLittleEndian32(static_cast<std::uint32_t>(value), out);
}

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<std::uint8_t> u8(std::size_t offset) const {
        if (!fits(offset, 1)) {
            return std::nullopt;
        }
        return bytes_[offset];
    }

    std::optional<std::uint16_t> u16(std::size_t offset) const {
        if (!fits(offset, 2)) {
            return std::nullopt;
        }
        return loadLittleEndian16(bytes_.data() + offset);
    }

    std::optional<std::uint32_t> u32(std::size_t offset) const {
        if (!fits(offset, 4)) {
            return std::nullopt;
        }
        return loadLittleEndian32(bytes_.data() + offset);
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

}  // namespace common
