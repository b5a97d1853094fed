// The exact bytes weaver writes for a table of series under every combination of its options.
// The digests were recorded from a weaver known to be right; any change of the engine, the
// orderings, the skeleton extraction or the writer that moves a single order value fails here
// and names the series and the options. Every case runs on one thread and on several, which
// must not change a byte.
//
// The series are drawn from fixed seeds with a generator of our own (never a library
// distribution, whose results the standard leaves open): growth of existing patches, new
// patches with holes that have nothing to grow from, noise, more colours than a byte numbers,
// changes along every border, a pair of identical maps, and a window of a real land-cover series
// when the shared data is present.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/console_report.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using common::ColorPixel;
using testing_support::TemporaryDirectory;
using testing_support::TestMap;

const ColorPixel kClasses[] = {{190, 210, 230}, {40, 150, 60},   {200, 90, 30},
                               {20, 20, 180},   {120, 120, 120}, {250, 240, 10}};

// A small xorshift generator: the same numbers on every platform and library.
class Draw {
  public:
    explicit Draw(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // A number from `low` to `high`, both included.
    std::int32_t between(std::int32_t low, std::int32_t high) {
        return low + static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(high - low + 1));
    }

  private:
    std::uint32_t state_;
};

TestMap blank(std::int32_t width, std::int32_t height, ColorPixel colour) {
    TestMap map;
    map.width = width;
    map.height = height;
    map.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
    return map;
}

// Paints the pixels within `radius` of (cx, cy) and beyond `hole` (a disc when `hole` < 0).
void paintDisc(TestMap& map, ColorPixel colour, std::int32_t cx, std::int32_t cy,
               std::int32_t radius, std::int32_t hole = -1) {
    for (std::int32_t row = 0; row < map.height; ++row) {
        for (std::int32_t column = 0; column < map.width; ++column) {
            const std::int32_t d2 = (column - cx) * (column - cx) + (row - cy) * (row - cy);
            if (d2 <= radius * radius && (hole < 0 || d2 > hole * hole)) {
                map.at(column, row) = colour;
            }
        }
    }
}

// Patches of three classes on a background, each growing by a few pixels from map to map,
// and one class that spreads along a diagonal line.
std::vector<TestMap> growthSeries() {
    Draw draw(11);
    struct Patch {
        std::int32_t cx, cy, radius, grow, colour;
    };
    std::vector<Patch> patches;
    for (int i = 0; i < 9; ++i) {
        patches.push_back({draw.between(0, 127), draw.between(0, 95), draw.between(1, 9),
                           draw.between(2, 14), draw.between(1, 3)});
    }
    std::vector<TestMap> maps;
    for (std::int32_t step = 0; step < 3; ++step) {
        TestMap map = blank(128, 96, kClasses[0]);
        for (const Patch& p : patches) {
            paintDisc(map, kClasses[p.colour], p.cx, p.cy, p.radius + step * p.grow);
        }
        for (std::int32_t i = 0; i < 20 + 15 * step; ++i) {
            map.at(10 + i, 60 - i) = kClasses[4];
        }
        maps.push_back(map);
    }
    return maps;
}

// New patches of classes found nowhere near them, many with holes, so their regions grow from
// their skeletons; some rings touch each other or the existing patches.
std::vector<TestMap> newPatchSeries() {
    Draw draw(23);
    std::vector<TestMap> maps = {blank(88, 80, kClasses[0])};
    paintDisc(maps[0], kClasses[1], 20, 20, 12);
    for (int pair = 0; pair < 2; ++pair) {
        TestMap next = maps.back();
        for (int i = 0; i < 7; ++i) {
            const std::int32_t radius = draw.between(2, 16);
            paintDisc(next, kClasses[draw.between(2 + pair, 5)], draw.between(0, 87),
                      draw.between(0, 79), radius, draw.between(-1, radius - 2));
        }
        next.at(70, 5) = kClasses[5];  // a patch of one pixel
        maps.push_back(next);
    }
    return maps;
}

