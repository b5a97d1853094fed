/*
 * Builds synthetic savanna maps holding wavy water discs: a series of four blobs that widen from
 * map to map, and a two-map lake pair. Each map starts filled with savanna, and drawWater then
 * paints every pixel that lies inside any of its discs.
 */
#include "bench/deep_growth.h"

#include <cmath>

namespace bench {
namespace {

struct Disc {
    double column = 0.0;
    double row = 0.0;
    double radius = 0.0;
};

// Sets every pixel inside one of `discs` to water. The edge is wavy, so the growth front is
// not a perfect circle.
void drawWater(ClassMap& map, const std::vector<Disc>& discs) {
    for (std::int32_t r = 0; r < map.rowCount(); ++r) {
        for (std::int32_t c = 0; c < map.columnCount(); ++c) {
            for (const Disc& disc : discs) {
                const double dc = c - disc.column;
                const double dr = r - disc.row;
                const double angle = std::atan2(dr, dc);
                // The radius varies with the angle by up to 8 %, from five broad lobes and eleven
                // finer ripples.
                const double edge = disc.radius * (1.0 + 0.05 * std::sin(5.0 * angle) +
                                                   0.03 * std::cos(11.0 * angle));
                if (dc * dc + dr * dr < edge * edge) {
                    map.at(c, r) = kWater;
                    // A pixel inside any disc is water, so the remaining discs need not be tested.
                    break;
                }
            }
        }
    }
}

}  // namespace

std::vector<ClassMap> makeGrowingBlobs(std::int32_t size, std::int32_t mapCount) {
    std::vector<ClassMap> maps;
    for (std::int32_t i = 0; i < mapCount; ++i) {
        // The radius grows by 6 % of the side per map. At 4096, map 0 has a radius of about 123
        // pixels and map 1 about 369.
        const double radius = size * (0.03 + 0.06 * i);
        std::vector<Disc> discs;
        // Centres at 27 % and 73 % of each side place the four discs at the corners of a square.
        for (double column : {0.27, 0.73}) {
            for (double row : {0.27, 0.73}) {
                discs.push_back({column * size, row * size, radius});
            }
        }
        ClassMap map(size, size, kSavanna);
        drawWater(map, discs);
        maps.push_back(std::move(map));
    }
    return maps;
}

std::vector<ClassMap> makeGrowingLake(std::int32_t size) {
    std::vector<ClassMap> maps;
    // The lake's radius goes from 5 % to 44 % of the side, both centred. At 4096 that is about 205
    // and then 1802 pixels.
    for (double radius : {0.05 * size, 0.44 * size}) {
        ClassMap map(size, size, kSavanna);
        drawWater(map, {{0.5 * size, 0.5 * size, radius}});
        maps.push_back(std::move(map));
    }
    return maps;
}

}  // namespace bench
