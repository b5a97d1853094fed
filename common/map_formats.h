// The formats a map may be stored in, as one table: how each is recognised (the ending of its
// file's name, in any letter case, and nothing else), whether a folder's listing finds it, and
// how a map of it opens (common/map_reader.h). Every other place that must know a map's format
// asks this table, so that a format is one reader file and one line of the table.
//
//     const MapFormat* format = mapFormatOf(name);
//     if (!format) return platform::Failure{kNoMapFormatReason};
//     auto reader = format->open(path);
//
// | format     | endings        | in a folder's listing | classes |
// |------------|----------------|-----------------------|---------|
// | BMP        | ".bmp"         | yes, first            | colours |
// | GeoTIFF    | ".tif", ".tiff"| yes, when no BMP map  | values  |
// | VRT mosaic | ".vrt"         | no, only when named   | values  |
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/map_reader.h"
#include "platform/gdal_raster.h"
#include "platform/result.h"

namespace common {

// Whether a folder's listing finds the maps of a format, or they are read only when named (a
// mosaic, which a folder of maps would otherwise list beside its own tiles).
enum class FolderListing { kListed, kOnlyNamed };
// A map's classes are its colours, or its values: a series is one or the other, never both.
enum class MapClasses { kColours, kValues };

struct MapFormat {
    const char* name;
    // The endings of its files' names, in lower case.
    std::vector<std::string_view> endings;
    FolderListing listing;
    MapClasses classes;
    // The line tally prints as it begins to read the maps.
    const char* checkingLine;
    // The GDAL driver the file opens with, also as a file of one map per band; none for a
    // format GDAL does not read.
    std::optional<platform::RasterFormat> gdalFormat;
    platform::Result<std::unique_ptr<MapReader>> (*open)(const std::string& path);

    // The length of the ending `name` has of this format's; 0 when it has none.
    std::size_t endingLength(std::string_view name) const;
    // What a folder's maps of this format are, for the map report: "files with the prefix
    // "[map]" and the suffix ".bmp"" (or ".tif" or ".tiff").
    std::string folderKind() const;
};

// Every format, in the order a folder's maps are looked for: a folder's maps are those of the
// first format that has any.
const std::vector<MapFormat>& mapFormats();

// The format the name of a map's file says; nullptr when it says none.
const MapFormat* mapFormatOf(std::string_view name);

// Why a file whose name says no map format is not read.
inline constexpr const char* kNoMapFormatReason =
    "only GeoTIFF files (.tif, .tiff) and VRT mosaics (.vrt) are read through GDAL";

}  // namespace common
