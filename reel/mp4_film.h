// MP4 films: H.264 video (libx264) in yuv420p, which browsers and presentation software play,
// with the index at the front so that a web page can start playing before the whole file has
// arrived. Marked by reel's "comment" metadata.
#pragma once

#include <memory>
#include <string>

#include "platform/result.h"
#include "reel/film_sink.h"

namespace reel {

platform::Result<std::unique_ptr<FilmSink>> mp4Sink(const SinkSetup& setup);
bool mp4IsMarked(const std::string& path);

}  // namespace reel
