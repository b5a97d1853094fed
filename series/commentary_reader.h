// "Commentary.txt", read line by line: one commentary line per map, optional.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace series {

inline constexpr const char* kCommentaryFileName = "Commentary.txt";

class CommentaryReader {
  public:
    // Opens `fileName` for reading, closing a file opened before. isOpen() tells whether it
    // could be opened; a missing file is not an error, just no commentary.
    void open(const std::string& fileName);
    bool isOpen() const { return isOpen_; }

    // The next line without its line feed and without a carriage return before it, so files
    // with either line end read alike. Empty when no file is open or no line is left.
    std::string readLine();

    // The number of lines of the whole file (a last line without a line end counts, an empty
    // file has none); afterwards readLine() starts again at the first line. 0 when no file is
    // open.
    std::int32_t countLines();

  private:
    void reopen();

    std::ifstream stream_;
    std::string fileName_;
    bool isOpen_ = false;
};

}  // namespace series
