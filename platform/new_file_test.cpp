/*
 * Tests writeNewFile, each in a fresh temporary folder. A successful write leaves only the named
 * file, holding the bytes and the permissions any new file gets. A name already held by a file, a
 * folder or a dangling link is reported as taken, and nothing there changes. A missing parent
 * folder fails with the system's reason, not as a taken name.
 */
#include "platform/new_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "testing/test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened reads as empty text.
std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(NewFile, WritesTheBytesUnderTheNameAndLeavesNothingElse) {
    testing_support::TemporaryDirectory folder;
    const std::string path = folder.file("view 1990-2000.png");
    const std::string text = "picture bytes";
    auto written = writeNewFile(path, bytesOf(text));
    ASSERT_TRUE(written) << written.error().reason;
    EXPECT_EQ(contentOf(path), text);
    // Exactly one entry: the temporary file took the name and nothing else was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    // The permissions of any new file, not those of a private temporary one.
    const mode_t mask = umask(0);
    // The umask can only be read by setting it, so the old mask goes straight back.
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(path).permissions()), 0666 & ~mask);
}

// A file, a folder or a dangling link at the name: each stays as it was, the name counts as
// taken, and no temporary file is left behind.
TEST(NewFile, NeverReplacesWhatHasTheName) {
    testing_support::TemporaryDirectory folder;
    const std::string file = folder.file("file.png");
    std::ofstream(file) << "earlier";
    fs::create_directory(folder.file("folder.png"));
    fs::create_symlink(folder.file("nowhere"), folder.file("link.png"));
    for (const std::string name : {"file.png", "folder.png", "link.png"}) {
        auto written = writeNewFile(folder.file(name), bytesOf("new"));
        ASSERT_FALSE(written) << name;
        EXPECT_TRUE(written.error().nameTaken) << name;
        EXPECT_FALSE(written.error().reason.empty()) << name;
    }
    EXPECT_EQ(contentOf(file), "earlier");
    EXPECT_TRUE(fs::is_directory(folder.file("folder.png")));
    EXPECT_TRUE(fs::is_symlink(folder.file("link.png")));
    // The link's target still does not exist, so nothing was written through the link.
    EXPECT_FALSE(fs::exists(folder.file("nowhere")));
    // Three entries: the file, the folder and the link made above, and no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 3);
}

TEST(NewFile, AFolderThatCannotBeWrittenSaysWhy) {
    testing_support::TemporaryDirectory folder;
    // The folder "missing" does not exist, so creating the temporary file fails with ENOENT rather
    // than EEXIST, which leaves nameTaken false.
    auto written = writeNewFile(folder.file("missing/view.png"), bytesOf("new"));
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().nameTaken);
    EXPECT_NE(written.error().reason.find("No such file"), std::string::npos)
        << written.error().reason;
}

}  // namespace
}  // namespace platform
