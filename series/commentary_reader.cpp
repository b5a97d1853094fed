#include "series/commentary_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace series {
namespace {

// The file is read in pieces of this size, so a line of any length costs only its own memory.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

// Editors on some systems start a UTF-8 text with this mark; it is no part of the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void CommentaryReader::open(const std::string& fileName) {
    auto file = platform::ReadableFile::open(fileName);
    file_.reset();
    if (file) {
        file_ = std::move(*file);
    }
    rewind();
}

void CommentaryReader::rewind() {
    next_ = end_ = 0;
    offset_ = 0;
    atFirstLine_ = true;
}

bool CommentaryReader::fill() {
    if (!file_) {
        return false;
    }
    buffer_.resize(kPieceBytes);
    auto got = file_->readSomeAt(offset_,
                                 {reinterpret_cast<std::uint8_t*>(buffer_.data()), buffer_.size()});
    if (!got || *got == 0) {
        return false;
    }
    next_ = 0;
    end_ = *got;
    offset_ += *got;
    return true;
}

std::string CommentaryReader::readLine() {
    std::string line;
    while (next_ < end_ || fill()) {
        const char* start = buffer_.data() + next_;
        const void* feed = std::memchr(start, '\n', end_ - next_);
        const std::size_t length =
            feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - start)
                            : end_ - next_;
        line.append(start, length);
        next_ += length;
        if (feed != nullptr) {
            ++next_;
            break;
        }
    }
    if (atFirstLine_ && line.starts_with(kByteOrderMark)) {
        line.erase(0, kByteOrderMark.size());
    }
    atFirstLine_ = false;
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

std::int32_t CommentaryReader::countLines() {
    if (!file_) {
        return 0;
    }
    rewind();
    // A line is counted when at least one character (its line feed included) could be taken.
    std::int64_t count = 0;
    bool lineStarted = false;
    while (fill() && count < std::numeric_limits<std::int32_t>::max()) {
        for (std::size_t i = 0; i < end_; ++i) {
            lineStarted = buffer_[i] != '\n';
            count += buffer_[i] == '\n';
        }
    }
    if (lineStarted) {
        ++count;
    }
    rewind();
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace series
