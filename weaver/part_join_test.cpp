// weaver --pairs and --join, run as a person runs them: any split of a series' pairs joins into
// the bytes of one plain run, and a join that would not is refused before anything is written.
#include "weaver/part_join.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/sequence_file.h"
#include "testing/test_support.h"

namespace weaver {
namespace {

namespace fs = std::filesystem;
using testing_support::mapFromText;
using testing_support::readBytes;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;
using testing_support::writeBmp;
using testing_support::writeBytes;

// The weaver program that runProgram starts as a separate process, the way a person runs it from a
// command line.
const std::string kWeaver = WEAVER_EXECUTABLE;
using Bytes = std::vector<std::uint8_t>;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Six maps, five pairs: growth from seeds, a patch from nothing (order value 0), a pair
// without change, and a pair where every pixel changes.
const std::vector<std::vector<std::string>> kMaps = {
    {"aaaaaaaa", "aaaaaaaa", "aabbaaaa", "aabbaaaa", "aaaaaaaa", "aaaaaaaa"},
    {"aaaaaccc", "aabbaccc", "abbbbaaa", "aabbbaaa", "aaaaaaaa", "aaaaaaaa"},
    {"aaaaaccc", "aabbaccc", "abbbbaaa", "aabbbaaa", "aaaaaaaa", "aaaaaaaa"},
    {"bbbbbccc", "bbbbbccc", "bbbbbaaa", "aabbbaaa", "aaaaaacc", "aaaaaacc"},
    {"bbbbbbbb", "bbbbbbbb", "cccccccc", "cccccccc", "cccccccc", "aaaaaaaa"},
    {"dddddddd", "dbbbbbbd", "dcccccdd", "dcccccdd", "dddddddd", "dddddddd"},
};

// Map names are counted from 1: index 0 gives "[map]1.bmp" and index 5 gives "[map]6.bmp".
std::string mapName(std::size_t i) {
    return "[map]" + std::to_string(i + 1) + ".bmp";
}

// Writes all six maps of kMaps into `folder`, so the folder holds a series of five pairs.
void writeTestSeries(const TemporaryDirectory& folder) {
    for (std::size_t i = 0; i < kMaps.size(); ++i) {
        writeBmp(folder.file(mapName(i)), mapFromText(kMaps[i]));
    }
}

std::string partName(int first, int last) {
    char name[64];
    // Pads both numbers to four digits, so partName(3, 5) is "SequenceMap.dat.part-0003-0005", the
    // name a `--pairs 3-5` run writes.
    std::snprintf(name, sizeof name, "SequenceMap.dat.part-%04d-%04d", first, last);
    return name;
}

std::string dataFile(const TemporaryDirectory& folder) {
    return folder.file(common::kSequenceFileName);
}

// The data file one plain run writes for the test series with `options`.
Bytes singleRun(const std::vector<std::string>& options) {
    // Uses its own fresh folder, so the reference bytes never depend on part files or other
    // leftovers in the folder under test.
    TemporaryDirectory folder;
    writeTestSeries(folder);
    auto run = runProgram(kWeaver, folder.path(), options);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    return readBytes(dataFile(folder));
}

struct Range {
    int first;
    int last;
};

// Takes `words` by value and appends the options after them, so {"--join"} with {"--threads", "1"}
// becomes "--join --threads 1".
std::vector<std::string> withOptions(std::vector<std::string> words,
                                     const std::vector<std::string>& options) {
    words.insert(words.end(), options.begin(), options.end());
    return words;
}

// Runs `weaver --pairs first-last` with the given ordering options. It asserts that the run
// succeeded and that it left the part named after exactly that range.
void orderRange(const TemporaryDirectory& folder, Range range,
                const std::vector<std::string>& options = {}) {
    auto run = runProgram(
        kWeaver, folder.path(),
        withOptions({"--pairs", std::to_string(range.first) + "-" + std::to_string(range.last)},
                    options));
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    ASSERT_TRUE(fs::exists(folder.file(partName(range.first, range.last)))) << run.output;
}

// Lists every entry in the folder, sorted, so that tests can compare the whole folder against an
// exact expected set.
std::vector<std::string> fileNames(const TemporaryDirectory& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration order is unspecified; sorting makes the comparison independent of it.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> mapNames() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kMaps.size(); ++i) {
        names.push_back(mapName(i));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One way of splitting the five pairs into `--pairs` runs, together with the options passed to
// every run and to the join.
struct Split {
    const char* name;
    std::vector<Range> ranges;
    std::vector<std::string> options;
};

TEST(PartJoin, EverySplitJoinsIntoTheBytesOfOneRun) {
    const std::vector<Split> splits = {
        {"one range", {{1, 5}}, {}},
        {"every pair alone", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, {}},
        {"uneven, made out of order", {{4, 5}, {1, 1}, {2, 3}}, {}},
        {"one thread", {{1, 3}, {4, 5}}, {"--threads", "1"}},
        {"other ordering options", {{1, 2}, {3, 5}}, {"--direct-ordering", "--burn-skeleton"}},
    };
    // Each split gets a new folder, so parts from one split can never take part in another split's
    // join.
    for (const Split& split : splits) {
        SCOPED_TRACE(split.name);
        TemporaryDirectory folder;
        writeTestSeries(folder);
        for (Range range : split.ranges) {
            orderRange(folder, range, split.options);
        }
        // The join gets the same options as the parts; a mismatch would be refused, as the refusal
        // cases show.
        auto join = runProgram(kWeaver, folder.path(), withOptions({"--join"}, split.options));
        ASSERT_EQ(join.exitStatus, 0) << join.output;
        // Compares the joined file with the file of a plain run that uses the same options, byte
        // for byte.
        EXPECT_EQ(readBytes(dataFile(folder)), singleRun(split.options));
        // The count in the message is the number of `--pairs` runs. For "every pair alone" that is
        // 5, matching "The sequence maps of 5 part file".
        EXPECT_TRUE(contains(join.output, "The sequence maps of " +
                                              std::to_string(split.ranges.size()) + " part file"))
            << join.output;
        // The parts are gone, and nothing else: no temporary file, no map.
        std::vector<std::string> expected = mapNames();
        expected.push_back(common::kSequenceFileName);
        std::sort(expected.begin(), expected.end());
        // After the join, the folder must hold exactly the six maps and the data file.
        EXPECT_EQ(fileNames(folder), expected);
    }
}

TEST(PartJoin, KeptPartsJoinAgainAndOtherFilesStay) {
    TemporaryDirectory folder;
    writeTestSeries(folder);
    // This file's name starts like a part's name but carries a suffix, and the next one has no K-L
    // range. The join must leave both alone, byte for byte.
    writeBytes(folder.file(partName(1, 5) + ".bak"), {1, 2, 3});
    writeBytes(folder.file("SequenceMap.dat.part-notes"), {4});
    orderRange(folder, {1, 2});
    orderRange(folder, {3, 5});
    // With `--keep-parts`, the join leaves both parts in place, so a second join can use them
    // again.
    auto kept = runProgram(kWeaver, folder.path(), {"--join", "--keep-parts"});
    ASSERT_EQ(kept.exitStatus, 0) << kept.output;
    EXPECT_TRUE(contains(kept.output, "The part files are kept.")) << kept.output;
    // The data file is removed so that the second join has to rebuild it entirely from the kept
    // parts.
    fs::remove(dataFile(folder));
    auto again = runProgram(kWeaver, folder.path(), {"--join"});
    ASSERT_EQ(again.exitStatus, 0) << again.output;
    EXPECT_EQ(readBytes(dataFile(folder)), singleRun({}));
    // The second join has no `--keep-parts`, so it removes the two real parts but not the
    // look-alike files.
    EXPECT_FALSE(fs::exists(folder.file(partName(1, 2))));
    EXPECT_FALSE(fs::exists(folder.file(partName(3, 5))));
    EXPECT_EQ(readBytes(folder.file(partName(1, 5) + ".bak")), Bytes({1, 2, 3}));
    EXPECT_EQ(readBytes(folder.file("SequenceMap.dat.part-notes")), Bytes({4}));
}

// Maps copied to another disk get new times; their bytes still identify them.
TEST(PartJoin, MapsWithNewTimesButTheSameBytesStillJoin) {
    TemporaryDirectory folder;
    writeTestSeries(folder);
    orderRange(folder, {1, 5});
    // Each map's modification time moves one hour later while its bytes stay the same.
    for (std::size_t i = 0; i < kMaps.size(); ++i) {
        fs::last_write_time(folder.file(mapName(i)),
                            fs::last_write_time(folder.file(mapName(i))) + std::chrono::hours(1));
    }
    auto join = runProgram(kWeaver, folder.path(), {"--join"});
    ASSERT_EQ(join.exitStatus, 0) << join.output;
    EXPECT_EQ(readBytes(dataFile(folder)), singleRun({}));
}

// Makes the parts of {1-2} and {3-5} in a fresh folder.
void orderTwoRanges(const TemporaryDirectory& folder) {
    writeTestSeries(folder);
    orderRange(folder, {1, 2});
    orderRange(folder, {3, 5});
}

// The same map names with other colours: a tile beside the test series.
void writeOtherSeries(const TemporaryDirectory& folder, std::size_t mapCount) {
    // Only the first `mapCount` maps are written, so a count below six makes a shorter series.
    for (std::size_t i = 0; i < mapCount; ++i) {
        auto rows = kMaps[i];
        // The top left pixel of every map becomes 'e', so every map differs in content from its
        // namesake in kMaps.
        rows[0][0] = 'e';
        writeBmp(folder.file(mapName(i)), mapFromText(rows));
    }
}

// One refused join: how to prepare the folder, which options the join gets, and the text it must
// print.
struct Refusal {
    const char* name;
    std::function<void(const TemporaryDirectory&)> prepare;
    std::vector<std::string> joinOptions;
    std::vector<std::string> messages;  // each must be in the output
};

TEST(PartJoin, RefusesPartsThatDoNotMakeTheFileAndWritesNothing) {
    const std::vector<Refusal> refusals = {
        {"a pair missing in the middle",
         [](const TemporaryDirectory& folder) {
             writeTestSeries(folder);
             orderRange(folder, {1, 2});
             orderRange(folder, {4, 5});
         },
         {},
         {"The pair 3 is in no part file!"}},
        {"the last pairs missing",
         [](const TemporaryDirectory& folder) {
             writeTestSeries(folder);
             orderRange(folder, {1, 3});
         },
         {},
         {"The pairs 4 to 5 are in no part file!"}},
        {"overlapping ranges",
         [](const TemporaryDirectory& folder) {
             writeTestSeries(folder);
             orderRange(folder, {1, 3});
             orderRange(folder, {2, 5});
         },
         {},
         {"The pairs 2 to 3 are in two part files: \"" + partName(1, 3) + "\" and \"" +
          partName(2, 5) + "\"!"}},
        {"a map changed after its pairs were ordered",
         [](const TemporaryDirectory& folder) {
             // Map index 2 is "[map]3.bmp". It is the target of pair 2 and the source of pair 3,
             // so both parts, covering maps 1 to 3 and 3 to 6, name it as changed.
             orderTwoRanges(folder);
             auto rows = kMaps[2];
             rows[5][7] = 'd';
             writeBmp(folder.file(mapName(2)), mapFromText(rows));
         },
         {},
         {"The part file \"" + partName(1, 2) +
              "\" (pairs 1 to 2) was made from other maps than those now in the current path",
          "\"[map]3.bmp\" has changed since!",
          "The part file \"" + partName(3, 5) + "\" (pairs 3 to 5) was made from other maps"}},
        {"a map added to the series",
         [](const TemporaryDirectory& folder) {
             orderTwoRanges(folder);
             // A seventh map makes six pairs. Both parts were made from six maps, and pair 6 lies
             // in no part.
             writeBmp(folder.file("[map]7.bmp"), mapFromText(kMaps[0]));
         },
         {},
         {"(pairs 1 to 2) was made from a series of 6 maps;", "holds 7!",
          "The pair 6 is in no part file!"}},
        {"a part made with other options",
         [](const TemporaryDirectory& folder) {
             writeTestSeries(folder);
             orderRange(folder, {1, 2});
             orderRange(folder, {3, 5}, {"--burn-skeleton"});
         },
         {},
         {"The part file \"" + partName(3, 5) +
          "\" (pairs 3 to 5) was made with \"--burn-skeleton\", this join is run with no "
          "options!"}},
        {"a join with other options than the parts",
         [](const TemporaryDirectory& folder) { orderTwoRanges(folder); },
         {"--direct-ordering"},
         {"(pairs 1 to 2) was made with no options, this join is run with "
          "\"--direct-ordering\"!",
          "(pairs 3 to 5) was made with no options"}},
        {"a part of another series with the same map names",
         [](const TemporaryDirectory& folder) {
             orderTwoRanges(folder);
             TemporaryDirectory other;
             writeOtherSeries(other, kMaps.size());
             // The part comes from a series where every map's first pixel differs but the names
             // are the same. That way, only content, not names, can tell the series apart, and all
             // four maps of pairs 3 to 5 are reported.
             orderRange(other, {3, 5});
             fs::copy_file(other.file(partName(3, 5)), folder.file(partName(3, 5)),
                           fs::copy_options::overwrite_existing);
         },
         {},
         {"The part file \"" + partName(3, 5) + "\" (pairs 3 to 5) was made from other maps",
          "\"[map]3.bmp\", \"[map]4.bmp\", \"[map]5.bmp\", \"[map]6.bmp\" have changed since!"}},
        {"a part of a shorter series",
         [](const TemporaryDirectory& folder) {
             writeTestSeries(folder);
             orderRange(folder, {2, 5});
             TemporaryDirectory other;
             writeOtherSeries(other, 3);
             orderRange(other, {1, 1});
             // The folder's own series has six maps, while the copied part of pair 1 was made from
             // three maps.
             fs::copy_file(other.file(partName(1, 1)), folder.file(partName(1, 1)));
         },
         {},
         {"The part file \"" + partName(1, 1) + "\" (pair 1) was made from a series of 3 maps;"}},
        {"a part cut short",
         [](const TemporaryDirectory& folder) {
             orderTwoRanges(folder);
             // Cutting the last three bytes leaves a part that can no longer be read whole, so its
             // pairs count as missing.
             fs::resize_file(folder.file(partName(3, 5)),
                             fs::file_size(folder.file(partName(3, 5))) - 3);
         },
         {},
         {"The file \"" + partName(3, 5) + "\" cannot be joined: it is no whole part file.",
          "The pairs 3 to 5 are in no part file!"}},
        {"a file of a part's name that is no part",
         [](const TemporaryDirectory& folder) {
             orderTwoRanges(folder);
             // One hundred bytes of value 7 under a valid part name. The name alone does not make
             // it a part.
             writeBytes(folder.file(partName(3, 3)), Bytes(100, 7));
         },
         {},
         {"The file \"" + partName(3, 3) + "\" cannot be joined: it is no whole part file.",
          "It is no part file weaver wrote."}},
        {"a part of the earlier layout",
         [](const TemporaryDirectory& folder) {
             orderTwoRanges(folder);
             // The version in its first line set back to 1, as the earlier layout wrote it.
             Bytes part = readBytes(folder.file(partName(3, 5)));
             // The byte at offset 13 is changed to the text digit '1'. After the next case changes
             // it to '2' instead, each gets its own message.
             part[13] = '1';
             writeBytes(folder.file(partName(3, 5)), part);
         },
         {},
         {"The file \"" + partName(3, 5) + "\" cannot be joined: it is no whole part file.",
          "It was written by an earlier weaver, whose parts cannot be checked against the maps "
          "now: order its pairs again.",
          "The pairs 3 to 5 are in no part file!"}},
        {"a part of the layout without a checksum",
         [](const TemporaryDirectory& folder) {
             orderTwoRanges(folder);
             Bytes part = readBytes(folder.file(partName(3, 5)));
             part[13] = '2';
             writeBytes(folder.file(partName(3, 5)), part);
         },
         {},
         {"The file \"" + partName(3, 5) + "\" cannot be joined: it is no whole part file.",
          "It was written by an earlier weaver, whose parts carry no checksum of their bytes, so "
          "damage in them cannot be found: order its pairs again."}},
        {"a part that is a symbolic link",
         [](const TemporaryDirectory& folder) {
             orderTwoRanges(folder);
             fs::create_directory(folder.file("store"));
             fs::rename(folder.file(partName(3, 5)), folder.file("store/part"));
             // The link's target is a real part, moved into "store". The join still refuses to
             // follow the link and counts pairs 3 to 5 as missing.
             fs::create_symlink("store/part", folder.file(partName(3, 5)));
         },
         {},
         {"The part file \"" + partName(3, 5) +
              "\" is a symbolic link, which the join does not follow: move the part itself into "
              "the current path!",
          "The pairs 3 to 5 are in no part file!"}},
        {"a part's name that is a symbolic link to a folder",
         [](const TemporaryDirectory& folder) {
             orderTwoRanges(folder);
             fs::create_directory(folder.file("store"));
             fs::rename(folder.file(partName(3, 5)), folder.file("store/" + partName(3, 5)));
             // This time the symbolic link points at a folder rather than a file; it is refused as
             // a link all the same.
             fs::create_directory_symlink("store", folder.file(partName(3, 5)));
         },
         {},
         {"The part file \"" + partName(3, 5) +
              "\" is a symbolic link, which the join does not follow: move the part itself into "
              "the current path!",
          "The pairs 3 to 5 are in no part file!"}},
        {"a folder of a part's name",
         [](const TemporaryDirectory& folder) {
             orderTwoRanges(folder);
             fs::remove(folder.file(partName(3, 5)));
             // A folder under a part's name is treated as a file that is no whole part.
             fs::create_directory(folder.file(partName(3, 5)));
         },
         {},
         {"The file \"" + partName(3, 5) + "\" cannot be joined: it is no whole part file.",
          "The pairs 3 to 5 are in no part file!"}},
        {"a part renamed",
         [](const TemporaryDirectory& folder) {
             orderTwoRanges(folder);
             // The part still holds pairs 3 to 5 but is now named 3-4. The join compares the name
             // with the range recorded inside the part.
             fs::rename(folder.file(partName(3, 5)), folder.file(partName(3, 4)));
         },
         {},
         {"The part file \"" + partName(3, 4) +
          "\" (pairs 3 to 5) is not named after the pairs it holds!"}},
        {"no parts at all",
         [](const TemporaryDirectory& folder) { writeTestSeries(folder); },
         {},
         {"There are no part files \"SequenceMap.dat.part-K-L\" in the current path"}},
    };
    // A small data file is written before each join, so the check can catch a refused join that
    // replaces or removes an existing data file.
    const Bytes earlier = {7, 0, 0, 0};
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        TemporaryDirectory folder;
        refusal.prepare(folder);
        writeBytes(dataFile(folder), earlier);
        // The snapshot is taken after every preparation and after the earlier data file is
        // written. A refused join must leave it exactly as it was.
        const auto before = testing_support::folderContents(folder.path());
        auto join =
            runProgram(kWeaver, folder.path(), withOptions({"--join"}, refusal.joinOptions));
        // Exit status 1 is what every refusal must return; the success cases expect 0.
        EXPECT_EQ(join.exitStatus, 1) << join.output;
        for (const std::string& message : refusal.messages) {
            EXPECT_TRUE(contains(join.output, message)) << message << "\n" << join.output;
        }
        EXPECT_EQ(testing_support::folderContents(folder.path()), before) << join.output;
    }
}

// A part carries a checksum of all its bytes: whichever byte changed after weaver wrote it
// (the layout's version, the header, a record, a map's content hash, the checksum, the end
// mark), the join refuses, names the part, writes nothing and keeps every part.
TEST(PartJoin, RefusesAPartWithAnyByteChangedAndNamesIt) {
    TemporaryDirectory folder;
    writeTestSeries(folder);
    orderRange(folder, {1, 1});
    orderRange(folder, {2, 5});
    writeBytes(dataFile(folder), {7, 0, 0, 0});
    const std::string damagedPath = folder.file(partName(1, 1));
    const Bytes part = readBytes(damagedPath);
    const std::string named =
        "The file \"" + partName(1, 1) + "\" cannot be joined: it is no whole part file.";
    // Collects every offset at which the join did not refuse as required, so a single failure
    // lists all faulty offsets at once.
    std::vector<std::size_t> joined;  // the offsets whose damage was not refused as it should be
    for (std::size_t offset = 0; offset < part.size(); ++offset) {
        Bytes damaged = part;
        // Flips one bit per byte, cycling through bit positions. Offset 10 flips bit 2 (value 4),
        // and offset 15 flips bit 7 (value 128).
        damaged[offset] ^= static_cast<std::uint8_t>(1u << (offset % 8));
        writeBytes(damagedPath, damaged);
        const auto before = testing_support::folderContents(folder.path());
        // The join itself, as weaver --join runs it, without starting a process per byte.
        ::testing::internal::CaptureStdout();
        // Calls runJoin directly, with default options and without keeping parts, just as the
        // process would. The part of pair 1 was made without options.
        const int status = runJoin(common::SeriesPlace(folder.prefix()), EngineOptions{}, false);
        const std::string output = ::testing::internal::GetCapturedStdout();
        // An offset counts as not refused if the status is not 1, if the damaged part is not
        // named, or if anything in the folder changed.
        if (status != 1 || !contains(output, named) ||
            testing_support::folderContents(folder.path()) != before) {
            joined.push_back(offset);
        }
    }
    EXPECT_EQ(joined, std::vector<std::size_t>{}) << "of " << part.size() << " bytes";
    // Once the original bytes are restored, the same parts must join into the bytes of a plain
    // run. This shows the refusals came from the damage alone.
    writeBytes(damagedPath, part);
    auto sound = runProgram(kWeaver, folder.path(), {"--join"});
    ASSERT_EQ(sound.exitStatus, 0) << sound.output;
    EXPECT_EQ(readBytes(dataFile(folder)), singleRun({}));
}

// Only pairs 1 to 2 have a part, so the join is refused.
TEST(PartJoin, ARefusedJoinLeavesNoDataFileWhereThereWasNone) {
    TemporaryDirectory folder;
    writeTestSeries(folder);
    orderRange(folder, {1, 2});
    auto join = runProgram(kWeaver, folder.path(), {"--join"});
    EXPECT_EQ(join.exitStatus, 1);
    EXPECT_TRUE(contains(join.output, "Nothing has been joined")) << join.output;
    EXPECT_FALSE(fs::exists(dataFile(folder)));
    // Besides the data file, the temporary file that replacing the data file would use must not
    // remain either.
    EXPECT_FALSE(fs::exists(platform::FileReplacement::temporaryPathFor(dataFile(folder))));
}

TEST(PartJoin, ARangeRunSaysWhereItsRecordsWent) {
    TemporaryDirectory folder;
    writeTestSeries(folder);
    // A lone "4" is read as the range 4-4, so the part is named partName(4, 4).
    auto one = runProgram(kWeaver, folder.path(), {"--pairs", "4"});
    EXPECT_EQ(one.exitStatus, 0) << one.output;
    EXPECT_TRUE(contains(one.output,
                         "Generating the sequence map between \"[map]4.bmp\" and "
                         "\"[map]5.bmp\" ...\n   - OK - Cost time: "))
        << one.output;
    EXPECT_TRUE(contains(one.output, "The sequence map of pair 4 has been stored in the file \"" +
                                         partName(4, 4) + "\"!"))
        << one.output;
    auto some = runProgram(kWeaver, folder.path(), {"--pairs", "2-3"});
    EXPECT_TRUE(contains(some.output,
                         "The sequence maps of the pairs 2 to 3 have been stored in "
                         "the file \"" +
                             partName(2, 3) + "\"!"))
        << some.output;
    // The run for pairs 2 to 3 reports generating only its own pairs, never pair 1, whose source
    // is "[map]1.bmp".
    EXPECT_FALSE(contains(some.output, "\"[map]1.bmp\" and")) << some.output;
    EXPECT_FALSE(fs::exists(dataFile(folder)));
}

// Each command line must fail with status 1 and print its own message.
TEST(PartJoin, RefusesCommandLinesThatAskForNoRealRange) {
    struct Line {
        std::vector<std::string> words;
        std::string message;
    };
    const std::vector<Line> lines = {
        {{"--pairs", "0-3"},
         "weaver: --pairs wants the pairs K-L, whole numbers with 1 <= K <= L: 0-3"},
        {{"--pairs", "3-2"}, "1 <= K <= L: 3-2"},
        {{"--pairs", "2-x"}, "1 <= K <= L: 2-x"},
        {{"--pairs", "4-6"},
         "--pairs 4-6 asks for pairs the series does not have: the current path holds pairs 1 to "
         "5!"},
        {{"--pairs", "1-2", "--join"}, "give one of them"},
        {{"--keep-parts"}, "weaver: --keep-parts goes with --join."},
    };
    TemporaryDirectory folder;
    writeTestSeries(folder);
    for (const Line& line : lines) {
        auto run = runProgram(kWeaver, folder.path(), line.words);
        EXPECT_EQ(run.exitStatus, 1) << run.output;
        EXPECT_TRUE(contains(run.output, line.message)) << line.message << "\n" << run.output;
    }
    // None of the refused command lines may leave a part or a data file behind; only the maps
    // remain.
    EXPECT_EQ(fileNames(folder), mapNames());
}

}  // namespace
}  // namespace weaver
