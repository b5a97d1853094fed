/*
 * Runs `weaver --pairs K-L` for one range of pairs and parses the range text it takes.
 * runPairRange loads the series and checks that the range fits its pair count. describeRange
 * records the range's maps in a header: names, sizes and file states. The header opens a
 * PartFileWriter, and orderPairs streams each record into it. Meanwhile RangeHashes collects a
 * content hash of each map as the ordering's readers read it. After the ordering, the maps' file
 * states are checked again and every hash must be present; only then is the part committed with
 * those hashes. Any failure ends the run through stopRun without a commit.
 */
#include "weaver/part_run.h"

#include <charconv>
#include <mutex>
#include <optional>
#include <vector>

#include "common/console_report.h"
#include "common/map_series.h"
#include "common/nodata_check.h"
#include "platform/text.h"
#include "platform/tick_counter.h"
#include "weaver/generator_driver.h"
#include "weaver/part_file.h"

namespace weaver {
namespace {

using common::printLine;
using common::withReason;
using platform::fileNameOf;
using platform::inQuotes;

// The whole text must be a number: "2x" stops before 'x' and is refused. A parsed "0" or "-3"
// fails the check against 1, and empty text fails to parse.
std::optional<std::int32_t> pairNumber(std::string_view text) {
    std::int32_t number = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (failure != std::errc{} || end != text.data() + text.size() || number < 1) {
        return std::nullopt;
    }
    return number;
}

// The header of the part: the range's maps with their sizes, file sizes and times. The
// failure is the message that stops the run, the one the ordering would give.
platform::Result<PartHeader> describeRange(const common::MapSeries& series, PairRange range,
                                           const EngineOptions& options) {
    PartHeader header{series.mapCount(), range.first, range.last, optionWords(options), {}};
    // A range spans one more map than it has pairs. Pair k joins the maps at indices k-1 and k, so
    // range 3-5 reads indices 2 to 5, that is "[map]3.bmp" to "[map]6.bmp".
    for (std::int32_t map = range.first - 1; map <= range.last; ++map) {
        auto size = series.mapSize(map);
        auto fingerprint = fileStateOf(series.mapPath(map));
        if (!size || !fingerprint) {
            // Only the range's first map is a source and not a target, so the message calls it
            // "Source"; every later map is called "Target".
            const char* role = map == range.first - 1 ? "Source" : "Target";
            return platform::Failure{
                withReason(std::string(role) + " Map " + inQuotes(series.mapName(map)) + " Error!",
                           size ? fingerprint.reason() : size.reason())};
        }
        header.maps.push_back({series.mapName(map), size->width, size->height, *fingerprint});
    }
    return header;
}

// Fails when a map of the range was changed while its pairs were ordered: the records might
// then belong to neither version.
platform::Status checkUnchanged(const common::MapSeries& series, const PartHeader& header) {
    for (std::size_t i = 0; i < header.maps.size(); ++i) {
        // Entry i belongs to map index firstPair-1+i, the same order in which describeRange stored
        // the maps.
        const auto map = static_cast<std::int32_t>(header.firstPair - 1 + i);
        auto now = fileStateOf(series.mapPath(map));
        // Compares the size and modification time recorded before the ordering with the state
        // after it.
        if (!now || now->size != header.maps[i].fingerprint.size ||
            now->modifiedNanoseconds != header.maps[i].fingerprint.modifiedNanoseconds) {
            return platform::Failure{"The map " + inQuotes(series.mapName(map)) +
                                     " has changed while its pairs were ordered: order them "
                                     "again!"};
        }
    }
    return {};
}

// The content hashes of a range's maps, taken as the ordering reads them: a map may be read
// on two threads at the same time.
class RangeHashes {
  public:
    // One slot per map of the range: range 2-3 gives firstMap_ 1 and 3 slots, for indices 1 to 3.
    explicit RangeHashes(PairRange range)
        : firstMap_(range.first - 1),
          hashes_(static_cast<std::size_t>(range.last - firstMap_ + 1)) {}

    MapReaders readers(const common::MapSeries& series) {
        // The reader captures `this` and `series` by reference, so both must outlive the ordering
        // that uses the readers.
        return [this, &series](std::int32_t map) {
            return pixelHashingReader(readerOfMap(series, map), [this, map](std::uint64_t hash) {
                std::lock_guard<std::mutex> hold(lock_);
                // The lock is needed because two threads may hash maps at once. A map read twice
                // keeps the hash stored last.
                hashes_[static_cast<std::size_t>(map - firstMap_)] = hash;
            });
        };
    }

