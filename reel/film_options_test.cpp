#include "reel/film_options.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/test_support.h"

namespace reel {
namespace {

common::CommandLine lineOf(std::vector<const char*> words) {
    words.insert(words.begin(), "reel");
    return common::parseCommandLine(static_cast<int>(words.size()), words.data(), kFilmOptionList,
                                    true);
}

TEST(FilmOptions, TheOutputsEndingChoosesTheFilm) {
    testing_support::TemporaryDirectory folder;
    const struct {
        std::string output;
        bool ok;
        FilmFormat format;
    } cases[] = {
        {"film.gif", true, FilmFormat::kGif},
        {"Film.GIF", true, FilmFormat::kGif},
        {"out/film.mp4", true, FilmFormat::kMp4},
        {"frames/", true, FilmFormat::kPngFrames},
        {folder.prefix() + "..", true, FilmFormat::kPngFrames},
        {"film.avi", false, FilmFormat::kGif},
        {"film", false, FilmFormat::kGif},
    };
    for (const auto& c : cases) {
        auto format = formatOfOutput(c.output);
        ASSERT_EQ(format.ok(), c.ok) << c.output;
        if (c.ok) {
            EXPECT_EQ(*format, c.format) << c.output;
        }
    }
}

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

    auto plain = readFilmOptions(lineOf({"film.gif", "--frames-only"}));
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(plain->label || plain->caption || plain->progressBar || plain->legend);
    EXPECT_EQ(plain->framesPerSecond, 15);
    // The legend is asked for by name, so it comes even on plain frames.
    auto keyed = readFilmOptions(lineOf({"film.gif", "--frames-only", "--legend"}));
    ASSERT_TRUE(keyed.ok());
    EXPECT_TRUE(keyed->legend);
}

TEST(FilmOptions, RefusesValuesOutOfRange) {
    for (auto words : std::vector<std::vector<const char*>>{{"f.gif", "--fps", "0"},
                                                            {"f.gif", "--fps", "2.5"},
                                                            {"f.gif", "--hold", "-1"},
                                                            {"f.gif", "--quality", "52"},
                                                            {"f.gif", "--width", "1"},
                                                            {"f.gif", "--seconds-per-pair", "x"}}) {
        EXPECT_FALSE(readFilmOptions(lineOf(words)).ok()) << words[1] << " " << words[2];
    }
}

TEST(FilmSize, ScalesDownKeepingTheAspectAndGivesAScaledMp4EvenSides) {
    FilmOptions options;
    EXPECT_EQ(filmSize({1341, 1341}, options), (FilmSize{1341, 1341}));
    options.width = 2000;
    EXPECT_EQ(filmSize({1341, 1341}, options), (FilmSize{1341, 1341}));  // never enlarged
    options.width = 1920;
    EXPECT_EQ(filmSize({7360, 3812}, options), (FilmSize{1920, 994}));
    options.width = 641;
    EXPECT_EQ(filmSize({1341, 1341}, options), (FilmSize{641, 641}));
    options.format = FilmFormat::kMp4;
    EXPECT_EQ(filmSize({1341, 1341}, options), (FilmSize{640, 640}));
    options.width = 0;
    EXPECT_EQ(filmSize({1341, 1341}, options), (FilmSize{1341, 1341}));  // padded by the writer
}

}  // namespace
}  // namespace reel
