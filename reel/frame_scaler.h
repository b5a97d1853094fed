// A film's frames scaled down with area averaging (the viewer's halftone scaler), where a film
// pixel over pixels that show a change shows the darkest of them instead, so that no change
// fades away (series/change_emphasis.h); kept up to date by tiles: only the tiles under pixels that
// changed since the last frame are averaged again, so a growing frame costs what switches, not the
// whole picture.
//
// The picture is cut into tiles of 64 x 64 target pixels; a tile is averaged from the picture
// area under it exactly as a scaling of the whole picture would, so the result does not depend
// on which tiles were redrawn.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/canvas.h"
#include "platform/pixel_buffer.h"
#include "reel/film_options.h"

namespace reel {

class FrameScaler {
  public:
    FrameScaler(FilmSize source, FilmSize target);

    // Scales `frame` (of the source size) whole; `changes` marks its pixels that show a change
    // (empty: none).
    const platform::PixelBuffer& scaleAll(const platform::PixelBuffer& frame,
                                          std::span<const std::uint8_t> changes = {});
    // Brings the scaled picture up to date after the pixels `changed` (indices column + width *
    // rowFromTop into `frame`) changed since the last call.
    const platform::PixelBuffer& update(const platform::PixelBuffer& frame,
                                        std::span<const std::int32_t> changed,
                                        std::span<const std::uint8_t> changes = {});
    // The areas of the scaled picture the last update redrew.
    const std::vector<platform::Rect>& redrawn() const { return redrawn_; }

  private:
    void markTilesUnder(std::int32_t pixel);
    void redrawTile(const platform::PixelBuffer& frame, std::span<const std::uint8_t> changes,
                    std::int32_t tileColumn, std::int32_t tileRow);

    FilmSize source_;
    FilmSize target_;
    std::int32_t tileColumns_;
    std::int32_t tileRows_;
    std::vector<bool> dirty_;
    std::vector<platform::Rect> redrawn_;
    platform::PixelBuffer scaled_;
};

}  // namespace reel
