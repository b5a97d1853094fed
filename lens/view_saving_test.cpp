/*
 * Checks the name pattern case by case, then saves a small lopsided canvas twice into a temporary
 * folder where the first name is already taken, and reads the first PNG back to compare every
 * pixel with the canvas. A last case saves into a folder that does not exist and expects a reason
 * naming both the file and the system's error.
 */
#include "lens/view_saving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/film_reading.h"
#include "testing/test_support.h"

namespace lens {
namespace {

namespace fs = std::filesystem;

TEST(ViewSavingTest, NamesTellThePairTheStepAndTheTry) {
    // Step 0 is still written, unlike no step, and attempt 10 adds only " (10)".
    const struct {
        std::optional<std::int32_t> step;
        std::int32_t attempt;
        const char* name;
    } cases[] = {
        {12, 1, "lens 1990-2000 step 12.png"},         {0, 1, "lens 1990-2000 step 0.png"},
        {std::nullopt, 1, "lens 1990-2000.png"},       {12, 2, "lens 1990-2000 step 12 (2).png"},
        {std::nullopt, 10, "lens 1990-2000 (10).png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(savedViewName("1990", "2000", c.step, c.attempt), c.name);
    }
}

// A red "F" on blue: a flipped picture or swapped channels show at once.
platform::Canvas asymmetricView() {
    platform::Canvas view(5, 6);
    view.clear({0, 0, 255});
    // The top bar spans columns 1 to 3 of row 0, the stem runs down column 1, and the middle bar
    // covers columns 1 and 2 of row 2.
    view.fill({1, 0, 3, 1}, {255, 0, 0});
    view.fill({1, 0, 1, 6}, {255, 0, 0});
    view.fill({1, 2, 2, 1}, {255, 0, 0});
    return view;
}

TEST(ViewSavingTest, SavesThePictureUnderTheNextFreeNameAndReplacesNothing) {
    testing_support::TemporaryDirectory folder;
    const std::string taken = folder.file("lens 1990-2000 step 3.png");
    // The taken file holds text rather than a PNG; it must survive unchanged and push both saves
    // on to (2) and (3).
    std::ofstream(taken) << "someone's picture";
    const platform::Canvas view = asymmetricView();
    std::vector<std::string> paths;
    for (int i = 0; i < 2; ++i) {
        auto saved = saveView(view, folder.prefix(), "1990", "2000", 3);
        ASSERT_TRUE(saved) << saved.reason();
        paths.push_back(*saved);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{folder.file("lens 1990-2000 step 3 (2).png"),
                                               folder.file("lens 1990-2000 step 3 (3).png")}));
    std::ifstream earlier(taken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "someone's picture");
    // Three entries: the taken file and the two saves.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 3);

    auto read = testing_support::readPng(paths[0]);
    ASSERT_TRUE(read) << read.reason();
    ASSERT_EQ(read->width, 5);
    ASSERT_EQ(read->height, 6);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 5; ++x) {
            // Read back blue first, so pixel[2] is red; swapped channels would turn the red
            // strokes blue.
            const std::uint8_t* pixel = &read->bytes[(static_cast<std::size_t>(y) * 5 + x) * 4];
            EXPECT_EQ((platform::Colour{pixel[2], pixel[1], pixel[0]}), view.at(x, y))
                << x << ", " << y;
        }
    }
}

TEST(ViewSavingTest, AFolderThatCannotTakeThePictureSaysWhy) {
    testing_support::TemporaryDirectory folder;
    // The "missing" folder is never made, so the first write fails for a reason other than a taken
    // name.
    auto saved = saveView(asymmetricView(), folder.file("missing") + "/", "1990", "2000", 3);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.reason().find("lens 1990-2000 step 3.png"), std::string::npos)
        << saved.reason();
    EXPECT_NE(saved.reason().find("No such file"), std::string::npos) << saved.reason();
}

}  // namespace
}  // namespace lens
