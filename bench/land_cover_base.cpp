#include "bench/land_cover_base.h"

#include "bench/value_noise.h"

namespace bench {
namespace {

struct ClassField {
    float cellSize;  // pixels over which the class's field varies
    float bias;      // a larger bias gives the class more of the map
};

// Forest is the matrix; the rest form patches of their own typical size.
constexpr ClassField kFields[kBaseClassCount] = {
    {256.0f, 0.10f},   // forest
    {192.0f, 0.00f},   // savanna
    {128.0f, 0.02f},   // pasture
    {160.0f, -0.02f},  // crops
    {96.0f, -0.08f},   // wetland
    {224.0f, -0.10f},  // water
    {64.0f, -0.10f},   // urban
};

std::uint8_t strongestClass(std::int32_t column, std::int32_t row, std::uint32_t seed) {
    std::uint8_t best = kForest;
    float bestValue = -1.0f;
    for (int k = 0; k < kBaseClassCount; ++k) {
        float value =
            fractalNoise(static_cast<float>(column), static_cast<float>(row), kFields[k].cellSize,
                         seed + 16u * static_cast<std::uint32_t>(k)) +
            kFields[k].bias;
        if (value > bestValue) {
            bestValue = value;
            best = static_cast<std::uint8_t>(k);
        }
    }
    return best;
}

}  // namespace

ClassMap makeBaseMap(std::int32_t size, std::uint32_t seed) {
    ClassMap map(size, size, kForest);
    for (std::int32_t c = 0; c < size; ++c) {
        for (std::int32_t r = 0; r < size; ++r) {
            map.at(c, r) = strongestClass(c, r, seed);
        }
    }
    return map;
}

}  // namespace bench
