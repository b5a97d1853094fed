/*
 * Joins a series' part files into its data file. runJoin opens each part with openPartFile, checks
 * it with faultOfPart against the folder's maps, sorts the parts by first pair and checks with
 * coverageFaults that every pair is held exactly once. Only when no fault of any kind was found
 * does writeDataFile copy the records. Unless the parts are to be kept, removeParts then deletes
 * them. Every fault is gathered before the run stops, so one run names all of them. A single
 * FolderFingerprints is shared by all parts, so a map that several parts name is looked at only
 * once.
 */
#include "weaver/part_join.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "common/console_report.h"
#include "common/map_series.h"
#include "common/nodata_check.h"
#include "platform/path_relation.h"
#include "platform/text.h"
#include "platform/tick_counter.h"
#include "weaver/generator_driver.h"
#include "weaver/part_file.h"
#include "weaver/part_run.h"

namespace weaver {
namespace {

using common::printLine;
using common::withReason;
using platform::fileNameOf;
using platform::inQuotes;

// What the folder's maps are now, each looked at once: the file's size and time, and the
// pixels read again only for a map whose size or time differs from what a part remembers.
class FolderFingerprints {
  public:
    // The series is held by reference, so the object must not outlive it; in runJoin both live
    // until the function returns.
    explicit FolderFingerprints(const common::MapSeries& series) : series_(series) {}

    // Whether map `map` is the one `remembered` describes: the same size and time, or, where
    // they differ (a copy, a restore), the same pixels.
    bool matches(std::int32_t map, const MapFingerprint& remembered) {
        // A map whose file cannot be opened is remembered as nullopt, so it fails to match for
        // every part without being opened again.
        const std::optional<MapFingerprint>& now =
            remember(stated_, map, [&] { return fileStateOf(series_.mapPath(map)); });
        if (!now) {
            return false;
        }
        if (now->size == remembered.size &&
            now->modifiedNanoseconds == remembered.modifiedNanoseconds) {
            return true;
        }
        // This is the only place pixels are read again, at most once per map for the whole join; a
        // map that cannot be read counts as changed. The reference `now` stays valid here, since
        // inserting into a std::map moves no existing element.
        const std::optional<std::uint64_t>& hash =
            remember(hashed_, map, [&] { return pixelHashOf(series_, map); });
        return hash && *hash == remembered.contentHash;
    }

  private:
    // Calls `take` only the first time a map is asked for and caches its result, a failure
    // included, so repeated questions cost nothing. The returned reference stays valid across
    // later insertions.
    template <typename T, typename Take>
    static const std::optional<T>& remember(std::map<std::int32_t, std::optional<T>>& known,
                                            std::int32_t map, const Take& take) {
        auto found = known.find(map);
        if (found == known.end()) {
            auto taken = take();
            // A failed result is stored as nullopt and its reason is dropped; callers only need to
            // know that no value exists.
            found = known.emplace(map, taken ? std::optional<T>(*taken) : std::nullopt).first;
        }
        return found->second;
    }

