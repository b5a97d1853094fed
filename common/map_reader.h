// One map of a series, open, as every map format hands it over (common/map_formats.h lists the
// formats). A reader keeps its file open and its headers read, so a program that asks a map's
// size, then its place on the earth, then its rows opens the file once.
//
// Rows are counted from the bottom of the picture, as a BMP file stores them and as
// "SequenceMap.dat" numbers its pixels. Every failure names no file: the caller puts the map's
// name in front of the reason. The reads are const and may run on several threads at once.
#pragma once

#include <cstdint>
#include <optional>

#include "common/bmp_file.h"
#include "common/raster_image.h"
#include "platform/gdal_raster.h"
#include "platform/result.h"

namespace common {

class MapReader {
  public:
    virtual ~MapReader() = default;

    virtual PictureSize size() const = 0;
    // Where the map lies on the earth; nothing for a map that does not say (a BMP picture).
    virtual std::optional<platform::Georeference> georeference() const = 0;
    // The band of class values the map is read from (its colour table, category names, NoData);
    // nothing for a map whose colours are its classes.
    virtual std::optional<platform::RasterBandInfo> classBand() const = 0;

    // Hands the whole map over a band of rows at a time, from the bottom up.
    virtual platform::Status readBands(const BandReceiver& band) const = 0;
    // As readBands, only the `rowCount` rows from row `bottomRow` up; the range must lie inside
    // the map.
    virtual platform::Status readRowRange(std::int32_t bottomRow, std::int32_t rowCount,
                                          const BandReceiver& band) const = 0;
    // Reads the whole map into `image`; on failure the image is empty.
    virtual platform::Status load(RasterImage& image) const = 0;
};

}  // namespace common
