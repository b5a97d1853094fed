// What a part file remembers of each map it was ordered from, so that joining can tell whether
// the map in the folder now is still that map.
//
// The file's size and modification time say so cheaply. Where they differ (a series copied to
// another disk, a file restored), the map's pixels decide: a record depends on nothing else.
// They are hashed while the run reads them anyway, so a range costs no second reading of its
// maps; only a join that meets other times reads those maps again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/map_series.h"
#include "platform/result.h"
#include "weaver/class_raster.h"

namespace weaver {

struct MapFingerprint {
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    // A 64-bit hash of the map's pixels (see pixelHashingReader).
    std::uint64_t contentHash = 0;
};

// The size and time of the file at `path`; the content hash is left 0.
platform::Result<MapFingerprint> fileStateOf(const std::string& path);

// `reader` as it is, hashing the colours of every band it hands on, in the order it hands
// them; once the whole map has been read, `done` gets the hash. A reader hands the bands of
// one map over in the same order every time, so the hash depends only on the pixels.
BandReader pixelHashingReader(BandReader reader, std::function<void(std::uint64_t)> done);

// The hash pixelHashingReader gives for map `map` of `series`, read again.
platform::Result<std::uint64_t> pixelHashOf(const common::MapSeries& series, std::int32_t map);

}  // namespace weaver
