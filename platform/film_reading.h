// Reading films back, for tests only: the PNG frames, GIF animations and MP4 films that reel
// writes, decoded by the same libraries into full pictures, so a test can look at any pixel of
// any frame. Linked only into tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixel_buffer.h"
#include "platform/result.h"

namespace platform {

Result<PixelBuffer> readPng(const std::string& path);

struct DecodedFilm {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<PixelBuffer> frames;  // each the whole picture as shown, 4 bytes a pixel
    std::vector<std::int32_t> delaysCentiseconds;  // GIF only: how long each frame shows
    double framesPerSecond = 0;                    // MP4 only
    std::string codecName;                         // MP4 only
};

// Every frame of a GIF, each drawn over the one before as a viewer shows it.
Result<DecodedFilm> readGif(const std::string& path);

// Every frame of the first video stream of an MP4 film.
Result<DecodedFilm> readVideo(const std::string& path);

}  // namespace platform
