// A series whose maps the person names one by one on the command line, as a GIS names its
// files ("landcover2001.tif landcover2015.tif", or "landcover*.tif" that the shell expands).
#include <algorithm>

#include "common/console_report.h"
#include "common/map_series.h"
#include "platform/directory_listing.h"
#include "platform/path_relation.h"
#include "platform/text.h"

namespace common {
namespace {

using platform::inQuotes;

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// "landcover2001" for "landcover2001.tif".
std::string withoutEnding(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool isBmp(const std::string& path) {
    return platform::lowerAscii(path).ends_with(".bmp");
}

// Each named path must be a file: the first that is not is the reason.
platform::Status checkEachIsAFile(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (platform::isFolder(path)) {
            return platform::Failure{inQuotes(path) +
                                     ": it is a folder; name one folder, or two or more maps"};
        }
        if (!platform::regularFileSize(path)) {
            return platform::Failure{inQuotes(path) + ": there is no such file"};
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

}  // namespace

platform::Result<MapSeries> MapSeries::at(const SeriesPlace& place) {
    return place.mapFiles().empty() ? inFolder(place.folder()) : ofMapFiles(place.mapFiles());
}

platform::Result<MapSeries> MapSeries::ofMapFiles(const std::vector<std::string>& paths) {
    for (auto check : {checkEachIsAFile, checkNoneNamedTwice, checkOneKind}) {
        if (platform::Status passed = check(paths); !passed) {
            return platform::Failure{
                withReason("The maps named on the command line cannot be taken as a series!",
                           passed.reason())};
        }
    }
    MapSeries series;
    series.namedPaths_ = inSeriesOrder(paths);
    for (const std::string& path : series.namedPaths_) {
        series.mapNames_.push_back(fileNameOf(path));
    }
    series.folder_ = folderOf(series.namedPaths_.front());
    series.directoryPrefix_ = series.folder_;
    series.fileStem_ = withoutEnding(series.mapNames_.front()) + ".." +
                       withoutEnding(series.mapNames_.back()) + ".";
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
