#include "common/map_series.h"

#include <string_view>

#include "common/console_report.h"
#include "common/echoed_text.h"
#include "common/gdal_map.h"
#include "common/map_file_list.h"
#include "common/map_size_limit.h"
#include "common/sequence_file.h"
#include "platform/gdal_raster.h"
#include "platform/path_relation.h"
#include "platform/text.h"

namespace common {
namespace {

// The name after its prefix; the file search guarantees the prefix, the guard keeps a shorter
// name from being cut past its end.
std::string_view remainderAfter(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() ? name.substr(prefix.size()) : std::string_view{};
}

bool endsWith(const std::string& name, std::string_view ending) {
    return platform::lowerAscii(name).ends_with(ending);
}

platform::Result<std::vector<std::string>> filesWithPrefix(const std::string& directoryPrefix,
                                                           const char* prefix,
                                                           std::vector<std::string> endings = {
                                                               ".bmp"}) {
    MapFileList list;
    list.setPrefix(prefix);
    list.setEndings(std::move(endings));
    if (platform::Status searched = list.search(directoryPrefix); !searched) {
        return platform::Failure{searched.reason()};
    }
    return list.names();
}

// The name of band `band` (from 0): its description, cut to a length the console can show
// (keeping its end, the year of "mapbiomas_cover_1985"), or "band 1" when it has none.
std::string bandName(const platform::GdalRaster& raster, std::int32_t band) {
    const std::string& description = raster.band(band).description;
    return description.empty() ? "band " + std::to_string(band + 1) : echoedText(description);
}

// Why the raster cannot be a series of one map per band, if it cannot.
platform::Status checkBandFile(const platform::GdalRaster& raster) {
    if (platform::Status fits = checkMapPixels(raster.width(), raster.height()); !fits) {
        return fits;
    }
    // GDAL writes three or four Byte bands as a red-green-blue picture unless told otherwise,
    // so a stack of years written that way reads as one picture, and one map is no series.
    if (raster.isColorPicture()) {
        const bool alpha = raster.bandCount() == 4;
        return platform::Failure{
            "its " + std::to_string(raster.bandCount()) + " Byte bands are marked as the " +
            (alpha ? "red, green, blue and alpha" : "red, green and blue") +
            " of one picture (PHOTOMETRIC=RGB), which is one map; write a file of one map per "
            "band with PHOTOMETRIC=MINISBLACK"};
    }
    return {};
}

// "lorenco_85a22." for ".../lorenco_85a22.tif": the file name without its last ending.
std::string stemOf(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    return (dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot)) + ".";
}

}  // namespace

platform::Result<MapSeries> MapSeries::inBandFile(const std::string& path) {
    auto raster = platform::GdalRaster::open(path);
    platform::Status usable = raster ? checkBandFile(*raster) : platform::Failure{raster.reason()};
    if (!usable) {
        return platform::Failure{withReason(
            "The maps in " + platform::inQuotes(path) + " cannot be read!", usable.reason())};
    }
    MapSeries series;
    const std::size_t slash = path.rfind('/');
    series.folder_ = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    series.directoryPrefix_ = series.folder_;
    series.bandFile_ = path;
    series.mapKind_ = "bands";
    series.fileStem_ = stemOf(slash == std::string::npos ? path : path.substr(slash + 1));
    for (std::int32_t band = 0; band < raster->bandCount(); ++band) {
        series.mapNames_.push_back(bandName(*raster, band));
    }
    series.bandRaster_ = std::make_shared<SharedRaster>(std::move(*raster));
    series.annotationOfMap_.assign(series.mapNames_.size(), "");
    return series;
}

platform::Result<MapSeries> MapSeries::inFolder(const std::string& folder) {
    std::string place = folder;
    while (place.size() > 1 && place.ends_with('/')) {
        place.pop_back();
    }
    if (!folder.empty() && platform::exists(place) && !platform::isFolder(place)) {
        return inBandFile(place);
    }
    MapSeries series;
    series.folder_ = folder;
    series.directoryPrefix_ = folder;
    if (!folder.empty() && !folder.ends_with('/')) {
        series.directoryPrefix_ += '/';
    }
    auto maps = filesWithPrefix(series.directoryPrefix_, kMapPrefix);
    if (!maps) {
        return platform::Failure{maps.reason()};
    }
    if (maps->empty()) {
        maps = filesWithPrefix(series.directoryPrefix_, kMapPrefix, {".tif", ".tiff"});
        if (!maps) {
            return platform::Failure{maps.reason()};
        }
        if (!maps->empty()) {
            series.mapKind_ =
                "files with the prefix \"[map]\" and the suffix \".tif\" or \".tiff\"";
        }
    }
    auto annotations = filesWithPrefix(series.directoryPrefix_, kAnnotationPrefix);
    if (!annotations) {
        return platform::Failure{annotations.reason()};
    }
    series.mapNames_ = std::move(*maps);
    series.annotationNames_ = std::move(*annotations);
    series.pairAnnotations();
    return series;
}

