/*
 * Tests MapFileList against files made in a temporary directory: which names match, in what order
 * they come back, and what a repeated or failed search leaves.
 */
#include "common/map_file_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_support.h"

namespace common {
namespace {

using testing_support::TemporaryDirectory;

void touch(const TemporaryDirectory& folder, const std::string& name) {
    testing_support::writeBytes(folder.file(name), {});
}

TEST(MapFileList, FindsPrefixAndSuffixWithoutRegardToCase) {
    TemporaryDirectory folder;
    // Each rejected name breaks one rule: "notes.txt" the ending, "map1.bmp" and "[map.bmp" the
    // prefix, "x[map]1.bmp" the prefix's place at the start, and "[map]bmp" the dot of the ending.
    for (const char* name : {"[map]1990.bmp", "[MAP]2000.BMP", "[map]notes.txt", "map1.bmp",
                             "x[map]1.bmp", "[map].bmp", "[map]bmp", "[map.bmp"}) {
        touch(folder, name);
    }
    // A directory named like a map and a map inside a sub-directory are both left out.
    std::filesystem::create_directory(folder.path() / "[map]old.bmp");
    std::filesystem::create_directory(folder.path() / "[map]old");
    touch(folder, "[map]old/[map]1.bmp");

    MapFileList maps;
    ASSERT_TRUE(maps.search(folder.prefix()));
    std::vector<std::string> expected = {"[map].bmp", "[map]1990.bmp", "[MAP]2000.BMP"};
    EXPECT_EQ(maps.names(), expected);
    EXPECT_EQ(maps.count(), 3);
}

TEST(MapFileList, AnnotationPrefixAndCapitalPrefixNeverMatching) {
    TemporaryDirectory folder;
    touch(folder, "[Annotation]1990.bmp");
    touch(folder, "[map]1990.bmp");
    MapFileList annotations;
    annotations.setPrefix(kAnnotationPrefix);
    ASSERT_TRUE(annotations.search(folder.prefix()));
    EXPECT_EQ(annotations.names(), std::vector<std::string>{"[Annotation]1990.bmp"});

    // Only the name is lowered before the comparison, so a prefix with a capital letter can never
    // match.
    annotations.setPrefix("[Annotation]");
    ASSERT_TRUE(annotations.search(folder.prefix()));
    EXPECT_EQ(annotations.count(), 0);
}

TEST(MapFileList, SeriesOrderIsCaselessNameOrder) {
    TemporaryDirectory folder;
    for (const char* name :
         {"[map]b.bmp", "[map]B.bmp", "[map]a.bmp", "[map]10.bmp", "[map]9.bmp"}) {
        touch(folder, name);
    }
    MapFileList maps;
    ASSERT_TRUE(maps.search(folder.prefix()));
    // Character order, not number order: "10" comes before "9", and of "B" and "b", equal without
    // case, the capital comes first.
    std::vector<std::string> expected = {"[map]10.bmp", "[map]9.bmp", "[map]a.bmp", "[map]B.bmp",
                                         "[map]b.bmp"};
    EXPECT_EQ(maps.names(), expected);
}

TEST(MapFileList, EmptyOrMissingDirectoryAndRepeatedSearch) {
    TemporaryDirectory folder;
    MapFileList maps;
    ASSERT_TRUE(maps.search(folder.prefix()));
    EXPECT_EQ(maps.count(), 0);
    touch(folder, "[map]1.bmp");
    ASSERT_TRUE(maps.search(folder.prefix()));
    EXPECT_EQ(maps.count(), 1);
    // A missing directory fails and leaves the list empty, though it held one name just before.
    EXPECT_FALSE(maps.search(folder.prefix() + "missing/"));
    EXPECT_EQ(maps.count(), 0);
}

}  // namespace
}  // namespace common
