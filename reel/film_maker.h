// The making of a film from a prepared series: every map held, every pair grown frame by frame
// (each frame updated from the one before by the pixels that switch), scaled, decorated and
// handed to the sink its format makes; the output is put in place only when complete. The page
// and the order raster, which are no films, are written whole by their own writers.
#pragma once

#include "platform/result.h"
#include "reel/film_options.h"
#include "series/series_data.h"

namespace reel {

// Makes the film `options` ask for and reports its progress on the console. Fails with the
// reason it stopped (a fault of a file, an output that cannot be written, Ctrl-C), in which case
// no film and no temporary file is left.
platform::Status makeFilm(series::SeriesData& series, const FilmOptions& options);

}  // namespace reel
