#include "series/commentary_reader.h"

#include <filesystem>
#include <limits>

namespace series {

void CommentaryReader::open(const std::string& fileName) {
    fileName_ = fileName;
    reopen();
}

void CommentaryReader::reopen() {
    if (stream_.is_open()) {
        stream_.close();
    }
    stream_.clear();
    // A named pipe or a device would wait in the open or never end: only a regular file is a
    // commentary.
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName_, error)) {
        isOpen_ = false;
        return;
    }
    stream_.open(fileName_, std::ios::in | std::ios::binary);
    isOpen_ = stream_.is_open() && stream_.good();
}

std::string CommentaryReader::readLine() {
    std::string line;
    if (!isOpen_ || !std::getline(stream_, line)) {
        return "";
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

std::int32_t CommentaryReader::countLines() {
    if (!isOpen_) {
        return 0;
    }
    reopen();
    // Lines are skipped, not stored, so a file with an endless line costs no memory. A line is
    // counted when at least one character (its line feed included) could be taken.
    std::int32_t count = 0;
    while (count < std::numeric_limits<std::int32_t>::max()) {
        stream_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        if (stream_.gcount() == 0) {
            break;
        }
        ++count;
        if (stream_.eof()) {
            break;
        }
    }
    reopen();
    return count;
}

}  // namespace series
