#include "weaver/part_fingerprint.h"

#include <array>
#include <bit>
#include <cstring>

#include "common/byte_reader.h"
#include "platform/regular_file.h"

namespace weaver {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;

// The little-endian word at `bytes`: one load on the machines we build for.
std::uint64_t load64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap64(value);
    }
    return value;
}

std::uint64_t round(std::uint64_t lane, std::uint64_t word) {
    return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

// Four independent lanes of multiply-rotate rounds over 8-byte words: several bytes a cycle,
// so hashing a map costs a fraction of decoding it.
class ContentHash {
  public:
    void add(const std::uint8_t* bytes, std::size_t count) {
        // The lanes live in locals while the loop runs: stores through `bytes` could alias the
        // members and would make every round reload them.
        auto [a, b, c, d] = lanes_;
        std::size_t done = 0;
        for (; done + 32 <= count; done += 32) {
            a = round(a, load64(bytes + done));
            b = round(b, load64(bytes + done + 8));
            c = round(c, load64(bytes + done + 16));
            d = round(d, load64(bytes + done + 24));
        }
        lanes_ = {a, b, c, d};
        for (; done < count; ++done) {
            tail_ = (tail_ ^ bytes[done]) * kPrime3;
        }
        length_ += count;
    }

    std::uint64_t value() const {
        std::uint64_t hash = length_ * kPrime4;
        for (std::uint64_t lane : lanes_) {
            hash = round(hash ^ lane, lane) + kPrime4;
        }
        hash = round(hash, tail_);
        hash ^= hash >> 29;
        hash *= kPrime3;
        return hash ^ hash >> 32;
    }

  private:
    std::array<std::uint64_t, 4> lanes_ = {kPrime1 + kPrime2, kPrime2, 0, kPrime1};
    std::uint64_t tail_ = kPrime4;
    std::uint64_t length_ = 0;
};

// Adds a band of rows: where it lies, its size and its colours (one block in the image).
void hashBand(const common::RasterImage& rows, std::int32_t bottomRow, ContentHash& hash) {
    std::uint8_t place[12];
    common::storeLittleEndian32(bottomRow, place);
    common::storeLittleEndian32(rows.width(), place + 4);
    common::storeLittleEndian32(rows.height(), place + 8);
    hash.add(place, sizeof place);
    const std::size_t pixels =
        static_cast<std::size_t>(rows.width()) * static_cast<std::size_t>(rows.height());
    hash.add(reinterpret_cast<const std::uint8_t*>(rows.row(0)),
             pixels * sizeof(common::ColorPixel));
}

}  // namespace

platform::Result<MapFingerprint> fileStateOf(const std::string& path) {
    auto file = platform::ReadableFile::open(path);
    if (!file) {
        return platform::Failure{file.reason()};
    }
    return MapFingerprint{file->size(), file->modifiedNanoseconds(), 0};
}

BandReader pixelHashingReader(BandReader reader, std::function<void(std::uint64_t)> done) {
    return [reader = std::move(reader), done = std::move(done)](
               const std::function<platform::Status(common::PictureSize)>& begin,
               const common::BandReceiver& band) {
        ContentHash hash;
        platform::Status read =
            reader(begin, [&](const common::RasterImage& rows, std::int32_t bottomRow) {
                hashBand(rows, bottomRow, hash);
                band(rows, bottomRow);
            });
        if (read) {
            done(hash.value());
        }
        return read;
    };
}

platform::Result<std::uint64_t> pixelHashOf(const common::MapSeries& series, std::int32_t map) {
    std::uint64_t value = 0;
    const BandReader reader = pixelHashingReader(readerOfMap(series, map),
                                                 [&value](std::uint64_t hash) { value = hash; });
    platform::Status read = reader([](common::PictureSize) { return platform::Status{}; },
                                   [](const common::RasterImage&, std::int32_t) {});
    if (!read) {
        return platform::Failure{read.reason()};
    }
    return value;
}

}  // namespace weaver
