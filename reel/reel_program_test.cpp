// reel run as a program on a small series, its films decoded again by the libraries that read
// GIF, PNG and MP4: frame count, frame size, and chosen pixels before and after their order
// value.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/sequence_file.h"
#include "platform/canvas.h"
#include "testing/film_reading.h"
#include "testing/test_support.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
using platform::Colour;
using testing_support::TemporaryDirectory;

constexpr std::int32_t kWidth = 48;
constexpr std::int32_t kHeight = 32;
const std::map<char, common::ColorPixel> kPalette = {
    {'a', {200, 220, 230}}, {'b', {40, 40, 200}}, {'c', {200, 40, 40}}, {'d', {40, 160, 40}}};
constexpr Colour kA{230, 220, 200};
constexpr Colour kB{200, 40, 40};
constexpr Colour kC{40, 40, 200};
constexpr Colour kD{40, 160, 40};

// Map 0 is all a. Map 1 turns the top-left 16 x 16 block into b (order 0) and the block below
// its right neighbour into c (order 1). Map 2 turns the right third into d (one order).
std::vector<std::string> mapRows(int map) {
    std::vector<std::string> rows;
    for (int row = 0; row < kHeight; ++row) {
        std::string text;
        for (int column = 0; column < kWidth; ++column) {
            char c = 'a';
            if (map >= 1 && column < 16 && row < 16) {
                c = 'b';
            } else if (map >= 1 && column >= 16 && column < 32 && row >= 16) {
                c = 'c';
            }
            if (map == 2 && column >= 32) {
                c = 'd';
            }
            text += c;
        }
        rows.push_back(text);
    }
    return rows;
}

// The pixel indices (rows counted from the bottom) of a block, given rows from the top.
std::vector<std::int32_t> block(int left, int right, int top, int bottom) {
    std::vector<std::int32_t> indices;
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            indices.push_back(column + kWidth * (kHeight - 1 - row));
        }
    }
    return indices;
}

void writeSeriesIn(const std::string& directory) {
    for (int map = 0; map < 3; ++map) {
        testing_support::writeBmp(directory + "/[map]" + std::to_string(1990 + 10 * map) + ".bmp",
                                  testing_support::mapFromText(mapRows(map), kPalette));
    }
    const auto first = block(0, 16, 0, 16);
    const auto second = block(16, 32, 16, 32);
    const auto third = block(32, 48, 0, 32);
    std::vector<std::int32_t> ints = {2, 2, 256, 256};
    ints.insert(ints.end(), first.begin(), first.end());
    ints.insert(ints.end(), second.begin(), second.end());
    ints.insert(ints.end(), {1, 512});
    ints.insert(ints.end(), third.begin(), third.end());
    testing_support::writeBytes(directory + "/" + common::kSequenceFileName,
                                testing_support::intBytes(ints));
}

void writeSeries(const TemporaryDirectory& folder) {
    writeSeriesIn(folder.path().string());
}

// At 10 frames per second, a hold of 0.2 s and 0.4 s per pair: map 0 held (frames 0, 1); pair
// 0 grows over frames 2 to 5 showing steps -1, 0, 0, 1; map 1 held (6, 7); pair 1 grows over
// 8 to 11 showing steps -1, -1, -1, 0; map 2 held (12, 13).
const std::vector<std::string> kTiming = {
    "--fps", "10", "--hold", "0.2", "--seconds-per-pair", "0.4", "--frames-only"};
constexpr std::size_t kFrames = 14;

struct Probe {
    std::size_t frame;
    int column;
    int row;  // from the top
    Colour colour;
};

// Each block's centre just before and just after its order value.
const Probe kProbes[] = {
    {1, 8, 8, kA},    {2, 8, 8, kA},    {3, 8, 8, kB},   {4, 24, 24, kA},
    {5, 24, 24, kC},  {5, 40, 8, kA},   {10, 40, 8, kA}, {11, 40, 8, kD},
    {11, 24, 24, kC}, {13, 40, 30, kD}, {0, 2, 30, kA},  {13, 8, 8, kB},
};

