// A small fixed series for the targets that fuzz "SequenceMap.dat": four 5 x 3 maps, an
// annotation of map 2 and a static element in a temporary folder, whose "SequenceMap.dat" is a
// link to an in-memory file, so every run checks the fuzzed data against the same maps without
// writing to the disk.
//
// Map 0 to map 1 changes column 1 of the top row (index 1 + 5 x 2 = 11) and column 4 of the
// bottom row (index 4); map 1 to map 2 changes column 0 of the bottom row (index 0); maps 2
// and 3 are identical. The data file weaver writes for it is 3 | 2 0 2 11 4 | 1 1 0 | 0: both
// changes of the first pair grow from a neighbour of their new class, at order value 1; the new
// class of the second has none and starts from its skeleton at 0. The corpus's complete.dat,
// 3 | 2 1 1 4 11 | 1 1 0 | 0, lists the same pixels at other order values, as the check allows.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/map_series.h"
#include "testing/memory_file.h"
#include "testing/test_support.h"

namespace fuzzing {

inline constexpr std::int32_t kSeriesWidth = 5;
inline constexpr std::int32_t kSeriesHeight = 3;

class FixedSeries {
  public:
    FixedSeries() {
        const std::array<std::vector<std::string>, 4> rows = {{
            {"aabbb", "aabbb", "ccccc"},
            {"abbbb", "aabbb", "ccccb"},
            {"abbbb", "aabbb", "dcccb"},
            {"abbbb", "aabbb", "dcccb"},
        }};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            testing_support::writeBmp(folder_.file("[map]" + std::to_string(i) + ".bmp"),
                                      testing_support::mapFromText(rows[i]));
        }
        testing_support::writeBmp(
            folder_.file("[annotation]2.bmp"),
            testing_support::mapFromText({"wwwww", "wwxww", "wwwww"}, {{'w', {255, 255, 255}}}));
        testing_support::writeBmp(
            folder_.file("StaticElement.bmp"),
            testing_support::mapFromText({"xwwww", "wwwww", "wwwww"}, {{'w', {255, 255, 255}}}));
        std::filesystem::create_symlink(data_.path(), folder_.file("SequenceMap.dat"));
    }

    // Makes `size` bytes at `data` the series' "SequenceMap.dat".
    void setData(const std::uint8_t* data, std::size_t size) { data_.assign(data, size); }

    // The path of the file `name` in the series' folder, and the folder as a directory prefix.
    std::string file(const std::string& name) const { return folder_.file(name); }
    std::string prefix() const { return folder_.prefix(); }

    // The series, listed afresh.
    common::MapSeries series() const {
        auto series = common::MapSeries::inFolder(folder_.prefix());
        if (!series) {
            std::abort();
        }
        return std::move(*series);
    }

  private:
    testing_support::TemporaryDirectory folder_;
    testing_support::MemoryFile data_{"SequenceMap.dat"};
};

}  // namespace fuzzing
