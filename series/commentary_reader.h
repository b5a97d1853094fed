// "Commentary.txt", read line by line: one commentary line per map, optional.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/regular_file.h"

namespace series {

class CommentaryReader {
  public:
    // Opens `fileName` for reading, closing a file opened before. A missing file is not an
    // error, just no commentary: it has no lines.
    void open(const std::string& fileName);

    // The next line without its line feed and without a carriage return before it, so files
    // with either line end read alike; the first line also without a UTF-8 byte-order mark.
    // Empty when no file is open or no line is left.
    std::string readLine();

    // The number of lines of the whole file (a last line without a line end counts, an empty
    // file has none); afterwards readLine() starts again at the first line. 0 when no file is
    // open.
    std::int32_t countLines();

  private:
    // Reads the next piece of the file into buffer_; false at its end or on a read error.
    bool fill();
    void rewind();

    // Only a regular file is a commentary: a named pipe or a device would wait in the open or
    // never end, and the platform refuses them at once.
    std::optional<platform::ReadableFile> file_;
    std::vector<char> buffer_;
    std::size_t next_ = 0;      // first unread character of buffer_
    std::size_t end_ = 0;       // characters of buffer_ that hold file content
    std::uint64_t offset_ = 0;  // file position after buffer_
    bool atFirstLine_ = true;   // the next line read is the file's first
};

}  // namespace series
