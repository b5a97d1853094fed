/*
 * Builds a MapSeries from a folder or from one file of bands and reads its maps on demand.
 * inFolder lists the maps of the first listed format that has any and pairs each map with the
 * annotation of the same remainder. A path naming an existing file goes to inBandFile instead,
 * where band i of one GDAL raster is map i. Every map read goes through openMap, and the size,
 * georeference, class band and row reads all get their reader from it.
 */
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

// Endings are copied from views into strings for MapFileList; a failed search's reason is passed
// on unchanged.
platform::Result<std::vector<std::string>> filesWithPrefix(
    const std::string& directoryPrefix, const char* prefix,
    const std::vector<std::string_view>& endings) {
    MapFileList list;
    list.setPrefix(prefix);
    list.setEndings({endings.begin(), endings.end()});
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
    // Size is checked before the colour-picture test, so an oversized raster reports its size.
    if (platform::Status fits = checkMapPixels(raster.width(), raster.height()); !fits) {
        return fits;
    }
    // GDAL writes three or four Byte bands as a red-green-blue picture unless told otherwise,
    // so a stack of years written that way reads as one picture, and one map is no series.
    if (raster.isColorPicture()) {
        // A count of 4 names the alpha band too; any other count is worded as red, green and blue.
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
    // dot == 0 keeps a name like ".tif" whole, giving ".tif."; "a.b.tif" gives "a.b." since only
    // the last ending goes.
    const std::size_t dot = fileName.rfind('.');
    return (dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot)) + ".";
}

// The raster at `path`, opened with the driver its name says.
platform::Result<platform::GdalRaster> openBandFile(const std::string& path,
                                                    const MapFormat* format) {
    // A name with no format, or with a format GDAL does not read (BMP), is refused before any
    // open.
    if (!format || !format->gdalFormat) {
        return platform::Failure{kNoMapFormatReason};
    }
    return platform::GdalRaster::open(path, *format->gdalFormat);
}

}  // namespace

platform::Result<MapSeries> MapSeries::inBandFile(const std::string& path) {
    const MapFormat* format = mapFormatOf(path);
    auto raster = openBandFile(path, format);
    // An open failure and an unusable raster take one path, so both get the same message with the
    // path in quotes.
    platform::Status usable = raster ? checkBandFile(*raster) : platform::Failure{raster.reason()};
    if (!usable) {
        return platform::Failure{withReason(
            "The maps in " + platform::inQuotes(path) + " cannot be read!", usable.reason())};
    }
    MapSeries series;
    // The band file's folder is where pathOf resolves the data file, in front of whose name
    // dataFileName puts fileStem_.
    series.folder_ = platform::folderOf(path);
    series.directoryPrefix_ = series.folder_;
    series.bandFile_ = path;
    series.mapKind_ = "bands";
    series.fileStem_ = stemOf(platform::fileNameOf(path));
    // Names are pushed in band order, so map i is band i, counted from 0.
    for (std::int32_t band = 0; band < raster->bandCount(); ++band) {
        series.mapNames_.push_back(bandName(*raster, band));
    }
    // The raster moves into one shared holder that openMap opens every band's reader from, with
    // the lock readOnlyMaps takes.
    series.bandRaster_ = std::make_shared<SharedRaster>(std::move(*raster));
    series.formatOfMap_.assign(series.mapNames_.size(), format);
    // A band file has no annotations; every entry stays empty, which annotationPath turns into an
    // empty path.
    series.annotationOfMap_.assign(series.mapNames_.size(), "");
    return series;
}

