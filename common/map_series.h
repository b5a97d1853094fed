// A series of maps as every program meets it: the maps in series order and the files that go
// with them. It is the one place that knows how a series lies on the disk: a folder of
// "[map]*.bmp" files, with "SequenceMap.dat", the "[annotation]*.bmp" bitmaps,
// "StaticElement.bmp" and "Commentary.txt" beside them. The programs ask it for names, paths
// and pictures and never put a file name together themselves, so another way of storing a
// series changes this class and not its users.
//
// Map i, pair i (map i with map i + 1) and record i of "SequenceMap.dat" mean the same thing in
// every program, because every program takes the maps in the order this class lists them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/bmp_file.h"
#include "common/raster_image.h"
#include "platform/result.h"

namespace common {

inline constexpr const char* kStaticElementFileName = "StaticElement.bmp";
inline constexpr const char* kCommentaryFileName = "Commentary.txt";

class MapSeries {
  public:
    // The series in `folder`: the empty text for the current directory, otherwise the folder as
    // the person named it (a trailing separator may be given or not). Lists the maps and the
    // annotations; fails, with the reason, when the folder cannot be read.
    static platform::Result<MapSeries> inFolder(const std::string& folder);

    // The folder as it was given; empty for the current directory.
    const std::string& folder() const { return folder_; }

    std::int32_t mapCount() const { return static_cast<std::int32_t>(mapNames_.size()); }
    // One pair fewer than maps; 0 for a series of fewer than two maps.
    std::int32_t pairCount() const { return mapCount() > 1 ? mapCount() - 1 : 0; }
    const std::vector<std::string>& mapNames() const { return mapNames_; }
    const std::string& mapName(std::int32_t map) const { return mapNames_[index(map)]; }
    std::string mapPath(std::int32_t map) const { return pathOf(mapName(map)); }
    // What the showing programs call the map: its name without the prefix and the ending, so
    // "[map]1990.bmp" is "1990".
    std::string mapLabel(std::int32_t map) const;

    // Every annotation bitmap found, in listing order.
    const std::vector<std::string>& annotationNames() const { return annotationNames_; }
    // The annotation of map `map`: the first "[annotation]" bitmap whose name continues after
    // its prefix exactly as the map's name continues after "[map]" (letter case included; the
    // prefixes may differ in case, as the search finds them), so "[map]A.bmp" pairs with
    // "[annotation]A.bmp" but not with "[annotation]a.bmp". Empty when the map has none.
    const std::string& annotationName(std::int32_t map) const {
        return annotationOfMap_[index(map)];
    }
    // Its path; empty when the map has none.
    std::string annotationPath(std::int32_t map) const;

    std::string dataPath() const;
    // Where the records of pairs `firstPair` to `lastPair` (counted from 1) go when they are
    // ordered apart from the rest: "SequenceMap.dat.part-0005-0009" beside the data file, so
    // that the parts of a series list together, in pair order.
    std::string partPath(std::int32_t firstPair, std::int32_t lastPair) const;
    // The paths of the files in the folder now that are named as parts, in listing order.
    platform::Result<std::vector<std::string>> partPaths() const;
    std::string staticElementPath() const { return pathOf(kStaticElementFileName); }
    std::string commentaryPath() const { return pathOf(kCommentaryFileName); }

    // The pictures of the maps. Every failure names no file: the caller puts the map's name in
    // front of the reason.
    platform::Result<PictureSize> mapSize(std::int32_t map) const;
    platform::Status loadMap(std::int32_t map, RasterImage& image) const;
    // Hands map `map` over a band of rows at a time (see BmpFile::readBands) after `begin` has
    // learnt its size; a failure `begin` returns ends the read with that failure.
    platform::Status readMapBands(std::int32_t map,
                                  const std::function<platform::Status(PictureSize)>& begin,
                                  const BandReceiver& band) const;

  private:
    static std::size_t index(std::int32_t map) { return static_cast<std::size_t>(map); }
    std::string pathOf(const std::string& name) const { return directoryPrefix_ + name; }
    void pairAnnotations();

    std::string folder_;
    std::string directoryPrefix_;  // empty, or the folder followed by a separator
    std::vector<std::string> mapNames_;
    std::vector<std::string> annotationNames_;
    std::vector<std::string> annotationOfMap_;
};

}  // namespace common
