// Which maps have a valid annotation bitmap: the annotation the series pairs with the map (see
// common::MapSeries::annotationName), when it loads and has the maps' size.
#pragma once

#include <string>
#include <vector>

#include "common/map_series.h"

namespace tally {

struct AnnotationCheck {
    // For each map, the name of its valid annotation, or the empty text.
    std::vector<std::string> valid;
    // A line for each annotation that belongs to a map but is left out, naming it and saying
    // why (the line lens prints).
    std::vector<std::string> leftOut;
};

// Checks the annotation of every map of `series` against maps of `size`. Annotations that
// belong to no map are ignored.
AnnotationCheck checkAnnotations(const common::MapSeries& series, common::PictureSize size);

}  // namespace tally