platform::Result<MapSeries> MapSeries::inFolder(const std::string& folder) {
    std::string place = folder;
    // Trailing slashes are dropped only to test whether the place is a file; "/" keeps its one
    // slash.
    while (place.size() > 1 && place.ends_with('/')) {
        place.pop_back();
    }
    // An existing path that is not a folder is read as a band file; a missing path falls through
    // to the folder search, whose listing then fails.
    if (!folder.empty() && platform::exists(place) && !platform::isFolder(place)) {
        return inBandFile(place);
    }
    MapSeries series;
    series.folder_ = folder;
    series.directoryPrefix_ = folder;
    // The empty folder means the current directory and gets no slash, so its names stay bare.
    if (!folder.empty() && !folder.ends_with('/')) {
        series.directoryPrefix_ += '/';
    }
    // The maps of the first format that has any; with none, the first format's words.
    const MapFormat* found = &mapFormats().front();
    std::vector<std::string> maps;
    for (const MapFormat& format : mapFormats()) {
        // A VRT mosaic is never taken from a listing, since it would repeat its own tiles as maps.
        if (format.listing != FolderListing::kListed) {
            continue;
        }
        auto listed = filesWithPrefix(series.directoryPrefix_, kMapPrefix, format.endings);
        if (!listed) {
            return platform::Failure{listed.reason()};
        }
        // The first format with any map wins and later formats are not listed: a folder with both
        // BMP and GeoTIFF maps reads only the BMPs.
        if (!listed->empty()) {
            found = &format;
            maps = std::move(*listed);
            break;
        }
    }
    // Annotations are always looked for as BMP files, whatever format the maps have.
    auto annotations =
        filesWithPrefix(series.directoryPrefix_, kAnnotationPrefix, {kAnnotationEnding});
    if (!annotations) {
        return platform::Failure{annotations.reason()};
    }
    series.mapKind_ = found->folderKind();
    series.mapNames_ = std::move(maps);
    series.formatOfMap_.assign(series.mapNames_.size(), found);
    series.pairAnnotations(*annotations);
    return series;
}

void MapSeries::pairAnnotations(const std::vector<std::string>& annotations) {
    // Pairs by the raw name after each prefix, ending included: "[map]1990.bmp" pairs with
    // "[annotation]1990.bmp", "[map]1990.tif" does not. The first annotation that matches wins; a
    // map with none keeps the empty name.
    annotationOfMap_.assign(mapNames_.size(), "");
    for (std::size_t i = 0; i < mapNames_.size(); ++i) {
        const std::string_view mapRest = remainderAfter(mapNames_[i], kMapPrefix);
        for (const auto& annotation : annotations) {
            if (remainderAfter(annotation, kAnnotationPrefix) == mapRest) {
                annotationOfMap_[i] = annotation;
                break;
            }
        }
    }
}

std::string MapSeries::annotationPath(std::int32_t map) const {
    const std::string& name = annotationName(map);
    // An empty annotation name means none and yields the empty path, not the folder's path.
    return name.empty() ? "" : pathOf(name);
}

std::string MapSeries::mapLabel(std::int32_t map) const {
    const std::string& name = mapName(map);
    // Named maps are labelled by namedMapLabel, band maps by the digits after the last underscore,
    // folder maps by the text between prefix and ending.
    if (!namedPaths_.empty()) {
        return namedMapLabel(name);
    }
    if (!bandFile_.empty()) {
        // "mapbiomas_cover_1985" gives "1985"; "band 1" and "cover_1985a" keep the whole name,
        // since the part after the last underscore must be all digits.
        const std::size_t underscore = name.rfind('_');
        const std::string last = underscore == std::string::npos ? "" : name.substr(underscore + 1);
        const bool isNumber =
            !last.empty() && last.find_first_not_of("0123456789") == std::string::npos;
        return isNumber ? last : name;
    }
    const std::size_t prefix = std::string_view(kMapPrefix).size();
    const std::size_t ending = mapFormat(map)->endingLength(name);
    // "[map]1990.bmp" gives "1990": 5 characters of prefix and 4 of ending are cut. The size guard
    // keeps a name shorter than both whole.
    return name.size() >= prefix + ending ? name.substr(prefix, name.size() - prefix - ending)
                                          : name;
}

