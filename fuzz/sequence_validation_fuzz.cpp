// tally's check of "SequenceMap.dat" on arbitrary bytes against a fixed series: it must end with
// a verdict, never read outside its flags or allocate more than the file holds.
#include <cstddef>
#include <cstdint>

#include "fuzz/fixed_series.h"
#include "fuzz/memory_file.h"
#include "tally/sequence_validation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::FixedSeries series;
    static fuzzing::MemoryFile file("SequenceMap.dat");
    file.assign(data, size);
    const tally::SequenceCheck check =
        tally::validateSequenceData(file.path(), fuzzing::kSeriesWidth, fuzzing::kSeriesHeight,
                                    series.pairCount(), series.mapPaths());
    volatile std::size_t sink = common::faultMessage(check).size();
    (void)sink;
    return 0;
}
