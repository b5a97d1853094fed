// The growth of a pair whose maps are too large to hold, shrunk to the size of a screen or a
// film: the maps are read a band of rows at a time, the earlier one into the sums of a
// ShrunkPicture, and only the pixels the record lists keep their colours.
//
// Costs: one read of each map (of the earlier one only for a grey picture) and a pass over the
// record; memory is what GrowthFrame::shrunk keeps plus 4 bytes a changing pixel and 8 a map
// row while it is built.
#pragma once

#include <cstdint>
#include <string>

#include "common/legend_drawing.h"
#include "common/map_series.h"
#include "common/sequence_file.h"
#include "platform/result.h"
#include "series/grey_levels.h"
#include "series/growth_frame.h"

namespace series {

struct OverviewRequest {
    common::PictureSize size;  // of the shrunk picture, no larger than the maps
    // The colours the classes are drawn in; null or empty: every class in its own colour.
    const common::ClassColours* colours = nullptr;
    // Null: the changing pixels take their colour in the later map. Otherwise the grey picture:
    // each changing pixel takes the grey of its level, and the later map is not read.
    const GreyLevels* greys = nullptr;
    bool whiteBase = false;  // the earlier map is not read: white in its place
};

// A map that cannot be read, and why.
struct MapReadFault {
    std::int32_t map = 0;
    std::string reason;
};

// The shrunk growth of pair `pair` of `series`, whose record is `record` (its pixels inside the
// maps). The listing is checked where both maps are read: a listed pixel whose colour does not
// change is the frame's listingFault(); a pixel that changes without being listed is not looked
// for (tally finds it).
platform::Result<GrowthFrame, MapReadFault> readGrowthOverview(const common::MapSeries& series,
                                                               std::int32_t pair,
                                                               const common::SequenceRecord& record,
                                                               const OverviewRequest& request);

}  // namespace series
