// A series of maps as every program meets it: the maps in series order and the files that go
// with them. It is the one place that knows how a series lies on the disk: a folder of
// "[map]*.bmp" files, with "SequenceMap.dat", the "[annotation]*.bmp" bitmaps,
// "StaticElement.bmp" and "Commentary.txt" beside them. The programs ask it for names, paths
// and pictures and never put a file name together themselves, so another way of storing a
// series changes this class and not its users.
//
// Three ways are known. A folder of "[map]" files of the first map format that has any (see
// common/map_formats.h): "[map]*.bmp" pictures, or else "[map]*.tif" / "[map]*.tiff" maps read
// through GDAL (one band of classes, or a red-green-blue picture, each; see common/gdal_map.h),
// with the same files beside them. And one raster file of several bands, one map per band in
// band order, named after the band descriptions: its files lie beside it under its own name, so
// "lorenco_85a22.tif" has "lorenco_85a22.SequenceMap.dat" (and "lorenco_85a22.StaticElement.bmp",
// "lorenco_85a22.Commentary.txt"), and a second series in the same folder keeps its own.
// A fourth way names the map files themselves, in any folders and under any names
// ("landcover2001.tif", "landcover2015.tif"): they are put in the order a folder's listing
// would give them, and the series' files lie beside the first map, named after the first and
// the last: "landcover2001..landcover2015.SequenceMap.dat" (and ".StaticElement.bmp",
// ".Commentary.txt"). Such a series has no annotations.
//
// The format of every map is chosen once, from its file's name, when the series is listed. A
// map's file is opened when it is first used and kept open while it is used (the last few maps
// used stay open), so a program that asks its size, its place and its rows opens it once.
//
// Map i, pair i (map i with map i + 1) and record i of "SequenceMap.dat" mean the same thing in
// every program, because every program takes the maps in the order this class lists them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/bmp_file.h"
#include "common/gdal_map.h"
#include "common/map_formats.h"
#include "common/map_series_place.h"
#include "common/raster_image.h"
#include "common/recent_map_readers.h"
#include "platform/gdal_raster.h"
#include "platform/result.h"

namespace common {

inline constexpr const char* kStaticElementFileName = "StaticElement.bmp";
inline constexpr const char* kCommentaryFileName = "Commentary.txt";
// The maps kept open: enough for tally to check a series of a few dozen maps opening each once,
// few enough that a folder of a thousand maps holds a few dozen files open.
inline constexpr std::size_t kMostOpenMaps = 64;

class MapSeries {
  public:
    // The series in `folder`: the empty text for the current directory, otherwise the folder as
    // the person named it (a trailing separator may be given or not). Lists the maps and the
    // annotations; fails, with the reason, when the folder cannot be read.
    // `folder` may also name a raster file of several bands, each a map; it is refused when it
    // is a colour picture (one map) or its maps would have more pixels than a map may have. A
    // folder's maps are its BMP maps when it has any, otherwise its GeoTIFF maps.
    static platform::Result<MapSeries> inFolder(const std::string& folder);
    // The series at `place`: the one in its folder, or the maps it names. Named maps are
    // refused, with the reason, when one is missing, a folder or no regular file, when one is
    // named twice, and when BMP pictures are mixed with rasters read through GDAL. Files a
    // shell pattern takes along with the maps ("landcover*") are left out, with a console line
    // that names them: the sidecars GDAL writes beside a map (".aux.xml", ".ovr", ".msk") and
    // the series' own data, part, static element and commentary files.
    static platform::Result<MapSeries> at(const SeriesPlace& place);

    // The folder as it was given; empty for the current directory. For a series in one file,
    // the folder that holds it; for maps named one by one, the folder of the first.
    const std::string& folder() const { return folder_; }
    // What the maps are, for the map report: "files with the prefix "[map]" and the suffix
    // ".bmp"" (or ".tif" or ".tiff"), "bands" for a series in one file, or "maps named on the
    // command line".
    const std::string& mapKind() const { return mapKind_; }
    // The format of map `map`, chosen from its file's name (for a series in one file, the
    // file's); nullptr for a map named on the command line whose name says no format.
    const MapFormat* mapFormat(std::int32_t map) const { return formatOfMap_[index(map)]; }
    // The raster file that holds every map as a band; empty for a series of map files.
    const std::string& bandFile() const { return bandFile_; }
    // Whether the maps are the "[map]" files of a folder, the only series with annotations.
    bool isFolderOfMaps() const { return bandFile_.empty() && namedPaths_.empty(); }

    std::int32_t mapCount() const { return static_cast<std::int32_t>(mapNames_.size()); }
    // One pair fewer than maps; 0 for a series of fewer than two maps.
    std::int32_t pairCount() const { return mapCount() > 1 ? mapCount() - 1 : 0; }
    const std::vector<std::string>& mapNames() const { return mapNames_; }
    const std::string& mapName(std::int32_t map) const { return mapNames_[index(map)]; }
    // The file that holds the map.
    std::string mapPath(std::int32_t map) const {
        if (!namedPaths_.empty()) {
            return namedPaths_[index(map)];
        }
        return bandFile_.empty() ? pathOf(mapName(map)) : bandFile_;
    }
    // What the showing programs call the map: its name without the prefix and the ending, so
    // "[map]1990.bmp" and "[map]1990.tif" are "1990"; for a band, the number after the last "_"
    // of its description ("mapbiomas_cover_1985" is "1985"), else its name ("band 3"); for a
    // map named on the command line, the digits that end its name before the ending
    // ("landcover2001.tif" is "2001"), else that name ("forest.tif" is "forest").
    std::string mapLabel(std::int32_t map) const;

