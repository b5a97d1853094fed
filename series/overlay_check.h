// The bitmaps laid over a pair's picture, an annotation and "StaticElement.bmp", checked before
// use. One that cannot be read or has not the maps' size is left out and the run goes on; tally,
// lens and reel say so in the same words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pixel_buffer.h"
#include "platform/result.h"

namespace series {

inline constexpr std::string_view kAnnotationKind = "annotation";
inline constexpr std::string_view kStaticElementKind = "static element";

// Loads the overlay `path` (of `kind`) for maps of width x height. A failure's reason is the one
// line both programs print: "The annotation "<path>" is left out: it cannot be read." or
// "... it is 8 x 8 pixels, but the maps are 160 x 120.".
platform::Result<platform::PixelBuffer> loadOverlay(std::string_view kind, const std::string& path,
                                                    std::int32_t width, std::int32_t height);

}  // namespace series