std::string MapSeries::dataFileName() const {
    return fileStem_ + kSequenceFileName;
}

std::string MapSeries::dataPath() const {
    return pathOf(dataFileName());
}

platform::Result<SharedMapReader> MapSeries::openMap(std::int32_t map) const {
    // The lambda opens map's reader for readers_: a band of the shared raster for a band file,
    // else the map's own file through its format's opener.
    return readers_->reader(map, [&]() -> platform::Result<SharedMapReader> {
        if (bandRaster_) {
            auto band = GdalMap::openBand(bandRaster_, map);
            if (!band) {
                return platform::Failure{band.reason()};
            }
            return SharedMapReader(std::make_shared<GdalMap>(std::move(*band)));
        }
        const MapFormat* format = mapFormat(map);
        // A map with no known format fails with the common reason instead of calling through a
        // null format.
        if (!format) {
            return platform::Failure{kNoMapFormatReason};
        }
        auto opened = format->open(mapPath(map));
        if (!opened) {
            return platform::Failure{opened.reason()};
        }
        return SharedMapReader(std::move(*opened));
    });
}

platform::Result<PictureSize> MapSeries::mapSize(std::int32_t map) const {
    // Opens the map's reader through openMap and passes an open failure on unchanged;
    // mapGeoreference and mapClassBand do the same.
    auto reader = openMap(map);
    if (!reader) {
        return platform::Failure{reader.reason()};
    }
    return (*reader)->size();
}

platform::Result<std::optional<platform::Georeference>> MapSeries::mapGeoreference(
    std::int32_t map) const {
    auto reader = openMap(map);
    if (!reader) {
        return platform::Failure{reader.reason()};
    }
    return (*reader)->georeference();
}

platform::Result<std::optional<platform::RasterBandInfo>> MapSeries::mapClassBand(
    std::int32_t map) const {
    auto reader = openMap(map);
    if (!reader) {
        return platform::Failure{reader.reason()};
    }
    return (*reader)->classBand();
}

platform::Status MapSeries::loadMap(std::int32_t map, RasterImage& image) const {
    auto reader = openMap(map);
    if (!reader) {
        // Cleared so a failed open leaves an empty image, as load does on its own failure.
        image.clear();
        return platform::Failure{reader.reason()};
    }
    return (*reader)->load(image);
}

void MapSeries::readOnlyMaps(std::int32_t firstMap, std::int32_t lastMap) {
    // Only a band file records the range, under the shared raster's lock, since reads may run on
    // several threads; for a folder series the call does nothing.
    if (bandRaster_) {
        std::lock_guard<std::mutex> hold(bandRaster_->lock);
        bandRaster_->firstBandRead = firstMap;
        bandRaster_->lastBandRead = lastMap;
    }
}

platform::Status MapSeries::readMapBands(std::int32_t map,
                                         const std::function<platform::Status(PictureSize)>& begin,
                                         const BandReceiver& band) const {
    // A row count of -1 reads every row of the map, so the bottom row of 0 is never used.
    return readMapRows(map, 0, -1, begin, band);
}

// A row count of -1 stands for every row of the map, whose height is not known before it opens.
platform::Status MapSeries::readMapRows(std::int32_t map, std::int32_t bottomRow,
                                        std::int32_t rowCount,
                                        const std::function<platform::Status(PictureSize)>& begin,
                                        const BandReceiver& band) const {
    auto reader = openMap(map);
    if (!reader) {
        return platform::Failure{reader.reason()};
    }
    // begin learns the map's size before any row arrives and may stop the read by failing; its
    // failure is returned as it is.
    if (platform::Status begun = begin((*reader)->size()); !begun) {
        return begun;
    }
    // A negative count reads the whole map; otherwise the range must lie inside the map, as
    // readRowRange requires.
    return rowCount < 0 ? (*reader)->readBands(band)
                        : (*reader)->readRowRange(bottomRow, rowCount, band);
}

}  // namespace common
