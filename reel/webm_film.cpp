#include "reel/webm_film.h"

#include "reel/output_marks.h"

namespace reel {
namespace {

// Constant quality: with a bit rate of 0 the constant rate factor ("--quality") alone decides
// the size, as it does for H.264. libvpx's "realtime" deadline at speed 6, rows encoded in
// parallel, makes a WebM as quickly as an MP4: a 1024 x 1024 film of 105 frames of the lorenco
// series took 1.6 s on two cores (MP4: 1.8 s) for 125 KB (MP4: 115 KB); the "good" deadline at
// speed 4 saved a tenth of the size for three times the time (5.3 s, 113 KB).
constexpr platform::VideoOption kVp9ConstantQuality[] = {
    {"b", "0"},
    {"deadline", "realtime"},
    {"cpu-used", "6"},
    {"row-mt", "1"},
};

constexpr platform::VideoCodec kVp9InWebm{
    .filmName = "WebM",
    .codecName = "VP9",
    .encoder = "libvpx-vp9",
    .container = "webm",
    .pixels = "yuv420p",
    .encoderOptions = kVp9ConstantQuality,
    .containerOptions = {},
};

}  // namespace

platform::Result<std::unique_ptr<FilmSink>> webmSink(const SinkSetup& setup) {
    return videoSink(setup, kVp9InWebm);
}

bool webmIsMarked(const std::string& path) {
    return videoIsMarked(path, kVp9InWebm);
}

}  // namespace reel