    // The annotation of map `map`: the first "[annotation]" bitmap whose name continues after
    // its prefix exactly as the map's name continues after "[map]" (letter case included; the
    // prefixes may differ in case, as the search finds them), so "[map]A.bmp" pairs with
    // "[annotation]A.bmp" but not with "[annotation]a.bmp". Empty when the map has none.
    const std::string& annotationName(std::int32_t map) const {
        return annotationOfMap_[index(map)];
    }
    // Its path; empty when the map has none.
    std::string annotationPath(std::int32_t map) const;

    // The name of the series' data file: "SequenceMap.dat" in a folder of maps; named after the
    // file of bands or the maps named on the command line otherwise.
    std::string dataFileName() const;
    std::string dataPath() const;
    // Where the records of pairs `firstPair` to `lastPair` (counted from 1) go when they are
    // ordered apart from the rest: "SequenceMap.dat.part-0005-0009", named after the data file
    // and beside it, so that the parts of a series list together, in pair order.
    std::string partPath(std::int32_t firstPair, std::int32_t lastPair) const;
    // The paths of the entries in the folder now that are named as parts, in listing order:
    // folders and links among them too, which the join names rather than passes over.
    platform::Result<std::vector<std::string>> partPaths() const;
    std::string staticElementPath() const { return pathOf(fileStem_ + kStaticElementFileName); }
    std::string commentaryPath() const { return pathOf(fileStem_ + kCommentaryFileName); }

    // The pictures of the maps. Every failure names no file: the caller puts the map's name in
    // front of the reason.
    platform::Result<PictureSize> mapSize(std::int32_t map) const;
    platform::Status loadMap(std::int32_t map, RasterImage& image) const;
    // Where map `map` lies on the earth; nothing for a BMP map, which does not say.
    platform::Result<std::optional<platform::Georeference>> mapGeoreference(std::int32_t map) const;
    // The band of class values map `map` is read from (its colour table, category names,
    // NoData); nothing for a BMP map or a colour picture, whose colours are their classes.
    platform::Result<std::optional<platform::RasterBandInfo>> mapClassBand(std::int32_t map) const;
    // Says that only maps [firstMap, lastMap] will be read, as when a range of pairs is
    // ordered: a series in one file then decodes only their bands. A map outside can still be
    // read, at the cost of decoding the file again.
    void readOnlyMaps(std::int32_t firstMap, std::int32_t lastMap);
    // Hands map `map` over a band of rows at a time (see BmpFile::readBands) after `begin` has
    // learnt its size; a failure `begin` returns ends the read with that failure.
    platform::Status readMapBands(std::int32_t map,
                                  const std::function<platform::Status(PictureSize)>& begin,
                                  const BandReceiver& band) const;
    // Hands over only the `rowCount` rows of map `map` from row `bottomRow` up (rows counted
    // from the bottom; see BmpFile::readRowRange), after `begin` has learnt its size.
    platform::Status readMapRows(std::int32_t map, std::int32_t bottomRow, std::int32_t rowCount,
                                 const std::function<platform::Status(PictureSize)>& begin,
                                 const BandReceiver& band) const;

  private:
    static std::size_t index(std::int32_t map) { return static_cast<std::size_t>(map); }
    std::string pathOf(const std::string& name) const { return directoryPrefix_ + name; }
    static platform::Result<MapSeries> inBandFile(const std::string& path);
    static platform::Result<MapSeries> ofMapFiles(const std::vector<std::string>& paths);
    static std::string namedMapLabel(const std::string& name);
    // Gives each map the first of `annotations` (in listing order) that belongs to it.
    void pairAnnotations(const std::vector<std::string>& annotations);
    platform::Result<SharedMapReader> openMap(std::int32_t map) const;

    std::string folder_;
    std::string directoryPrefix_;               // empty, or the folder followed by a separator
    std::string bandFile_;                      // the file of a series in one file; empty otherwise
    std::shared_ptr<SharedRaster> bandRaster_;  // that file, open, for all its maps
    // "name." for a series in "name.tif", "first..last." for maps named one by one; empty for
    // a folder
    std::string fileStem_;
    std::string mapKind_ = "files with the prefix \"[map]\" and the suffix \".bmp\"";
    std::vector<std::string> mapNames_;
    std::vector<const MapFormat*> formatOfMap_;
    // Shared by copies of the series, which list the same maps.
    std::shared_ptr<RecentMapReaders> readers_ = std::make_shared<RecentMapReaders>(kMostOpenMaps);
    std::vector<std::string> namedPaths_;  // each map's path, for maps named one by one
    std::vector<std::string> annotationOfMap_;
};

}  // namespace common
