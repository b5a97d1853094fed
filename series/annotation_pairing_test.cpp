#include "series/annotation_pairing.h"

#include <gtest/gtest.h>

namespace series {
namespace {

TEST(PairAnnotations, PairsByTheExactTextAfterThePrefixes) {
    const std::vector<std::string> maps = {"[map]A.bmp", "[MAP]1990.BMP", "[map]2000.bmp",
                                           "[map]x.bmp"};
    const std::vector<std::string> annotations = {
        "[annotation]a.bmp",  // differs from "A.bmp" in case
        "[annotation]A.bmp",
        "[Annotation]1990.BMP",    // the prefix may differ in case, the rest may not
        "[annotation]2000.BMP",    // ".BMP" is not ".bmp"
        "[annotation]orphan.bmp",  // belongs to no map
    };
    EXPECT_EQ(pairAnnotations(maps, annotations),
              (std::vector<std::string>{"[annotation]A.bmp", "[Annotation]1990.BMP", "", ""}));
}

TEST(PairAnnotations, FirstMatchInListOrderWins) {
    const std::vector<std::string> maps = {"[map]1.bmp"};
    EXPECT_EQ(pairAnnotations(maps, {"[annotation]1.bmp", "[ANNOTATION]1.bmp"}),
              std::vector<std::string>{"[annotation]1.bmp"});
    EXPECT_EQ(pairAnnotations(maps, {}), std::vector<std::string>{""});
}

}  // namespace
}  // namespace series
