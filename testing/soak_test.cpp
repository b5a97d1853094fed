// weaver then tally on hundreds of small random series, under every combination of weaver's
// options: tally must pass every file weaver writes. The series are drawn from fixed seeds and
// hold what tends to break an ordering: new patches with nothing to grow from, holes, lines one
// pixel thin, regions that touch only at a corner, noise, and pairs of identical maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/console_report.h"
#include "testing/test_support.h"

namespace {

using common::ColorPixel;
using testing_support::TemporaryDirectory;
using testing_support::TestMap;

constexpr int kSeriesCount = 300;

const ColorPixel kClasses[] = {
    {190, 210, 230}, {40, 150, 60}, {200, 90, 30}, {20, 20, 180}, {120, 120, 120}};

// Draws from a fixed seed the same way on every platform: only raw engine values are used,
// never a distribution, whose results the standard leaves to the library.
class Draw {
  public:
    explicit Draw(std::uint32_t seed) : engine_(seed) {}
    // A number from `low` to `high`, both included.
    std::int32_t between(std::int32_t low, std::int32_t high) {
        return low +
               static_cast<std::int32_t>(engine_() % static_cast<std::uint32_t>(high - low + 1));
    }
    bool chance(std::int32_t percent) { return between(0, 99) < percent; }

  private:
    std::mt19937 engine_;
};

class SeriesPainter {
  public:
    SeriesPainter(Draw& draw, std::int32_t classes) : draw_(draw), classes_(classes) {}

    TestMap blank(std::int32_t width, std::int32_t height) {
        TestMap map;
        map.width = width;
        map.height = height;
        map.pixels.assign(static_cast<std::size_t>(width) * height, kClasses[0]);
        return map;
    }

    // One random change: a blob, a ring (a blob with a hole of another class), a thin line, a
    // diagonal chain of pixels touching only at corners, or noise.
    void paintOne(TestMap& map) {
        switch (draw_.between(0, 4)) {
            case 0:
                disc(map, anyClass(), draw_.between(1, std::max(1, map.width / 3)));
                break;
            case 1:
                ring(map);
                break;
            case 2:
                line(map, anyClass(), draw_.between(0, 1) == 0 ? 1 : 0, draw_.between(0, 1));
                break;
            case 3:
                line(map, anyClass(), 1, draw_.between(0, 1) == 0 ? 1 : -1);
                break;
            default:
                noise(map, draw_.between(1, 8));
                break;
        }
    }

  private:
    ColorPixel anyClass() { return kClasses[draw_.between(0, classes_ - 1)]; }

    void disc(TestMap& map, ColorPixel colour, std::int32_t radius) {
        const std::int32_t cx = draw_.between(0, map.width - 1);
        const std::int32_t cy = draw_.between(0, map.height - 1);
        fillDisc(map, colour, cx, cy, radius);
    }

    static void fillDisc(TestMap& map, ColorPixel colour, std::int32_t cx, std::int32_t cy,
                         std::int32_t radius) {
        for (std::int32_t row = std::max(0, cy - radius);
             row <= std::min(map.height - 1, cy + radius); ++row) {
            for (std::int32_t column = std::max(0, cx - radius);
                 column <= std::min(map.width - 1, cx + radius); ++column) {
                const std::int32_t dx = column - cx;
                const std::int32_t dy = row - cy;
                if (dx * dx + dy * dy <= radius * radius) {
                    map.at(column, row) = colour;
                }
            }
        }
    }

    void ring(TestMap& map) {
        const std::int32_t cx = draw_.between(0, map.width - 1);
        const std::int32_t cy = draw_.between(0, map.height - 1);
        const std::int32_t radius = draw_.between(3, std::max(3, map.width / 3));
        fillDisc(map, anyClass(), cx, cy, radius);
        fillDisc(map, anyClass(), cx, cy, draw_.between(1, radius - 2));
    }

    // A line one pixel wide in the direction (dx, dy) from a random start to the map's edge.
    void line(TestMap& map, ColorPixel colour, std::int32_t dx, std::int32_t dy) {
        if (dx == 0 && dy == 0) {
            dx = 1;
        }
        std::int32_t column = draw_.between(0, map.width - 1);
        std::int32_t row = draw_.between(0, map.height - 1);
        while (column >= 0 && column < map.width && row >= 0 && row < map.height) {
            map.at(column, row) = colour;
            column += dx;
            row += dy;
        }
    }

    void noise(TestMap& map, std::int32_t percent) {
        for (auto& pixel : map.pixels) {
            if (draw_.chance(percent)) {
                pixel = anyClass();
            }
        }
    }

    Draw& draw_;
    std::int32_t classes_;
};

// Series `seed`: two to four maps of 8 x 8 to 40 x 30 pixels and two to five classes; each map
// after the first repeats its predecessor with a few changes, or exactly (one pair in six).
std::vector<TestMap> randomSeries(std::uint32_t seed) {
    Draw draw(seed);
    const std::int32_t width = draw.between(8, 40);
    const std::int32_t height = draw.between(8, 30);
    SeriesPainter painter(draw, draw.between(2, 5));
    std::vector<TestMap> maps = {painter.blank(width, height)};
    for (int i = draw.between(1, 6); i > 0; --i) {
        painter.paintOne(maps[0]);
    }
    for (int count = draw.between(2, 4); static_cast<int>(maps.size()) < count;) {
        maps.push_back(maps.back());
        if (draw.chance(83)) {
            for (int i = draw.between(1, 4); i > 0; --i) {
                painter.paintOne(maps.back());
            }
        }
    }
    return maps;
}

// One weaver option combination per test, so that ctest can run them side by side.
class SoakTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(SoakTest, TallyPassesEveryFileWeaverWrites) {
    int failures = 0;
    for (std::uint32_t seed = 1; seed <= kSeriesCount && failures < 3; ++seed) {
        TemporaryDirectory folder;
        const std::vector<TestMap> maps = randomSeries(seed);
        for (std::size_t i = 0; i < maps.size(); ++i) {
            testing_support::writeBmp(folder.file("[map]" + std::to_string(10 + i) + ".bmp"),
                                      maps[i]);
        }
        const auto weaver =
            testing_support::runProgram(WEAVER_EXECUTABLE, folder.path(), GetParam());
        const auto tally = testing_support::runProgram(TALLY_EXECUTABLE, folder.path());
        if (weaver.exitStatus != common::kExitComplete ||
            tally.exitStatus != common::kExitComplete) {
            ++failures;
            ADD_FAILURE() << "series " << seed << " (" << maps[0].width << " x " << maps[0].height
                          << ", " << maps.size() << " maps)\nweaver:\n"
                          << weaver.output << "\ntally:\n"
                          << tally.output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    WeaverOptions, SoakTest,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--direct-ordering"},
                      std::vector<std::string>{"--burn-skeleton"},
                      std::vector<std::string>{"--direct-ordering", "--burn-skeleton"}),
    [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
        std::string name = "Default";
        for (const std::string& option : info.param) {
            name = name == "Default" ? "" : name;
            for (char c : option) {
                if (std::isalnum(static_cast<unsigned char>(c))) {
                    name += c;
                }
            }
        }
        return name;
    });

}  // namespace