    const common::MapSeries& series_;
    std::map<std::int32_t, std::optional<MapFingerprint>> stated_;
    std::map<std::int32_t, std::optional<std::uint64_t>> hashed_;
};

// How the series' parts are named, with "K-L" for their pairs: "SequenceMap.dat.part-K-L", or
// "lorenco.SequenceMap.dat.part-K-L" for a series in one file.
std::string partNamePattern(const common::MapSeries& series) {
    std::string name = fileNameOf(series.partPath(1, 1));  // ends with "0001-0001"
    // For "SequenceMap.dat.part-0001-0001", the inner rfind finds the last '-', and the outer
    // rfind, starting one place before it, finds the '-' before the first "0001". Erasing after
    // that leaves "SequenceMap.dat.part-", to which "K-L" is added.
    name.erase(name.rfind('-', name.rfind('-') - 1) + 1);
    return name + "K-L";
}

std::string describe(const PartFile& part) {
    return "The part file " + inQuotes(fileNameOf(part.path)) + " (" +
           pairsText(part.header.firstPair, part.header.lastPair) + ")";
}

std::string optionsText(const std::string& words) {
    return words.empty() ? "no options" : inQuotes(words);
}

// What keeps `part` from being joined into this series' data file with `options`: nothing,
// or the message that names it.
std::optional<std::string> faultOfPart(const PartFile& part, const common::MapSeries& series,
                                       const std::string& options,
                                       FolderFingerprints& fingerprints) {
    const PartHeader& header = part.header;
    // The expected name is built from the header's own pairs, so a part renamed after it was
    // written, whose name and header disagree, is refused.
    if (fileNameOf(part.path) != fileNameOf(series.partPath(header.firstPair, header.lastPair))) {
        return describe(part) + " is not named after the pairs it holds!";
    }
    if (header.seriesMapCount != series.mapCount()) {
        return describe(part) + " was made from a series of " +
               std::to_string(header.seriesMapCount) + " maps; " + common::placeOfSeries(series) +
               " holds " + std::to_string(series.mapCount()) + "!";
    }
    std::vector<std::string> otherMaps;
    for (std::size_t i = 0; i < header.maps.size(); ++i) {
        // Pair p, counted from 1, starts at map p - 1, counted from 0; for firstPair 5, maps[0] is
        // compared with map 4 of the series.
        const auto map = static_cast<std::int32_t>(header.firstPair - 1 + i);
        // A wrong name stops the check at once, while changed fingerprints are only collected, so
        // that one message can name every changed map.
        if (header.maps[i].name != series.mapName(map)) {
            return describe(part) + " was made from the map " + inQuotes(header.maps[i].name) +
                   " where " + common::placeOfSeries(series) + " holds " +
                   inQuotes(series.mapName(map)) + "!";
        }
        if (!fingerprints.matches(map, header.maps[i].fingerprint)) {
            otherMaps.push_back(inQuotes(series.mapName(map)));
        }
    }
    if (!otherMaps.empty()) {
        std::string names = otherMaps[0];
        for (std::size_t i = 1; i < otherMaps.size(); ++i) {
            names += ", " + otherMaps[i];
        }
        return describe(part) + " was made from other maps than those now in " +
               common::placeOfSeries(series) + ": " + names +
               (otherMaps.size() == 1 ? " has" : " have") + " changed since!";
    }
    // The options are compared as the words optionWords gives, so two option sets that print the
    // same words count as equal.
    if (header.options != options) {
        return describe(part) + " was made with " + optionsText(header.options) +
               ", this join is run with " + optionsText(options) + "!";
    }
    return std::nullopt;
}

// The pairs no part holds and the pairs two parts hold, one message each; `parts` in the
// order of their first pair.
std::vector<std::string> coverageFaults(const std::vector<PartFile>& parts,
                                        std::int32_t pairCount) {
    std::vector<std::string> faults;
    std::int32_t nextPair = 1;  // the first pair no part before has covered
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PartHeader& header = parts[i].header;
        // Example with 12 pairs and parts 1-3, 3-5 and 8-10: the part 3-5 does not start past
        // nextPair 4, so no gap is reported; the part 8-10 starts past nextPair 6, so "pairs 6-7
        // are in no part file".
        if (header.firstPair > nextPair) {
            faults.push_back("The " + pairsText(nextPair, header.firstPair - 1) +
                             (header.firstPair - 1 == nextPair ? " is" : " are") +
                             " in no part file!");
        }
        // Each earlier part is checked, not just the one before, so a part overlapping several
        // parts yields one message per overlap. In the example, part 3-5 overlaps part 1-3 on
        // min(3, 5) = 3, giving "pair 3 is in two part files".
        for (std::size_t j = 0; j < i; ++j) {
            const PartHeader& earlier = parts[j].header;
            if (earlier.lastPair >= header.firstPair) {
                const std::int32_t last = std::min(earlier.lastPair, header.lastPair);
                faults.push_back("The " + pairsText(header.firstPair, last) +
                                 (last == header.firstPair ? " is" : " are") +
                                 " in two part files: " + inQuotes(fileNameOf(parts[j].path)) +
                                 " and " + inQuotes(fileNameOf(parts[i].path)) + "!");
            }
        }
        nextPair = std::max(nextPair, header.lastPair + 1);
    }
    if (nextPair <= pairCount) {
        faults.push_back("The " + pairsText(nextPair, pairCount) +
                         (pairCount == nextPair ? " is" : " are") + " in no part file!");
    }
    return faults;
}

// Writes the records of `parts`, in pair order, as the data file of `series`; the failure is
// the message that stops the join.
platform::Status writeDataFile(const common::MapSeries& series,
                               const std::vector<PartFile>& parts) {
    // The writer's steps run in a fixed order, begin, then the records, then commit, and each
    // failure returns at once, so later parts are not copied.
    const std::string dataName = inQuotes(series.dataFileName());
    common::SequenceFileWriter writer;
    if (platform::Status begun = writer.begin(series.dataPath(), series.pairCount()); !begun) {
        return platform::Failure{withReason(
            "The file " + dataName + " cannot be created in " + common::placeOfSeries(series) + "!",
            begun.reason())};
    }
    // By now the parts are sorted and coverageFaults found no gap or overlap, so copying them in
    // turn gives the records in pair order.
    for (const PartFile& part : parts) {
        if (platform::Status copied = copyRecords(part, writer); !copied) {
            return platform::Failure{withReason("The records of " +
                                                    inQuotes(fileNameOf(part.path)) +
                                                    " cannot be copied into " + dataName + "!",
                                                copied.reason())};
        }
    }
    if (platform::Status committed = writer.commit(); !committed) {
        return platform::Failure{
            withReason("The file " + dataName + " cannot be written!", committed.reason())};
    }
    return {};
}

// Removes the joined parts; a part that cannot be removed is named, and the join still
// counts as done: the data file is complete. False when one is left.
bool removeParts(const std::vector<PartFile>& parts) {
    // Every part is tried even after one fails, so each part that stays is named.
    bool allRemoved = true;
    for (const PartFile& part : parts) {
        if (platform::Status removed = part.file.removeFrom(part.path); !removed) {
            printLine(withReason(
                "The part file " + inQuotes(fileNameOf(part.path)) + " cannot be removed.",
                removed.reason()));
            allRemoved = false;
        }
    }
    return allRemoved;
}

}  // namespace

