// The showing programs' indexing and checking of "SequenceMap.dat" on arbitrary bytes against a
// fixed series, then every pair grown and shown in lens's viewer with constant pixels on and
// off: a file that passes the checks must never make a picture read or write outside its
// buffers.
#include <cstddef>
#include <cstdint>

#include "fuzz/fixed_series.h"
#include "lens/sequence_viewer.h"
#include "series/series_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::FixedSeries fixed;
    fixed.setData(data, size);
    auto opened = series::SeriesData::open(fixed.series(), true);
    if (!opened) {
        return 0;
    }
    // Only memory faults matter here: a failure to show is an answer like any other.
    lens::SequenceViewer viewer(*opened);
    for (std::int32_t pair = 0; pair + 1 < opened->mapCount(); ++pair) {
        (void)opened->growthFrame(pair);
        (void)viewer.showPair(pair);
        (void)viewer.setConstantPixels(false);
        (void)viewer.setConstantPixels(true);
    }
    return 0;
}
