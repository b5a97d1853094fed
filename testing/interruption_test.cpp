// weaver stopped in the middle of a long series, by a signal, by the file-size limit or by
// another weaver at work: the "SequenceMap.dat" of an earlier run stays as it was, and no
// temporary file is left behind except after SIGKILL, which the next run clears. Ctrl-C and
// the termination signals end weaver as they end any program, with its temporary file removed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/console_report.h"
#include "common/sequence_file.h"
#include "platform/regular_file.h"
#include "testing/test_support.h"

namespace {

using testing_support::TemporaryDirectory;
using testing_support::TestMap;

constexpr std::int32_t kSide = 512;
constexpr int kMapCount = 8;

// Map `i` of the series: a disc that grows from map to map, crossed by a band that moves, on
// a background, so every pair has regions to order that take a while at this size.
TestMap seriesMap(int i) {
    TestMap map;
    map.width = kSide;
    map.height = kSide;
    map.pixels.resize(static_cast<std::size_t>(kSide) * kSide);
    const std::int64_t radius = 60 + 20 * i;
    for (std::int32_t row = 0; row < kSide; ++row) {
        for (std::int32_t column = 0; column < kSide; ++column) {
            const std::int64_t dx = column - kSide / 2;
            const std::int64_t dy = row - kSide / 2;
            common::ColorPixel colour{200, 220, 180};
            if (dx * dx + dy * dy < radius * radius) {
                colour = {30, 140, 40};
            }
            if ((column + 2 * row + 37 * i) % 160 < 12) {
                colour = {40, 40, 220};
            }
            map.at(column, row) = colour;
        }
    }
    return map;
}

std::string mapName(int i) {
    return "[map]" + std::to_string(2000 + i) + ".bmp";
}

// The series in `folder`, and the data of an earlier run beside it.
std::vector<std::uint8_t> writeSeriesAndEarlierData(const TemporaryDirectory& folder) {
    for (int i = 0; i < kMapCount; ++i) {
        testing_support::writeBmp(folder.file(mapName(i)), seriesMap(i));
    }
    auto earlier = testing_support::intBytes({1, 2, 0, 1, 7});
    testing_support::writeBytes(folder.file(common::kSequenceFileName), earlier);
    return earlier;
}

class InterruptedWeaverTest : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedWeaverTest, KeepsTheEarlierDataAndTheNextRunLeavesNoTemporaryFile) {
    TemporaryDirectory folder;
    // The data of an earlier run: any file weaver must not lose.
    const auto earlier = writeSeriesAndEarlierData(folder);
    const std::string dataPath = folder.file(common::kSequenceFileName);

    // The second progress line appears once the first pair has been appended to the new file.
    testing_support::RunOptions options;
    options.signalAfterOutput = "Generating the sequence map between \"" + mapName(1) + "\"";
    options.signal = GetParam();
    const testing_support::WatchedRun run =
        testing_support::runProgramWith(WEAVER_EXECUTABLE, folder.path(), options);
    ASSERT_EQ(run.endingSignal, GetParam()) << "weaver was not ended by the signal:\n"
                                            << run.output;
    EXPECT_EQ(testing_support::readBytes(dataPath), earlier);
    // Nothing can clean up after SIGKILL: the partial new file is still there.
    EXPECT_EQ(std::filesystem::exists(platform::FileReplacement::temporaryPathFor(dataPath)),
              GetParam() == SIGKILL);

    // The next run, on the first two maps only so that it ends soon, finishes the file.
    for (int i = 2; i < kMapCount; ++i) {
        std::filesystem::remove(folder.file(mapName(i)));
    }
    const auto rerun = testing_support::runProgram(WEAVER_EXECUTABLE, folder.path());
    ASSERT_EQ(rerun.exitStatus, common::kExitComplete) << rerun.output;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{mapName(0), mapName(1), common::kSequenceFileName}));
    const auto tally = testing_support::runProgram(TALLY_EXECUTABLE, folder.path());
    EXPECT_EQ(tally.exitStatus, common::kExitComplete) << tally.output;
}

// SIGKILL cannot be caught; SIGTERM and SIGINT end weaver too, once it has removed its file.
INSTANTIATE_TEST_SUITE_P(Signals, InterruptedWeaverTest,
                         ::testing::Values(SIGKILL, SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// Under a file-size limit the write fails instead of the kernel killing weaver with SIGXFSZ.
TEST(LimitedWeaver, AFileSizeLimitIsAWriteErrorWithItsReason) {
    TemporaryDirectory folder;
    const auto earlier = writeSeriesAndEarlierData(folder);
    testing_support::RunOptions options;
    options.fileSizeLimit = 4096;  // far less than the first record
    const testing_support::WatchedRun run =
        testing_support::runProgramWith(WEAVER_EXECUTABLE, folder.path(), options);
    EXPECT_EQ(run.endingSignal, 0) << run.output;
    EXPECT_EQ(run.exitStatus, common::kExitStopped) << run.output;
    EXPECT_NE(run.output.find("The file \"SequenceMap.dat\" cannot be written!\n"
                              "   File too large."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(testing_support::readBytes(folder.file(common::kSequenceFileName)), earlier);
    EXPECT_FALSE(std::filesystem::exists(
        platform::FileReplacement::temporaryPathFor(folder.file(common::kSequenceFileName))));
}

// The lock this test holds on the temporary file stands for a weaver at work on the folder.
TEST(LimitedWeaver, ASecondWeaverSaysThatAnotherOneIsWriting) {
    TemporaryDirectory folder;
    const auto earlier = writeSeriesAndEarlierData(folder);
    const std::string dataPath = folder.file(common::kSequenceFileName);
    auto writing = platform::FileReplacement::begin(dataPath);
    ASSERT_TRUE(writing) << writing.reason();
    const auto run = testing_support::runProgram(WEAVER_EXECUTABLE, folder.path());
    EXPECT_EQ(run.exitStatus, common::kExitStopped) << run.output;
    EXPECT_NE(run.output.find("The file \"SequenceMap.dat\" cannot be created in the current "
                              "path!\n   Another program is writing it at this moment"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(testing_support::readBytes(dataPath), earlier);
    EXPECT_TRUE(std::filesystem::exists(platform::FileReplacement::temporaryPathFor(dataPath)));
}

}  // namespace
