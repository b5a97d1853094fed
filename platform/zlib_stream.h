// Bytes compressed as one zlib stream (RFC 1950), the form browsers inflate themselves with
// DecompressionStream("deflate").
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/result.h"

namespace platform {

// `bytes` compressed at zlib's smallest setting; fails only when zlib does (out of memory).
Result<std::vector<std::uint8_t>> zlibCompressed(std::span<const std::uint8_t> bytes);

}  // namespace platform
