// Reading films back, for tests only: the PNG frames, GIF animations and MP4 films that reel
// writes, decoded by the same libraries into full pictures, so a test can look at any pixel of
// any frame. Linked only into tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixel_buffer.h"
#include "platform/result.h"

namespace testing_support {

platform::Result<platform::PixelBuffer> readPng(const std::string& path);

struct DecodedFilm {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<platform::PixelBuffer> frames;  // each the whole picture as shown, 4 bytes a pixel
    std::vector<std::int32_t> delaysCentiseconds;  // GIF only: how long each frame shows
    double framesPerSecond = 0;                    // MP4 only
    std::string codecName;                         // MP4 only
    // MP4 only: the colour tags of the stream as FFmpeg names them ("bt709", "tv", ...;
    // "unknown" when untagged), and the numbers of the frames that are keyframes.
    std::string colourMatrix;
    std::string colourPrimaries;
    std::string colourTransfer;
    std::string colourRange;
    std::vector<std::int32_t> keyFrames;
};

// Every frame of a GIF, each drawn over the one before as a viewer shows it.
platform::Result<DecodedFilm> readGif(const std::string& path);

// Every frame of the first video stream of an MP4 film, converted to RGB as a browser does: with
// the matrix and range the stream is tagged with, and when it is untagged with BT.709 for HD
// pictures (720 rows or 1280 columns and more) and BT.601 for smaller ones.
platform::Result<DecodedFilm> readVideo(const std::string& path);

}  // namespace testing_support