void MapSeries::pairAnnotations() {
    annotationOfMap_.assign(mapNames_.size(), "");
    for (std::size_t i = 0; i < mapNames_.size(); ++i) {
        const std::string_view mapRest = remainderAfter(mapNames_[i], kMapPrefix);
        for (const auto& annotation : annotationNames_) {
            if (remainderAfter(annotation, kAnnotationPrefix) == mapRest) {
                annotationOfMap_[i] = annotation;
                break;
            }
        }
    }
}

std::string MapSeries::annotationPath(std::int32_t map) const {
    const std::string& name = annotationName(map);
    return name.empty() ? "" : pathOf(name);
}

std::string MapSeries::mapLabel(std::int32_t map) const {
    const std::string& name = mapName(map);
    if (!namedPaths_.empty()) {
        return namedMapLabel(name);
    }
    if (!bandFile_.empty()) {
        const std::size_t underscore = name.rfind('_');
        const std::string last = underscore == std::string::npos ? "" : name.substr(underscore + 1);
        const bool isNumber =
            !last.empty() && last.find_first_not_of("0123456789") == std::string::npos;
        return isNumber ? last : name;
    }
    const std::size_t prefix = std::string_view(kMapPrefix).size();
    const std::size_t ending = endsWith(name, ".tiff") ? 5 : 4;
    return name.size() >= prefix + ending ? name.substr(prefix, name.size() - prefix - ending)
                                          : name;
}

std::string MapSeries::dataFileName() const {
    return fileStem_ + kSequenceFileName;
}

std::string MapSeries::dataPath() const {
    return pathOf(dataFileName());
}

bool MapSeries::isGdalMap(std::int32_t map) const {
    return !bandFile_.empty() || !endsWith(mapName(map), ".bmp");
}

namespace {

platform::Result<GdalMap> openGdalMap(const MapSeries& series,
                                      const std::shared_ptr<SharedRaster>& raster,
                                      std::int32_t map) {
    return raster ? GdalMap::openBand(raster, map) : GdalMap::open(series.mapPath(map));
}

}  // namespace

platform::Result<PictureSize> MapSeries::mapSize(std::int32_t map) const {
    if (!isGdalMap(map)) {
        return readBmpSize(mapPath(map));
    }
    auto opened = openGdalMap(*this, bandRaster_, map);
    if (!opened) {
        return platform::Failure{opened.reason()};
    }
    return opened->size();
}

platform::Result<std::optional<platform::Georeference>> MapSeries::mapGeoreference(
    std::int32_t map) const {
    if (!isGdalMap(map)) {
        return std::optional<platform::Georeference>{};
    }
    if (bandRaster_) {
        return std::optional<platform::Georeference>{bandRaster_->raster.georeference()};
    }
    auto raster = platform::GdalRaster::open(mapPath(map));
    if (!raster) {
        return platform::Failure{raster.reason()};
    }
    return std::optional<platform::Georeference>{raster->georeference()};
}

platform::Result<std::optional<platform::RasterBandInfo>> MapSeries::mapClassBand(
    std::int32_t map) const {
    using Band = std::optional<platform::RasterBandInfo>;
    if (!isGdalMap(map)) {
        return Band{};
    }
    if (bandRaster_) {
        // A file of bands is never a colour picture (checkBandFile).
        return Band{bandRaster_->raster.band(map)};
    }
    auto raster = platform::GdalRaster::open(mapPath(map));
    if (!raster) {
        return platform::Failure{raster.reason()};
    }
    return raster->isColorPicture() ? Band{} : Band{raster->band(0)};
}

platform::Status MapSeries::loadMap(std::int32_t map, RasterImage& image) const {
    if (!isGdalMap(map)) {
        return loadBmp(mapPath(map), image);
    }
    auto opened = openGdalMap(*this, bandRaster_, map);
    if (!opened) {
        image.clear();
        return platform::Failure{opened.reason()};
    }
    return opened->load(image);
}

void MapSeries::readOnlyMaps(std::int32_t firstMap, std::int32_t lastMap) {
    if (bandRaster_) {
        std::lock_guard<std::mutex> hold(bandRaster_->lock);
        bandRaster_->firstBandRead = firstMap;
        bandRaster_->lastBandRead = lastMap;
    }
}

platform::Status MapSeries::readMapBands(std::int32_t map,
                                         const std::function<platform::Status(PictureSize)>& begin,
                                         const BandReceiver& band) const {
    return readMapRows(map, 0, -1, begin, band);
}

// A row count of -1 stands for every row of the map, whose height is not known before it opens.
platform::Status MapSeries::readMapRows(std::int32_t map, std::int32_t bottomRow,
                                        std::int32_t rowCount,
                                        const std::function<platform::Status(PictureSize)>& begin,
                                        const BandReceiver& band) const {
    const auto readFrom = [&](const auto& opened) -> platform::Status {
        if (platform::Status begun = begin(opened.size()); !begun) {
            return begun;
        }
        return rowCount < 0 ? opened.readBands(band)
                            : opened.readRowRange(bottomRow, rowCount, band);
    };
    if (isGdalMap(map)) {
        auto opened = openGdalMap(*this, bandRaster_, map);
        if (!opened) {
            return platform::Failure{opened.reason()};
        }
        return readFrom(*opened);
    }
    auto bmp = BmpFile::open(mapPath(map));
    if (!bmp) {
        return platform::Failure{bmp.reason()};
    }
    return readFrom(*bmp);
}

}  // namespace common
