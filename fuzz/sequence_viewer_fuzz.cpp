// lens's indexing and checking of "SequenceMap.dat" on arbitrary bytes against a fixed series,
// then every pair shown with constant pixels on and off: a file that passes the checks must
// never make an image read or write outside its buffers.
#include <cstddef>
#include <cstdint>

#include "fuzz/fixed_series.h"
#include "fuzz/memory_file.h"
#include "series/sequence_viewer.h"

namespace {

series::ViewerFiles seriesFiles(const fuzzing::FixedSeries& series, const std::string& dataPath) {
    series::ViewerFiles files;
    files.mapPaths = series.mapPaths();
    files.annotationFlags.assign(files.mapPaths.size(), false);
    files.annotationPaths.assign(files.mapPaths.size(), "");
    files.annotationFlags[2] = true;
    files.annotationPaths[2] = series.annotationPath();
    files.sequencePath = dataPath;
    files.staticElementFound = true;
    files.staticElementPath = series.staticElementPath();
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::FixedSeries series;
    static fuzzing::MemoryFile file("SequenceMap.dat");
    file.assign(data, size);
    series::SequenceViewer viewer;
    if (!viewer.prepareData(seriesFiles(series, file.path()))) {
        return 0;
    }
    // Only memory faults matter here: a failure to show is an answer like any other.
    for (bool constantPixels : {false, true}) {
        (void)viewer.setConstantPixels(constantPixels);
        for (std::int32_t pair = 0; pair + 1 < viewer.mapCount(); ++pair) {
            (void)viewer.showPair(pair);
        }
    }
    return 0;
}
