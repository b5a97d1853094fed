// reel's page opened by Chromium, headless, from the disk: its own test hook ("#probe") draws
// sampled positions at one screen pixel per map pixel and writes what the screen shows into the
// page, which Chromium hands back with --dump-dom. Every pixel is compared with the growth frame
// reel films at that step; zooming, playing and the console are checked too, with WebGL and with
// the 2D canvas the page falls back to. Skipped, with the reason, where Chromium cannot run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testing/headless_chromium.h"
#include "testing/test_series.h"
#include "testing/test_support.h"

namespace reel {
namespace {

using testing_support::dumpDom;
using testing_support::TemporaryDirectory;
using testing_support::whyChromiumCannotRun;
namespace test_series = testing_support::test_series;

struct Probe {
    std::string renderer;
    int tiles = 0;                    // the textures the map was cut into
    std::vector<std::string> frames;  // "pair step width height hex"
    // The same frames as the preview composes them while the page sets its renderer up, and the
    // screen pixels where the two differ with the map fitted to the window and shrunk further.
    std::vector<std::string> previewFrames;
    int previewDifferences = -1;
    double zoomRatio = 0;  // the scale after zooming in, over the scale that fits the window
    int zoomColours = 0;   // colours in a block of 4 x 4 screen pixels under the pointer
    std::string zoomColour;
    int playedFrom = -1;
    int playedTo = -1;
    std::string errors;
    bool complete = false;
};

Probe readProbe(const std::string& dom) {
    Probe probe;
    // The page's script names the markers too: the probe's own element comes after it.
    const auto begin = dom.find("<pre id=\"probe\">PROBE-BEGIN");
    const auto end = dom.find("PROBE-END", begin);
    if (begin == std::string::npos || end == std::string::npos) {
        return probe;
    }
    std::istringstream lines(dom.substr(begin, end - begin));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "renderer") {
            words >> probe.renderer;
        } else if (key == "tiles") {
            words >> probe.tiles;
        } else if (key == "frame") {
            probe.frames.push_back(line.substr(6));
        } else if (key == "preview-frame") {
            probe.previewFrames.push_back(line.substr(14));
        } else if (key == "preview-differences") {
            words >> probe.previewDifferences;
        } else if (key == "zoom") {
            words >> probe.zoomRatio >> probe.zoomColours >> probe.zoomColour;
        } else if (key == "played") {
            words >> probe.playedFrom >> probe.playedTo;
        } else if (key == "errors") {
            std::getline(words, probe.errors);
        }
    }
    probe.complete = true;
    return probe;
}

std::string hexOf(const platform::PixelBuffer& picture) {
    std::string hex;
    char colour[8];
    for (std::size_t i = 0; i < picture.bytes.size(); i += 4) {
        std::snprintf(colour, sizeof colour, "%02x%02x%02x", picture.bytes[i + 2],
                      picture.bytes[i + 1], picture.bytes[i]);
        hex += colour;
    }
    return hex;
}

struct Drawing {
    const char* name;
    std::vector<std::string> flags;
    std::string address;  // after the page's path
    std::string renderer;
    int tiles;
};

const Drawing kWebGl{
    "WebGl", {"--use-angle=swiftshader", "--enable-unsafe-swiftshader"}, "#probe", "webgl", 1};
// Textures of 2 x 2 pixels at most cut the 4 x 3 maps into four tiles, two of them thinner.
const Drawing kWebGlTiles{"WebGlInTiles", kWebGl.flags, "#probe&texture-limit=2", "webgl", 4};
const Drawing kCanvas{"Canvas2d", {"--disable-webgl", "--disable-3d-apis"}, "#probe", "canvas", 1};

void PrintTo(const Drawing& drawing, std::ostream* out) {
    *out << drawing.name;
}

