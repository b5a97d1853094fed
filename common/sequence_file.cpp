#include "common/sequence_file.h"

#include <algorithm>
#include <array>

#include "common/byte_reader.h"

namespace common {
namespace {

// Values are converted to bytes and back through a buffer of this many integers.
constexpr std::size_t kBlockInts = 1 << 16;

}  // namespace

platform::Status SequenceFileWriter::begin(const std::string& path, std::int32_t pairCount) {
    file_.reset();
    auto file = platform::FileReplacement::begin(path);
    if (!file) {
        return platform::Failure{file.reason()};
    }
    file_ = std::move(*file);
    return writeInts(&pairCount, 1);
}

platform::Status SequenceFileWriter::append(const SequenceRecord& record) {
    auto orderCount = static_cast<std::int32_t>(record.orderSizes.size());
    platform::Status written = writeInts(&orderCount, 1);
    if (written) {
        written = writeInts(record.orderSizes.data(), record.orderSizes.size());
    }
    if (written) {
        written = writeInts(record.pixelIndices.data(), record.pixelIndices.size());
    }
    return written;
}

platform::Status SequenceFileWriter::commit() {
    if (!file_) {
        return platform::Failure{"the file was not created"};
    }
    platform::Status committed = file_->commit();
    file_.reset();
    return committed;
}

platform::Status SequenceFileWriter::writeInts(const std::int32_t* values, std::size_t count) {
    if (!file_) {
        return platform::Failure{"the file was not created"};
    }
    std::vector<std::uint8_t> bytes(4 * std::min(count, kBlockInts));
    for (std::size_t done = 0; done < count;) {
        std::size_t block = std::min(count - done, kBlockInts);
        for (std::size_t i = 0; i < block; ++i) {
            storeLittleEndian32(values[done + i], bytes.data() + 4 * i);
        }
        if (platform::Status written = file_->write({bytes.data(), 4 * block}); !written) {
            return written;
        }
        done += block;
    }
    return {};
}

bool SequenceFileReader::open(const std::string& path) {
    file_.reset();
    position_ = 0;
    fileSize_ = 0;
    auto file = platform::ReadableFile::open(path);
    if (!file) {
        return false;
    }
    fileSize_ = file->size();
    file_ = std::move(*file);
    return true;
}

bool SequenceFileReader::seek(std::uint64_t position) {
    if (!file_ || position > fileSize_) {
        return false;
    }
    position_ = position;
    return true;
}

bool SequenceFileReader::readInt(std::int32_t& value) {
    std::array<std::uint8_t, 4> bytes{};
    if (!file_ || fileSize_ - position_ < 4 || !file_->readAt(position_, bytes)) {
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
        if (!file_->readAt(position_, {bytes.data(), 4 * block})) {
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