Colour colourAt(const platform::PixelBuffer& picture, int column, int row) {
    const std::uint8_t* pixel = &picture.bytes[(row * picture.width + column) * 4];
    return {pixel[2], pixel[1], pixel[0]};
}

testing_support::ProgramRun runReel(const TemporaryDirectory& folder,
                                    std::vector<std::string> arguments) {
    return testing_support::runProgram(REEL_EXECUTABLE, folder.path(), arguments);
}

std::vector<std::string> withTiming(const std::string& output) {
    std::vector<std::string> arguments = kTiming;
    arguments.insert(arguments.begin(), output);
    return arguments;
}

// The GIF's frames, one per tenth of a second: each lasts its delay.
std::vector<platform::PixelBuffer> gifFramesAtTenPerSecond(
    const testing_support::DecodedFilm& gif) {
    std::vector<platform::PixelBuffer> frames;
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        frames.insert(frames.end(), static_cast<std::size_t>(gif.delaysCentiseconds[i] / 10),
                      gif.frames[i]);
    }
    return frames;
}

// The largest difference of one channel between two pictures of the same size.
int largestDifference(const platform::PixelBuffer& a, const platform::PixelBuffer& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.bytes.size(); ++i) {
        if (i % 4 != 3) {
            largest = std::max(largest, std::abs(int(a.bytes[i]) - int(b.bytes[i])));
        }
    }
    return largest;
}

TEST(ReelProgram, GifFramesShowEachPixelSwitchAtItsOrderValue) {
    TemporaryDirectory folder;
    writeSeries(folder);
    const auto run = runReel(folder, withTiming("film.gif"));
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    auto film = testing_support::readGif(folder.file("film.gif"));
    ASSERT_TRUE(film.ok()) << film.reason();
    EXPECT_EQ(film->width, kWidth);
    EXPECT_EQ(film->height, kHeight);
    // Equal frames are merged into one longer frame: the 14 frames last 140 hundredths.
    std::int32_t total = 0;
    for (std::int32_t delay : film->delaysCentiseconds) {
        total += delay;
    }
    EXPECT_EQ(total, 140);
    // Expand the merged frames back to one per tenth of a second.
    const auto frames = gifFramesAtTenPerSecond(*film);
    ASSERT_EQ(frames.size(), kFrames);
    for (const auto& probe : kProbes) {
        EXPECT_EQ(colourAt(frames[probe.frame], probe.column, probe.row), probe.colour)
            << "frame " << probe.frame << " at " << probe.column << "," << probe.row;
    }
}

TEST(ReelProgram, PngFramesAreNumberedAndExact) {
    TemporaryDirectory folder;
    writeSeries(folder);
    const auto run = runReel(folder, withTiming("frames/"));
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.file("frames"))) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // The marker that tells reel the folder holds its own frames sorts first.
    ASSERT_EQ(names.size(), kFrames + 1);
    EXPECT_EQ(names.front(), ".maploom-frames");
    names.erase(names.begin());
    EXPECT_EQ(names.front(), "frame00001.png");
    EXPECT_EQ(names.back(), "frame00014.png");
    for (const auto& probe : kProbes) {
        auto picture = testing_support::readPng(folder.file("frames/" + names[probe.frame]));
        ASSERT_TRUE(picture.ok()) << picture.reason();
        EXPECT_EQ(picture->width, kWidth);
        EXPECT_EQ(colourAt(*picture, probe.column, probe.row), probe.colour)
            << "frame " << probe.frame << " at " << probe.column << "," << probe.row;
    }
    EXPECT_FALSE(fs::exists(folder.file("frames.tmp")));
}