// The FNV-1a hash of the red, green and blue bytes of every pixel, as the probe's "&hash" gives.
std::string hashOf(const platform::PixelBuffer& picture) {
    std::uint32_t hash = 0x811c9dc5;
    for (std::size_t i = 0; i < picture.bytes.size(); i += 4) {
        for (const std::size_t channel : {i + 2, i + 1, i}) {
            hash = (hash ^ picture.bytes[channel]) * 0x01000193u;
        }
    }
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

class StoryPageInBrowser : public ::testing::TestWithParam<Drawing> {};

// The sample series with an annotation on the last map, so the pictures of the two pairs
// differ by more than their growth.
TEST_P(StoryPageInBrowser, ShowsEveryStepAsReelFilmsItAndZoomsAndPlays) {
    const Drawing& drawing = GetParam();
    TemporaryDirectory scratch;
    if (const std::string why = whyChromiumCannotRun(scratch); !why.empty()) {
        GTEST_SKIP() << "The page is not tried in a browser: " << why << ".";
    }
    test_series::SeriesFolder series;
    series.annotate(2, 2, 1, {250, 0, 250});
    const std::string page = series.folder().file("story.html");
    const auto made =
        testing_support::runProgram(REEL_EXECUTABLE, series.folder().path(),
                                    {page, "--seconds-per-pair", "0.5", "--hold", "0.1"});
    ASSERT_EQ(made.exitStatus, 0) << made.output;

    const Probe probe =
        readProbe(dumpDom(scratch, "file://" + page + drawing.address, drawing.flags));
    ASSERT_TRUE(probe.complete) << "the page's probe wrote nothing";
    EXPECT_EQ(probe.renderer, drawing.renderer);
    EXPECT_EQ(probe.tiles, drawing.tiles);
    EXPECT_EQ(probe.errors, " 0 ");

    auto data = series.open();
    ASSERT_TRUE(data) << data.reason();
    std::vector<std::string> expected;
    for (std::int32_t pair = 0; pair + 1 < data->mapCount(); ++pair) {
        auto growth = data->growthFrame(pair);
        ASSERT_TRUE(growth) << growth.reason();
        for (std::int32_t step = -1; step < growth->stepCount(); ++step) {
            growth->stepTo(step);
            expected.push_back(std::to_string(pair) + " " + std::to_string(step) + " 4 3 " +
                               hexOf(growth->pixels()));
        }
        if (pair + 2 == data->mapCount()) {
            expected.push_back(expected.back());  // the end: the last map held
        }
    }
    EXPECT_EQ(probe.frames, expected);
    EXPECT_EQ(probe.previewFrames, expected);
    // Five wheel turns in about map pixel (1, 1): it stays under the pointer, sharp, larger.
    EXPECT_GT(probe.zoomRatio, 10.0);
    EXPECT_EQ(probe.zoomColours, 1);
    const std::string& first = expected.front();
    EXPECT_EQ(probe.zoomColour, first.substr(first.rfind(' ') + 1 + 6 * 5, 6));
    EXPECT_GT(probe.playedTo, probe.playedFrom) << "a second of playing did not advance";
}

INSTANTIATE_TEST_SUITE_P(WebGlAndCanvas, StoryPageInBrowser,
                         ::testing::Values(kWebGl, kWebGlTiles, kCanvas),
                         [](const auto& info) { return std::string(info.param.name); });

// Three years of the real lorenco series around its changes, 256 x 256 pixels: lists of
// thousands of pixels in many blocks, drawn in tiles of 100 x 100 pixels.
TEST(StoryPageOfARealSeries, ShowsTheStepsAsReelFilmsThem) {
    TemporaryDirectory scratch;
    if (const std::string why = whyChromiumCannotRun(scratch); !why.empty()) {
        GTEST_SKIP() << "The page is not tried in a browser: " << why << ".";
    }
    const std::filesystem::path tool =
        std::filesystem::path(MAPLOOM_SHARED_DIR) / "tools" / "realseries.py";
    if (!std::filesystem::exists(tool)) {
        GTEST_SKIP() << "The real series are not here (" << tool << ").";
    }
    TemporaryDirectory folder;
    const auto cut = testing_support::runProgram(
        "/usr/bin/python3", folder.path(),
        {tool.string(), "lorenco", "--years", "1985,2000,2022", "--size", "256", folder.path()});
    ASSERT_EQ(cut.exitStatus, 0) << cut.output;
    const auto woven = testing_support::runProgram(WEAVER_EXECUTABLE, folder.path(), {});
    ASSERT_EQ(woven.exitStatus, 0) << woven.output;
    const std::string page = folder.file("story.html");
    const auto made = testing_support::runProgram(REEL_EXECUTABLE, folder.path(), {page});
    ASSERT_EQ(made.exitStatus, 0) << made.output;

    const Probe probe = readProbe(
        dumpDom(scratch, "file://" + page + "#probe&hash&texture-limit=100", kWebGl.flags));
    ASSERT_TRUE(probe.complete) << "the page's probe wrote nothing";
    EXPECT_EQ(probe.renderer, "webgl");
    EXPECT_EQ(probe.tiles, 9);
    EXPECT_EQ(probe.errors, " 0 ");
    ASSERT_GT(probe.frames.size(), 10u);
    // Fitted, 256 map pixels fall on fewer screen pixels only once shrunk: both ways of drawing
    // must pick the same one for each screen pixel.
    EXPECT_EQ(probe.previewFrames, probe.frames);
    EXPECT_EQ(probe.previewDifferences, 0);

    series::SeriesData data = testing_support::test_series::openSeriesData(folder);
    for (const std::string& frame : probe.frames) {
        std::istringstream words(frame);
        std::int32_t pair = 0, step = 0, width = 0, height = 0;
        std::string hash;
        words >> pair >> step >> width >> height >> hash;
        ASSERT_EQ(width, 256) << frame;
        ASSERT_EQ(height, 256) << frame;
        auto growth = data.growthFrame(pair);
        ASSERT_TRUE(growth) << growth.reason();
        growth->stepTo(step);
        EXPECT_EQ(hash, hashOf(growth->pixels())) << "pair " << pair << ", step " << step;
    }
}

}  // namespace
}  // namespace reel
