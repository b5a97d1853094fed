// reel's video films played by Chromium, headless, in a <video> element of a local page, as a
// user embeds them: the page writes what the element reports (ready state, duration, size) and
// the colour it draws at the first and the last frame. Skipped, with the reason, where Chromium
// cannot run.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/sequence_file.h"
#include "testing/headless_chromium.h"
#include "testing/test_support.h"

namespace reel {
namespace {

using testing_support::TemporaryDirectory;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
const std::map<char, common::ColorPixel> kPalette = {{'a', {40, 160, 40}}, {'b', {40, 40, 200}}};

// Map 0 is all a (green); in map 1 the left half has turned b (red), all at one order value.
void writeSeries(const TemporaryDirectory& folder) {
    for (const int map : {0, 1}) {
        std::vector<std::string> rows(kHeight);
        for (auto& row : rows) {
            row = std::string(kWidth / 2, map == 0 ? 'a' : 'b') + std::string(kWidth / 2, 'a');
        }
        testing_support::writeBmp(folder.file("[map]" + std::to_string(2000 + map) + ".bmp"),
                                  testing_support::mapFromText(rows, kPalette));
    }
    std::vector<std::int32_t> ints = {1, 1, kWidth / 2 * kHeight};
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth / 2; ++column) {
            ints.push_back(column + kWidth * row);
        }
    }
    testing_support::writeBytes(folder.file(common::kSequenceFileName),
                                testing_support::intBytes(ints));
}

// Plays nothing: the page waits for the first frame, notes what the element reports and the
// colour of the middle of the left half, seeks to the last frame and notes that colour too.
// Chromium's virtual time runs on without waiting for its media threads, so until the last
// colour is in, a timer spins a few milliseconds of real time in every tick of it.
constexpr std::string_view kPage = R"(<!DOCTYPE html>
<html><body>
<video id="film" src="FILM" muted preload="auto"></video>
<canvas id="picture" width="64" height="48"></canvas>
<pre id="probe"></pre>
<script>
const video = document.getElementById("film");
const lines = [];
let done = false;
function colourAt(x, y) {
  const context = document.getElementById("picture").getContext("2d");
  context.drawImage(video, 0, 0);
  const pixel = context.getImageData(x, y, 1, 1).data;
  return pixel[0] + " " + pixel[1] + " " + pixel[2];
}
function report(line) {
  lines.push(line);
  document.getElementById("probe").textContent = "BEGIN\n" + lines.join("\n") + "\nEND";
}
function wait(ticks) {
  for (let spin = 0, sum = 0; spin < 2e6; ++spin) sum += spin;
  if (!done && ticks > 0) setTimeout(() => wait(ticks - 1), 10);
}
video.addEventListener("error", () => { report("error " + video.error.code); done = true; });
video.addEventListener("loadeddata", () => {
  report("ready " + video.readyState);
  report("duration " + video.duration);
  report("size " + video.videoWidth + " " + video.videoHeight);
  report("first " + colourAt(16, 24));
  video.addEventListener("seeked", () => { report("last " + colourAt(16, 24)); done = true; },
                         {once: true});
  video.currentTime = video.duration - 0.05;
}, {once: true});
wait(1000);
</script>
</body></html>
)";

// The probe's lines by their first word.
std::map<std::string, std::string> readProbe(const std::string& dom) {
    std::map<std::string, std::string> probe;
    const auto begin = dom.find("<pre id=\"probe\">BEGIN");
    const auto end = dom.find("END</pre>", begin);
    if (begin == std::string::npos || end == std::string::npos) {
        return probe;
    }
    std::istringstream lines(dom.substr(begin, end - begin));
    std::string line;
    std::getline(lines, line);  // the element and "BEGIN"
    while (std::getline(lines, line)) {
        const auto space = line.find(' ');
        probe[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return probe;
}

// Whether "red green blue" lies within `tolerance` of `expected` in every channel.
bool near(const std::string& colour, common::ColorPixel expected, int tolerance) {
    std::istringstream words(colour);
    int red = -1000, green = -1000, blue = -1000;
    words >> red >> green >> blue;
    return std::abs(red - expected.red) <= tolerance &&
           std::abs(green - expected.green) <= tolerance &&
           std::abs(blue - expected.blue) <= tolerance;
}

TEST(FilmInBrowser, AWebmPlaysInChromiumAtItsSizeAndLength) {
    TemporaryDirectory scratch;
    if (const std::string why = testing_support::whyChromiumCannotRun(scratch); !why.empty()) {
        GTEST_SKIP() << "The film is not tried in a browser: " << why << ".";
    }
    TemporaryDirectory folder;
    writeSeries(folder);
    // 5 frames of map 0, 5 of the growth, 5 of map 1: 1.5 seconds.
    const auto made = testing_support::runProgram(
        REEL_EXECUTABLE, folder.path(),
        {"film.webm", "--fps", "10", "--hold", "0.5", "--seconds-per-pair", "0.5", "--frames-only",
         "--quality", "10"});
    ASSERT_EQ(made.exitStatus, 0) << made.output;
    std::string page(kPage);
    page.replace(page.find("FILM"), 4, "film.webm");
    testing_support::writeBytes(folder.file("page.html"),
                                std::vector<std::uint8_t>(page.begin(), page.end()));

    // A page from the disk may read the pixels of a film beside it only with this flag.
    const auto probe = readProbe(testing_support::dumpDom(
        scratch, "file://" + folder.file("page.html"), {"--allow-file-access-from-files"}));
    ASSERT_FALSE(probe.empty()) << "the page's probe wrote nothing";
    EXPECT_EQ(probe.count("error"), 0u) << probe.at("error");
    EXPECT_GE(std::stoi(probe.at("ready")), 2);  // HAVE_CURRENT_DATA or more
    EXPECT_NEAR(std::stod(probe.at("duration")), 1.5, 0.01);
    EXPECT_EQ(probe.at("size"), std::to_string(kWidth) + " " + std::to_string(kHeight));
    EXPECT_TRUE(near(probe.at("first"), kPalette.at('a'), 12)) << probe.at("first");
    ASSERT_EQ(probe.count("last"), 1u) << "the last frame was never shown";
    EXPECT_TRUE(near(probe.at("last"), kPalette.at('b'), 12)) << probe.at("last");
}

}  // namespace
}  // namespace reel
