// The page of reel's story: its HTML, style and script, with a place for the series' data.
#pragma once

#include <string_view>

namespace reel {

// The page's text; the data goes in place of kStoryDataPlace, as a script object literal.
extern const std::string_view kStoryPageTemplate;
inline constexpr std::string_view kStoryDataPlace = "/*STORY-DATA*/";

}  // namespace reel
