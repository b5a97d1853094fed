#include "weaver/part_fingerprint.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "platform/regular_file.h"

namespace weaver {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;

// Blocks of this size are hashed as they are read, while they are still in the cache; a
// multiple of the 32 bytes of one round of the four lanes, so that only the last block has
// bytes left over.
constexpr std::size_t kBlockBytes = std::size_t{128} << 10;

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
// so hashing a map costs a fraction of reading it.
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

}  // namespace

platform::Result<MapFingerprint> fingerprintOf(const std::string& path, bool withContent) {
    auto file = platform::ReadableFile::open(path);
    if (!file) {
        return platform::Failure{file.reason()};
    }
    MapFingerprint fingerprint{file->size(), file->modifiedNanoseconds(), 0};
    if (!withContent) {
        return fingerprint;
    }
    ContentHash hash;
    // Not filled with zeros first: every byte hashed has been read into it.
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockBytes);
    for (std::uint64_t offset = 0; offset < fingerprint.size;) {
        const auto count = static_cast<std::size_t>(
            std::min<std::uint64_t>(kBlockBytes, fingerprint.size - offset));
        if (platform::Status read = file->readAt(offset, {block.get(), count}); !read) {
            return platform::Failure{read.reason()};
        }
        hash.add(block.get(), count);
        offset += count;
    }
    fingerprint.contentHash = hash.value();
    return fingerprint;
}

}  // namespace weaver
