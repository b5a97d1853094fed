#include "common/sequence_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/byte_reader.h"

namespace common {
namespace {

// Values are converted to bytes and back through a buffer of this many integers.
constexpr std::size_t kBlockInts = 1 << 16;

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
