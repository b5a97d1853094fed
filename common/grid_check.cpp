#include "common/grid_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "common/console_report.h"
#include "platform/text.h"

namespace common {
namespace {

using platform::Georeference;
using platform::inQuotes;

// A coordinate or a pixel size as a person reads it: 500010, 8000000, -52.25, 0.000269495.
std::string numberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

std::string pointText(double x, double y) {
    return "(" + numberText(x) + ", " + numberText(y) + ")";
}

// "its origin (500000, 8000000), pixels 30 x -30", with the rotation only when there is one;
// "it has no geotransform" when the map says nothing of where it lies. `owner` is "its" or
// "the first map's", `subject` "it" or "the first map".
std::string transformText(const std::string& owner, const std::string& subject,
                          const Georeference& georeference) {
    if (!georeference.transform) {
        return subject + " has no geotransform";
    }
    const auto& t = *georeference.transform;
    std::string text = owner + " origin " + pointText(t[0], t[3]) + ", pixels " + numberText(t[1]) +
                       " x " + numberText(t[5]);
    if (t[2] != 0 || t[4] != 0) {
        text += ", rotation " + numberText(t[2]) + ", " + numberText(t[4]);
    }
    return text;
}

// The same grid: every coefficient within a millionth of a pixel, so that the same transform
// written by two programs with other roundings still passes.
bool sameTransform(const Georeference& first, const Georeference& other) {
    if (!first.transform || !other.transform) {
        return !first.transform && !other.transform;
    }
    const auto& a = *first.transform;
    const auto& b = *other.transform;
    const double pixel = std::max(std::abs(a[1]), std::abs(a[5]));
    const double tolerance = 1e-6 * (pixel > 0 ? pixel : 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

std::string systemText(const std::string& wkt) {
    if (wkt.empty()) {
        return "none";
    }
    const std::string name = coordinateSystemName(wkt);
    return name.empty() ? "an unnamed one" : inQuotes(name);
}

// How `other` differs from `first`, the first map's; empty when it does not.
std::string gridDifference(const Georeference& first, const Georeference& other) {
    if (!sameTransform(first, other)) {
        return transformText("its", "it", other) + "; " +
               transformText("the first map's", "the first map", first);
    }
    if (!platform::sameCoordinateSystem(first.projection, other.projection)) {
        const std::string its = systemText(other.projection);
        const std::string firsts = systemText(first.projection);
        return "its coordinate system is " + its + ", the first map's " + firsts +
               (its == firsts ? " (named alike, defined otherwise)" : "");
    }
    return "";
}

std::string sizeText(PictureSize size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels";
}

platform::Failure unreadableMap(const MapSeries& series, std::int32_t map,
                                const std::string& reason) {
    return {withReason("Source Map " + inQuotes(series.mapName(map)) + " Error!", reason)};
}

std::string twoMaps(const MapSeries& series, std::int32_t first, std::int32_t map) {
    return "Two maps " + inQuotes(series.mapName(first)) + " & " + inQuotes(series.mapName(map));
}

// Every map's size against the first map's.
platform::Result<PictureSize> checkSizes(const MapSeries& series) {
    PictureSize first;
    for (std::int32_t map = 0; map < series.mapCount(); ++map) {
        auto size = series.mapSize(map);
        if (!size) {
            return unreadableMap(series, map, size.reason());
        }
        if (map == 0) {
            first = *size;
        } else if (*size != first) {
            return platform::Failure{withReason(
                twoMaps(series, 0, map) + " have different sizes!",
                "its size is " + sizeText(*size) + ", the first map's " + sizeText(first))};
        }
    }
    return first;
}

// Every map's place on the earth against the first map's. With `skipUnreadable` a map whose
// header cannot be read is passed over, and the first map read is the one compared with.
platform::Status checkPlaces(const MapSeries& series, bool skipUnreadable) {
    if (!series.bandFile().empty()) {
        return {};
    }
    std::optional<Georeference> first;
    std::int32_t firstMap = 0;
    for (std::int32_t map = 0; map < series.mapCount(); ++map) {
        auto georeference = series.mapGeoreference(map);
        if (!georeference) {
            if (skipUnreadable) {
                continue;
            }
            return unreadableMap(series, map, georeference.reason());
        }
        if (!*georeference) {
            return {};
        }
        if (!first) {
            first = **georeference;
            firstMap = map;
        } else if (std::string how = gridDifference(*first, **georeference); !how.empty()) {
            return platform::Failure{
                withReason(twoMaps(series, firstMap, map) + " do not lie on the same grid!", how)};
        }
    }
    return {};
}

}  // namespace

platform::Result<PictureSize> checkSameGrid(const MapSeries& series) {
    auto size = checkSizes(series);
    if (!size) {
        return size;
    }
    if (platform::Status placed = checkPlaces(series, false); !placed) {
        return platform::Failure{placed.reason()};
    }
    return size;
}

platform::Status checkSamePlace(const MapSeries& series) {
    return checkPlaces(series, true);
}

// A WKT opens with its root node, whose first value is the quoted name: PROJCS["WGS 84 / UTM
// zone 22S",... (WKT 1) or PROJCRS["...",... (WKT 2). A quote inside a name is doubled.
std::string coordinateSystemName(const std::string& wkt) {
    const std::size_t open = wkt.find("[\"");
    if (open == std::string::npos) {
        return "";
    }
    std::string name;
    for (std::size_t i = open + 2; i < wkt.size(); ++i) {
        if (wkt[i] != '"') {
            name += wkt[i];
        } else if (i + 1 < wkt.size() && wkt[i + 1] == '"') {
            name += '"';
            ++i;
        } else {
            return name;
        }
    }
    return "";
}

}  // namespace common
