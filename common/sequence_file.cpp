#include "common/sequence_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "common/byte_reader.h"

namespace common {
namespace {

// Values are converted to bytes and back through a buffer of this many integers.
constexpr std::size_t kBlockInts = 1 << 16;

SequenceReadFault fileEndsIn(SequenceField field, std::int32_t orderValue = -1) {
    return {.field = field, .fileEnds = true, .orderValue = orderValue};
}

SequenceReadFault outOfBounds(SequenceField field, std::int32_t value,
                              std::int32_t orderValue = -1) {
    return {.field = field, .value = value, .orderValue = orderValue};
}

// The first order size outside 0 ... pixelCount, or the first whose list would run past the
// `intsLeft` integers the file still holds. Adding up while checking keeps the total below
// 2^63.
SequenceRead checkOrderSizes(const std::vector<std::int32_t>& orderSizes, std::int64_t pixelCount,
                             std::uint64_t intsLeft) {
    for (std::size_t k = 0; k < orderSizes.size(); ++k) {
        if (orderSizes[k] < 0 || orderSizes[k] > pixelCount) {
            return outOfBounds(SequenceField::kOrderSize, orderSizes[k],
                               static_cast<std::int32_t>(k));
        }
    }
    std::uint64_t total = 0;
    for (std::size_t k = 0; k < orderSizes.size(); ++k) {
        total += static_cast<std::uint64_t>(orderSizes[k]);
        if (total > intsLeft) {
            return fileEndsIn(SequenceField::kPixelIndex, static_cast<std::int32_t>(k));
        }
    }
    return {};
}

// The number of indices of all lists; only for sizes that a record head has checked.
std::uint64_t listTotal(const std::vector<std::int32_t>& orderSizes) {
    std::uint64_t total = 0;
    for (std::int32_t size : orderSizes) {
        total += static_cast<std::uint64_t>(size);
    }
    return total;
}

SequenceRead checkIndices(std::span<const std::int32_t> indices, std::int64_t pixelCount,
                          std::int32_t orderValue) {
    auto outside = std::find_if(indices.begin(), indices.end(), [pixelCount](std::int32_t index) {
        return index < 0 || index >= pixelCount;
    });
    if (outside != indices.end()) {
        return outOfBounds(SequenceField::kPixelIndex, *outside, orderValue);
    }
    return {};
}

}  // namespace

SequenceFileWriter::~SequenceFileWriter() {
    discard();
}

void SequenceFileWriter::discard() {
    if (file_) {
        file_.reset();
        std::remove(temporaryPath_.c_str());
    }
}

bool SequenceFileWriter::begin(const std::string& path, std::int32_t pairCount) {
    discard();
    finalPath_ = path;
    temporaryPath_ = temporaryPathFor(path);
    // A fresh file of our own: a stale temporary file is removed, and O_EXCL never follows a
    // link planted at that name.
    unlink(temporaryPath_.c_str());
    int descriptor = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return false;
    }
    file_.reset(fdopen(descriptor, "wb"));
    if (!file_) {
        ::close(descriptor);
        std::remove(temporaryPath_.c_str());
        return false;
    }
    return writeInts(&pairCount, 1);
}

bool SequenceFileWriter::append(const SequenceRecord& record) {
    auto orderCount = static_cast<std::int32_t>(record.orderSizes.size());
    return writeInts(&orderCount, 1) &&
           writeInts(record.orderSizes.data(), record.orderSizes.size()) &&
           writeInts(record.pixelIndices.data(), record.pixelIndices.size());
}

bool SequenceFileWriter::commit() {
    if (!file_) {
        return false;
    }
    bool written = std::fflush(file_.get()) == 0 && fsync(fileno(file_.get())) == 0;
    written = std::fclose(file_.release()) == 0 && written;
    if (!written || std::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        std::remove(temporaryPath_.c_str());
        return false;
    }
    return true;
}

bool SequenceFileWriter::writeInts(const std::int32_t* values, std::size_t count) {
    if (!file_) {
        return false;
    }
    std::vector<std::uint8_t> bytes(4 * std::min(count, kBlockInts));
    for (std::size_t done = 0; done < count;) {
        std::size_t block = std::min(count - done, kBlockInts);
        for (std::size_t i = 0; i < block; ++i) {
            storeLittleEndian32(values[done + i], bytes.data() + 4 * i);
        }
        if (std::fwrite(bytes.data(), 1, 4 * block, file_.get()) != 4 * block) {
            return false;
        }
        done += block;
    }
    return true;
}

