// A C file that closes itself.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace common {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for binary reading when it is a regular file; null otherwise. A named pipe would
// block the open until some other program writes to it, and a device or a folder never reads
// as a file, so those are refused at once.
FileHandle openRegularFile(const std::string& path);

}  // namespace common
