/*
 * Holds the one table of map formats and the lookups over it. mapFormatOf walks the table in order
 * and returns the first format with an ending that ends the lowered name. folderKind turns a row's
 * endings into the map report's words.
 */
#include "common/map_formats.h"

#include <algorithm>

#include "common/gdal_map.h"
#include "common/map_file_list.h"
#include "platform/text.h"

namespace common {

// Each format's reader, one file each.
platform::Result<std::unique_ptr<MapReader>> openBmpMap(const std::string& path);

namespace {

// One instance per driver, so each row's plain function pointer opens with its own GDAL format;
// the opened map is moved into a heap reader.
template <platform::RasterFormat kFormat>
platform::Result<std::unique_ptr<MapReader>> openGdalMap(const std::string& path) {
    auto map = GdalMap::open(path, kFormat);
    if (!map) {
        return platform::Failure{map.reason()};
    }
    return std::unique_ptr<MapReader>(std::make_unique<GdalMap>(std::move(*map)));
}

}  // namespace

const std::vector<MapFormat>& mapFormats() {
    using platform::RasterFormat;
    // In the order a folder's maps are looked for.
    static const std::vector<MapFormat> formats = {
        {.name = "BMP",
         .endings = {".bmp"},
         .listing = FolderListing::kListed,
         .classes = MapClasses::kColours,
         .checkingLine = "Checking bmp maps...",
         .gdalFormat = std::nullopt,
         .open = openBmpMap},
        {.name = "GeoTIFF",
         .endings = {".tif", ".tiff"},
         .listing = FolderListing::kListed,
         .classes = MapClasses::kValues,
         .checkingLine = "Checking maps...",
         .gdalFormat = RasterFormat::kTiff,
         .open = openGdalMap<RasterFormat::kTiff>},
        {.name = "VRT mosaic",
         .endings = {".vrt"},
         .listing = FolderListing::kOnlyNamed,
         .classes = MapClasses::kValues,
         .checkingLine = "Checking maps...",
         .gdalFormat = RasterFormat::kVrt,
         .open = openGdalMap<RasterFormat::kVrt>},
    };
    return formats;
}

std::size_t MapFormat::endingLength(std::string_view name) const {
    const std::string lower = platform::lowerAscii(std::string(name));
    // The whole name is lowered, folders included, but only its end is tested:
    // "folder.tif/[MAP]1990.BMP" gives 4. ".tif" does not end "a.tiff", so the two GeoTIFF endings
    // never shadow each other.
    for (std::string_view ending : endings) {
        if (lower.ends_with(ending)) {
            return ending.size();
        }
    }
    return 0;
}

std::string MapFormat::folderKind() const {
    std::string suffixes;
    for (std::string_view ending : endings) {
        // Quotes each ending and joins them with " or ", so the GeoTIFF row gives ".tif" or
        // ".tiff"; the prefix named is the map prefix for every row.
        suffixes += (suffixes.empty() ? "\"" : " or \"") + std::string(ending) + "\"";
    }
    return "files with the prefix \"" + std::string(kMapPrefix) + "\" and the suffix " + suffixes;
}

const MapFormat* mapFormatOf(std::string_view name) {
    const auto& formats = mapFormats();
    const auto found = std::find_if(formats.begin(), formats.end(), [&](const MapFormat& format) {
        return format.endingLength(name) > 0;
    });
    // nullptr when no format claims the name; openBandFile and openMap turn that into
    // kNoMapFormatReason.
    return found == formats.end() ? nullptr : &*found;
}

}  // namespace common
