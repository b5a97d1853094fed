#include "tally/annotation_check.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace tally {
namespace {

using testing_support::mapFromText;
using testing_support::writeBmp;

TEST(CheckAnnotations, TakesTheSeriesPairingAndNeedsALoadableMapOfTheMapsSize) {
    testing_support::TemporaryDirectory folder;
    const auto map = mapFromText({"abc", "bca"});
    const auto otherSize = mapFromText({"abc"});
    const std::vector<std::string> mapNames = {"[map]a.bmp", "[map]b.bmp", "[map]c.bmp",
                                               "[map]d.bmp", "[map]e.bmp", "[map]f.bmp",
                                               "[map]g.BMP"};
    // The annotation files, each with what makes it valid or not for its map.
    const char* const annotationNames[] = {
        "[annotation]a.bmp",  // valid
        "[annotation]b.bmp",  // another size
        "[annotation]C.bmp",  // the remainder differs in case
        "[ANNOTATION]d.bmp",  // only the remainder is compared
        "[annotation]e.bmp",  // not a bitmap
        "[ANNOTATION]f.bmp",  // first in the listing, not a bitmap
        "[annotation]f.bmp",  // valid, but never looked at
        "[annotation]g.bmp",  // the ending belongs to the remainder
        "[annotation]z.bmp",  // belongs to no map
    };
    for (const std::string name : annotationNames) {
        if (name == "[annotation]e.bmp" || name == "[ANNOTATION]f.bmp") {
            testing_support::writeBytes(folder.file(name), {'B', 'M', 7});
        } else {
            writeBmp(folder.file(name), name == "[annotation]b.bmp" ? otherSize : map);
        }
    }
    for (const auto& name : mapNames) {
        writeBmp(folder.file(name), map);
    }
    auto series = common::MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(series) << series.reason();

    const AnnotationCheck check = checkAnnotations(*series, {map.width, map.height});
    const std::vector<std::string> expected = {
        "[annotation]a.bmp", "", "", "[ANNOTATION]d.bmp", "", "", ""};
    EXPECT_EQ(check.valid, expected);
    EXPECT_EQ(check.leftOut.size(), 3u);
}

TEST(CheckAnnotations, NoAnnotationsLeaveEveryMapWithout) {
    testing_support::TemporaryDirectory folder;
    const auto map = mapFromText({"abc", "bca"});
    writeBmp(folder.file("[map]1.bmp"), map);
    writeBmp(folder.file("[map]2.bmp"), map);
    auto series = common::MapSeries::inFolder(folder.prefix());
    ASSERT_TRUE(series) << series.reason();
    const AnnotationCheck check = checkAnnotations(*series, {3, 2});
    EXPECT_EQ(check.valid, std::vector<std::string>(2));
    EXPECT_TRUE(check.leftOut.empty());
}

}  // namespace
}  // namespace tally
