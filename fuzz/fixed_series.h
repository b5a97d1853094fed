// A small fixed series for the targets that fuzz "SequenceMap.dat": four 5 x 3 maps held as
// in-memory files, so every run checks the fuzzed data against the same maps.
//
// Map 0 to map 1 changes column 1 of the top row (index 1 + 5 x 2 = 11) and column 4 of the
// bottom row (index 4); map 1 to map 2 changes column 0 of the bottom row (index 0); maps 2
// and 3 are identical. The data file weaver writes for it is 3 | 2 1 1 4 11 | 1 1 0 | 0.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/memory_file.h"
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
        for (const auto& map : rows) {
            maps_.push_back(std::make_unique<MemoryFile>("map.bmp"));
            store(*maps_.back(), testing_support::mapFromText(map));
            mapPaths_.push_back(maps_.back()->path());
        }
        store(annotation_,
              testing_support::mapFromText({"wwwww", "wwxww", "wwwww"}, {{'w', {255, 255, 255}}}));
        store(staticElement_,
              testing_support::mapFromText({"xwwww", "wwwww", "wwwww"}, {{'w', {255, 255, 255}}}));
    }

    const std::vector<std::string>& mapPaths() const { return mapPaths_; }
    std::int32_t pairCount() const { return static_cast<std::int32_t>(mapPaths_.size()) - 1; }
    const std::string& annotationPath() const { return annotation_.path(); }
    const std::string& staticElementPath() const { return staticElement_.path(); }

  private:
    static void store(MemoryFile& file, const testing_support::TestMap& map) {
        const auto bytes = testing_support::bmpBytes(map);
        file.assign(bytes.data(), bytes.size());
    }

    std::vector<std::unique_ptr<MemoryFile>> maps_;
    std::vector<std::string> mapPaths_;
    MemoryFile annotation_{"annotation.bmp"};
    MemoryFile staticElement_{"static.bmp"};
};

}  // namespace fuzzing