// A video film shows the GIF's frames, at the same size and time, within its codec's loss: every
// pixel of every frame (yuv420p halves the colour at the blocks' edges, which costs up to 23 of a
// channel; a frame shown early or late differs by 150 and more), the blocks' centres closer.
TEST(ReelProgram, VideoFramesAreTheGifsWithinTheCodecsLoss) {
    TemporaryDirectory folder;
    writeSeries(folder);
    ASSERT_EQ(runReel(folder, withTiming("film.gif")).exitStatus, 0);
    auto gif = testing_support::readGif(folder.file("film.gif"));
    ASSERT_TRUE(gif.ok()) << gif.reason();
    const auto expected = gifFramesAtTenPerSecond(*gif);
    ASSERT_EQ(expected.size(), kFrames);
    const struct {
        const char* output;
        const char* codec;
    } videos[] = {{"film.mp4", "h264"}, {"film.webm", "vp9"}};
    for (const auto& video : videos) {
        SCOPED_TRACE(video.output);
        std::vector<std::string> arguments = withTiming(video.output);
        arguments.insert(arguments.end(), {"--quality", "10"});
        const auto run = runReel(folder, arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        auto film = testing_support::readVideo(folder.file(video.output));
        ASSERT_TRUE(film.ok()) << film.reason();
        EXPECT_EQ(film->codecName, video.codec);
        EXPECT_EQ(film->width, kWidth);
        EXPECT_EQ(film->height, kHeight);
        EXPECT_DOUBLE_EQ(film->framesPerSecond, 10.0);
        ASSERT_EQ(film->frames.size(), kFrames);
        for (std::size_t frame = 0; frame < kFrames; ++frame) {
            EXPECT_LE(largestDifference(film->frames[frame], expected[frame]), 32)
                << "frame " << frame;
        }
        for (const auto& probe : kProbes) {
            const Colour got = colourAt(film->frames[probe.frame], probe.column, probe.row);
            const Colour want = probe.colour;
            EXPECT_NEAR(got.red, want.red, 24) << "frame " << probe.frame;
            EXPECT_NEAR(got.green, want.green, 24) << "frame " << probe.frame;
            EXPECT_NEAR(got.blue, want.blue, 24) << "frame " << probe.frame;
        }
    }
}

TEST(ReelProgram, ScalesToTheAskedWidthAndDecorates) {
    TemporaryDirectory folder;
    writeSeries(folder);
    const auto run = runReel(folder, {"small.gif", "--width", "24", "--fps", "5"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    auto film = testing_support::readGif(folder.file("small.gif"));
    ASSERT_TRUE(film.ok()) << film.reason();
    EXPECT_EQ(film->width, 24);
    EXPECT_EQ(film->height, 16);
    // The progress bar runs along the bottom row on a light track and is full at the end.
    EXPECT_EQ(colourAt(film->frames.back(), 23, 15), (Colour{50, 50, 50}));
    EXPECT_EQ(colourAt(film->frames.front(), 23, 15), (Colour{230, 230, 230}));
}

// Maps one row or one column high, or of one pixel, are filmed at their own size with the
// label and the bar clipped to the frame; the bar ran below a frame one row high.
TEST(ReelProgram, FilmsMapsOfOneRowOneColumnOrOnePixel) {
    const struct {
        std::int32_t width;
        std::int32_t height;
    } sizes[] = {{40, 1}, {1, 40}, {1, 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        TemporaryDirectory folder;
        const std::string row(static_cast<std::size_t>(size.width), 'a');
        for (const char map : {'a', 'b'}) {
            const std::vector<std::string> rows(static_cast<std::size_t>(size.height),
                                                std::string(row.size(), map));
            testing_support::writeBmp(folder.file(std::string("[map]") + map + ".bmp"),
                                      testing_support::mapFromText(rows, kPalette));
        }
        // One pair whose only order holds every pixel.
        const std::int32_t pixels = size.width * size.height;
        std::vector<std::int32_t> ints = {1, 1, pixels};
        for (std::int32_t p = 0; p < pixels; ++p) {
            ints.push_back(p);
        }
        testing_support::writeBytes(folder.file(common::kSequenceFileName),
                                    testing_support::intBytes(ints));
        const auto run = runReel(
            folder, {"film.gif", "--fps", "5", "--hold", "0.2", "--seconds-per-pair", "0.4"});
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        auto film = testing_support::readGif(folder.file("film.gif"));
        ASSERT_TRUE(film.ok()) << film.reason();
        EXPECT_EQ(film->width, size.width);
        EXPECT_EQ(film->height, size.height);
    }
}

// The label's black text on white keeps its smoothed edges grey in a GIF rather than taking the
// nearest map colour.
TEST(ReelProgram, GifTextEdgesStayGrey) {
    TemporaryDirectory folder;
    writeSeries(folder);
    const auto run = runReel(folder, {"film.gif", "--fps", "5", "--no-progress"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    auto film = testing_support::readGif(folder.file("film.gif"));
    ASSERT_TRUE(film.ok()) << film.reason();
    // The label "1990" sits in the bottom-left corner: the rows whose pixel at its left margin
    // is white, 4 pixels in.
    int greys = 0;
    int rows = 0;
    for (int row = 0; row < kHeight; ++row) {
        if (colourAt(film->frames.front(), 4, row) != platform::kWhite) {
            continue;
        }
        ++rows;
        for (int column = 4; column < 24; ++column) {
            const Colour colour = colourAt(film->frames.front(), column, row);
            EXPECT_TRUE(colour.red == colour.green && colour.green == colour.blue)
                << column << "," << row << ": " << int(colour.red) << " " << int(colour.green)
                << " " << int(colour.blue);
            greys += colour.red > 0 && colour.red < 255 ? 1 : 0;
        }
    }
    EXPECT_GT(rows, 8);
    EXPECT_GT(greys, 0);  // the edges are smoothed, not only black and white
}

TEST(ReelProgram, RefusesDataOfOtherMapsAsTheViewerDoesAndLeavesNoFilm) {
    TemporaryDirectory folder;
    writeSeries(folder);
    testing_support::writeBytes(folder.file(common::kSequenceFileName),
                                testing_support::intBytes({3, 0, 0, 0}));
    const auto run = runReel(folder, {"film.gif"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.output.find("Sequence Data Error0!\n   Its header announces 3 map pair(s); the 3 "
                              "maps form 2.\nSequence map data \"SequenceMap.dat\" Error!"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Run \"tally\" in this folder to see the details."),
              std::string::npos);
    EXPECT_FALSE(fs::exists(folder.file("film.gif")));
    EXPECT_FALSE(fs::exists(folder.file("film.gif.tmp")));
}

// A "SequenceMap.dat" that no longer fits its maps would film a growth that ends elsewhere than
// the last map: reel stops with the checker's report instead, before or while it films.
TEST(ReelProgram, StopsOnDataThatDoesNotListTheChangingPixels) {
    const auto swapMaps1And2 = [](const TemporaryDirectory& folder) {
        fs::rename(folder.file("[map]2000.bmp"), folder.file("swap.bmp"));
        fs::rename(folder.file("[map]2010.bmp"), folder.file("[map]2000.bmp"));
        fs::rename(folder.file("swap.bmp"), folder.file("[map]2010.bmp"));
    };
    const auto editLastMap = [](const TemporaryDirectory& folder) {
        auto rows = mapRows(2);
        rows[8][40] = 'a';  // stays as it is in map 1, though listed
        testing_support::writeBmp(folder.file("[map]2010.bmp"),
                                  testing_support::mapFromText(rows, kPalette));
    };
    const std::string verdict = ".\nSequence map data \"SequenceMap.dat\" Error!";
    const std::string swapped =
        "Sequence Data Error4!\n   In the pair \"[map]1990.bmp\" & \"[map]2000.bmp\": pixel "
        "(column 32, row 0 from the bottom) changes but is not listed" +
        verdict;
    const std::string edited =
        "Sequence Data Error4!\n   In the pair \"[map]2000.bmp\" & \"[map]2010.bmp\": pixel "
        "(column 40, row 23 from the bottom) is listed with order value 0 but does not change" +
        verdict;
    const struct {
        std::vector<std::string> arguments;  // the output first
        std::function<void(const TemporaryDirectory&)> spoil;
        const std::string& report;
    } cases[] = {
        {{"film.gif", "--fps", "5"}, swapMaps1And2, swapped},
        {{"film.gif", "--fps", "5"}, editLastMap, edited},
        {{"frames/", "--fps", "5"}, editLastMap, edited},
        {{"story.html"}, editLastMap, edited},
        {{"orders.tif"}, swapMaps1And2, swapped},
        {{"orders.tif"}, editLastMap, edited},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report + " in " + c.arguments.front());
        TemporaryDirectory folder;
        writeSeries(folder);
        c.spoil(folder);
        const auto run = runReel(folder, c.arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.output.find(c.report), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(folder.file("film.gif")));
        EXPECT_FALSE(fs::exists(folder.file("frames")));
        EXPECT_FALSE(fs::exists(folder.file("story.html")));
        EXPECT_FALSE(fs::exists(folder.file("orders.tif")));
    }
}

TEST(ReelProgram, RefusesOutputsAndValuesItCannotUse) {
    TemporaryDirectory folder;
    writeSeries(folder);
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "reel: the output is missing"},
        {{"film.avi"}, "cannot tell which film to make of \"film.avi\""},
        {{"film.gif", "--fps", "0"}, "the option \"--fps\" needs a number from 1 to 100"},
        {{"film.gif", "--width", "wide"}, "\"--width\" needs a number"},
        {{"film.gif", "--hold", "-1"},
         "the option \"--hold\" needs a number from 0 to 3600, not \"-1\""},
        {{"film.gif", "--quality", "10"},
         "the option \"--quality\" applies to MP4 and WebM films only"},
        {{"frames/", "--quality", "10"},
         "the option \"--quality\" applies to MP4 and WebM films only"},
        {{"film.webm", "--quality", "64"},
         "the option \"--quality\" needs a number from 0 to 63, not \"64\""},
        {{"film.gif", "--hold", "0", "--seconds-per-pair", "0"},
         "the film would have no frames: at 15 frames per second, \"--hold\" 0 and "
         "\"--seconds-per-pair\" 0 are both shorter than one frame"},
        {{"film.mp4", "--hold", "0.01", "--seconds-per-pair", "0.02"},
         "the film would have no frames"},
        {{"missing/film.gif"},
         "\"missing/film.gif\" cannot be written (No such file or directory): name a file in a "
         "folder that exists and that you may write to."},
        {{"missing/story.html"},
         "\"missing/story.html\" cannot be written (No such file or directory): name a file in a "
         "folder that exists and that you may write to."},
        {{"taken.html"},
         "\"taken.html\" exists and is a folder: nothing was written. Name a file, not a folder."},
    };
    fs::create_directory(folder.file("taken.html"));
    for (const auto& c : cases) {
        const auto run = runReel(folder, c.arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists(folder.file("film.gif")));
    EXPECT_FALSE(fs::exists(folder.file("film.mp4")));
    EXPECT_FALSE(fs::exists(folder.file("frames")));
}

// What reel changes or cannot do with what it was asked is said in one line, and the film is
// still made.
TEST(ReelProgram, SaysWhatItChangesOrCannotShow) {
    TemporaryDirectory folder;
    writeSeries(folder);
    testing_support::writeBytes(folder.file("StaticElement.bmp"), {'n', 'o', 't'});
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"film.gif", "--seconds-per-pair", "0.01"},
         "   WARNING: at 15 frames per second, \"--seconds-per-pair\" 0.01 gives each growth 0 "
         "frames, too few to show it: the maps follow one another. Give 0.14 or more to see the "
         "growth.\n"},
        {{"film.gif", "--fps", "100", "--hold", "0.1", "--seconds-per-pair", "0.1"},
         "   NOTE: browsers slow GIF frames shorter than 2 hundredths of a second down to 10: the "
         "GIF is made at 50 frames per second instead of 100.\n"},
        {{"film.gif", "--width", "100"},
         "   NOTE: \"--width\" 100 is wider than the maps (48 pixels); frames are never scaled "
         "up: the film keeps the maps' width.\n"},
        {{"film.gif"}, "No StaticElement file!\n"},
        {{"film.gif"},
         "The static element \"StaticElement.bmp\" is left out: it cannot be read (the file is "
         "not a BMP picture).\n"},
        {{"film.gif"},
         "files with the prefix \"[map]\" and the suffix \".bmp\" in the current path.\n"},
    };
    for (const auto& c : cases) {
        const auto run = runReel(folder, c.arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        auto film = testing_support::readGif(folder.file("film.gif"));
        ASSERT_TRUE(film.ok()) << film.reason();
        for (std::int32_t delay : film->delaysCentiseconds) {
            EXPECT_GE(delay, 2);
        }
    }
}

// Every file and folder under `root`, with the bytes of each file and the target of each link.
std::map<std::string, std::string> contents(const fs::path& root) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        if (entry.is_symlink()) {
            found[path] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            const auto bytes = testing_support::readBytes(path);
            found[path] = std::string(bytes.begin(), bytes.end());
        } else {
            found[path] = "folder";
        }
    }
    return found;
}

// parent/series holds the series, its commentary, a folder of the user's and links to its
// files; parent/userdir holds the user's files.
void writeUserFiles(const TemporaryDirectory& root) {
    const std::string series = root.file("parent/series");
    fs::create_directories(series + "/taken.gif");
    fs::create_directories(root.file("parent/userdir/sub"));
    writeSeriesIn(series);
    testing_support::writeBytes(series + "/Commentary.txt", {'n', 'o', 't', 'e', '\n'});
    testing_support::writeBytes(series + "/taken.gif/keep.txt", {'k'});
    testing_support::writeBytes(root.file("parent/userdir/a.txt"), {'a'});
    testing_support::writeBytes(root.file("parent/userdir/sub/b.txt"), {'b'});
    fs::create_symlink("[map]1990.bmp", series + "/map.gif");
    fs::create_symlink("SequenceMap.dat", series + "/data.mp4");
    fs::create_symlink("Commentary.txt", series + "/notes.gif");
}

TEST(ReelProgram, NeverWritesOverFilesItDidNotWrite) {
    const struct {
        const char* name;
        const char* workIn;  // under the root
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"the series folder", "parent/series", {"./"}, "is the series' folder or holds it"},
        {"the series folder by its path",
         "parent",
         {"series", "series"},
         "is the series' folder or holds it"},
        {"the series folder through ..",
         "parent/series",
         {"../series/"},
         "is the series' folder or holds it"},
        {"the parent of the series", "parent/series", {"../"}, "is the series' folder or holds it"},
        {"the parent, the series given",
         "parent",
         {".", "series"},
         "is the series' folder or holds it"},
        {"a folder of the user's files",
         "parent/series",
         {"../userdir/"},
         "holds other files than the frames reel wrote there before"},
        {"a folder of the user's files, the series given",
         "parent",
         {"userdir/", "series"},
         "holds other files than the frames reel wrote there before"},
        {"a film path naming a folder", "parent/series", {"taken.gif"}, "exists and is a folder"},
        {"a film path linking to a map",
         "parent/series",
         {"map.gif"},
         "\"map.gif\" is the series' file \"[map]1990.bmp\""},
        {"a film path linking to the data",
         "parent/series",
         {"data.mp4"},
         "\"data.mp4\" is the series' file \"SequenceMap.dat\""},
        {"a film path linking to the commentary",
         "parent",
         {"series/notes.gif", "series"},
         "is the series' file \"series/Commentary.txt\""},
        {"a map's name", "parent/series", {"[map]1990.bmp"}, "cannot tell which film to make"},
        {"the data's name", "parent/series", {"SequenceMap.dat"}, "cannot tell which film to make"},
    };
    for (const auto& c : cases) {
        TemporaryDirectory root;
        writeUserFiles(root);
        const auto before = contents(root.path());
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), kTiming.begin(), kTiming.end());
        const auto run =
            testing_support::runProgram(REEL_EXECUTABLE, root.file(c.workIn), arguments);
        EXPECT_EQ(run.exitStatus, 1) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_EQ(run.output.find("is ready"), std::string::npos) << c.name;
        EXPECT_EQ(contents(root.path()), before) << c.name;
    }
}