// Pixels flipping between four classes at random: many tiny regions, seeds on every side.
std::vector<TestMap> noiseSeries() {
    Draw draw(37);
    std::vector<TestMap> maps = {blank(64, 48, kClasses[0])};
    for (ColorPixel& pixel : maps[0].pixels) {
        pixel = kClasses[draw.between(0, 3)];
    }
    for (int pair = 0; pair < 2; ++pair) {
        TestMap next = maps.back();
        for (ColorPixel& pixel : next.pixels) {
            if (draw.between(0, 99) < 30) {
                pixel = kClasses[draw.between(0, 3)];
            }
        }
        maps.push_back(next);
    }
    return maps;
}

// Patches of more colours than a byte can number: the classes of a run need more than one
// byte each from the first map on.
std::vector<TestMap> manyColourSeries() {
    Draw draw(41);
    auto colour = [&] {
        const auto number = static_cast<std::uint32_t>(draw.between(0, 599));
        return ColorPixel{static_cast<std::uint8_t>(number % 256), static_cast<std::uint8_t>(7),
                          static_cast<std::uint8_t>(number / 256)};
    };
    std::vector<TestMap> maps = {blank(60, 40, kClasses[0])};
    for (ColorPixel& pixel : maps[0].pixels) {
        pixel = colour();
    }
    for (int pair = 0; pair < 2; ++pair) {
        TestMap next = maps.back();
        for (int i = 0; i < 12; ++i) {
            paintDisc(next, next.at(draw.between(0, 59), draw.between(0, 39)), draw.between(0, 59),
                      draw.between(0, 39), draw.between(1, 6));
        }
        maps.push_back(next);
    }
    return maps;
}

// Bands along all four borders and a block in every corner: regions that touch the image edge.
std::vector<TestMap> borderSeries() {
    TestMap first = blank(50, 40, kClasses[0]);
    paintDisc(first, kClasses[1], 25, 20, 6);
    TestMap second = first;
    for (std::int32_t column = 0; column < 50; ++column) {
        second.at(column, 0) = kClasses[1];
        second.at(column, 39) = kClasses[2];
        second.at(column, 38) = kClasses[2];
    }
    for (std::int32_t row = 0; row < 40; ++row) {
        second.at(0, row) = kClasses[3];
        second.at(49, row) = kClasses[1];
    }
    TestMap third = second;
    for (std::int32_t i = 0; i < 5; ++i) {
        for (std::int32_t j = 0; j < 4; ++j) {
            third.at(i, j) = kClasses[4];
            third.at(49 - i, 39 - j) = kClasses[1];
            third.at(i, 39 - j) = kClasses[0];
            third.at(49 - i, j) = kClasses[3];
        }
    }
    return {first, second, third};
}

// A pair of identical maps between two pairs that change.
std::vector<TestMap> identicalSeries() {
    TestMap first = blank(30, 20, kClasses[0]);
    TestMap second = first;
    paintDisc(second, kClasses[2], 8, 8, 4);
    TestMap fourth = second;
    paintDisc(fourth, kClasses[2], 10, 8, 6);
    return {first, second, second, fourth};
}

