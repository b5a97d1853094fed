// WebM films: VP9 video (libvpx-vp9) in yuv420p, which Chromium, Firefox and the browsers built
// on them play in a <video> element without a licence for H.264. Marked by reel's "comment"
// metadata, which WebM keeps as a tag.
#pragma once

#include <memory>
#include <string>

#include "platform/result.h"
#include "reel/film_sink.h"

namespace reel {

platform::Result<std::unique_ptr<FilmSink>> webmSink(const SinkSetup& setup);
bool webmIsMarked(const std::string& path);

}  // namespace reel