TEST(ReelProgram, ReplacesOnlyTheFramesItWroteBefore) {
    TemporaryDirectory root;
    writeUserFiles(root);
    const std::string series = root.file("parent/series");
    const auto before = contents(root.path());
    // More frames first, so that the second run leaves fewer.
    const std::vector<std::string> longer = {
        "frames/", "--fps", "10", "--hold", "1", "--seconds-per-pair", "0.4", "--frames-only"};
    ASSERT_EQ(testing_support::runProgram(REEL_EXECUTABLE, series, longer).exitStatus, 0);
    EXPECT_TRUE(fs::exists(series + "/frames/frame00030.png"));
    const auto run = testing_support::runProgram(REEL_EXECUTABLE, series, withTiming("frames"));
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    auto after = contents(root.path());
    std::size_t frames = 0;
    for (auto entry = after.begin(); entry != after.end();) {
        const bool ours = entry->first.starts_with(series + "/frames");
        frames += ours && entry->first.ends_with(".png") ? 1 : 0;
        entry = ours ? after.erase(entry) : std::next(entry);
    }
    EXPECT_EQ(frames, kFrames);
    EXPECT_EQ(after, before);
}

// Every output is replaced only when reel wrote it: a user's file of that name (or a film or
// page of an earlier version, which carries no mark) is refused and kept, with what to do.
TEST(ReelProgram, ReplacesOnlyTheOutputsItWrote) {
    const struct {
        const char* output;
        const char* kind;
        bool film;  // takes the timing options
    } cases[] = {{"film.gif", "GIF", true},        {"film.mp4", "MP4 film", true},
                 {"film.webm", "WebM film", true}, {"story.html", "page", false},
                 {"index.HTML", "page", false},    {"orders.tif", "order raster", false}};
    const std::string mine = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head></html>";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        TemporaryDirectory folder;
        writeSeries(folder);
        const std::vector<std::string> arguments =
            c.film ? std::vector<std::string>{c.output, "--fps", "5", "--hold", "0.2"}
                   : std::vector<std::string>{c.output};
        testing_support::writeBytes(folder.file(c.output),
                                    std::vector<std::uint8_t>(mine.begin(), mine.end()));
        const auto before = contents(folder.path());
        const auto refused = runReel(folder, arguments);
        EXPECT_EQ(refused.exitStatus, 1) << refused.output;
        EXPECT_NE(
            refused.output.find("\"" + std::string(c.output) + "\" exists and is no " + c.kind +
                                " reel wrote: nothing was written. Remove it or move it "
                                "away, or name another file."),
            std::string::npos)
            << refused.output;
        // The reader's own complaints about a file of another kind are not the user's concern.
        EXPECT_EQ(refused.output.find(" @ 0x"), std::string::npos) << refused.output;
        EXPECT_EQ(contents(folder.path()), before);

        fs::remove(folder.file(c.output));
        for (int run = 0; run < 2; ++run) {
            const auto made = runReel(folder, arguments);
            EXPECT_EQ(made.exitStatus, 0) << made.output;
        }
    }
}

