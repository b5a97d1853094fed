/*
 * Tests how reel reads its command line into FilmOptions and sizes its frames. The output's ending
 * picks a row of the format table, and each row is checked for the fields the rest of reel relies
 * on. Option values are read, or refused by range and by the output's kind, and filmSize scales
 * maps down keeping their aspect. Each test builds a parsed line with lineOf, calls
 * readFilmOptions, formatOfOutput or filmSize, and compares fields or the failure's reason.
 */
#include "reel/film_options.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace reel {
namespace {

// The program's name goes first so the words sit where parseCommandLine expects them in an
// argv-style count and array.
common::CommandLine lineOf(std::vector<const char*> words) {
    words.insert(words.begin(), "reel");
    return common::parseCommandLine(static_cast<int>(words.size()), words.data(), kFilmOptionList,
                                    true);
}

// The row of the table an output's name chooses, by its name; "" for a name that chooses none.
std::string formatNameOf(const std::string& output) {
    // formatOfOutput gives a Result holding a pointer to the row; a failed result becomes "", so
    // an output of no known kind compares equal to an empty expected name.
    auto format = formatOfOutput(output);
    return format ? std::string((*format)->name) : "";
}

// Endings match whatever their case ("Film.GIF", "FILM.WebM"). A trailing "/" or a path ending in
// ".." below a real folder chooses PNG frames. Only the last ending counts, so "film.webm.txt"
// chooses nothing.
TEST(FilmOptions, TheOutputsEndingChoosesTheFilm) {
    testing_support::TemporaryDirectory folder;
    const struct {
        std::string output;
        const char* format;
    } cases[] = {
        {"film.gif", "GIF"},
        {"Film.GIF", "GIF"},
        {"out/film.mp4", "MP4"},
        {"film.webm", "WebM"},
        {"FILM.WebM", "WebM"},
        {"frames/", "PNG frames"},
        {folder.prefix() + "..", "PNG frames"},
        {"story.html", "page"},
        {"story.htm", "page"},
        {"orders.TIFF", "order raster"},
        {"film.avi", ""},
        {"film", ""},
        {"film.webm.txt", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNameOf(c.output), c.format) << c.output;
    }
    // The failure names the output and lists one example per row, in the table's order.
    const auto unknown = formatOfOutput("film.avi");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.reason(),
              "cannot tell which film to make of \"film.avi\": name it film.gif, film.mp4, "
              "film.webm, frames/, story.html or orders.tif (\"reel --help\" says what each is)");
}

// Every row is one the rest of reel can use: a film has a sink and takes film options; an output
// written whole has a writer; each is chosen by an ending or is the folder, and every file
// carries a mark reel checks before replacing it.
TEST(FilmFormats, EveryRowIsComplete) {
    // Gathers the endings of all rows so that one ending claimed by two rows is caught.
    std::set<std::string_view> endings;
    for (const FilmFormat& format : filmFormats()) {
        SCOPED_TRACE(format.name);
        // A row is a film exactly when it has no whole writer. A folder row has no mark check and
        // an empty first ending.
        EXPECT_NE(format.isFilm(), format.writeWhole != nullptr);
        EXPECT_EQ(format.folder, format.isMarked == nullptr);
        EXPECT_EQ(format.folder, format.endings[0].empty());
        for (std::string_view ending : format.endings) {
            if (!ending.empty()) {
                EXPECT_TRUE(ending.starts_with('.')) << ending;
                // insert's second is false when an earlier row already took this ending.
                EXPECT_TRUE(endings.insert(ending).second) << ending << " chooses two formats";
                EXPECT_EQ(formatNameOf("a" + std::string(ending)), format.name);
            }
        }
        // Each row's example output must choose that same row, so the help text never names an
        // output reel would refuse.
        EXPECT_EQ(formatNameOf(std::string(format.example)), format.name);
        // The standard quality value may not exceed the value given for the smallest output.
        EXPECT_LE(format.quality.standard, format.quality.smallest);
    }
    EXPECT_EQ(FilmFormat::kStoryPage.name, "page");
    EXPECT_EQ(FilmFormat::kOrderRaster.name, "order raster");
}

