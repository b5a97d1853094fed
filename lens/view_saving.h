// Saving what the viewer window shows as a PNG picture, named after the pair and the step on
// show, in a folder of the person's choice (lens uses the current folder). A picture of that
// name is never replaced: the next free name is taken instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/result.h"

namespace lens {

// "lens 1990-2000 step 12.png" for step 12 of the pair of the maps labelled 1990 and 2000, or
// "lens 1990-2000.png" for its grey picture (no step); from the second try on, " (2)", " (3)"
// ... before ".png".
std::string savedViewName(std::string_view earlierMap, std::string_view laterMap,
                          std::optional<std::int32_t> step, std::int32_t attempt = 1);

// Writes `view` as a PNG file into `directory` (a folder prefix ending in a separator, or empty
// for the current folder) under the first free name of savedViewName, and gives the path.
// Fails with the reason when the picture cannot be written.
platform::Result<std::string> saveView(const platform::Canvas& view, const std::string& directory,
                                       std::string_view earlierMap, std::string_view laterMap,
                                       std::optional<std::int32_t> step);

}  // namespace lens
