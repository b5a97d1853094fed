/*
 * Turns integer hashing into smooth noise: latticeHash scrambles a lattice point with a seed,
 * whiteNoise maps the hash to [0, 1), valueNoise blends the four values around a point, and
 * fractalNoise mixes three octaves on halving cells.
 */
#include "bench/value_noise.h"

#include <cmath>

namespace bench {
namespace {

float smoothstep(float t) {
    // 3t² − 2t³ has zero slope at t = 0 and t = 1, so neighbouring cells meet without a crease; t
    // = 0.25 gives 0.15625.
    return t * t * (3.0f - 2.0f * t);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// The finaliser of MurmurHash3 over a mix of the three inputs.
std::uint32_t latticeHash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

float whiteNoise(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // The top 24 bits fit a float exactly, and dividing by 2^24 keeps the result below 1.
    return static_cast<float>(latticeHash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float valueNoise(float x, float y, float cellSize, std::uint32_t seed) {
    float u = x / cellSize;
    float v = y / cellSize;
    // Uses floor rather than truncation, so u = −0.5 falls in cell −1 at fraction 0.5, not in cell
    // 0.
    float floorU = std::floor(u);
    float floorV = std::floor(v);
    auto i = static_cast<std::int32_t>(floorU);
    auto j = static_cast<std::int32_t>(floorV);
    float tu = smoothstep(u - floorU);
    float tv = smoothstep(v - floorV);
    float bottom = lerp(whiteNoise(i, j, seed), whiteNoise(i + 1, j, seed), tu);
    float top = lerp(whiteNoise(i, j + 1, seed), whiteNoise(i + 1, j + 1, seed), tu);
    return lerp(bottom, top, tv);
}

float fractalNoise(float x, float y, float cellSize, std::uint32_t seed) {
    float coarse = valueNoise(x, y, cellSize, seed);
    float middle = valueNoise(x, y, cellSize * 0.5f, seed + 1);
    float fine = valueNoise(x, y, cellSize * 0.25f, seed + 2);
    return (4.0f * coarse + 2.0f * middle + fine) / 7.0f;
}

}  // namespace bench