// Every value option is given at once. The switches not named (label, progress bar, legend) keep
// their defaults.
TEST(FilmOptions, ReadsValuesAndSwitches) {
    auto options = readFilmOptions(
        lineOf({"film.mp4", "--fps", "25", "--seconds-per-pair", "1.5", "--hold", "0", "--width",
                "640", "--quality", "30", "--no-caption", "--quantise"}));
    ASSERT_TRUE(options.ok()) << options.reason();
    EXPECT_EQ(options->output, "film.mp4");
    EXPECT_EQ(options->framesPerSecond, 25);
    EXPECT_DOUBLE_EQ(options->secondsPerPair, 1.5);
    EXPECT_DOUBLE_EQ(options->holdSeconds, 0);
    EXPECT_EQ(options->width, 640);
    EXPECT_EQ(options->quality, 30);
    EXPECT_TRUE(options->quantise);
    EXPECT_TRUE(options->label);
    EXPECT_FALSE(options->caption);
    EXPECT_TRUE(options->progressBar);
    EXPECT_FALSE(options->legend);

    // --frames-only turns off all four decorations and leaves the timing at its defaults (15
    // frames a second).
    auto plain = readFilmOptions(lineOf({"film.gif", "--frames-only"}));
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(plain->label || plain->caption || plain->progressBar || plain->legend);
    EXPECT_EQ(plain->framesPerSecond, 15);
    // The legend is asked for by name, so it comes even on plain frames.
    auto keyed = readFilmOptions(lineOf({"film.gif", "--frames-only", "--legend"}));
    ASSERT_TRUE(keyed.ok());
    EXPECT_TRUE(keyed->legend);
}

// Each line breaks one rule: a rate of zero or not whole, a negative hold, a quality past MP4's 51
// or WebM's 63, a width of 1, or a timing that is no number.
TEST(FilmOptions, RefusesValuesOutOfRange) {
    for (auto words : std::vector<std::vector<const char*>>{{"f.gif", "--fps", "0"},
                                                            {"f.gif", "--fps", "2.5"},
                                                            {"f.gif", "--hold", "-1"},
                                                            {"f.mp4", "--quality", "52"},
                                                            {"f.webm", "--quality", "64"},
                                                            {"f.gif", "--width", "1"},
                                                            {"f.gif", "--seconds-per-pair", "x"}}) {
        EXPECT_FALSE(readFilmOptions(lineOf(words)).ok()) << words[1] << " " << words[2];
    }
}

// Each video film takes its encoder's scale of quality and defaults to the encoder's own;
// the other outputs refuse "--quality" and name the films that take it.
TEST(FilmOptions, QualityFollowsTheFilmsEncoder) {
    const struct {
        const char* output;
        const char* quality;  // nullptr: not given
        int expected;         // -1: refused
    } cases[] = {
        {"f.mp4", nullptr, 23}, {"f.mp4", "51", 51}, {"f.webm", nullptr, 32},
        {"f.webm", "63", 63},   {"f.gif", "10", -1}, {"frames/", "10", -1},
        {"s.html", "10", -1},   {"o.tif", "10", -1},
    };
    // "--quality" is added only when the case gives one, so the encoder defaults (23 for MP4, 32
    // for WebM) show when it is absent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<const char*> words = {c.output};
        if (c.quality != nullptr) {
            words.insert(words.end(), {"--quality", c.quality});
        }
        auto options = readFilmOptions(lineOf(words));
        // Success must match whether the case expects a value. The reason is printed only for a
        // failure.
        ASSERT_EQ(options.ok(), c.expected >= 0) << (options ? "" : options.reason());
        if (options) {
            EXPECT_EQ(options->quality, c.expected);
        } else {
            // Every refused output gets the same reason, naming the films that take the option.
            EXPECT_EQ(options.reason(),
                      "the option \"--quality\" applies to MP4 and WebM films only");
        }
    }
}

TEST(FilmSize, ScalesDownKeepingTheAspectAndGivesAScaledVideoEvenSides) {
    FilmOptions options;
    // GIF is a format without even sides, so a scaled GIF keeps an odd width.
    options.format = *formatOfOutput("film.gif");
    EXPECT_EQ(filmSize({1341, 1341}, options), (FilmSize{1341, 1341}));
    options.width = 2000;
    EXPECT_EQ(filmSize({1341, 1341}, options), (FilmSize{1341, 1341}));  // never enlarged
    options.width = 1920;
    // 3812 * 1920 / 7360 is 994.4, kept as 994 to hold the aspect.
    EXPECT_EQ(filmSize({7360, 3812}, options), (FilmSize{1920, 994}));
    options.width = 641;
    EXPECT_EQ(filmSize({1341, 1341}, options), (FilmSize{641, 641}));
    for (const char* video : {"film.mp4", "film.webm"}) {
        SCOPED_TRACE(video);
        options.format = *formatOfOutput(video);
        options.width = 641;
        // For video, 641 becomes 640, and the square's height follows as 640, both even for
        // yuv420p.
        EXPECT_EQ(filmSize({1341, 1341}, options), (FilmSize{640, 640}));
        options.width = 0;
        // At full size the odd 1341 stays; the video sink pads it to 1342 when writing.
        EXPECT_EQ(filmSize({1341, 1341}, options), (FilmSize{1341, 1341}));  // padded by the writer
    }
}

}  // namespace
}  // namespace reel
