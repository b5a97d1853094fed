// Base64 (RFC 4648, with padding), the text form in which a page carries its pictures.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace reel {

// Appends the base64 text of `bytes` to `text`.
void appendBase64(std::span<const std::uint8_t> bytes, std::string& text);

}  // namespace reel
