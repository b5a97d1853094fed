// The classes of the synthetic land-cover maps and the colour each one is written in.
#pragma once

#include <cstdint>

#include "common/grid.h"
#include "common/raster_image.h"

namespace bench {

// Mining appears only as new patches; the other classes cover the first map of a series.
enum LandCover : std::uint8_t {
    kForest,
    kSavanna,
    kPasture,
    kCrops,
    kWetland,
    kWater,
    kUrban,
    kMining
};
inline constexpr int kBaseClassCount = kMining;  // the classes of a series' first map
inline constexpr int kClassCount = kMining + 1;

// One class per pixel, at(column, row) with rows counted from the bottom, as in the BMP files.
using ClassMap = common::Grid<std::uint8_t>;

// Colours close to those of land-cover legends; distinct in every channel.
inline common::ColorPixel landCoverColour(std::uint8_t landCover) {
    constexpr common::ColorPixel kColours[kClassCount] = {
        {34, 102, 31},    // forest (blue, green, red)
        {60, 190, 140},   // savanna
        {110, 220, 240},  // pasture
        {200, 140, 230},  // crops
        {180, 160, 70},   // wetland
        {200, 90, 40},    // water
        {40, 30, 200},    // urban
        {160, 50, 150},   // mining
    };
    return kColours[landCover];
}

}  // namespace bench
