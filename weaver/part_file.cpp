/*
 * Writes and reads part files. Each file holds, in order: a 16-byte magic, a 4-byte header length,
 * the header fields, the records, an 8-byte content hash per map, a 4-byte checksum and a 16-byte
 * end marker. PartFileWriter::begin writes the magic, length and header; append adds records;
 * commit adds the hashes, then the checksum and end marker, then commits the file. Every byte
 * before the checksum passes through write(), which feeds `checksum_`. openPartFile reverses this:
 * it checks the magic, checks the checksum over the whole file, parses the header, walks the
 * records and reads the tail. copyRecords then copies the raw record bytes.
 */
#include "weaver/part_file.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "common/byte_reader.h"

namespace weaver {
namespace {

// The layout's version is the magic's digit. Version 1 held each map's hash of its file's
// bytes in the header; its parts cannot be checked against the pixels. Version 2 carried no
// checksum of its bytes; its parts cannot be told from damaged ones. Both are refused.
constexpr std::string_view kPartMagic = "maploom part 3\r\n";
// These magics are kept only to report why a file of that layout is refused.
constexpr std::string_view kVersion1Magic = "maploom part 1\r\n";
constexpr std::string_view kVersion2Magic = "maploom part 2\r\n";
constexpr std::string_view kPartEnd = "maploom part end";
// All three magics share one size, so the single 20-byte read in openPartFile covers each memcmp
// in earlierLayout.
static_assert(kPartMagic.size() == 16 && kVersion1Magic.size() == 16 &&
              kVersion2Magic.size() == 16 && kPartEnd.size() == 16);

// The checksum's bytes, just before kPartEnd.
constexpr std::uint64_t kChecksumBytes = 4;
// What a part read in blocks (its checksum, its records) holds in memory at once.
constexpr std::uint64_t kBlockBytes = std::uint64_t{4} << 20;

// A header this long is no header weaver wrote: it bounds what a damaged file makes us read.
constexpr std::uint32_t kLongestHeader = std::uint32_t{64} << 20;

// The bytes of a header, field after field.
class HeaderBytes {
  public:
    // The signed value is stored as its 32-bit two's complement bits; HeaderFields::i32 reads it
    // back.
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void u32(std::uint32_t value) {
        std::uint8_t bytes[4];
        common::storeLittleEndian32(value, bytes);
        bytes_.insert(bytes_.end(), bytes, bytes + 4);
    }
    // The low half is written first, then the high half, the same order HeaderFields::u64 reads
    // them.
    void u64(std::uint64_t value) {
        u32(static_cast<std::uint32_t>(value));
        u32(static_cast<std::uint32_t>(value >> 32));
    }
    // Text is a 4-byte length followed by the bytes, with no terminator.
    void text(std::string_view value) {
        u32(static_cast<std::uint32_t>(value.size()));
        bytes_.insert(bytes_.end(), value.begin(), value.end());
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Reads a header's fields in order; once a field runs past the end every later one fails too.
class HeaderFields {
  public:
    explicit HeaderFields(std::span<const std::uint8_t> bytes)
        : reader_(bytes), size_(bytes.size()) {}

    // The offset moves by 4 even when the read fails, so later fields keep their fixed offsets.
    std::optional<std::int32_t> i32() {
        auto value = reader_.i32(offset_);
        offset_ += 4;
        return value;
    }
    std::optional<std::uint64_t> u64() {
        auto low = reader_.u32(offset_);
        auto high = reader_.u32(offset_ + 4);
        offset_ += 8;
        if (!low || !high) {
            return std::nullopt;
        }
        return std::uint64_t{*high} << 32 | *low;
    }
    // The raw bytes are passed in to build the string. The length is checked to fit before
    // copying, and a failed read leaves the offset where it was.
    std::optional<std::string> text(std::span<const std::uint8_t> bytes) {
        auto length = reader_.u32(offset_);
        if (!length || !reader_.fits(offset_ + 4, *length)) {
            return std::nullopt;
        }
        std::string value(reinterpret_cast<const char*>(bytes.data()) + offset_ + 4, *length);
        offset_ += 4 + *length;
        return value;
    }
    // parseHeader requires this, so a header with bytes left over after its last map is refused.
    bool atEnd() const { return offset_ == size_; }

  private:
    common::ByteReader reader_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// The field order here must match parseHeader exactly; the map count is written as u32 and read
// back as i32.
std::vector<std::uint8_t> headerBytes(const PartHeader& header) {
    HeaderBytes out;
    out.i32(header.seriesMapCount);
    out.i32(header.firstPair);
    out.i32(header.lastPair);
    out.text(header.options);
    out.u32(static_cast<std::uint32_t>(header.maps.size()));
    for (const PartMap& map : header.maps) {
        out.text(map.name);
        out.i32(map.width);
        out.i32(map.height);
        out.u64(map.fingerprint.size);
        out.u64(static_cast<std::uint64_t>(map.fingerprint.modifiedNanoseconds));
    }
    return out.bytes();
}

std::optional<PartHeader> parseHeader(std::span<const std::uint8_t> bytes) {
    HeaderFields in(bytes);
    PartHeader header;
    auto mapCount = in.i32();
    auto first = in.i32();
    auto last = in.i32();
    auto options = in.text(bytes);
    auto maps = in.i32();
    if (!mapCount || !first || !last || !options || !maps) {
        return std::nullopt;
    }
    header.seriesMapCount = *mapCount;
    header.firstPair = *first;
    header.lastPair = *last;
    header.options = std::move(*options);
    // A header is refused unless firstPair is at least 1, the pairs ascend, lastPair is below the
    // series' map count, and there is exactly one map more than pairCount().
    if (header.firstPair < 1 || header.lastPair < header.firstPair ||
        header.lastPair >= header.seriesMapCount || *maps != header.pairCount() + 1) {
        return std::nullopt;
    }
    for (std::int32_t i = 0; i < *maps; ++i) {
        auto name = in.text(bytes);
        auto width = in.i32();
        auto height = in.i32();
        auto size = in.u64();
        auto modified = in.u64();
        if (!name || !width || !height || !size || !modified) {
            return std::nullopt;
        }
        // Both sides must be at least 1, because endOfRecords multiplies the first map's width by
        // its height to size every record.
        if (*width < 1 || *height < 1) {
            return std::nullopt;
        }
        header.maps.push_back(
            {std::move(*name), *width, *height, {*size, static_cast<std::int64_t>(*modified), 0}});
    }
    if (!in.atEnd()) {
        return std::nullopt;
    }
    return header;
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Walks the records from `begin`: exactly the part's pairs, each whole for maps of its size.
platform::Result<std::uint64_t> endOfRecords(const std::string& path, const PartHeader& header,
                                             std::uint64_t begin) {
    // This opens its own sequence reader on the path, separate from the ReadableFile that
    // openPartFile holds.
    auto reader = common::SequenceFileReader::open(path);
    if (!reader) {
        return platform::Failure{reader.reason()};
    }
    if (platform::Status placed = reader->seek(begin); !placed) {
        return platform::Failure{placed.reason()};
    }
    const std::int64_t pixels = std::int64_t{header.maps[0].width} * header.maps[0].height;
    for (std::int32_t pair = header.firstPair; pair <= header.lastPair; ++pair) {
        if (!reader->skipRecord(pixels)) {
            return platform::Failure{"the record of pair " + std::to_string(pair) + " is damaged"};
        }
    }
    // The position after the last pair's record is where the content hashes must begin.
    return reader->position();
}

// Reads what follows the records: the maps' content hashes into `header`, then the checksum
// (checked before) and kPartEnd, which must be the file's last bytes.
platform::Status readEnd(const platform::ReadableFile& file, std::uint64_t recordsEnd,
                         PartHeader& header) {
    // The tail is 8 bytes per map, plus 4 checksum bytes, plus 16 marker bytes. With 4 maps that
    // is 52 bytes, and the file must be exactly recordsEnd + 52 long.
    std::vector<std::uint8_t> end(header.maps.size() * 8 + kChecksumBytes + kPartEnd.size());
    if (file.size() != recordsEnd + end.size() || !file.readAt(recordsEnd, end) ||
        std::memcmp(end.data() + end.size() - kPartEnd.size(), kPartEnd.data(), kPartEnd.size()) !=
            0) {
        return platform::Failure{"it does not end where its records end"};
    }
    HeaderFields hashes(end);
    for (PartMap& map : header.maps) {
        // The buffer starts with exactly 8 bytes per map, so each of these reads fits.
        map.fingerprint.contentHash = *hashes.u64();
    }
    return {};
}

// The reason a part of an earlier layout is refused, or nothing for a file that does not open
// as one.
std::optional<std::string> earlierLayout(std::span<const std::uint8_t> start) {
    if (std::memcmp(start.data(), kVersion1Magic.data(), kVersion1Magic.size()) == 0) {
        return "it was written by an earlier weaver, whose parts cannot be checked against the "
               "maps now: order its pairs again";
    }
    if (std::memcmp(start.data(), kVersion2Magic.data(), kVersion2Magic.size()) == 0) {
        return "it was written by an earlier weaver, whose parts carry no checksum of their "
               "bytes, so damage in them cannot be found: order its pairs again";
    }
    return std::nullopt;
}

// Reads the whole part once and compares the CRC-32C of its bytes with the one stored before
// kPartEnd: any byte changed since weaver wrote it (header, records or content hashes) fails.
platform::Status checkChecksum(const platform::ReadableFile& file) {
    // openPartFile has already made sure the file holds at least 40 bytes, so this subtraction
    // cannot wrap.
    const std::uint64_t summed = file.size() - kChecksumBytes - kPartEnd.size();
    std::uint8_t end[kChecksumBytes + kPartEnd.size()];
    if (platform::Status read = file.readAt(summed, end); !read) {
        return read;
    }
    // The end marker is checked before summing, so a cut-short file gets its own message instead
    // of a checksum mismatch.
    if (std::memcmp(end + kChecksumBytes, kPartEnd.data(), kPartEnd.size()) != 0) {
        return platform::Failure{"it does not end as a part ends: it was cut short or damaged"};
    }
    PartChecksum checksum;
    // One buffer of at most 4 MB is reused for every block; the checksum covers everything from
    // offset 0 up to the stored checksum.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min(kBlockBytes, summed)));
    for (std::uint64_t offset = 0; offset < summed;) {
        const auto count = static_cast<std::size_t>(std::min(kBlockBytes, summed - offset));
        if (platform::Status read = file.readAt(offset, {block.data(), count}); !read) {
            return read;
        }
        checksum.add({block.data(), count});
        offset += count;
    }
    if (checksum.value() != common::loadLittleEndian32(end)) {
        return platform::Failure{
            "its bytes are not those weaver wrote (their checksum does not match): it was "
            "damaged after it was written; order its pairs again"};
    }
    return {};
}

}  // namespace

// Default options give an empty string. If both flags differ from the defaults the result is
// "--direct-ordering --burn-skeleton", and the space goes in only when a word comes before.
std::string optionWords(const EngineOptions& options) {
    std::string words;
    if (options.useDirectOrdering) {
        words = "--direct-ordering";
    }
    if (!options.useMedialSkeleton) {
        words += words.empty() ? "--burn-skeleton" : " --burn-skeleton";
    }
    return words;
}

platform::Result<PartFileWriter> PartFileWriter::begin(const std::string& path,
                                                       const PartHeader& header) {
    auto file = platform::FileReplacement::begin(path);
    if (!file) {
        return platform::Failure{file.reason()};
    }
    // The header is encoded in full first, so its length can be written ahead of it and bounded by
    // the reader.
    const std::vector<std::uint8_t> fields = headerBytes(header);
    std::uint8_t length[4];
    common::storeLittleEndian32(static_cast<std::uint32_t>(fields.size()), length);
    PartFileWriter writer(std::move(*file));
    platform::Status written = writer.write(bytesOf(kPartMagic));
    if (written) {
        // The magic and the length also go through write(), so the checksum covers them, just as
        // checkChecksum sums from offset 0.
        written = writer.write(length);
    }
    if (written) {
        written = writer.write(fields);
    }
    if (!written) {
        return platform::Failure{written.reason()};
    }
    return writer;
}

platform::Status PartFileWriter::write(std::span<const std::uint8_t> bytes) {
    // The bytes enter the checksum before they reach the file, in the order they are written.
    checksum_.add(bytes);
    return file_.write(bytes);
}

platform::Status PartFileWriter::append(const common::SequenceRecord& record) {
    // Each chunk the record serializer emits passes through write(), so the records are summed
    // too.
    return common::writeSequenceRecord(
        [this](std::span<const std::uint8_t> bytes) { return write(bytes); }, record);
}

// The hashes are summed, but the checksum and end marker go straight to file_ and stay outside the
// sum, matching the range checkChecksum reads.
platform::Status PartFileWriter::commit(std::span<const std::uint64_t> contentHashes) {
    HeaderBytes hashes;
    for (std::uint64_t hash : contentHashes) {
        hashes.u64(hash);
    }
    platform::Status written = write(hashes.bytes());
    std::uint8_t checksum[kChecksumBytes];
    common::storeLittleEndian32(checksum_.value(), checksum);
    if (written) {
        written = file_.write(checksum);
    }
    if (written) {
        written = file_.write(bytesOf(kPartEnd));
    }
    if (!written) {
        return written;
    }
    return file_.commit();
}

platform::Result<PartFile> openPartFile(const std::string& path) {
    auto file = platform::ReadableFile::open(path);
    if (!file) {
        return platform::Failure{file.reason()};
    }
    // The start is 20 bytes: 16 of magic and 4 of header length.
    std::uint8_t start[kPartMagic.size() + 4];
    if (file->size() < sizeof start || !file->readAt(0, start)) {
        return platform::Failure{"it is no part file weaver wrote"};
    }
    if (std::optional<std::string> earlier = earlierLayout(start)) {
        return platform::Failure{*earlier};
    }
    if (std::memcmp(start, kPartMagic.data(), kPartMagic.size()) != 0) {
        return platform::Failure{"it is no part file weaver wrote"};
    }
    // This is the smallest file checkChecksum can read its 20-byte tail from and still have the
    // start before it.
    if (file->size() < sizeof start + kChecksumBytes + kPartEnd.size()) {
        return platform::Failure{"it does not end as a part ends: it was cut short or damaged"};
    }
    // The whole file is summed before any header byte is trusted, so a damaged length or field
    // shows up as a checksum failure first.
    if (platform::Status sound = checkChecksum(*file); !sound) {
        return platform::Failure{sound.reason()};
    }
    const std::uint32_t length = common::loadLittleEndian32(start + kPartMagic.size());
    // The length must be at most 64 MB and must fit in the rest of the file; for a 100-byte file
    // it can be at most 80.
    if (length > kLongestHeader || length > file->size() - sizeof start) {
        return platform::Failure{"its header is damaged"};
    }
    std::vector<std::uint8_t> fields(length);
    if (platform::Status read = file->readAt(sizeof start, fields); !read) {
        return platform::Failure{read.reason()};
    }
    std::optional<PartHeader> header = parseHeader(fields);
    if (!header) {
        return platform::Failure{"its header is damaged"};
    }
    // The records begin right after the header.
    const std::uint64_t recordsBegin = sizeof start + length;
    auto recordsEnd = endOfRecords(path, *header, recordsBegin);
    if (!recordsEnd) {
        return platform::Failure{recordsEnd.reason()};
    }
    if (platform::Status ended = readEnd(*file, *recordsEnd, *header); !ended) {
        return platform::Failure{ended.reason()};
    }
    // The open file is kept in the PartFile so copyRecords reads from the same handle.
    return PartFile{path, std::move(*header), recordsBegin, *recordsEnd, std::move(*file)};
}

// Record bytes are copied raw in blocks of up to 4 MB without being parsed. An empty range makes a
// zero-size buffer, and the loop does not run.
platform::Status copyRecords(const PartFile& part, common::SequenceFileWriter& writer) {
    std::vector<std::uint8_t> block(
        static_cast<std::size_t>(std::min(kBlockBytes, part.recordsEnd - part.recordsBegin)));
    for (std::uint64_t offset = part.recordsBegin; offset < part.recordsEnd;) {
        const auto count =
            static_cast<std::size_t>(std::min(kBlockBytes, part.recordsEnd - offset));
        if (platform::Status read = part.file.readAt(offset, {block.data(), count}); !read) {
            return read;
        }
        if (platform::Status written = writer.appendRecordBytes({block.data(), count}); !written) {
            return written;
        }
        offset += count;
    }
    return {};
}

}  // namespace weaver
