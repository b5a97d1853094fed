// Video films through FFmpeg: the encoder, the container and the pixel format a VideoCodec names
// (H.264 in MP4, VP9 in WebM, both yuv420p: the form browsers and presentation software play).
// YUV pixels are BT.709 in limited range and the stream says so, so players do not have to guess
// the colours.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/pixel_buffer.h"
#include "platform/result.h"

namespace platform {

// One FFmpeg option by its name and value as the ffmpeg command line writes it.
struct VideoOption {
    const char* name;
    const char* value;
};

// Which encoder writes the film into which container, with the options that suit a growth film.
struct VideoCodec {
    const char* filmName;   // the container as people name it: "MP4"
    const char* codecName;  // the video's format as people name it: "H.264"
    const char* encoder;    // FFmpeg's encoder: "libx264"
    const char* container;  // FFmpeg's muxer and demuxer: "mp4"
    const char* pixels;     // FFmpeg's pixel format: "yuv420p" (both sides even)
    // Beyond the constant rate factor, which VideoSettings::quality sets through "crf".
    std::span<const VideoOption> encoderOptions;
    std::span<const VideoOption> containerOptions;  // given when the header is written
};

struct VideoSettings {
    std::int32_t width = 0;   // even
    std::int32_t height = 0;  // even
    std::int32_t framesPerSecond = 15;
    // The encoder's constant rate factor ("crf"): 0 is the best and largest.
    std::int32_t quality = 23;
    // The film's comment (its "comment" metadata), when not empty.
    std::string comment{};
};

class VideoFile {
  public:
    // Creates `path` (a film in the codec's container whatever its name ends with). Fails with a
    // clear reason when this FFmpeg lacks the codec's encoder, container or pixel format, refuses
    // one of its options, or the file cannot be written.
    static Result<std::unique_ptr<VideoFile>> create(const std::string& path,
                                                     const VideoCodec& codec,
                                                     const VideoSettings& settings);
    ~VideoFile();  // a file not finished is left incomplete
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // Encodes the next frame, which has the settings' size (4 bytes a pixel: blue, green, red,
    // unused; rows from the top). Each frame lasts 1 / framesPerSecond.
    Status addFrame(const PixelBuffer& frame);

    // Encodes what the encoder still holds and writes the file's index.
    Status finish();

    struct Encoding;
    explicit VideoFile(std::unique_ptr<Encoding> encoding);

  private:
    Status encode(bool flushing);

    std::unique_ptr<Encoding> encoding_;
};

// The "comment" metadata of the film `path`; empty when it has none or is no film of the codec's
// container.
std::string videoComment(const std::string& path, const VideoCodec& codec);

}  // namespace platform
