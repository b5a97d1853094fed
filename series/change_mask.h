// Which pixels of a picture show a change: what a shrunk picture must keep visible.
#pragma once

#include <cstdint>
#include <vector>

namespace series {

// One byte a picture pixel, column + width * rowFromTop: nonzero where the pixel shows a
// change.
using ChangeMask = std::vector<std::uint8_t>;

}  // namespace series
