/*
 * Encodes bytes as padded base64. Each three bytes form a 24-bit group, written as four 6-bit
 * digits from the high bits down, and a one- or two-byte tail is padded with '='.
 */
#include "reel/base64.h"

namespace reel {

void appendBase64(std::span<const std::uint8_t> bytes, std::string& text) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    text.reserve(text.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        const std::uint32_t group =
            (std::uint32_t(bytes[at]) << 16) | (std::uint32_t(bytes[at + 1]) << 8) | bytes[at + 2];
        for (int shift = 18; shift >= 0; shift -= 6) {
            text += kDigits[(group >> shift) & 63];
        }
    }
    // A one-byte tail gives two digits and "==". A two-byte tail such as "fo" gives three digits
    // and "=", making "Zm8=".
    const std::size_t rest = bytes.size() - at;
    if (rest > 0) {
        const std::uint32_t group =
            (std::uint32_t(bytes[at]) << 16) | (rest == 2 ? std::uint32_t(bytes[at + 1]) << 8 : 0);
        text += kDigits[(group >> 18) & 63];
        text += kDigits[(group >> 12) & 63];
        text += rest == 2 ? kDigits[(group >> 6) & 63] : '=';
        text += '=';
    }
}

}  // namespace reel