int runJoin(const common::SeriesPlace& place, EngineOptions options, bool keepParts) {
    auto series = seriesToOrder(place);
    if (!series) {
        return stopRun(series.reason());
    }
    common::printMapReport(*series);
    common::printNoDataChanges(*series);
    auto paths = series->partPaths();
    if (!paths) {
        return stopRun(paths.reason());
    }
    if (paths->empty()) {
        return stopRun("There are no part files " + inQuotes(partNamePattern(*series)) + " in " +
                       common::placeOfSeries(*series) +
                       ": order the pairs with weaver --pairs "
                       "K-L first!");
    }
    const std::uint32_t start = platform::readTickCounter();
    std::vector<std::string> faults;
    std::vector<PartFile> parts;
    FolderFingerprints fingerprints(*series);
    const std::string words = optionWords(options);
    for (const std::string& path : *paths) {
        if (platform::isSymbolicLink(path)) {
            // Joining through a link would read one file and remove another.
            faults.push_back("The part file " + inQuotes(fileNameOf(path)) +
                             " is a symbolic link, which the join does not follow: move the "
                             "part itself into " +
                             common::placeOfSeries(*series) + "!");
            continue;
        }
        auto part = openPartFile(path);
        if (!part) {
            faults.push_back(withReason("The file " + inQuotes(fileNameOf(path)) +
                                            " cannot be joined: it is no whole part file.",
                                        part.reason()));
            continue;
        }
        // A part with a fault is still kept, so coverageFaults counts its pairs and does not also
        // report them as missing.
        if (auto fault = faultOfPart(*part, *series, words, fingerprints)) {
            faults.push_back(*fault);
        }
        parts.push_back(std::move(*part));
    }
    // Sorting is stable, so parts with the same first pair keep the order partPaths gave them, and
    // overlap messages name them in that order.
    std::stable_sort(parts.begin(), parts.end(), [](const PartFile& a, const PartFile& b) {
        return a.header.firstPair < b.header.firstPair;
    });
    for (std::string& fault : coverageFaults(parts, series->pairCount())) {
        faults.push_back(std::move(fault));
    }
    // Any fault, whether in a single part or in the coverage, stops the join before the data file
    // is created.
    if (!faults.empty()) {
        for (const std::string& fault : faults) {
            printLine(fault);
        }
        return stopRun("Nothing has been joined: " + inQuotes(series->dataFileName()) +
                       " is as it was.");
    }
    if (platform::Status written = writeDataFile(*series, parts); !written) {
        return stopRun(written.reason());
    }
    // Because of short-circuit evaluation, removeParts is not called when keepParts is set, and
    // the message then says the parts are kept.
    const bool removed = !keepParts && removeParts(parts);
    common::printCostLine(start, platform::readTickCounter(), 2);
    printLine("The sequence maps of " + std::to_string(parts.size()) + " part file" +
                  (parts.size() == 1 ? "" : "s") + " have been stored in the file " +
                  inQuotes(series->dataFileName()) + "!" +
                  (removed ? " The part files have been removed." : " The part files are kept."),
              2);
    common::printBanner(0);
    return common::kExitComplete;
}

}  // namespace weaver
