#include "platform/staged_output.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::TemporaryDirectory;
using testing_support::writeBytes;

TEST(StagedOutput, AFileAppearsOnlyOnCommitAndReplacesTheEarlierOne) {
    TemporaryDirectory folder;
    const std::string film = folder.file("film.gif");
    writeBytes(film, {'o', 'l', 'd'});
    auto output = StagedOutput::begin(film, StagedOutput::Kind::kFile);
    ASSERT_TRUE(output.ok()) << output.reason();
    EXPECT_EQ(output->workPath(), film + ".tmp");
    writeBytes(output->workPath(), {'n', 'e', 'w'});
    EXPECT_EQ(readBytes(film), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    ASSERT_TRUE(output->commit().ok());
    EXPECT_EQ(readBytes(film), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
    EXPECT_FALSE(fs::exists(film + ".tmp"));
}

TEST(StagedOutput, AnUncommittedOutputLeavesNothingBehind) {
    TemporaryDirectory folder;
    for (auto kind : {StagedOutput::Kind::kFile, StagedOutput::Kind::kFolder}) {
        {
            auto output = StagedOutput::begin(folder.file("out"), kind);
            ASSERT_TRUE(output.ok()) << output.reason();
            writeBytes(kind == StagedOutput::Kind::kFile ? output->workPath()
                                                         : output->workPath() + "frame.png",
                       {'x'});
        }
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

TEST(StagedOutput, AFolderReplacesTheEarlierFolderWhole) {
    TemporaryDirectory folder;
    const std::string frames = folder.file("frames");
    fs::create_directory(frames);
    writeBytes(frames + "/stale.png", {'x'});
    writeBytes(frames + ".tmp", {'k'});  // left by a killed run
    auto output = StagedOutput::begin(frames + "/", StagedOutput::Kind::kFolder);
    ASSERT_TRUE(output.ok()) << output.reason();
    EXPECT_EQ(output->workPath(), frames + ".tmp/");
    writeBytes(output->workPath() + "frame.png", {'y'});
    ASSERT_TRUE(output->commit().ok());
    EXPECT_TRUE(fs::exists(frames + "/frame.png"));
    EXPECT_FALSE(fs::exists(frames + "/stale.png"));
    EXPECT_FALSE(fs::exists(frames + ".tmp"));
    EXPECT_FALSE(fs::exists(frames + ".old"));
}

TEST(StagedOutput, RefusesAFolderWhereAFileGoesAndTheReverse) {
    TemporaryDirectory folder;
    fs::create_directory(folder.file("film.gif"));
    writeBytes(folder.file("frames"), {'x'});
    EXPECT_FALSE(StagedOutput::begin(folder.file("film.gif"), StagedOutput::Kind::kFile).ok());
    EXPECT_FALSE(StagedOutput::begin(folder.file("frames"), StagedOutput::Kind::kFolder).ok());
}

}  // namespace
}  // namespace platform
