/*
 * Checks PartChecksum against fixed expected values and checks that any split of the input gives
 * the value of the whole.
 */
#include "weaver/part_checksum.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace weaver {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::uint32_t checksumOf(std::span<const std::uint8_t> bytes) {
    PartChecksum checksum;
    checksum.add(bytes);
    return checksum.value();
}

// Published CRC-32C check values (RFC 3720, appendix B.4, and the usual "123456789").
TEST(PartChecksum, GivesTheKnownValues) {
    // With no bytes, the state keeps its all-ones start, and value() inverts it to 0.
    EXPECT_EQ(checksumOf({}), 0u);
    EXPECT_EQ(checksumOf(bytesOf("123456789")), 0xE3069283u);
    EXPECT_EQ(checksumOf(std::vector<std::uint8_t>(32, 0)), 0x8A9136AAu);
    EXPECT_EQ(checksumOf(std::vector<std::uint8_t>(32, 0xFF)), 0x62A8AB43u);
    std::vector<std::uint8_t> ascending(32);
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        ascending[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(checksumOf(ascending), 0x46DD794Eu);
}

// The eight-byte steps and the single bytes agree: bytes added in any pieces sum alike.
TEST(PartChecksum, AnySplitOfTheBytesGivesTheSameValue) {
    // The 61 bytes are 7 eight-byte steps plus 5 single bytes; `i * 37 + 11` wraps in uint8_t so
    // the pattern varies.
    std::vector<std::uint8_t> bytes(61);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    const std::uint32_t whole = checksumOf(bytes);
    // Cuts 0 and 61 add an empty span, which must leave the state unchanged. The cuts between them
    // shift where the eight-byte steps fall in each piece.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        PartChecksum pieces;
        pieces.add(std::span(bytes).first(cut));
        pieces.add(std::span(bytes).subspan(cut));
        EXPECT_EQ(pieces.value(), whole) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace weaver
