/*
 * Computes a CRC-32C-style checksum over bytes fed in any number of calls. Lookup tables are built
 * at compile time: one for a single byte, and seven more that each carry a value across one
 * further zero byte. add() folds bytes into `state_` eight at a time using all eight tables, then
 * handles any leftover bytes one by one. Because the state carries over between calls, where the
 * input is split never changes the result.
 */
#include "weaver/part_checksum.h"

#include <array>

namespace weaver {
namespace {

constexpr std::uint32_t kReflectedPolynomial = 0x82F63B78u;

using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// tables[0] is the byte-at-a-time table; tables[k] advances an entry of tables[k - 1] by one
// more zero byte, so eight lookups together advance the state by eight bytes.
constexpr Tables makeTables() {
    Tables tables{};
    // Each table-0 entry is its byte pushed through eight one-bit steps; a set low bit folds in
    // the polynomial after the shift.
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? kReflectedPolynomial : 0u);
        }
        tables[0][byte] = crc;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            const std::uint32_t previous = tables[k - 1][byte];
            // Shifting out one byte and folding in the low byte through table 0 is the same as
            // feeding the entry one zero byte.
            tables[k][byte] = (previous >> 8) ^ tables[0][previous & 0xFFu];
        }
    }
    return tables;
}

constexpr Tables kTables = makeTables();

std::uint32_t addByte(std::uint32_t state, std::uint8_t byte) {
    return (state >> 8) ^ kTables[0][(state ^ byte) & 0xFFu];
}

}  // namespace

void PartChecksum::add(std::span<const std::uint8_t> bytes) {
    std::uint32_t state = state_;
    std::size_t done = 0;
    for (; done + 8 <= bytes.size(); done += 8) {
        const std::uint8_t* b = bytes.data() + done;
        // The first four bytes are XORed into the state as one little-endian word. They have seven
        // to four bytes still to pass, so they go through tables 7 to 4. The last four bytes never
        // meet the state and go through tables 3 to 0.
        const std::uint32_t low = state ^ (std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                                           std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24);
        state = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^
                kTables[5][(low >> 16) & 0xFFu] ^ kTables[4][low >> 24] ^ kTables[3][b[4]] ^
                kTables[2][b[5]] ^ kTables[1][b[6]] ^ kTables[0][b[7]];
    }
    // This handles the tail of fewer than eight bytes. For 61 bytes, the loop above takes 56 of
    // them and this one takes 5.
    for (; done < bytes.size(); ++done) {
        state = addByte(state, bytes[done]);
    }
    state_ = state;
}

}  // namespace weaver
