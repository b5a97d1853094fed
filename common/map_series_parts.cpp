// The part files of a series: the records of a range of pairs, ordered apart from the rest
// (on another machine of a cluster) and joined into the data file later.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "common/map_series.h"
#include "common/sequence_file.h"
#include "platform/directory_listing.h"

namespace common {
namespace {

// Four digits keep the parts of up to 9999 pairs in pair order in a listing.
std::string pairNumber(std::int32_t pair) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", pair);
    return digits;
}

// The parts are named after the data file, so the parts of two series stored as files side by
// side ("a.tif", "b.tif") stay apart.
std::string partPrefix(const std::string& dataFileName) {
    return dataFileName + ".part-";
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "SequenceMap.dat.part-" followed by two pair numbers and nothing else: a writer's temporary
// file or a copy a person made ("...part-0001-0005.bak") is not a part.
bool isPartName(std::string_view name, const std::string& prefix) {
    if (!name.starts_with(prefix)) {
        return false;
    }
    const std::string_view range = name.substr(prefix.size());
    const std::size_t dash = range.find('-');
    return dash != std::string_view::npos && allDigits(range.substr(0, dash)) &&
           allDigits(range.substr(dash + 1));
}

}  // namespace

std::string MapSeries::partPath(std::int32_t firstPair, std::int32_t lastPair) const {
    return pathOf(partPrefix(fileStem_ + kSequenceFileName) + pairNumber(firstPair) + "-" +
                  pairNumber(lastPair));
}

platform::Result<std::vector<std::string>> MapSeries::partPaths() const {
    auto entries = platform::listDirectory(directoryPrefix_);
    if (!entries) {
        return platform::Failure{entries.reason()};
    }
    const std::string prefix = partPrefix(fileStem_ + kSequenceFileName);
    // A folder, or a link to one, of a part's name is listed too: the join says what it is
    // rather than leave its pairs missing without a word.
    std::vector<std::string> paths;
    for (const auto& entry : *entries) {
        if (isPartName(entry.name, prefix)) {
            paths.push_back(pathOf(entry.name));
        }
    }
    return paths;
}

}  // namespace common
