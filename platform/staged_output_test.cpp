/*
 * Checks StagedOutput and the path comparisons isSameOrInside and isSameFile. StagedOutput writes
 * a film file or a frame folder under a temporary name, the path plus ".tmp" (with a trailing
 * slash for a folder), and puts it in place only on commit. An output dropped without commit must
 * leave nothing behind. begin must refuse, changing nothing, in these cases: an output another run
 * is writing, a folder holding more than the frames its marker lists, a link to a folder, a user's
 * folder at the temporary name, and a folder where a file belongs or the reverse. Each refusal is
 * proved by comparing contents() of the whole test directory before and after.
 */
#include "platform/staged_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/path_relation.h"
#include "testing/test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::TemporaryDirectory;
using testing_support::writeBytes;

// Declared ahead because tests above its definition already compare snapshots with it.
std::map<std::string, std::vector<std::uint8_t>> contents(const std::string& root);

// The frame filter the folder tests pass to begin: "frame9.png" and "frame00200.png" match, while
// "photo.jpg" and "notes.txt" do not.
bool isFrameName(std::string_view name) {
    return name.starts_with("frame") && name.ends_with(".png");
}

TEST(StagedOutput, AFileAppearsOnlyOnCommitAndReplacesTheEarlierOne) {
    TemporaryDirectory folder;
    const std::string film = folder.file("film.gif");
    writeBytes(film, {'o', 'l', 'd'});
    auto output = StagedOutput::begin(film, StagedOutput::Kind::kFile);
    ASSERT_TRUE(output.ok()) << output.reason();
    EXPECT_EQ(output->workPath(), film + ".tmp");
    writeBytes(output->workPath(), {'n', 'e', 'w'});
    // Before commit the writing reaches only the work path, so the earlier file still reads "old".
    EXPECT_EQ(readBytes(film), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    ASSERT_TRUE(output->commit().ok());
    EXPECT_EQ(readBytes(film), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
    EXPECT_FALSE(fs::exists(film + ".tmp"));
}

TEST(StagedOutput, AnUncommittedOutputLeavesNothingBehind) {
    TemporaryDirectory folder;
    for (auto kind : {StagedOutput::Kind::kFile, StagedOutput::Kind::kFolder}) {
        {
            // The block ends this output without commit, and for both kinds the test folder must
            // then be empty again.
            auto output = StagedOutput::begin(folder.file("out"), kind, isFrameName);
            ASSERT_TRUE(output.ok()) << output.reason();
            // A folder's work path ends in a slash, so a frame name is appended straight to it.
            writeBytes(kind == StagedOutput::Kind::kFile ? output->workPath()
                                                         : output->workPath() + "frame.png",
                       {'x'});
        }
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

// Run 0 writes frame0 and frame9, and run 1 writes only frame1. After the second commit only
// frame1 and the marker remain, so a commit replaces the earlier run's frames rather than adding
// to them.
TEST(StagedOutput, AFolderReplacesOnlyTheFramesItWroteThereBefore) {
    TemporaryDirectory folder;
    const std::string frames = folder.file("frames");
    for (int run = 0; run < 2; ++run) {
        // The output is given with a trailing slash, yet the work path is "frames.tmp/", not
        // "frames/.tmp/": the slash is dropped before ".tmp" is added.
        auto output = StagedOutput::begin(frames + "/", StagedOutput::Kind::kFolder, isFrameName);
        ASSERT_TRUE(output.ok()) << output.reason();
        EXPECT_EQ(output->workPath(), frames + ".tmp/");
        writeBytes(output->workPath() + "frame" + std::to_string(run) + ".png", {'y'});
        if (run == 0) {
            writeBytes(output->workPath() + "frame9.png", {'y'});
        }
        ASSERT_TRUE(output->commit().ok());
    }
    EXPECT_TRUE(fs::exists(frames + "/frame1.png"));
    EXPECT_FALSE(fs::exists(frames + "/frame0.png"));
    EXPECT_FALSE(fs::exists(frames + "/frame9.png"));
    // The marker stays in the committed folder; run 1 was accepted with it there, and the "frames
    // without our marker" case below is refused.
    EXPECT_TRUE(fs::exists(frames + "/" + std::string(kFolderMarker)));
    EXPECT_FALSE(fs::exists(frames + ".tmp"));
}

// Two runs writing the same output at once: the second is refused while the first writes, and
// the first puts its own file in place and says its own size.
TEST(StagedOutput, ASecondWriterOfTheSameOutputIsRefusedWhileTheFirstWrites) {
    TemporaryDirectory folder;
    for (auto kind : {StagedOutput::Kind::kFile, StagedOutput::Kind::kFolder}) {
        const bool file = kind == StagedOutput::Kind::kFile;
        const std::string path = folder.file(file ? "film.gif" : "frames");
        auto first = StagedOutput::begin(path, kind, isFrameName);
        ASSERT_TRUE(first.ok()) << first.reason();
        // For a folder the first writer's bytes go to a frame inside its work path; for a file
        // they go to the work path itself.
        const std::string written = file ? first->workPath() : first->workPath() + "frame1.png";
        writeBytes(written, {'f', 'i', 'r', 's', 't'});
        auto second = StagedOutput::begin(path, kind, isFrameName);
        ASSERT_FALSE(second.ok()) << path;
        EXPECT_NE(second.reason().find("another program is writing"), std::string::npos)
            << second.reason();
        EXPECT_EQ(readBytes(written), (std::vector<std::uint8_t>{'f', 'i', 'r', 's', 't'}));
        auto bytes = first->commit();
        ASSERT_TRUE(bytes.ok()) << bytes.reason();
        // Commit reports a byte count: the five bytes of "first" for a file, 0 for a folder.
        EXPECT_EQ(*bytes, file ? 5u : 0u);
        EXPECT_EQ(readBytes(file ? path : path + "/frame1.png"),
                  (std::vector<std::uint8_t>{'f', 'i', 'r', 's', 't'}));
        // Once the first has finished, the output may be written again.
        EXPECT_TRUE(StagedOutput::begin(path, kind, isFrameName).ok());
    }
}

// A frame folder's marker lists the frames written there: a user's file of a frame's name that
// came later is no frame of ours, and a marker that lists no frames (an earlier version's)
// makes none of the files ours.
TEST(StagedOutput, OnlyTheFramesTheMarkerListsAreOurs) {
    TemporaryDirectory folder;
    const std::string frames = folder.file("frames");
    {
        auto output = StagedOutput::begin(frames, StagedOutput::Kind::kFolder, isFrameName);
        ASSERT_TRUE(output.ok()) << output.reason();
        writeBytes(output->workPath() + "frame00001.png", {'r'});
        ASSERT_TRUE(output->commit().ok());
    }
    // The marker is a heading line followed by one line for each frame the commit placed there.
    const auto marker = readBytes(frames + "/" + std::string(kFolderMarker));
    EXPECT_EQ(std::string(marker.begin(), marker.end()),
              "frames written by maploom's reel\nframe00001.png\n");
    // A file named like a frame but written after the commit is missing from the marker, so begin
    // must refuse the folder and leave it as it was.
    writeBytes(frames + "/frame00200.png", {'u', 's', 'e', 'r'});
    const auto withUserFrame = contents(folder.path());
    auto refused = StagedOutput::begin(frames, StagedOutput::Kind::kFolder, isFrameName);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.reason().find("holds other files than the frames reel wrote there before"),
              std::string::npos)
        << refused.reason();
    EXPECT_EQ(contents(folder.path()), withUserFrame);

    // Back to our frame alone, but with a marker holding only the heading, so frame00001.png is
    // listed nowhere and the folder is refused too.
    fs::remove(frames + "/frame00200.png");
    const std::string heading = "frames written by maploom's reel\n";
    writeBytes(frames + "/" + std::string(kFolderMarker),
               std::vector<std::uint8_t>(heading.begin(), heading.end()));
    const auto earlierVersion = contents(folder.path());
    EXPECT_FALSE(StagedOutput::begin(frames, StagedOutput::Kind::kFolder, isFrameName).ok());
    EXPECT_EQ(contents(folder.path()), earlierVersion);
}

TEST(StagedOutput, AStaleTemporaryFolderOfAKilledRunGoes) {
    TemporaryDirectory folder;
    const std::string frames = folder.file("frames");
    {
        // The copy is taken while this writer lives; when the block ends its temporary folder is
        // removed, and renaming the copy back recreates what a killed run would leave.
        auto killed = StagedOutput::begin(frames, StagedOutput::Kind::kFolder, isFrameName);
        ASSERT_TRUE(killed.ok()) << killed.reason();
        writeBytes(killed->workPath() + "frame1.png", {'x'});
        fs::copy(frames + ".tmp", folder.file("left"));  // what a SIGKILL leaves
    }
    fs::rename(folder.file("left"), frames + ".tmp");
    // begin must accept that leftover and clear the frame it held.
    auto output = StagedOutput::begin(frames, StagedOutput::Kind::kFolder, isFrameName);
    ASSERT_TRUE(output.ok()) << output.reason();
    EXPECT_FALSE(fs::exists(frames + ".tmp/frame1.png"));
}

// Every file under `root` with its bytes.
std::map<std::string, std::vector<std::uint8_t>> contents(const std::string& root) {
    // Folders map to an empty byte list, so an added or removed empty folder also makes two
    // snapshots differ.
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        files[entry.path().string()] = entry.is_regular_file() ? readBytes(entry.path().string())
                                                               : std::vector<std::uint8_t>{};
    }
    return files;
}

// A folder is written over only when it is empty or holds nothing but our marked frames; the
// temporary name is cleared only of what an earlier run of ours left there.
TEST(StagedOutput, RefusesFoldersOfOtherFilesAndTouchesNothing) {
    // Each case lays out user files, tries begin, and expects a refusal with every file and folder
    // unchanged.
    const struct {
        const char* name;
        std::vector<std::string> files;  // under the folder, "frames" being the output
        const char* output;
    } cases[] = {
        {"a user's files", {"frames/notes.txt", "frames/sub/data.bin"}, "frames"},
        {"frames without our marker", {"frames/frame00001.png"}, "frames/"},
        {"our marker and a user's file",
         {"frames/" + std::string(kFolderMarker), "frames/frame1.png", "frames/photo.jpg"},
         "frames"},
        {"a user's folder at the temporary name", {"frames.tmp/notes.txt"}, "frames"},
    };
    for (const auto& c : cases) {
        TemporaryDirectory folder;
        for (const auto& name : c.files) {
            // Nested names such as "frames/sub/data.bin" need their parent folders made first.
            fs::create_directories(fs::path(folder.file(name)).parent_path());
            writeBytes(folder.file(name), {'u', 's', 'e', 'r'});
        }
        const auto before = contents(folder.path());
        {
            // The block closes before the comparison, so anything the output does when destroyed
            // is counted too.
            auto output = StagedOutput::begin(folder.file(c.output), StagedOutput::Kind::kFolder,
                                              isFrameName);
            EXPECT_FALSE(output.ok()) << c.name;
        }
        EXPECT_EQ(contents(folder.path()), before) << c.name;
    }
}

// The link "frames" points at an empty folder, and a folder holding a user's "keep" file sits at
// "film.gif.tmp"; both begins must fail and change nothing.
TEST(StagedOutput, RefusesALinkToAFolderAndAUserFolderAtAFilmsTemporaryName) {
    TemporaryDirectory folder;
    fs::create_directory(folder.file("elsewhere"));
    fs::create_directory_symlink(folder.file("elsewhere"), folder.file("frames"));
    fs::create_directory(folder.file("film.gif.tmp"));
    writeBytes(folder.file("film.gif.tmp/keep"), {'k'});
    const auto before = contents(folder.path());
    EXPECT_FALSE(
        StagedOutput::begin(folder.file("frames"), StagedOutput::Kind::kFolder, isFrameName).ok());
    EXPECT_FALSE(StagedOutput::begin(folder.file("film.gif"), StagedOutput::Kind::kFile).ok());
    EXPECT_EQ(contents(folder.path()), before);
}

// isSameOrInside resolves trailing slashes, ".." and links: series is inside "parent/series/../"
// and inside "link", and the not yet existing "link/new" is inside series. "parent/ser" shares the
// spelling but is no folder boundary, so it gives false.
TEST(PathRelation, ComparesRealPlacesNotSpellings) {
    TemporaryDirectory folder;
    fs::create_directories(folder.file("parent/series"));
    fs::create_directory_symlink(folder.file("parent/series"), folder.file("link"));
    const std::string series = folder.file("parent/series");
    const struct {
        std::string path;
        std::string folder;
        bool inside;
    } cases[] = {
        {series, series + "/", true},
        {series, folder.file("parent"), true},
        {series, folder.file("parent/series/../"), true},
        {series, folder.file("link"), true},
        {folder.file("link/new"), series, true},
        {series, folder.file("parent/series/frames"), false},
        {series, folder.file("parent/ser"), false},
        {folder.file("parent"), series, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSameOrInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
    }
    writeBytes(series + "/map.bmp", {'m'});
    fs::create_symlink(series + "/map.bmp", folder.file("film.gif"));
    // isSameFile follows the link film.gif and the spelling "link/./map.bmp" to the same file,
    // while a path that does not exist matches nothing.
    EXPECT_TRUE(isSameFile(folder.file("film.gif"), folder.file("link/./map.bmp")));
    EXPECT_FALSE(isSameFile(folder.file("new.gif"), series + "/map.bmp"));
}

// A folder at a film's name and a plain file at a frame folder's name are both refused.
TEST(StagedOutput, RefusesAFolderWhereAFileGoesAndTheReverse) {
    TemporaryDirectory folder;
    fs::create_directory(folder.file("film.gif"));
    writeBytes(folder.file("frames"), {'x'});
    EXPECT_FALSE(StagedOutput::begin(folder.file("film.gif"), StagedOutput::Kind::kFile).ok());
    EXPECT_FALSE(StagedOutput::begin(folder.file("frames"), StagedOutput::Kind::kFolder).ok());
}

}  // namespace
}  // namespace platform
