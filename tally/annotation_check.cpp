/*
 * For each map with a paired annotation name, loads that annotation as an overlay of the maps'
 * size and records either its name as valid or the reason it is left out.
 */
#include "tally/annotation_check.h"

#include "series/overlay_check.h"

namespace tally {

AnnotationCheck checkAnnotations(const common::MapSeries& series, common::PictureSize size) {
    AnnotationCheck check;
    check.valid.resize(static_cast<std::size_t>(series.mapCount()));
    for (std::int32_t map = 0; map < series.mapCount(); ++map) {
        // A map without a paired annotation keeps an empty entry.
        if (series.annotationName(map).empty()) {
            continue;
        }
        auto overlay = series::loadOverlay(series::kAnnotationKind, series.annotationPath(map),
                                           size.width, size.height);
        if (overlay) {
            check.valid[static_cast<std::size_t>(map)] = series.annotationName(map);
        } else {
            check.leftOut.push_back(overlay.reason());
        }
    }
    return check;
}

}  // namespace tally
