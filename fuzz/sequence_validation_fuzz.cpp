// tally's check of "SequenceMap.dat" on arbitrary bytes against a fixed series: it must end with
// a verdict, never read outside its flags or allocate more than the file holds.
#include <cstddef>
#include <cstdint>

#include "fuzz/fixed_series.h"
#include "tally/sequence_validation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::FixedSeries fixed;
    static const common::MapSeries series = fixed.series();
    fixed.setData(data, size);
    const common::SequenceVerdict verdict =
        tally::validateSequenceData(series, {fuzzing::kSeriesWidth, fuzzing::kSeriesHeight});
    if (!verdict) {
        volatile std::size_t sink = common::faultMessage(verdict.error()).size();
        (void)sink;
    }
    return 0;
}
