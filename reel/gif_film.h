// Animated GIF films. The palette is the pictures' own colours: categorical maps rarely have
// more than a few dozen, and a GIF holds 255 and one index that means "unchanged". Each frame
// stores only the rectangle that changed since the frame before, with the unchanged pixels in
// it transparent, and a frame equal to the one before only lengthens that one's delay; a film
// of growing patches thus costs little more than its switching pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/pixel_buffer.h"
#include "platform/result.h"
#include "reel/film_sink.h"

namespace reel {

inline constexpr std::size_t kGifColours = 255;  // and one more index, "unchanged"

// GIF delays count hundredths of a second, and browsers slow delays below 2 hundredths down to
// 10: a GIF is made at no more than 50 frames per second.
inline constexpr std::int32_t kGifFastestFramesPerSecond = 50;
inline constexpr std::string_view kGifWhyNoFaster =
    "browsers slow GIF frames shorter than 2 hundredths of a second down to 10";

// A GIF stores the rectangle around everything that changed since the frame before, so a bar
// that moved every frame would stretch the rectangle of every growing frame down to the bottom
// edge; in steps of a fiftieth of the width it costs 50 such frames.
inline constexpr std::int32_t kGifBarSteps = 50;

// The colours a film shows, with how many pixels show each.
class GifColours {
  public:
    void addPicture(const platform::PixelBuffer& picture);
    void add(platform::Colour colour, std::uint64_t pixels = 1);
    // A colour the palette takes only where the pictures' own colours leave room, after them:
    // the shades of smoothed text, which would otherwise take the nearest map colour.
    void addSpare(platform::Colour colour);

    // The colours, when there are at most 255; otherwise a failure that says so, or with
    // `quantise` the 255 commonest (the others are then shown in the nearest of those). The
    // spare colours follow as far as room remains.
    platform::Result<std::vector<platform::Colour>> palette(bool quantise) const;

  private:
    std::unordered_map<std::uint32_t, std::uint64_t> counts_;  // 0xRRGGBB -> pixels
    std::vector<std::uint32_t> spares_;                        // 0xRRGGBB, in the order given
};

// A GIF film at `path` that shows each frame for 1 / framesPerSecond (rounded to the GIF's
// hundredths of a second so that the film keeps time). A colour not in `palette` (the edges
// of scaled maps, smoothed text) is shown in the nearest palette colour.
platform::Result<std::unique_ptr<FilmSink>> gifSink(const std::string& path, FilmSize size,
                                                    std::int32_t framesPerSecond,
                                                    std::vector<platform::Colour> palette);

// The GIF of the setup, with the setup's palette.
platform::Result<std::unique_ptr<FilmSink>> gifFilmSink(const SinkSetup& setup);

}  // namespace reel
