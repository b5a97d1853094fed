// How a raster is laid out and what statistics it carries, as GDAL reads them: for the tests of
// rasters the programs write.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct RasterFacts {
    std::string interleave;  // "BAND" or "PIXEL", as GDAL's image structure says
    int overviewCount = 0;   // of band 1
    // Each band's minimum, maximum, mean and standard deviation as stored in the file; none
    // when the band has no stored statistics.
    std::vector<std::optional<std::array<double, 4>>> storedStatistics;
    // Whether GDAL gives every band's statistics, computing them where none are stored, without
    // an error (as "gdalinfo -stats" asks for them).
    bool statisticsWithoutError = false;
};

RasterFacts readRasterFacts(const std::string& path);

}  // namespace testing_support
