// lens's reading of "Commentary.txt" on arbitrary bytes (any encoding, any line length, broken
// tags): every line is counted and parsed without reading outside a line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "series/commentary_lines.h"
#include "series/commentary_reader.h"
#include "testing/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing_support::MemoryFile file("Commentary.txt");
    file.assign(data, size);
    series::CommentaryReader reader;
    reader.open(file.path());
    const std::int32_t lineCount = reader.countLines();
    const auto measure = [](std::string_view text) {
        return static_cast<std::int32_t>(text.size());
    };
    const series::CommentaryLines lines =
        series::readCommentaryLines(reader, lineCount, 4, measure);
    volatile std::size_t sink = lines.size();
    (void)sink;
    return 0;
}
