// Every output reel writes carries a mark that says reel wrote it, and reel replaces an existing
// output only when it carries that mark: a user's own file given as the output is refused and
// kept. The marks: a GIF's first comment, a video film's "comment" metadata, a page's generator
// <meta> element, an order raster's metadata item (reel/orders_raster.cpp) and a frame
// folder's marker file listing its frames (platform/staged_output.h). Each row of the table of
// formats (reel/film_format.h) names the check of its mark.
//
// A film or page an earlier version wrote carries no mark and cannot be told from a user's
// file: it is refused too, since refusing loses nothing and replacing might.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/video_file.h"
#include "reel/film_format.h"

namespace reel {

// The mark of a GIF (its comment) and of a video film (its "comment" metadata).
inline constexpr const char* kFilmMark = "maploom reel";
// The element of a page that marks it, in its head.
inline constexpr std::string_view kPageMark = R"(<meta name="generator" content="maploom reel">)";

// The checks of the marks, for the table of formats.
bool gifIsMarked(const std::string& path);
bool videoIsMarked(const std::string& path, const platform::VideoCodec& codec);
bool pageIsMarked(const std::string& path);
bool orderRasterIsMarked(const std::string& path);

// Fails, touching nothing, when `output` exists and is a file of `format`'s kind that carries
// no mark of reel's; the message names it and says how to proceed. Frame folders are checked
// by their staging (platform/staged_output.h); a folder where a file should go is refused
// there as well.
platform::Status checkOursToReplace(const FilmFormat& format, const std::string& output);

// The message of an output that could not be written (created, filled or put in place): the
// output as given and what to do, then `reason`.
std::string writeFailure(const FilmFormat& format, const std::string& output,
                         const std::string& reason);

}  // namespace reel
