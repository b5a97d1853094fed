// weaver --join on arbitrary part files: the fuzzer's bytes are the part of all three pairs of
// the fixed series, and the join checks them as it checks a part a cluster task left. It must
// end with a verdict, never read outside what the part holds, and, whenever it refuses, leave
// no data file behind.
//
// The first byte chooses whether the part's checksum is set right before the join: with it set
// the fuzzer reaches the header, record and end checks behind the checksum, not only the
// checksum itself. The seeds are parts weaver wrote for the fixed series' maps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "common/byte_reader.h"
#include "fuzz/fixed_series.h"
#include "weaver/part_checksum.h"
#include "weaver/part_join.h"

namespace {

// The checksum's 4 bytes and the 16 of the end mark close a part.
constexpr std::size_t kTrailerBytes = 20;

void setChecksum(std::vector<std::uint8_t>& part) {
    if (part.size() < kTrailerBytes) {
        return;
    }
    const std::size_t summed = part.size() - kTrailerBytes;
    weaver::PartChecksum checksum;
    checksum.add({part.data(), summed});
    common::storeLittleEndian32(checksum.value(), part.data() + summed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::FixedSeries fixed;
    // The join's messages would cost more than the join; libFuzzer reports on standard error.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    std::vector<std::uint8_t> part(data + 1, data + size);
    if ((data[0] & 1) != 0) {
        setChecksum(part);
    }
    const std::string dataPath = fixed.file("SequenceMap.dat");
    std::filesystem::remove(dataPath);
    testing_support::writeBytes(fixed.file("SequenceMap.dat.part-0001-0003"), part);
    const int status =
        weaver::runJoin(common::SeriesPlace(fixed.prefix()), weaver::EngineOptions{}, true);
    if (status != 0 && std::filesystem::exists(std::filesystem::symlink_status(dataPath))) {
        std::abort();  // a refused join wrote the data file
    }
    return 0;
}
