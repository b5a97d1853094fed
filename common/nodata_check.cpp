/*
 * Walks a series map by map, comparing each map's NoData code with the one before it, and turns
 * each pair whose codes differ into one warning line. printNoDataChanges prints those lines, then
 * one blank line, and returns their count.
 */
#include "common/nodata_check.h"

#include <optional>

#include "common/console_report.h"
#include "platform/text.h"

namespace common {

std::vector<std::string> noDataChanges(const MapSeries& series) {
    std::vector<std::string> lines;
    std::optional<std::int64_t> before;
    for (std::int32_t map = 0; map < series.mapCount(); ++map) {
        auto band = series.mapClassBand(map);
        const std::optional<std::int64_t> noData =
            band && *band ? (*band)->noData : std::optional<std::int64_t>{};
        // Both maps must declare a code: with 27, none, 255 the middle map breaks the chain, so
        // neither pair warns.
        if (map > 0 && before && noData && *before != *noData) {
            lines.push_back("   WARNING: NoData is " + std::to_string(*before) + " in " +
                            platform::inQuotes(series.mapName(map - 1)) + " but " +
                            std::to_string(*noData) + " in " +
                            platform::inQuotes(series.mapName(map)) +
                            ": every NoData pixel counts as a change between them.");
        }
        before = noData;
    }
    return lines;
}

std::size_t printNoDataChanges(const MapSeries& series) {
    const std::vector<std::string> lines = noDataChanges(series);
    for (const auto& line : lines) {
        printLine(line);
    }
    // The blank line follows the warnings only when there were some.
    if (!lines.empty()) {
        printLine("");
    }
    return lines.size();
}

}  // namespace common
