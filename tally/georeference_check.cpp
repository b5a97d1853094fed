/*
 * Compares the georeference of each map in a series with the first map's and stops at the first
 * map that differs. difference checks the geotransform first and the coordinate system only when
 * the transforms match, so a map that differs in both is reported by its transform. transformText
 * turns a transform into message text. checkSameGeoreference reads each georeference through the
 * series and turns a read failure into a message naming that map. A series in a band file, or with
 * fewer than two maps, passes without being read.
 */
#include "tally/georeference_check.h"

#include <cmath>
#include <cstdio>

#include "common/console_report.h"
#include "platform/text.h"

namespace tally {
namespace {

using platform::Georeference;

std::string transformText(const Georeference& georeference) {
    if (!georeference.transform) {
        return "none";
    }
    const auto& t = *georeference.transform;
    char text[256];
    // Prints indices 0 and 3 as the origin, 1 and 5 as the pixel size, and 2 and 4 as rotation.
    // For example, {500030, 30, 0, 8000000, 0, -30} gives "origin (500030.000000, 8000000.000000),
    // pixel 30 x -30, rotation 0, 0".
    std::snprintf(text, sizeof text, "origin (%.6f, %.6f), pixel %.9g x %.9g, rotation %.9g, %.9g",
                  t[0], t[3], t[1], t[5], t[2], t[4]);
    return text;
}

// The same grid: every coefficient within a millionth of a pixel, so that the same transform
// written by two programs with other roundings still passes.
bool sameTransform(const Georeference& first, const Georeference& other) {
    if (!first.transform || !other.transform) {
        // A missing transform matches only another missing one.
        return !first.transform && !other.transform;
    }
    const auto& a = *first.transform;
    const auto& b = *other.transform;
    // The tolerance is in map units, taken from the first map's larger pixel side and applied
    // alike to every coefficient. With 30-unit pixels it is 3e-5, so 500000.000000001 against
    // 500000 passes while a one-pixel shift of 30 fails. Zero pixel sizes fall back to 1e-6.
    const double pixel = std::max(std::abs(a[1]), std::abs(a[5]));
    const double tolerance = 1e-6 * (pixel > 0 ? pixel : 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

// How `other` differs from `first`; empty when it does not.
std::string difference(const Georeference& first, const Georeference& other) {
    if (!sameTransform(first, other)) {
        return "its geotransform is " + transformText(other) + ", the first map's " +
               transformText(first);
    }
    // The suffix says which side lacks a coordinate system; when both have one, nothing is added.
    if (!platform::sameCoordinateSystem(first.projection, other.projection)) {
        return "its coordinate system differs from the first map's" +
               std::string(other.projection.empty()   ? " (it has none)"
                           : first.projection.empty() ? " (the first map has none)"
                                                      : "");
    }
    return "";
}

}  // namespace

platform::Status checkSameGeoreference(const common::MapSeries& series) {
    if (!series.bandFile().empty() || series.mapCount() < 2) {
        return {};
    }
    std::optional<Georeference> first;
    for (std::int32_t map = 0; map < series.mapCount(); ++map) {
        auto georeference = series.mapGeoreference(map);
        // A read failure blames the map by name and passes on the reader's reason.
        if (!georeference) {
            return platform::Failure{common::withReason(
                "Source Map " + platform::inQuotes(series.mapName(map)) + " Error!",
                georeference.reason())};
        }
        // A map that reads but has no georeference ends the check with a pass, and later maps are
        // not read.
        if (!*georeference) {
            return {};
        }
        if (map == 0) {
            // Kept as the reference for every later map; mapName(0) names it in the message.
            first = **georeference;
            continue;
        }
        if (std::string how = difference(*first, **georeference); !how.empty()) {
            return platform::Failure{common::withReason(
                "Two maps " + platform::inQuotes(series.mapName(0)) + " & " +
                    platform::inQuotes(series.mapName(map)) + " do not lie on the same grid!",
                how)};
        }
    }
    return {};
}

}  // namespace tally
