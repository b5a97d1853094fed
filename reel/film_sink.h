// Where a film's frames go: a GIF, an MP4 or a folder of PNG files. Frames arrive in order, all
// of the film's size (4 bytes a pixel: blue, green, red, unused; rows from the top), each
// lasting 1 / frames-per-second.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pixel_buffer.h"
#include "platform/result.h"
#include "reel/film_options.h"

namespace reel {

class FilmSink {
  public:
    virtual ~FilmSink() = default;
    virtual platform::Status addFrame(const platform::PixelBuffer& frame) = 0;
    // Writes what is still held; the output is complete only after it succeeds.
    virtual platform::Status finish() = 0;
};

// Numbered PNG files "frame00001.png", ... in the folder `folderPrefix` (ending in "/"); the
// numbers have as many digits as `frameCount` needs, at least 5.
std::unique_ptr<FilmSink> pngFramesSink(std::string folderPrefix, std::int32_t frameCount);

// An H.264 MP4 film at `path`. An odd side is padded to even by repeating the last column or
// row, since yuv420p halves both.
platform::Result<std::unique_ptr<FilmSink>> mp4Sink(const std::string& path, FilmSize size,
                                                    const FilmOptions& options);

}  // namespace reel
