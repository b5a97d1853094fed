/*
 * Checks the listing order through comesBeforeInListing, both as the comparator std::sort uses and
 * pair by pair, and checks that listDirectory fails for a folder that does not exist with the
 * fixed wording followed by the system's reason.
 */
#include "platform/directory_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(ListingOrder, IgnoresCaseAndBreaksTiesByExactName) {
    std::vector<std::string> names = {"b.bmp",         "A.bmp", "a.bmp", "[map]2000.bmp",
                                      "[MAP]1990.BMP", "_x",    "Z"};
    std::sort(names.begin(), names.end(), comesBeforeInListing);
    // Compared as lower case: '[' and '_' come before every letter; "A" and "a" tie and the
    // exact names break the tie.
    std::vector<std::string> expected = {"[MAP]1990.BMP", "[map]2000.bmp", "_x", "A.bmp",
                                         "a.bmp",         "b.bmp",         "Z"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(comesBeforeInListing("A.bmp", "a.bmp"));
    EXPECT_TRUE(comesBeforeInListing("a.bmp", "B.bmp"));
    EXPECT_TRUE(comesBeforeInListing("[map]1990.BMP", "[map]2000.bmp"));
    // A name never comes before itself, so the order is strict, as std::sort needs of its
    // comparator.
    EXPECT_FALSE(comesBeforeInListing("x", "x"));
}

TEST(ListingOrder, ShorterPrefixComesFirst) {
    EXPECT_TRUE(comesBeforeInListing("[map]1.bmp", "[map]1.bmpx"));
    // The names first differ at '0' against '.', and '.' sorts lower, so "[map]1.bmp" comes first.
    EXPECT_FALSE(comesBeforeInListing("[map]10.bmp", "[map]1.bmp"));
}

TEST(ListDirectory, AFolderThatCannotBeReadSaysWhy) {
    auto missing = listDirectory("/nonexistent-maploom-directory/");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.reason(), "the folder cannot be read: No such file or directory");
}

}  // namespace
}  // namespace platform
