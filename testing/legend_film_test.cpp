// reel --legend on maps from a GIS: the film shows a key with a swatch of every class in its
// legend colour, in the bottom-right corner, clear of the year label and the progress bar. The
// key is found as the part of a frame that differs from the same frame filmed without it, so
// the test needs no font metrics. Runs on a series the test writes and, when the shared data
// is present, on a window of the real MapBiomas series with its CSV legend.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/console_report.h"
#include "platform/canvas.h"
#include "testing/film_reading.h"
#include "testing/geotiff_writing.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::Colour;
using testing_support::TemporaryDirectory;

// The part of the last frame that the key takes, and the colours in it.
struct KeyInFrame {
    platform::Rect box;  // the smallest rectangle around every pixel that differs
    std::set<std::uint32_t> colours;
};

std::uint32_t packed(Colour colour) {
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

Colour colourAt(const platform::PixelBuffer& frame, std::int32_t x, std::int32_t y) {
    const std::uint8_t* pixel = &frame.bytes[(static_cast<std::size_t>(y) * frame.width + x) * 4];
    return {pixel[2], pixel[1], pixel[0]};
}

KeyInFrame keyBetween(const platform::PixelBuffer& keyed, const platform::PixelBuffer& plain) {
    std::int32_t left = keyed.width, top = keyed.height, right = -1, bottom = -1;
    for (std::int32_t y = 0; y < keyed.height; ++y) {
        for (std::int32_t x = 0; x < keyed.width; ++x) {
            if (!(colourAt(keyed, x, y) == colourAt(plain, x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    KeyInFrame key{{left, top, right - left + 1, bottom - top + 1}, {}};
    for (std::int32_t y = top; y <= bottom; ++y) {
        for (std::int32_t x = left; x <= right; ++x) {
            key.colours.insert(packed(colourAt(keyed, x, y)));
        }
    }
    return key;
}

// Films `series` in `folder` as a GIF with and without --legend, and finds the key in the last
// frames; `output` gets what the run with the key printed.
KeyInFrame filmedKey(const TemporaryDirectory& folder, const std::string& series,
                     std::string& output) {
    const std::vector<std::string> timing = {"--hold", "0.2",   "--seconds-per-pair",
                                             "0.4",    "--fps", "5"};
    std::vector<std::string> keyed = {"keyed.gif", series, "--legend"};
    std::vector<std::string> plain = {"plain.gif", series};
    keyed.insert(keyed.end(), timing.begin(), timing.end());
    plain.insert(plain.end(), timing.begin(), timing.end());
    const auto keyedRun = testing_support::runProgram(REEL_EXECUTABLE, folder.path(), keyed);
    const auto plainRun = testing_support::runProgram(REEL_EXECUTABLE, folder.path(), plain);
    EXPECT_EQ(keyedRun.exitStatus, common::kExitComplete) << keyedRun.output;
    EXPECT_EQ(plainRun.exitStatus, common::kExitComplete) << plainRun.output;
    output = keyedRun.output;
    auto keyedFilm = testing_support::readGif(folder.file("keyed.gif"));
    auto plainFilm = testing_support::readGif(folder.file("plain.gif"));
    if (!keyedFilm || !plainFilm || keyedFilm->frames.empty() ||
        keyedFilm->frames.size() != plainFilm->frames.size()) {
        ADD_FAILURE() << "the films cannot be compared";
        return {};
    }
    return keyBetween(keyedFilm->frames.back(), plainFilm->frames.back());
}

// In the right part of the frame, above the bar (2 rows at the bottom) and clear of the label
// in the bottom-left corner.
void expectInTheBottomRightCorner(const KeyInFrame& key, std::int32_t width, std::int32_t height) {
    EXPECT_GT(key.box.width, 0);
    EXPECT_GT(key.box.x, width / 3);
    EXPECT_LE(key.box.x + key.box.width, width);
    EXPECT_LE(key.box.y + key.box.height, height - 2);
    EXPECT_GT(key.box.y + key.box.height, height * 3 / 4);
}

constexpr std::int32_t kStripedWidth = 240;
constexpr std::int32_t kStripedHeight = 160;

// Stripes of three classes on the left, NoData on the right, with a MapBiomas-like legend table
// beside them; the later map widens a stripe. Ordered by weaver.
void writeStripedSeries(const TemporaryDirectory& folder) {
    constexpr std::int32_t kWidth = kStripedWidth;
    constexpr std::int32_t kHeight = kStripedHeight;
    std::vector<std::vector<double>> bands(2, std::vector<double>(kWidth * kHeight, 27));
    for (std::size_t band = 0; band < bands.size(); ++band) {
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth / 3; ++x) {
                const std::int32_t stripe = y < kHeight / 3 + 10 * static_cast<std::int32_t>(band)
                                                ? 0
                                                : (y < 2 * kHeight / 3 ? 1 : 2);
                bands[band][static_cast<std::size_t>(y * kWidth + x)] =
                    std::vector<double>{3, 15, 30}[static_cast<std::size_t>(stripe)];
            }
        }
    }
    testing_support::GeoTiffOptions options;
    options.noData = 27;
    testing_support::writeGeoTiff(folder.file("series.tif"), kWidth, kHeight, bands, options);
    const std::string legend =
        "Class_ID;Description;Color\n3;Forest Formation;#1f8d49\n15;Pasture;#edde8e\n"
        "30;Mining;#9c0027\n27;Not Observed;#ffffff\n";
    testing_support::writeBytes(folder.file("legend.csv"), {legend.begin(), legend.end()});
    const auto weaver =
        testing_support::runProgram(WEAVER_EXECUTABLE, folder.path(), {"series.tif"});
    ASSERT_EQ(weaver.exitStatus, common::kExitComplete) << weaver.output;
}

TEST(LegendFilm, ShowsASwatchOfEveryClassInItsLegendColour) {
    TemporaryDirectory folder;
    ASSERT_NO_FATAL_FAILURE(writeStripedSeries(folder));
    std::string output;
    const KeyInFrame key = filmedKey(folder, "series.tif", output);
    expectInTheBottomRightCorner(key, kStripedWidth, kStripedHeight);
    for (const Colour colour : {Colour{0x1f, 0x8d, 0x49}, Colour{0xed, 0xde, 0x8e},
                                Colour{0x9c, 0x00, 0x27}, platform::kBlack}) {
        EXPECT_EQ(key.colours.count(packed(colour)), 1u)
            << "#" << std::hex << packed(colour) << " is not in the key";
    }
}

// The page's legend of the maps' colours, the commonest first, names the classes drawn in them;
// the background (NoData) keeps its colour code.
TEST(LegendFilm, ThePageNamesTheClassesOfItsColours) {
    TemporaryDirectory folder;
    ASSERT_NO_FATAL_FAILURE(writeStripedSeries(folder));
    const auto run =
        testing_support::runProgram(REEL_EXECUTABLE, folder.path(), {"story.html", "series.tif"});
    ASSERT_EQ(run.exitStatus, common::kExitComplete) << run.output;
    const std::vector<std::uint8_t> bytes = testing_support::readBytes(folder.file("story.html"));
    const std::string page(bytes.begin(), bytes.end());
    const std::size_t start = page.find("legend:[");
    const std::size_t end = page.find(",moreColours:", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(page.substr(start, end - start),
              "legend:[\"#ffffff\",\"#1f8d49\",\"#9c0027\",\"#edde8e\"],"
              "legendNames:[null,\"Forest Formation\",\"Mining\",\"Pasture\"]");
}

// A BMP series' colours are its classes: --legend says there is no key and makes the film.
TEST(LegendFilm, ABmpSeriesGetsNoKeyAndIsToldWhy) {
    TemporaryDirectory folder;
    testing_support::TestMap map;
    map.width = 4;
    map.height = 3;
    map.pixels.assign(12, common::ColorPixel{10, 200, 30});
    for (const char* name : {"[map]1990.bmp", "[map]2000.bmp"}) {
        testing_support::writeBmp(folder.file(name), map);
    }
    testing_support::writeBytes(folder.file("SequenceMap.dat"), testing_support::intBytes({1, 0}));
    const auto run =
        testing_support::runProgram(REEL_EXECUTABLE, folder.path(), {"film.gif", "--legend"});
    EXPECT_EQ(run.exitStatus, common::kExitComplete) << run.output;
    EXPECT_NE(run.output.find("no legend names them: the film has no legend"), std::string::npos)
        << run.output;
    EXPECT_TRUE(fs::exists(folder.path() / "film.gif"));
}

// Two years of a window of the MapBiomas series with its CSV legend beside it: forest and
// pasture, which the window surely holds, show in the key in the MapBiomas colours.
TEST(LegendFilm, TheRealSeriesShowsItsClassesInTheirMapBiomasColours) {
    const fs::path data = fs::path(MAPLOOM_SHARED_DIR) / "data/eprdados";
    if (!fs::exists(data / "lorenco_85a22.tif")) {
        GTEST_SKIP() << "no shared data";
    }
    TemporaryDirectory folder;
    testing_support::cropGeoTiff((data / "lorenco_85a22.tif").string(), folder.file("window.tif"),
                                 30, 31, 300, 400, 480, 320);
    fs::copy_file(data / "Codigos-da-legenda-colecao-8.csv",
                  folder.path() / "Codigos-da-legenda-colecao-8.csv");
    const auto weaver =
        testing_support::runProgram(WEAVER_EXECUTABLE, folder.path(), {"window.tif"});
    ASSERT_EQ(weaver.exitStatus, common::kExitComplete) << weaver.output;

    std::string output;
    const KeyInFrame key = filmedKey(folder, "window.tif", output);
    EXPECT_NE(output.find("Classes drawn in the colours of the legend table "
                          "\"Codigos-da-legenda-colecao-8.csv\""),
              std::string::npos)
        << output;
    expectInTheBottomRightCorner(key, 480, 320);
    for (const Colour colour : {Colour{0x1f, 0x8d, 0x49}, Colour{0xed, 0xde, 0x8e}}) {
        EXPECT_EQ(key.colours.count(packed(colour)), 1u)
            << "#" << std::hex << packed(colour) << " is not in the key";
    }
}

}  // namespace
