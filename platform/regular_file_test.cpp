/*
 * Tests ReadableFile and FileReplacement against real files in a fresh temporary folder. The
 * ReadableFile tests check that reads stop at the file's end and that a pipe, a folder, a device
 * or a missing path is refused with a reason. The FileReplacement tests check that the earlier
 * file stays until commit(), and that the temporary file is gone after commit or destruction. They
 * also check that the lock tells a live writer from a stale file, and that a signal removes only
 * the temporary files still being written.
 */
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>

#include "platform/interruption.h"
#include "testing/test_support.h"

namespace platform {
namespace {

using testing_support::readBytes;
using testing_support::TemporaryDirectory;
using testing_support::writeBytes;

TEST(ReadableFile, ReadsWhatTheFileHoldsAndNoMore) {
    TemporaryDirectory folder;
    writeBytes(folder.file("data"), {7, 8, 9});
    auto file = ReadableFile::open(folder.file("data"));
    ASSERT_TRUE(file) << file.reason();
    EXPECT_EQ(file->size(), 3u);
    std::array<std::uint8_t, 2> two{};
    ASSERT_TRUE(file->readAt(1, two));
    EXPECT_EQ(two, (std::array<std::uint8_t, 2>{8, 9}));
    // Bytes 2 and 3 of a three-byte file are asked for; only byte 2 exists, so readAt fails
    // instead of filling part of the buffer.
    EXPECT_FALSE(file->readAt(2, two));
    std::array<std::uint8_t, 5> five{};
    // The same shortfall through readSomeAt succeeds: the five-byte buffer gets the three bytes
    // there are, and 3 is returned.
    auto got = file->readSomeAt(0, five);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, 3u);
}

// A named pipe without a writer used to block the open for ever.
TEST(ReadableFile, RefusesWithoutWaitingWhatIsNotARegularFile) {
    TemporaryDirectory folder;
    ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
    // A pipe with no writer, a folder, a device and a missing path: each must fail, and the test
    // returns at once rather than hanging.
    for (const std::string& path : {folder.file("pipe"), folder.path().string(),
                                    std::string("/dev/zero"), folder.file("missing")}) {
        auto file = ReadableFile::open(path);
        EXPECT_FALSE(file) << path;
        // reason() may be read only on a failed Result, so it is checked only then.
        if (!file) {
            EXPECT_FALSE(file.reason().empty()) << path;
        }
    }
}

// Each test gets its own folder, with "data" as the final path and "data.tmp" as its temporary
// name.
class FileReplacementTest : public ::testing::Test {
  protected:
    std::string path() const { return folder_.file("data"); }
    std::string temporary() const { return FileReplacement::temporaryPathFor(path()); }
    bool temporaryLeft() const { return std::filesystem::exists(temporary()); }

