// "SequenceMap.dat", the one file the programs exchange. This is the only place that
// knows its bytes.
//
// Every number is a signed 32-bit little-endian integer. The file is the pair count, then one
// record per map pair: the order count n, the n order sizes, then the pixel indices of order
// value 0, of order value 1, ... A pixel index is column + width * row, rows counted from the
// bottom of the picture. A record of order count 0 is the single integer 0 (identical maps).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "platform/result.h"

namespace common {

inline constexpr const char* kSequenceFileName = "SequenceMap.dat";

// One pair's record: orderSizes[k] pixels switch at order value k; pixelIndices holds the
// lists of all order values one after another, in order-value order.
struct SequenceRecord {
    std::vector<std::int32_t> orderSizes;
    std::vector<std::int32_t> pixelIndices;
};

// Writes `record` to `file` in the bytes it takes in the file: the order count, the order
// sizes, the pixel lists.
platform::Status writeSequenceRecord(platform::FileReplacement& file, const SequenceRecord& record);

// The same bytes handed to `sink` block by block, for a writer that does more with them than
// write them (a part file sums them into its checksum as it writes).
using ByteSink = std::function<platform::Status(std::span<const std::uint8_t>)>;
platform::Status writeSequenceRecord(const ByteSink& sink, const SequenceRecord& record);

// Writes the file into a temporary file beside it and renames it over the final name only on
// `commit`, so an interrupted or failed run never leaves a file that announces more records
// than it holds, and an earlier file stays intact until the new one is complete. Every
// failure comes with its reason: another writer at work, a temporary file in the way that
// cannot be removed, a full disk, the file-size limit.
class SequenceFileWriter {
  public:
    // Creates the temporary file for `path` (a stale one from an interrupted run is replaced;
    // one that another running writer holds is not) and writes the pair count.
    platform::Status begin(const std::string& path, std::int32_t pairCount);
    platform::Status append(const SequenceRecord& record);
    // Appends records already in the file's bytes, as a SequenceFileReader has walked them in
    // another file: whole records, one after another.
    platform::Status appendRecordBytes(std::span<const std::uint8_t> bytes);
    // Puts the file on the disk under `path`. Without it, the temporary file is removed when
    // the writer is destroyed.
    platform::Status commit();

  private:
    std::optional<platform::FileReplacement> file_;
};

// The fields of the file, as a reader blames them for a fault.
enum class SequenceField { kHeader, kOrderCount, kOrderSize, kPixelIndex };

// Why reading stopped: the field, and either that the file ends inside it or the value that
// lies outside its bounds and where that value stands.
struct SequenceReadFault {
    SequenceField field = SequenceField::kHeader;
    bool fileEnds = false;         // the file ends inside the field (or cannot be opened)
    std::int32_t value = 0;        // the value out of bounds, when the file did not end
    std::int32_t orderValue = -1;  // the order value whose size or list it is; -1 for the head
};

// The outcome of a checked read: the value read, or the fault that stopped it.
template <typename T>
using SequenceResult = platform::Result<T, SequenceReadFault>;
using SequenceRead = SequenceResult<void>;

// A pixel count no 32-bit count reaches: only negative counts and sizes are refused with it.
inline constexpr std::int64_t kAnyPixelCount = std::int64_t{1} << 31;

// Reads the file with checked lengths: every read reports whether the file held the bytes, and
// no read allocates more than the file has delivered. The record reads also check every value
// against a picture of `pixelCount` pixels: an order count and each order size lie in
// 0 ... pixelCount (every pixel may switch at one order value), a pixel index in
// 0 ... pixelCount - 1, and the sizes add up to no more indices than the file still holds.
class SequenceFileReader {
  public:
    // Opens the file at `path`; fails, with the system's reason, when it is no regular file that
    // can be read.
    static platform::Result<SequenceFileReader> open(const std::string& path);

    // The pair count, read from the start of the file.
    SequenceResult<std::int32_t> readHeader();
    // A record's order count and its order sizes.
    SequenceResult<std::vector<std::int32_t>> readRecordHead(std::int64_t pixelCount);
    // The `size` indices of order value `orderValue`.
    SequenceResult<std::vector<std::int32_t>> readPixelList(std::int32_t orderValue,
                                                            std::int32_t size,
                                                            std::int64_t pixelCount);
    // A whole record.
    SequenceResult<SequenceRecord> readRecord(std::int64_t pixelCount);
    // Reads a record's head and steps over its pixel lists without reading them.
    SequenceRead skipRecord(std::int64_t pixelCount);

    // Byte position of the next read, and a return to a position noted earlier (at most the
    // file's size).
    std::uint64_t position() const { return position_; }
    platform::Status seek(std::uint64_t position);
    // Whether every byte of the file has been read.
    bool atEnd() const { return position_ == fileSize_; }

  private:
    SequenceFileReader(platform::ReadableFile file)
        : file_(std::move(file)), fileSize_(file_.size()) {}

    // False at the end of the file (or on a short last value).
    bool readInt(std::int32_t& value);
    // Reads `count` integers into `values` (replacing its content); false when the file ends
    // first.
    bool readInts(std::uint64_t count, std::vector<std::int32_t>& values);
    // Skips `count` integers; false when the file ends first.
    bool skipInts(std::uint64_t count);

    platform::ReadableFile file_;
    std::uint64_t position_ = 0;
    std::uint64_t fileSize_ = 0;
};

}  // namespace common
