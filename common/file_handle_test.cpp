/*
 * Checks openRegularFile on a real two-byte file, which must read back only the bytes it holds. It
 * then checks a named pipe, a folder, /dev/zero and a missing path, each of which must give null
 * at once instead of blocking.
 */
#include "common/file_handle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::TemporaryDirectory;

TEST(OpenRegularFile, ReadsAFile) {
    TemporaryDirectory folder;
    testing_support::writeBytes(folder.file("data"), {7, 8});
    FileHandle file = openRegularFile(folder.file("data"));
    ASSERT_NE(file, nullptr);
    unsigned char bytes[3] = {};
    // Asking for three bytes returns two, the file's whole size.
    EXPECT_EQ(std::fread(bytes, 1, 3, file.get()), 2u);
    EXPECT_EQ(bytes[1], 8);
}

// A named pipe without a writer used to block the open for ever.
TEST(OpenRegularFile, RefusesWithoutWaitingWhatIsNotARegularFile) {
    TemporaryDirectory folder;
    // The pipe has no writer, so an open that waits for one would hang the test.
    ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
    EXPECT_EQ(openRegularFile(folder.file("pipe")), nullptr);
    EXPECT_EQ(openRegularFile(folder.path().string()), nullptr);
    EXPECT_EQ(openRegularFile("/dev/zero"), nullptr);
    EXPECT_EQ(openRegularFile(folder.file("missing")), nullptr);
}

}  // namespace
}  // namespace common