    TemporaryDirectory folder_;
};

TEST_F(FileReplacementTest, CommitReplacesTheFileAtOnce) {
    writeBytes(path(), {1, 1, 1, 1});
    auto file = FileReplacement::begin(path());
    ASSERT_TRUE(file) << file.reason();
    ASSERT_TRUE(file->write(std::array<std::uint8_t, 2>{5, 6}));
    // Before commit the written bytes sit only in the temporary file.
    EXPECT_EQ(readBytes(path()), (std::vector<std::uint8_t>{1, 1, 1, 1}));
    ASSERT_TRUE(file->commit());
    EXPECT_EQ(readBytes(path()), (std::vector<std::uint8_t>{5, 6}));
    EXPECT_FALSE(temporaryLeft());
}

TEST_F(FileReplacementTest, WithoutCommitTheEarlierFileStaysAndNothingIsLeft) {
    writeBytes(path(), {1});
    {
        auto file = FileReplacement::begin(path());
        ASSERT_TRUE(file) << file.reason();
        ASSERT_TRUE(file->write(std::array<std::uint8_t, 1>{5}));
        EXPECT_TRUE(temporaryLeft());
    }
    // Leaving the scope destroyed the uncommitted replacement, which removed its temporary file.
    EXPECT_EQ(readBytes(path()), (std::vector<std::uint8_t>{1}));
    EXPECT_FALSE(temporaryLeft());
}

// A temporary file whose writer was killed holds no lock and is replaced; one that a live
// writer holds is left alone, and the second writer is told why it cannot start.
TEST_F(FileReplacementTest, TellsALiveWriterFromAStaleFile) {
    // A plain file at the temporary name holds no lock, so begin() treats it as left by a killed
    // run and replaces it.
    writeBytes(temporary(), {9, 9, 9});
    auto first = FileReplacement::begin(path());
    ASSERT_TRUE(first) << first.reason();
    auto second = FileReplacement::begin(path());
    ASSERT_FALSE(second);
    EXPECT_NE(second.reason().find("another program is writing it"), std::string::npos)
        << second.reason();
    ASSERT_TRUE(first->write(std::array<std::uint8_t, 1>{4}));
    ASSERT_TRUE(first->commit());
    EXPECT_EQ(readBytes(path()), (std::vector<std::uint8_t>{4}));
}

// A folder stands for any temporary file that cannot be removed (even as root).
TEST_F(FileReplacementTest, ATemporaryFileThatCannotBeRemovedIsNamedWithTheRemedy) {
    // The temporary name is taken by a folder, which begin() cannot remove.
    std::filesystem::create_directory(temporary());
    auto file = FileReplacement::begin(path());
    ASSERT_FALSE(file);
    EXPECT_NE(file.reason().find("cannot be removed"), std::string::npos) << file.reason();
    EXPECT_NE(file.reason().find("remove it and run again"), std::string::npos) << file.reason();
}

// A signal that ends the program takes the temporary files still being written with it, and
// nothing else: not a file already committed, whose temporary name another writer may use.
TEST_F(FileReplacementTest, AnInterruptionRemovesTheTemporaryFilesStillBeingWritten) {
    const std::string committed = folder_.file("committed");
    const std::string moved = folder_.file("moved");
    writeBytes(path(), {1});
    // Forking lets SIGTERM end only the child; the parent then inspects what the signal left on
    // disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        removeTemporaryFilesOnInterruption();
        auto done = FileReplacement::begin(committed);
        if (!done || !done->write(std::array<std::uint8_t, 1>{2}) || !done->commit()) {
            _exit(3);
        }
        // Another writer's file now has the committed file's temporary name.
        writeBytes(FileReplacement::temporaryPathFor(committed), {7});
        // The moved replacement's registration must follow it, so that its temporary file is
        // removed too.
        auto writing = FileReplacement::begin(path());
        auto first = FileReplacement::begin(moved);
        if (!writing || !first || !writing->write(std::array<std::uint8_t, 1>{5})) {
            _exit(3);
        }
        FileReplacement taken = std::move(*first);
        raise(SIGTERM);
        // Reached only if the signal did not end the child; the parent then reports exit status 4.
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(readBytes(committed), (std::vector<std::uint8_t>{2}));
    // The {7} file survives, so commit() ended the committed file's registration.
    EXPECT_EQ(readBytes(FileReplacement::temporaryPathFor(committed)),
              (std::vector<std::uint8_t>{7}));
    EXPECT_EQ(readBytes(path()), (std::vector<std::uint8_t>{1}));
    EXPECT_FALSE(temporaryLeft());
    EXPECT_FALSE(std::filesystem::exists(FileReplacement::temporaryPathFor(moved)));
}

TEST_F(FileReplacementTest, AFolderThatCannotBeWrittenIsReported) {
    // The folder does not exist, so the temporary file cannot be created.
    auto file = FileReplacement::begin("/nonexistent-maploom/data");
    ASSERT_FALSE(file);
    EXPECT_FALSE(file.reason().empty());
}

}  // namespace
}  // namespace platform
