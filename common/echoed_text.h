// Text read from a file (a field of a legend, a band's description) as the console shows it:
// cut to a length a line can hold, so that a field of 200 KB is not printed whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

inline constexpr std::size_t kMostEchoedCharacters = 80;

// `text` when it holds at most `most` bytes; otherwise its start and its end with "…" between
// them (the end often tells fields apart: "..._1985", "..._1986"). The cut falls between
// UTF-8 characters, never inside one.
std::string echoedText(std::string_view text, std::size_t most = kMostEchoedCharacters);

}  // namespace common
