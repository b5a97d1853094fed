// A part file: the records of a range of pairs of one series, ordered apart from the rest (by
// one task of a cluster job) and joined into "SequenceMap.dat" later. Besides the records, in
// exactly the bytes they take in the data file, it holds what a join needs to trust them: the
// pairs, the maps they were ordered from (names, sizes, fingerprints) and the options that
// change the records.
//
// Layout (numbers little-endian): the 16 bytes kPartMagic, which name the layout's version;
// the header's length in bytes (32 bits); the header: the series' map count, the first and the
// last pair (counted from 1), the option words, the number of maps and each map's name, width,
// height, file size and modification time (texts as a 32-bit length and their bytes); the
// records; the content hash of each map (64 bits), known only once the records are made; the
// CRC-32C of every byte before it (see part_checksum.h), so that a part whose bytes changed
// after weaver wrote them is never joined; the 16 bytes kPartEnd, so that a part cut short is
// never taken for a whole one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/sequence_file.h"
#include "platform/regular_file.h"
#include "platform/result.h"
#include "weaver/morph_engine.h"
#include "weaver/part_checksum.h"
#include "weaver/part_fingerprint.h"

namespace weaver {

// One map of a part's range.
struct PartMap {
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    MapFingerprint fingerprint;
};

struct PartHeader {
    std::int32_t seriesMapCount = 0;  // the maps of the series the part was made from
    std::int32_t firstPair = 0;       // counted from 1, as the messages count pairs
    std::int32_t lastPair = 0;
    std::string options;        // the options that change the records, as weaver's words
    std::vector<PartMap> maps;  // the maps of the pairs, firstPair - 1 ... lastPair from 0

    std::int32_t pairCount() const { return lastPair - firstPair + 1; }
};

// The options that change the records, as the words a person types: "" for none.
std::string optionWords(const EngineOptions& options);

class PartFileWriter {
  public:
    // Creates the part's temporary file beside `path` and writes the header.
    static platform::Result<PartFileWriter> begin(const std::string& path,
                                                  const PartHeader& header);
    platform::Status append(const common::SequenceRecord& record);
    // Ends the part with the content hashes of the header's maps, in their order, and renames
    // it over `path`; without it the temporary file is removed.
    platform::Status commit(std::span<const std::uint64_t> contentHashes);

  private:
    explicit PartFileWriter(platform::FileReplacement file) : file_(std::move(file)) {}

    // Writes `bytes` and adds them to the checksum.
    platform::Status write(std::span<const std::uint8_t> bytes);

    platform::FileReplacement file_;
    PartChecksum checksum_;
};

// A part read back: its header, where its records lie, and the open file.
struct PartFile {
    std::string path;
    PartHeader header;
    std::uint64_t recordsBegin = 0;
    std::uint64_t recordsEnd = 0;
    platform::ReadableFile file;
};

// Reads the part at `path`: checks its checksum over every byte first, in one pass, then walks
// its records, checking that it holds exactly the records of its pairs and ends as a part ends.
// The failure says, in words, why it is no whole part (damaged, cut short, or a part of an
// earlier layout, which is not read).
platform::Result<PartFile> openPartFile(const std::string& path);

// Appends the part's records, as they are, to the data file `writer` writes.
platform::Status copyRecords(const PartFile& part, common::SequenceFileWriter& writer);

}  // namespace weaver
