// Where a film's frames go: a GIF, a video or a folder of PNG files, as the output's row in the
// table of formats (reel/film_format.h) makes it. Frames arrive in order, all of the film's size
// (4 bytes a pixel: blue, green, red, unused; rows from the top), each lasting
// 1 / frames-per-second.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/pixel_buffer.h"
#include "platform/result.h"
#include "platform/video_file.h"
#include "reel/film_options.h"

namespace reel {

class FilmSink {
  public:
    virtual ~FilmSink() = default;
    virtual platform::Status addFrame(const platform::PixelBuffer& frame) = 0;
    // Writes what is still held; the output is complete only after it succeeds.
    virtual platform::Status finish() = 0;
};

// What a sink is opened with.
struct SinkSetup {
    std::string path;  // the file to write, or the folder's path ending in "/"
    FilmSize size;
    const FilmOptions& options;
    std::int32_t frameCount = 0;
    // Every colour the film shows, when the format wants them (FilmFormat::wantsPalette).
    std::vector<platform::Colour> palette;
};

// Numbered PNG files "frame00001.png", ... in the folder; the numbers have as many digits as
// the frame count needs, at least 5.
platform::Result<std::unique_ptr<FilmSink>> pngFramesSink(const SinkSetup& setup);

// Whether `name` is one that pngFramesSink gives its files: "frame", digits, ".png".
bool isFrameFileName(std::string_view name);

// A video film in `codec`, with reel's mark as its comment. An odd side is padded to even by
// repeating the last column or row, since yuv420p halves both.
platform::Result<std::unique_ptr<FilmSink>> videoSink(const SinkSetup& setup,
                                                      const platform::VideoCodec& codec);

}  // namespace reel
