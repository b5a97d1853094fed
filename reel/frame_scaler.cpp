/*
 * Keeps a scaled copy of a picture in scaled_ and refreshes it tile by tile. scaleAll stretches
 * the whole picture and keeps its changes visible. update marks every 64-pixel tile any changed
 * source pixel reaches, then redraws each marked tile in row order, clears its mark and records
 * its rectangle in redrawn_ for FrameComposer. update changes only the marked tiles, so scaled_
 * must first be filled by scaleAll.
 */
#include "reel/frame_scaler.h"

#include <algorithm>

#include "platform/canvas.h"
#include "reel/picture_blit.h"
#include "series/change_emphasis.h"

namespace reel {
namespace {

constexpr std::int32_t kTile = 64;

}  // namespace

FrameScaler::FrameScaler(FilmSize source, FilmSize target)
    : source_(source),
      target_(target),
      tileColumns_((target.width + kTile - 1) / kTile),
      tileRows_((target.height + kTile - 1) / kTile),
      dirty_(static_cast<std::size_t>(tileColumns_) * tileRows_, false),
      scaled_{target.width, target.height, {}} {
    scaled_.bytes.resize(static_cast<std::size_t>(target.width) * target.height * 4);
}

const platform::PixelBuffer& FrameScaler::scaleAll(const platform::PixelBuffer& frame,
                                                   std::span<const std::uint8_t> changes) {
    platform::Canvas canvas(target_.width, target_.height);
    const platform::Rect whole{0, 0, target_.width, target_.height};
    canvas.drawStretched(frame, whole);
    // The changes are kept visible over the same rectangle the picture was stretched into.
    series::keepChangesVisible(canvas, whole, frame, changes, whole);
    blit(canvas, 0, 0, scaled_);
    return scaled_;
}

const platform::PixelBuffer& FrameScaler::update(const platform::PixelBuffer& frame,
                                                 std::span<const std::int32_t> changed,
                                                 std::span<const std::uint8_t> changes) {
    // redrawn_ lists only this update's tiles.
    redrawn_.clear();
    // A pixel listed twice only marks the same tiles again.
    for (std::int32_t pixel : changed) {
        markTilesUnder(pixel);
    }
    for (std::int32_t row = 0; row < tileRows_; ++row) {
        for (std::int32_t column = 0; column < tileColumns_; ++column) {
            const auto at = static_cast<std::size_t>(row) * tileColumns_ + column;
            if (dirty_[at]) {
                redrawTile(frame, changes, column, row);
                dirty_[at] = false;
            }
        }
    }
    return scaled_;
}

// A source pixel spans [x * targetWidth, (x + 1) * targetWidth) in units where a target pixel
// is sourceWidth long; it touches the target pixels from its first to its last unit.
void FrameScaler::markTilesUnder(std::int32_t pixel) {
    const std::int64_t x = pixel % source_.width;
    const std::int64_t y = pixel / source_.width;
    const auto first = [](std::int64_t at, std::int32_t from, std::int32_t to) {
        // 300 source pixels to 30: x = 151 gives first 151*30/300/64 = 0 and last (152*30 -
        // 1)/300/64 = 0, so only tile column 0 is marked.
        return static_cast<std::int32_t>(at * to / from / kTile);
    };
    const auto last = [](std::int64_t at, std::int32_t from, std::int32_t to) {
        return static_cast<std::int32_t>(((at + 1) * to - 1) / from / kTile);
    };
    for (std::int32_t row = first(y, source_.height, target_.height);
         row <= last(y, source_.height, target_.height); ++row) {
        for (std::int32_t column = first(x, source_.width, target_.width);
             column <= last(x, source_.width, target_.width); ++column) {
            dirty_[static_cast<std::size_t>(row) * tileColumns_ + column] = true;
        }
    }
}

// A tile-sized canvas laid over the whole scaled picture at the tile's place: the scaler then
// averages only what lies under the tile.
void FrameScaler::redrawTile(const platform::PixelBuffer& frame,
                             std::span<const std::uint8_t> changes, std::int32_t tileColumn,
                             std::int32_t tileRow) {
    const std::int32_t left = tileColumn * kTile;
    const std::int32_t top = tileRow * kTile;
    // Edge tiles are clipped to what is left of the picture.
    platform::Canvas tile(std::min(kTile, target_.width - left),
                          std::min(kTile, target_.height - top));
    // A negative offset lays the whole picture under the tile, so the tile is averaged exactly as
    // a whole scaling would average it.
    const platform::Rect placed{-left, -top, target_.width, target_.height};
    tile.drawStretched(frame, placed);
    series::keepChangesVisible(tile, {0, 0, tile.width(), tile.height()}, frame, changes, placed);
    // The tile is copied into scaled_ at its place, and its rectangle is recorded for the
    // composer.
    blit(tile, left, top, scaled_);
    redrawn_.push_back({left, top, tile.width(), tile.height()});
}

}  // namespace reel