// FNV-1a, 64 bits.
std::uint64_t digestOf(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

struct Expected {
    std::size_t size;
    std::uint64_t digest;
};

// One series and what weaver writes for it under the four option combinations, in the order
// of kOptionSets.
struct SeriesCase {
    std::string name;
    std::function<bool(const TemporaryDirectory&)> write;  // false: skip the series
    Expected expected[4];
};

const std::vector<std::string> kOptionSets[4] = {
    {}, {"--direct-ordering"}, {"--burn-skeleton"}, {"--direct-ordering", "--burn-skeleton"}};

std::function<bool(const TemporaryDirectory&)> drawn(std::vector<TestMap> (*series)()) {
    return [series](const TemporaryDirectory& folder) {
        const std::vector<TestMap> maps = series();
        for (std::size_t i = 0; i < maps.size(); ++i) {
            testing_support::writeBmp(folder.file("[map]" + std::to_string(10 + i) + ".bmp"),
                                      maps[i]);
        }
        return true;
    };
}

// Three years of the real lorenco series, cut to a window of 256 x 256 around its changes.
bool writeRealWindow(const TemporaryDirectory& folder) {
    const fs::path tool = fs::path(MAPLOOM_SHARED_DIR) / "tools" / "realseries.py";
    if (!fs::exists(tool) || !fs::is_directory(fs::path(MAPLOOM_SHARED_DIR) / "data")) {
        return false;
    }
    const auto made =
        testing_support::runProgram("/usr/bin/python3", folder.path(),
                                    {tool.string(), "lorenco", "--years", "1985,2000,2022",
                                     "--size", "256", folder.path().string()});
    return made.exitStatus == 0;
}

const std::vector<SeriesCase>& seriesTable() {
    static const std::vector<SeriesCase> table = {
        {"growth",
         drawn(growthSeries),
         {{38592, 0x1e95de8314fb640a},
          {38816, 0x1fce1508e3e03cda},
          {38592, 0x1e95de8314fb640a},
          {38816, 0x1fce1508e3e03cda}}},
        {"new patches",
         drawn(newPatchSeries),
         {{6884, 0xf91433e2c24de5b2},
          {6892, 0x5ed4235e8e1d0118},
          {6880, 0x7a0959f163ebb024},
          {6888, 0xec01a89709434590}}},
        {"noise",
         drawn(noiseSeries),
         {{5460, 0x20b653427de5ef5f},
          {5460, 0x20b653427de5ef5f},
          {5460, 0x20b653427de5ef5f},
          {5460, 0x20b653427de5ef5f}}},
        {"borders",
         drawn(borderSeries),
         {{1208, 0x834098335a383199},
          {1208, 0x834098335a383199},
          {1208, 0x9cc2abda3c5f3ad9},
          {1208, 0x9cc2abda3c5f3ad9}}},
        {"many colours",
         drawn(manyColourSeries),
         {{3208, 0x4acdc7639118b147},
          {3208, 0x2fd7994e3cbba9eb},
          {3208, 0xeeacacc859738571},
          {3208, 0xeeacacc859738571}}},
        {"identical pair",
         drawn(identicalSeries),
         {{508, 0xcd56e648af6e5fd4},
          {508, 0xcd56e648af6e5fd4},
          {512, 0x8530dd7bcb3d2643},
          {512, 0x8530dd7bcb3d2643}}},
        {"lorenco window",
         writeRealWindow,
         {{18088, 0xc083252edbb0b9b7},
          {18228, 0xedce0943430321f8},
          {18088, 0xe4ebb7e36eea2c99},
          {18228, 0x89805f42d8bb0a08}}},
    };
    return table;
}

std::string describe(const std::vector<std::string>& options) {
    std::string text = "(no options)";
    for (std::size_t i = 0; i < options.size(); ++i) {
        text = (i == 0 ? "" : text + " ") + options[i];
    }
    return text;
}

// Runs weaver with `options` in `folder` and checks the bytes of "SequenceMap.dat".
void expectBytes(const SeriesCase& series, std::size_t optionSet,
                 const std::vector<std::string>& options, const TemporaryDirectory& folder) {
    const auto run = testing_support::runProgram(WEAVER_EXECUTABLE, folder.path(), options);
    ASSERT_EQ(run.exitStatus, common::kExitComplete) << series.name << "\n" << run.output;
    const std::vector<std::uint8_t> bytes =
        testing_support::readBytes(folder.file("SequenceMap.dat"));
    char actual[64];
    std::snprintf(actual, sizeof actual, "{%zu, 0x%016" PRIx64 "}", bytes.size(), digestOf(bytes));
    const Expected& expected = series.expected[optionSet];
    EXPECT_TRUE(bytes.size() == expected.size && digestOf(bytes) == expected.digest)
        << series.name << " with " << describe(options) << " wrote " << actual;
}

TEST(SequenceBytesTest, EverySeriesUnderEveryOptionSetGivesTheRecordedBytes) {
    for (const SeriesCase& series : seriesTable()) {
        TemporaryDirectory folder;
        if (!series.write(folder)) {
            std::printf("%s skipped: no shared data\n", series.name.c_str());
            continue;
        }
        for (std::size_t set = 0; set < 4; ++set) {
            // One thread per core, one thread, and more threads than cores: the same bytes.
            for (const char* threads : {"", "1", "3"}) {
                std::vector<std::string> options = kOptionSets[set];
                if (*threads != '\0') {
                    options.insert(options.end(), {"--threads", threads});
                }
                expectBytes(series, set, options, folder);
            }
        }
    }
}

}  // namespace
