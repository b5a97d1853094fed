#include "reel/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The test vectors of RFC 4648, and bytes that use the last digits and every bit.
TEST(Base64, EncodesTheStandardVectors) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},
        {std::string("\0\0", 2), "AAA="}};
    for (const auto& [plain, encoded] : cases) {
        std::string text = "data:";
        reel::appendBase64({reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()},
                           text);
        EXPECT_EQ(text, "data:" + encoded) << plain;
    }
}

}  // namespace
