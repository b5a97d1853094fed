// MP4 films through FFmpeg: H.264 video (libavcodec's libx264 encoder) in yuv420p, the form
// browsers and presentation software play, with the index at the front so a web page can start
// playing before the whole file has arrived. The pixels are BT.709 in limited range and the
// stream says so, so players do not have to guess the colours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pixel_buffer.h"
#include "platform/result.h"

namespace platform {

struct VideoSettings {
    std::int32_t width = 0;   // even
    std::int32_t height = 0;  // even
    std::int32_t framesPerSecond = 15;
    // The encoder's constant rate factor: 0 is lossless, 23 its default, 51 the smallest.
    std::int32_t quality = 23;
    // The film's comment (its "comment" metadata), when not empty.
    std::string comment;
};

class VideoFile {
  public:
    // Creates `path` (an MP4 file whatever its name ends with). Fails with a clear reason when
    // this FFmpeg has no libx264 encoder or the file cannot be written.
    static Result<std::unique_ptr<VideoFile>> create(const std::string& path,
                                                     const VideoSettings& settings);
    ~VideoFile();  // a file not finished is left incomplete
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // Encodes the next frame, which has the settings' size (4 bytes a pixel: blue, green, red,
    // unused; rows from the top). Each frame lasts 1 / framesPerSecond.
    Status addFrame(const PixelBuffer& frame);

    // Encodes what the encoder still holds and writes the file's index.
    Status finish();

    struct Codec;
    explicit VideoFile(std::unique_ptr<Codec> codec);

  private:
    Status encode(bool flushing);

    std::unique_ptr<Codec> codec_;
};

// The "comment" metadata of the film `path`; empty when it has none or is no film FFmpeg reads.
std::string videoComment(const std::string& path);

}  // namespace platform