bool SequenceFileReader::open(const std::string& path) {
    file_ = openRegularFile(path);
    position_ = 0;
    fileSize_ = 0;
    if (!file_) {
        return false;
    }
    if (fseeko(file_.get(), 0, SEEK_END) != 0) {
        file_.reset();
        return false;
    }
    fileSize_ = static_cast<std::uint64_t>(ftello(file_.get()));
    return seek(0);
}

bool SequenceFileReader::seek(std::uint64_t position) {
    if (!file_ || position > fileSize_ ||
        fseeko(file_.get(), static_cast<off_t>(position), SEEK_SET) != 0) {
        return false;
    }
    position_ = position;
    return true;
}

bool SequenceFileReader::readInt(std::int32_t& value) {
    std::array<std::uint8_t, 4> bytes{};
    if (!file_ || fileSize_ - position_ < 4 ||
        std::fread(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
        return false;
    }
    position_ += 4;
    value = *ByteReader(bytes).i32(0);
    return true;
}

bool SequenceFileReader::readInts(std::uint64_t count, std::vector<std::int32_t>& values) {
    values.clear();
    if (!file_ || count > (fileSize_ - position_) / 4) {
        return false;
    }
    values.resize(static_cast<std::size_t>(count));
    std::vector<std::uint8_t> bytes(4 * std::min<std::size_t>(values.size(), kBlockInts));
    for (std::size_t done = 0; done < values.size();) {
        std::size_t block = std::min(values.size() - done, kBlockInts);
        if (std::fread(bytes.data(), 1, 4 * block, file_.get()) != 4 * block) {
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
    if (!file_ || count > (fileSize_ - position_) / 4) {
        return false;
    }
    return seek(position_ + 4 * count);
}

}  // namespace common

namespace common {

SequenceRead SequenceFileReader::readHeader(std::int32_t& pairCount) {
    if (!seek(0) || !readInt(pairCount)) {
        return fileEndsIn(SequenceField::kHeader);
    }
    return {};
}

SequenceRead SequenceFileReader::readRecordHead(std::int64_t pixelCount,
                                                std::vector<std::int32_t>& orderSizes) {
    orderSizes.clear();
    std::int32_t orderCount = 0;
    if (!readInt(orderCount)) {
        return fileEndsIn(SequenceField::kOrderCount);
    }
    if (orderCount < 0 || orderCount > pixelCount) {
        return outOfBounds(SequenceField::kOrderCount, orderCount);
    }
    if (!readInts(static_cast<std::uint64_t>(orderCount), orderSizes)) {
        return fileEndsIn(SequenceField::kOrderSize);
    }
    return checkOrderSizes(orderSizes, pixelCount, (fileSize_ - position_) / 4);
}

SequenceRead SequenceFileReader::readPixelList(std::int32_t orderValue, std::int32_t size,
                                               std::int64_t pixelCount,
                                               std::vector<std::int32_t>& indices) {
    if (size < 0 || !readInts(static_cast<std::uint64_t>(size), indices)) {
        return fileEndsIn(SequenceField::kPixelIndex, orderValue);
    }
    return checkIndices(indices, pixelCount, orderValue);
}

// Reads all lists as one block (the head has checked that the file holds them) and then tests
// the indices list by list, so that a fault names its order value.
SequenceRead SequenceFileReader::readRecord(std::int64_t pixelCount, SequenceRecord& record) {
    SequenceRead read = readRecordHead(pixelCount, record.orderSizes);
    if (read && !readInts(listTotal(record.orderSizes), record.pixelIndices)) {
        read = fileEndsIn(SequenceField::kPixelIndex);
    }
    auto list = record.pixelIndices.begin();
    for (std::size_t k = 0; read && k < record.orderSizes.size(); ++k) {
        const auto end = list + record.orderSizes[k];
        read = checkIndices(std::span(list, end), pixelCount, static_cast<std::int32_t>(k));
        list = end;
    }
    if (!read) {
        record = {};
    }
    return read;
}

SequenceRead SequenceFileReader::skipRecord(std::int64_t pixelCount) {
    std::vector<std::int32_t> orderSizes;
    if (SequenceRead head = readRecordHead(pixelCount, orderSizes); !head) {
        return head;
    }
    if (!skipInts(listTotal(orderSizes))) {
        return fileEndsIn(SequenceField::kPixelIndex);
    }
    return {};
}

}  // namespace common
