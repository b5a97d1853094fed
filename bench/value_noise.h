// Smooth, deterministic noise for the synthetic land-cover maps: the same seed gives the same
// field on every machine, because it hashes lattice points itself instead of drawing from a
// standard-library distribution (whose results differ between implementations).
#pragma once

#include <cstdint>

namespace bench {

// A 32-bit hash of (x, y, seed), well spread in every bit.
std::uint32_t latticeHash(std::int32_t x, std::int32_t y, std::uint32_t seed);

// A value in [0, 1) from the hash of (x, y, seed): white noise, one value per pixel.
float whiteNoise(std::int32_t x, std::int32_t y, std::uint32_t seed);

// Value noise in [0, 1): random values on a lattice of `cellSize` pixels, blended with a
// smoothstep, so the field varies gently over about one cell and has no visible grid.
float valueNoise(float x, float y, float cellSize, std::uint32_t seed);

// Three octaves of value noise (cells of `cellSize`, half and a quarter of it, weights 4:2:1),
// in [0, 1): coarse blobs with ragged, land-cover-like edges.
float fractalNoise(float x, float y, float cellSize, std::uint32_t seed);

}  // namespace bench
