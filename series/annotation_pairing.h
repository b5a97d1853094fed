// Which annotation bitmap belongs to which map: the one whose name continues after
// "[annotation]" exactly as the map's name continues after "[map]".
#pragma once

#include <string>
#include <vector>

namespace series {

// For each map name, the name of its annotation file, or the empty text when it has none. Names
// are compared case-sensitively after their prefixes (".bmp" included), so "[map]A.bmp" pairs
// with "[annotation]A.bmp" but not with "[annotation]a.bmp"; the first match in list order wins
// and annotations without a map are ignored.
std::vector<std::string> pairAnnotations(const std::vector<std::string>& mapNames,
                                         const std::vector<std::string>& annotationNames);

}  // namespace series
