/*
 * Reads and writes the sequence data file as 32-bit integers converted in blocks of kBlockInts.
 * Writing hands bytes to a sink, either a FileReplacement or the SequenceFileWriter's own file;
 * the writer needs begin before append or appendRecordBytes, and commit last. Reading keeps its
 * own byte position and the file size taken at open, so every read first checks that the bytes
 * remain. Record reads go head first (the order count, then sizes checked against the pixel count
 * and the integers left) and then read and check the lists, or skip them. A fault names the field
 * and either the file's end or the value that lies out of bounds.
 */
#include "common/sequence_file.h"

#include <algorithm>
#include <array>
#include <span>

#include "common/byte_reader.h"

namespace common {
namespace {

// Values are converted to bytes and back through a buffer of this many integers.
constexpr std::size_t kBlockInts = 1 << 16;

// The default order value -1 blames the record head rather than one order value's size or list.
SequenceReadFault fileEndsIn(SequenceField field, std::int32_t orderValue = -1) {
    return {.field = field, .fileEnds = true, .orderValue = orderValue};
}

// Leaves fileEnds false, so the fault reports the value itself.
SequenceReadFault outOfBounds(SequenceField field, std::int32_t value,
                              std::int32_t orderValue = -1) {
    return {.field = field, .value = value, .orderValue = orderValue};
}

// The first order size outside 0 ... pixelCount, or the first whose list would run past the
// `intsLeft` integers the file still holds. Adding up while checking keeps the total below
// 2^63.
SequenceRead checkOrderSizes(const std::vector<std::int32_t>& orderSizes, std::int64_t pixelCount,
                             std::uint64_t intsLeft) {
    // Every size is bounds-checked before any summing, so a negative size never enters the
    // unsigned total.
    for (std::size_t k = 0; k < orderSizes.size(); ++k) {
        if (orderSizes[k] < 0 || orderSizes[k] > pixelCount) {
            return outOfBounds(SequenceField::kOrderSize, orderSizes[k],
                               static_cast<std::int32_t>(k));
        }
    }
    std::uint64_t total = 0;
    // Names the first order value whose list no longer fits. For example, sizes {1, 2147483647}
    // with 1 integer left pass value 0 (total 1) and fail at value 1.
    for (std::size_t k = 0; k < orderSizes.size(); ++k) {
        total += static_cast<std::uint64_t>(orderSizes[k]);
        if (total > intsLeft) {
            // Reported as the file ending inside the pixel lists even though no list has been read
            // yet.
            return fileEndsIn(SequenceField::kPixelIndex, static_cast<std::int32_t>(k));
        }
    }
    return {};
}

// The number of indices of all lists; only for sizes that a record head has checked.
std::uint64_t listTotal(const std::vector<std::int32_t>& orderSizes) {
    // Unsigned sum. The head's checks keep each size non-negative and the total within the
    // integers the file still holds.
    std::uint64_t total = 0;
    for (std::int32_t size : orderSizes) {
        total += static_cast<std::uint64_t>(size);
    }
    return total;
}

SequenceRead checkIndices(std::span<const std::int32_t> indices, std::int64_t pixelCount,
                          std::int32_t orderValue) {
    // Only the first out-of-range index, in list order, is reported.
    auto outside = std::find_if(indices.begin(), indices.end(), [pixelCount](std::int32_t index) {
        return index < 0 || index >= pixelCount;
    });
    if (outside != indices.end()) {
        return outOfBounds(SequenceField::kPixelIndex, *outside, orderValue);
    }
    return {};
}

platform::Status writeInts(const ByteSink& sink, const std::int32_t* values, std::size_t count) {
    // The buffer is sized once, for at most kBlockInts integers (256 KiB), and reused for every
    // block.
    std::vector<std::uint8_t> bytes(4 * std::min(count, kBlockInts));
    for (std::size_t done = 0; done < count;) {
        std::size_t block = std::min(count - done, kBlockInts);
        for (std::size_t i = 0; i < block; ++i) {
            storeLittleEndian32(values[done + i], bytes.data() + 4 * i);
        }
        // A failed write stops at once and passes its status on; the blocks handed over before it
        // are not taken back.
        if (platform::Status written = sink({bytes.data(), 4 * block}); !written) {
            return written;
        }
        done += block;
    }
    return {};
}

}  // namespace

platform::Status writeSequenceRecord(const ByteSink& sink, const SequenceRecord& record) {
    // The order count is the number of sizes, so a record without sizes writes just this 0.
    auto orderCount = static_cast<std::int32_t>(record.orderSizes.size());
    platform::Status written = writeInts(sink, &orderCount, 1);
    // Each later part is written only if the ones before it succeeded, so the first failure is
    // what returns.
    if (written) {
        written = writeInts(sink, record.orderSizes.data(), record.orderSizes.size());
    }
    if (written) {
        written = writeInts(sink, record.pixelIndices.data(), record.pixelIndices.size());
    }
    return written;
}

platform::Status writeSequenceRecord(platform::FileReplacement& file,
                                     const SequenceRecord& record) {
    return writeSequenceRecord(
        [&file](std::span<const std::uint8_t> bytes) { return file.write(bytes); }, record);
}

platform::Status SequenceFileWriter::begin(const std::string& path, std::int32_t pairCount) {
    // Drops any earlier replacement before making a new one. A failed begin therefore leaves no
    // file, and append and commit then refuse.
    file_.reset();
    auto file = platform::FileReplacement::begin(path);
    if (!file) {
        return platform::Failure{file.reason()};
    }
    file_ = std::move(*file);
    // The pair count becomes the first integer of the file as soon as the temporary file exists.
    return writeInts([this](std::span<const std::uint8_t> bytes) { return file_->write(bytes); },
                     &pairCount, 1);
}

platform::Status SequenceFileWriter::append(const SequenceRecord& record) {
    if (!file_) {
        return platform::Failure{"the file was not created"};
    }
    return writeSequenceRecord(*file_, record);
}

// The bytes are written as given, without a check that they form whole records.
platform::Status SequenceFileWriter::appendRecordBytes(std::span<const std::uint8_t> bytes) {
    if (!file_) {
        return platform::Failure{"the file was not created"};
    }
    return file_->write(bytes);
}

platform::Status SequenceFileWriter::commit() {
    if (!file_) {
        return platform::Failure{"the file was not created"};
    }
    platform::Status committed = file_->commit();
    // The replacement is dropped whether or not commit succeeded, so any later call reports that
    // the file was not created.
    file_.reset();
    return committed;
}

platform::Result<SequenceFileReader> SequenceFileReader::open(const std::string& path) {
    auto file = platform::ReadableFile::open(path);
    if (!file) {
        return platform::Failure{file.reason()};
    }
    return SequenceFileReader(std::move(*file));
}

platform::Status SequenceFileReader::seek(std::uint64_t position) {
    // Seeking exactly to the file's size is allowed and makes atEnd true.
    if (position > fileSize_) {
        return platform::Failure{"the position " + std::to_string(position) +
                                 " lies past the end of the file"};
    }
    position_ = position;
    return {};
}

bool SequenceFileReader::readInt(std::int32_t& value) {
    std::array<std::uint8_t, 4> bytes{};
    // The subtraction cannot wrap because every method that moves position_ keeps it at most
    // fileSize_. Checking the length first refuses a short last value without reading it.
    if (fileSize_ - position_ < 4 || !file_.readAt(position_, bytes)) {
        return false;
    }
    position_ += 4;
    value = *ByteReader(bytes).i32(0);
    return true;
}

bool SequenceFileReader::readInts(std::uint64_t count, std::vector<std::int32_t>& values) {
    values.clear();
    // Compares the count with the whole integers left before resizing, so a huge count allocates
    // nothing: a count of 2147483647 with 4 bytes left fails here.
    if (count > (fileSize_ - position_) / 4) {
        return false;
    }
    values.resize(static_cast<std::size_t>(count));
    std::vector<std::uint8_t> bytes(4 * std::min<std::size_t>(values.size(), kBlockInts));
    for (std::size_t done = 0; done < values.size();) {
        std::size_t block = std::min(values.size() - done, kBlockInts);
        // On a failed block the values are cleared, but position_ stays after the last block that
        // was read.
        if (!file_.readAt(position_, {bytes.data(), 4 * block})) {
            values.clear();
            return false;
        }
        ByteReader reader(bytes);
        for (std::size_t i = 0; i < block; ++i) {
            values[done + i] = *reader.i32(4 * i);
        }
        done += block;
        position_ += 4 * block;
    }
    return true;
}

bool SequenceFileReader::skipInts(std::uint64_t count) {
    // The same bound as readInts, so a skip never moves past the end of the file.
    if (count > (fileSize_ - position_) / 4) {
        return false;
    }
    position_ += 4 * count;
    return true;
}

SequenceResult<std::int32_t> SequenceFileReader::readHeader() {
    // Rewinds to byte 0, so the header can be read again after any other read or seek.
    position_ = 0;
    std::int32_t pairCount = 0;
    if (!readInt(pairCount)) {
        return fileEndsIn(SequenceField::kHeader);
    }
    return pairCount;
}

SequenceResult<std::vector<std::int32_t>> SequenceFileReader::readRecordHead(
    std::int64_t pixelCount) {
    std::int32_t orderCount = 0;
    if (!readInt(orderCount)) {
        return fileEndsIn(SequenceField::kOrderCount);
    }
    // A count equal to pixelCount passes, since every pixel could switch at its own order value.
    if (orderCount < 0 || orderCount > pixelCount) {
        return outOfBounds(SequenceField::kOrderCount, orderCount);
    }
    std::vector<std::int32_t> orderSizes;
    if (!readInts(static_cast<std::uint64_t>(orderCount), orderSizes)) {
        return fileEndsIn(SequenceField::kOrderSize);
    }
    // The integers still in the file after the sizes bound the list total, so lists the file
    // cannot hold are refused before any of them is read.
    if (SequenceRead sizes = checkOrderSizes(orderSizes, pixelCount, (fileSize_ - position_) / 4);
        !sizes) {
        return sizes.error();
    }
    return orderSizes;
}

SequenceResult<std::vector<std::int32_t>> SequenceFileReader::readPixelList(
    std::int32_t orderValue, std::int32_t size, std::int64_t pixelCount) {
    std::vector<std::int32_t> indices;
    // A negative size is reported as the file ending in the list rather than as a value out of
    // bounds.
    if (size < 0 || !readInts(static_cast<std::uint64_t>(size), indices)) {
        return fileEndsIn(SequenceField::kPixelIndex, orderValue);
    }
    if (SequenceRead checked = checkIndices(indices, pixelCount, orderValue); !checked) {
        return checked.error();
    }
    return indices;
}

// Reads all lists as one block (the head has checked that the file holds them) and then tests
// the indices list by list, so that a fault names its order value.
SequenceResult<SequenceRecord> SequenceFileReader::readRecord(std::int64_t pixelCount) {
    auto head = readRecordHead(pixelCount);
    if (!head) {
        return head.error();
    }
    SequenceRecord record{std::move(*head), {}};
    if (!readInts(listTotal(record.orderSizes), record.pixelIndices)) {
        return fileEndsIn(SequenceField::kPixelIndex);
    }
    // Walks the flat index vector in slices of orderSizes[k], so slice k is order value k's list;
    // sizes {0, 2} give an empty slice for value 0 and indices 0 and 1 for value 1.
    auto list = record.pixelIndices.begin();
    for (std::size_t k = 0; k < record.orderSizes.size(); ++k) {
        const auto end = list + record.orderSizes[k];
        if (SequenceRead checked =
                checkIndices(std::span(list, end), pixelCount, static_cast<std::int32_t>(k));
            !checked) {
            return checked.error();
        }
        list = end;
    }
    return record;
}

SequenceRead SequenceFileReader::skipRecord(std::int64_t pixelCount) {
    auto head = readRecordHead(pixelCount);
    if (!head) {
        return head.error();
    }
    // Steps over the lists without decoding them, so a skipped record's indices are never
    // range-checked.
    if (!skipInts(listTotal(*head))) {
        return fileEndsIn(SequenceField::kPixelIndex);
    }
    return {};
}

}  // namespace common
