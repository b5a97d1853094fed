// Animated GIF files through giflib: a global palette of at most 256 colours, an endless loop,
// and frames that each cover only a rectangle of the picture and stay in place under the next.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/canvas.h"
#include "platform/result.h"

namespace platform {

class GifFile {
  public:
    // Creates `path` for a width x height animation that loops for ever, with `palette` (1 to
    // 256 colours) as its global colour table. `transparentIndex`, when not negative, is the
    // palette index that leaves the pixel below unchanged. `comment` (at most 255 bytes), when
    // not empty, is written as the file's first comment, before any frame.
    static Result<std::unique_ptr<GifFile>> create(const std::string& path, std::int32_t width,
                                                   std::int32_t height,
                                                   std::span<const Colour> palette,
                                                   std::int32_t transparentIndex,
                                                   const std::string& comment = {});
    ~GifFile();  // closes the file; a file not finished is left incomplete
    GifFile(const GifFile&) = delete;
    GifFile& operator=(const GifFile&) = delete;

    // The longest delay a frame can have: 65535 hundredths of a second.
    static constexpr std::int32_t kLongestDelay = 0xFFFF;

    // Adds a frame that replaces the pixels of `area` (inside the picture) by the palette
    // indices `indices`, row after row from the top, and is shown for `delayCentiseconds` (0 to
    // kLongestDelay).
    Status addFrame(Rect area, std::span<const std::uint8_t> indices,
                    std::int32_t delayCentiseconds);

    // Writes the trailer and closes the file.
    Status finish();

    struct Handle;
    explicit GifFile(std::unique_ptr<Handle> handle);

  private:
    std::unique_ptr<Handle> handle_;
};

// The first comment of the GIF file `path` that comes before its first frame; empty when it has
// none or is no GIF file. Reads no frame.
std::string gifComment(const std::string& path);

}  // namespace platform
