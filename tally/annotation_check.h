// Which maps have a valid annotation bitmap: an "[annotation]" file whose name continues after
// its prefix exactly as the map's name continues after "[map]", that loads, and that has the
// maps' size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tally {

// For each of `mapNames`, the name of its valid annotation among `annotationNames`, or the
// empty text. Only the first annotation whose remainder equals the map's remainder (letter
// case included; the prefixes themselves may differ in case) is considered for a map; when it
// does not load from `directory` or is not `width` x `height`, the map has none, and a line
// naming it and why is added to `leftOut` when given (the line lens prints). Annotations that
// belong to no map are ignored.
std::vector<std::string> findValidAnnotations(const std::string& directory,
                                              const std::vector<std::string>& mapNames,
                                              const std::vector<std::string>& annotationNames,
                                              std::int32_t width, std::int32_t height,
                                              std::vector<std::string>* leftOut = nullptr);

}  // namespace tally
