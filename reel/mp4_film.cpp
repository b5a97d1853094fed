#include "reel/mp4_film.h"

#include "reel/output_marks.h"

namespace reel {
namespace {

constexpr platform::VideoOption kFastStart[] = {{"movflags", "+faststart"}};

// x264's own settings otherwise: its constant rate factor ("--quality") decides the size.
constexpr platform::VideoCodec kH264InMp4{
    .filmName = "MP4",
    .codecName = "H.264",
    .encoder = "libx264",
    .container = "mp4",
    .pixels = "yuv420p",
    .encoderOptions = {},
    .containerOptions = kFastStart,
};

}  // namespace

platform::Result<std::unique_ptr<FilmSink>> mp4Sink(const SinkSetup& setup) {
    return videoSink(setup, kH264InMp4);
}

bool mp4IsMarked(const std::string& path) {
    return videoIsMarked(path, kH264InMp4);
}

}  // namespace reel