// A named pipe in a film's place opens only once some program writes to it: reel looks for its
// mark without waiting for that, and refuses it as no film it wrote.
TEST(ReelProgram, ANamedPipeInAFilmsPlaceIsRefusedWithoutWaiting) {
    for (const char* output : {"film.gif", "film.mp4", "film.webm"}) {
        SCOPED_TRACE(output);
        TemporaryDirectory folder;
        writeSeries(folder);
        ASSERT_EQ(mkfifo(folder.file(output).c_str(), 0600), 0);
        testing_support::RunOptions options;
        options.arguments = {output, "--no-wait"};
        options.secondsAllowed = 20;
        const auto run = testing_support::runProgramWith(REEL_EXECUTABLE, folder.path(), options);
        EXPECT_EQ(run.exitStatus, 1) << run.output;
        EXPECT_NE(run.output.find("\"" + std::string(output) + "\" exists and is no "),
                  std::string::npos)
            << run.output;
    }
}

// A user's file named like a frame, put into a folder of frames reel wrote, is not one of the
// frames reel listed there: the folder is refused and the file kept.
TEST(ReelProgram, KeepsAUserFileNamedLikeAFrame) {
    TemporaryDirectory folder;
    writeSeries(folder);
    ASSERT_EQ(runReel(folder, withTiming("frames/")).exitStatus, 0);
    testing_support::writeBytes(folder.file("frames/frame00200.png"), {'m', 'i', 'n', 'e'});
    const auto before = contents(folder.path());
    const auto run = runReel(folder, withTiming("frames/"));
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find("The folder \"frames\" holds other files than the frames reel "
                              "wrote there before: nothing was written."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(contents(folder.path()), before);
}

TEST(ReelProgram, NamesTheFolderItWasGiven) {
    TemporaryDirectory root;
    writeUserFiles(root);
    const auto run = testing_support::runProgram(REEL_EXECUTABLE, root.file("parent"),
                                                 {"series/film.gif", "series/"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("   There are 3 files with the prefix \"[map]\" and the suffix "
                              "\".bmp\" in the folder \"series\".\n"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(fs::exists(root.file("parent/series/film.gif")));
}

TEST(ReelProgram, AFileSizeLimitStopsWithItsReasonAndLeavesNoTemporary) {
    // The PNG writer words its own failures.
    const std::pair<std::string, std::string> cases[] = {
        {"film.gif",
         "The GIF \"film.gif\" cannot be written: name a file in a folder that exists and that "
         "you may write to, with room for it!\n   Cannot write the GIF file \"film.gif.tmp\": File "
         "too large."},
        {"film.mp4", "The MP4 film \"film.mp4\" cannot be written: name a file"},
        {"film.webm", "The WebM film \"film.webm\" cannot be written: name a file"},
        {"frames/",
         "The folder of frames \"frames/\" cannot be written: name a folder you may write to, "
         "with room for the frames!\n   Cannot write \"frames.tmp/frame00001.png\": File too "
         "large."}};
    for (const auto& [film, reason] : cases) {
        TemporaryDirectory folder;
        writeSeries(folder);
        testing_support::RunOptions options;
        options.arguments = withTiming(film);
        options.fileSizeLimit = 64;  // less than one frame
        const auto run = testing_support::runProgramWith(REEL_EXECUTABLE, folder.path(), options);
        EXPECT_EQ(run.endingSignal, 0) << film << "\n" << run.output;
        EXPECT_EQ(run.exitStatus, 1) << film << "\n" << run.output;
        EXPECT_NE(run.output.find(reason), std::string::npos) << film << run.output;
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, (std::set<std::string>{"[map]1990.bmp", "[map]2000.bmp", "[map]2010.bmp",
                                                common::kSequenceFileName}))
            << film;
    }
}

// GDAL's pool of worker threads waits for ever when a thread cannot start, so the order raster
// is written on reel's own thread. A stack size larger than the address space makes every new
// thread fail to start, on any machine.
TEST(ReelProgram, WritesTheOrderRasterWhenNoThreadCanStart) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    TemporaryDirectory folder;
    writeSeries(folder);
    testing_support::RunOptions options;
    options.arguments = {"orders.tif", "--no-wait"};
    options.addressSpaceLimit = std::uint64_t{4} << 30;
    options.stackLimit = std::uint64_t{8} << 30;
    options.secondsAllowed = 30;
    const auto run = testing_support::runProgramWith(REEL_EXECUTABLE, folder.path(), options);
    EXPECT_EQ(run.endingSignal, 0) << run.output;
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(fs::exists(folder.file("orders.tif"))) << run.output;
}

TEST(ReelProgram, AnInterruptedRunLeavesNoHalfWrittenFilm) {
    TemporaryDirectory folder;
    writeSeries(folder);
    testing_support::RunOptions options;
    options.arguments = {"frames/", "--seconds-per-pair", "3000", "--fps", "100"};
    options.signalAfterOutput = "Frame 1 of";
    options.signal = SIGINT;
    const auto run = testing_support::runProgramWith(REEL_EXECUTABLE, folder.path(), options);
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find("Interrupted: no film was written."), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(folder.file("frames")));
    EXPECT_FALSE(fs::exists(folder.file("frames.tmp")));
}

}  // namespace
}  // namespace reel
