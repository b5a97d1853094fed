// What a part file remembers of each map it was ordered from, so that joining can tell whether
// the map in the folder now is still that map.
#pragma once

#include <cstdint>
#include <string>

#include "platform/result.h"

namespace weaver {

struct MapFingerprint {
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    // A 64-bit hash of the file's bytes.
    std::uint64_t contentHash = 0;
};

// The fingerprint of the file at `path`; its size and time come from the same open as the
// bytes hashed. Without `withContent` the hash is left 0 (a join compares hashes only where
// the times differ, so that a series copied to another disk is still recognised).
platform::Result<MapFingerprint> fingerprintOf(const std::string& path, bool withContent);

}  // namespace weaver
