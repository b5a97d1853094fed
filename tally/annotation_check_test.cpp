#include "tally/annotation_check.h"

#include <gtest/gtest.h>

#include "common/map_file_list.h"
#include "testing/test_support.h"

namespace tally {
namespace {

using testing_support::mapFromText;
using testing_support::writeBmp;

TEST(FindValidAnnotations, MatchesTheNameAfterThePrefixExactlyAndNeedsALoadableMapSize) {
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
    common::MapFileList annotations;
    annotations.setPrefix(common::kAnnotationPrefix);
    annotations.search(folder.prefix());
    ASSERT_EQ(annotations.count(), 9);

    const auto valid =
        findValidAnnotations(folder.prefix(), mapNames, annotations.names(), map.width, map.height);
    const std::vector<std::string> expected = {
        "[annotation]a.bmp", "", "", "[ANNOTATION]d.bmp", "", "", ""};
    EXPECT_EQ(valid, expected);
}

TEST(FindValidAnnotations, NoAnnotationsLeaveEveryMapWithout) {
    const std::vector<std::string> mapNames = {"[map]1.bmp", "[map]2.bmp"};
    EXPECT_EQ(findValidAnnotations("", mapNames, {}, 3, 2), std::vector<std::string>(2));
}

}  // namespace
}  // namespace tally