    // Every map's hash, once the ordering has read them all; nothing before.
    std::optional<std::vector<std::uint64_t>> all() {
        std::lock_guard<std::mutex> hold(lock_);
        std::vector<std::uint64_t> values;
        for (const auto& hash : hashes_) {
            // A slot is empty if no reader ever reported a hash for its map, so the result is
            // nothing at all rather than a partial list.
            if (!hash) {
                return std::nullopt;
            }
            values.push_back(*hash);
        }
        return values;
    }

  private:
    std::int32_t firstMap_;
    std::mutex lock_;
    std::vector<std::optional<std::uint64_t>> hashes_;
};

}  // namespace

std::optional<PairRange> parsePairRange(std::string_view text) {
    const std::size_t dash = text.find('-');
    auto first = pairNumber(text.substr(0, dash));
    // Without a dash, the one number is both ends: "4" gives 4-4. Text like "2-" or "-3" has an
    // empty side and is refused.
    auto last = dash == std::string_view::npos ? first : pairNumber(text.substr(dash + 1));
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    return PairRange{*first, *last};
}

std::string pairsText(std::int32_t first, std::int32_t last) {
    return first == last ? "pair " + std::to_string(first)
                         : "pairs " + std::to_string(first) + " to " + std::to_string(last);
}

int runPairRange(const common::SeriesPlace& place, EngineOptions options, PairRange range) {
    auto series = seriesToOrder(place);
    if (!series) {
        return stopRun(series.reason());
    }
    // Parsing already ensures 1 <= first <= last, so only the upper end is checked here. With six
    // maps, "4-6" asks for pair 6 of 5 and stops.
    if (range.last > series->pairCount()) {
        return stopRun(
            "--pairs " + std::to_string(range.first) + "-" + std::to_string(range.last) +
            " asks for pairs the series does not have: " + common::placeOfSeries(*series) +
            " holds " + pairsText(1, series->pairCount()) + "!");
    }
    common::printMapReport(*series);
    common::printNoDataChanges(*series);
    const std::string partPath = series->partPath(range.first, range.last);
    const std::string partName = inQuotes(fileNameOf(partPath));
    const std::uint32_t start = platform::readTickCounter();
    auto header = describeRange(*series, range, options);
    if (!header) {
        return stopRun(header.reason());
    }
    auto writer = PartFileWriter::begin(partPath, *header);
    if (!writer) {
        return stopRun(withReason("The file " + partName + " cannot be created in " +
                                      common::placeOfSeries(*series) + "!",
                                  writer.reason()));
    }
    auto cannotWrite = [&partName](const platform::Status& written) {
        return withReason("The file " + partName + " cannot be written!", written.reason());
    };
    series->readOnlyMaps(range.first - 1, range.last);
    RangeHashes hashes(range);
    if (platform::Status ordered = orderPairs(
            *series, options, range.first - 1, range.last,
            [&](const common::SequenceRecord& record) -> platform::Status {
                // A failed append becomes a failure whose message names the part file.
                if (platform::Status written = writer->append(record); !written) {
                    return platform::Failure{cannotWrite(written)};
                }
                return {};
            },
            hashes.readers(*series));
        !ordered) {
        return stopRun(ordered.reason());
    }
    // The check follows the ordering, so any change made while records were being written is
    // caught before the part is committed.
    if (platform::Status unchanged = checkUnchanged(*series, *header); !unchanged) {
        return stopRun(unchanged.reason());
    }
    auto contentHashes = hashes.all();
    if (!contentHashes) {
        return stopRun("Not every map of " + pairsText(range.first, range.last) +
                       " has been read: nothing has been stored.");
    }
    // The part is committed with the maps' content hashes only after the file states and the
    // hashes have both passed.
    if (platform::Status committed = writer->commit(*contentHashes); !committed) {
        return stopRun(cannotWrite(committed));
    }
    common::printCostLine(start, platform::readTickCounter(), 2);
    // When first equals last, this reads "of pair 4 has"; otherwise it reads "of the pairs 2 to 3
    // have".
    printLine("The sequence map" + std::string(range.first == range.last ? " of " : "s of the ") +
                  pairsText(range.first, range.last) +
                  (range.first == range.last ? " has" : " have") + " been stored in the file " +
                  partName + "!",
              2);
    common::printBanner(0);
    return common::kExitComplete;
}

}  // namespace weaver
