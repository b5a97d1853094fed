// A series whose maps the person names one by one on the command line, as a GIS names its
// files ("landcover2001.tif landcover2015.tif", or "landcover*.tif" that the shell expands).
#include <algorithm>
#include <array>
#include <string_view>

#include "common/console_report.h"
#include "common/map_formats.h"
#include "common/map_series.h"
#include "common/sequence_file.h"
#include "platform/directory_listing.h"
#include "platform/path_relation.h"
#include "platform/text.h"

namespace common {
namespace {

using platform::fileNameOf;
using platform::folderOf;
using platform::inQuotes;

// "landcover2001" for "landcover2001.tif".
std::string withoutEnding(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A map whose classes are its colours (a BMP picture), as its name says.
bool isBmp(const std::string& path) {
    const MapFormat* format = mapFormatOf(path);
    return format && format->classes == MapClasses::kColours;
}

// Each named path must be a regular file: the first that is not is the reason. A named pipe or
// a device ("/dev/zero") would hang the read or never end it.
platform::Status checkEachIsAFile(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (platform::isFolder(path)) {
            return platform::Failure{inQuotes(path) +
                                     ": it is a folder; name one folder, or two or more maps"};
        }
        if (!platform::exists(path)) {
            return platform::Failure{inQuotes(path) + ": there is no such file"};
        }
        if (!platform::regularFileSize(path)) {
            return platform::Failure{inQuotes(path) + ": not a regular file"};
        }
    }
    return {};
}

// The same file under two spellings would make a pair of a map with itself.
platform::Status checkNoneNamedTwice(const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        for (std::size_t j = i + 1; j < paths.size(); ++j) {
            if (paths[i] == paths[j] || platform::isSameFile(paths[i], paths[j])) {
                return platform::Failure{
                    inQuotes(paths[i]) + " is named twice" +
                    (paths[i] == paths[j] ? "" : ", also as " + inQuotes(paths[j]))};
            }
        }
    }
    return {};
}

// A BMP's classes are its colours and a raster's are its values: a pair of one with the other
// would change almost every pixel, so a series is one kind or the other.
platform::Status checkOneKind(const std::vector<std::string>& paths) {
    const auto bmp = std::find_if(paths.begin(), paths.end(), isBmp);
    const auto other = std::find_if_not(paths.begin(), paths.end(), isBmp);
    if (bmp != paths.end() && other != paths.end()) {
        return platform::Failure{inQuotes(*bmp) + " is a BMP picture and " + inQuotes(*other) +
                                 " is not: the maps of a series are all BMP pictures, or all "
                                 "rasters read through GDAL"};
    }
    return {};
}

// The order of a folder's listing, by file name; the same name in two folders goes by the
// whole path.
std::vector<std::string> inSeriesOrder(std::vector<std::string> paths) {
    std::stable_sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        const std::string nameA = fileNameOf(a);
        const std::string nameB = fileNameOf(b);
        if (nameA != nameB) {
            return platform::comesBeforeInListing(nameA, nameB);
        }
        return platform::comesBeforeInListing(a, b);
    });
    return paths;
}

// The ending of "landcover2001..landcover2015." for maps named one by one: the first and the
// last in series order.
std::string stemOfMaps(const std::vector<std::string>& pathsInOrder) {
    return withoutEnding(fileNameOf(pathsInOrder.front())) + ".." +
           withoutEnding(fileNameOf(pathsInOrder.back())) + ".";
}

// What GDAL writes beside a map ("landcover2001.tif.aux.xml"): a part of the map, never one.
bool isSidecar(const std::string& name) {
    const std::string lower = platform::lowerAscii(name);
    constexpr std::array kEndings = {".aux.xml", ".ovr", ".msk"};
    return std::any_of(kEndings.begin(), kEndings.end(),
                       [&](std::string_view ending) { return lower.ends_with(ending); });
}

// A data file of a series, or a part of one ("....SequenceMap.dat.part-0001-0004").
bool isDataFile(const std::string& name) {
    return name.ends_with(kSequenceFileName) ||
           name.find(std::string(kSequenceFileName) + ".part-") != std::string::npos;
}

// A file named like the static element or the commentary of some series.
bool mayBeOverlayFile(const std::string& name) {
    return name.ends_with(kStaticElementFileName) || name.ends_with(kCommentaryFileName);
}

struct SortedNames {
    std::vector<std::string> maps;     // as named
    std::vector<std::string> leftOut;  // as named
};

// Sorts the named files into maps and the files a shell pattern ("landcover*") takes along
// with them: sidecars, data and part files, and the static element and the commentary of the
// series these maps make. Those two depend on the maps' first and last names, so they are
// known once the other files are set apart.
SortedNames sortNamedFiles(const std::vector<std::string>& paths) {
    SortedNames sorted;
    std::vector<std::string> likelyMaps;
    for (const std::string& path : paths) {
        const std::string name = fileNameOf(path);
        if (!isSidecar(name) && !isDataFile(name) && !mayBeOverlayFile(name)) {
            likelyMaps.push_back(path);
        }
    }
    const std::string stem = likelyMaps.empty() ? "" : stemOfMaps(inSeriesOrder(likelyMaps));
    for (const std::string& path : paths) {
        const std::string name = fileNameOf(path);
        const bool isOwnOverlay = !stem.empty() && (name == stem + kStaticElementFileName ||
                                                    name == stem + kCommentaryFileName);
        if (isSidecar(name) || isDataFile(name) || isOwnOverlay) {
            sorted.leftOut.push_back(path);
        } else {
            sorted.maps.push_back(path);
        }
    }
    return sorted;
}

void reportLeftOut(const std::vector<std::string>& leftOut) {
    if (leftOut.empty()) {
        return;
    }
    std::string names;
    for (const std::string& path : leftOut) {
        names += (names.empty() ? "" : ", ") + inQuotes(path);
    }
    printLine("Left out of the maps named, as files that go with maps: " + names + ".");
}

}  // namespace

platform::Result<MapSeries> MapSeries::at(const SeriesPlace& place) {
    return place.mapFiles().empty() ? inFolder(place.folder()) : ofMapFiles(place.mapFiles());
}

platform::Result<MapSeries> MapSeries::ofMapFiles(const std::vector<std::string>& paths) {
    const std::string refusal = "The maps named on the command line cannot be taken as a series!";
    SortedNames named = sortNamedFiles(paths);
    reportLeftOut(named.leftOut);
    if (named.maps.empty()) {
        return platform::Failure{
            withReason(refusal, "every file named goes with a map, and none is a map")};
    }
    for (auto check : {checkEachIsAFile, checkNoneNamedTwice, checkOneKind}) {
        if (platform::Status passed = check(named.maps); !passed) {
            return platform::Failure{withReason(refusal, passed.reason())};
        }
    }
    MapSeries series;
    series.namedPaths_ = inSeriesOrder(std::move(named.maps));
    for (const std::string& path : series.namedPaths_) {
        series.mapNames_.push_back(fileNameOf(path));
        series.formatOfMap_.push_back(mapFormatOf(path));
    }
    series.folder_ = folderOf(series.namedPaths_.front());
    series.directoryPrefix_ = series.folder_;
    series.fileStem_ = stemOfMaps(series.namedPaths_);
    series.mapKind_ = "maps named on the command line";
    series.annotationOfMap_.assign(series.mapNames_.size(), "");
    return series;
}

std::string MapSeries::namedMapLabel(const std::string& name) {
    const std::string stem = withoutEnding(name);
    const std::size_t digits = stem.find_last_not_of("0123456789") + 1;
    return digits < stem.size() ? stem.substr(digits) : stem;
}

}  // namespace common
