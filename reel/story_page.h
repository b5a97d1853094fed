// A page that plays a series' growth in the browser: one self-contained HTML file (no network, no
// outside script or font) holding each distinct picture of the series as a palette PNG and each
// pair's order values as a PNG of 24-bit numbers, which the browser decodes itself. The page
// draws step k of a pair exactly as reel films it: a pixel shows the later picture where its
// order value is at most k, the earlier one elsewhere; the graphics card (WebGL 2) chooses each
// pixel, a 2D canvas does where WebGL is missing or the maps exceed its textures.
//
// Costs: one pair's growth frame at a time in memory (three pictures of 4 bytes a pixel and its
// record), and the page's text; every map is compressed once or twice.
#pragma once

#include "platform/result.h"
#include "reel/film_options.h"
#include "series/series_data.h"

namespace reel {

// Writes the page `options.output` names, the file put in place only when complete.
platform::Status makeStoryPage(series::SeriesData& series, const FilmOptions& options);

}  // namespace reel
