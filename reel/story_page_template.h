// The page of reel's story: its HTML, style and script (reel/page/), with a place for the series'
// data. The build puts the files into one text (reel/page/embed_page.cmake), so reel needs no file
// beside it to write a page.
#pragma once

#include <string_view>

namespace reel {

// The page's text; the data goes in place of kStoryDataPlace, as a script object literal. The
// place is an empty object literal in the script, so that the script is JavaScript as it stands.
extern const std::string_view kStoryPageTemplate;
inline constexpr std::string_view kStoryDataPlace = "/*STORY-DATA*/{}";

}  // namespace reel
