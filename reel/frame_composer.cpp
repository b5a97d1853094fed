/*
 * Builds each film frame from the growth picture and draws the decorations over a copy kept in
 * frame_. Scaling goes through a FrameScaler only when map and film sizes differ. A whole copy is
 * taken for another picture, new texts or a size change. Otherwise only the changed pixels, or the
 * tiles the scaler redrew, are copied before the decorations are drawn again.
 */
#include "reel/frame_composer.h"

#include <algorithm>
#include <cstring>

namespace reel {

FrameComposer::FrameComposer(FilmSize mapSize, FilmSize filmSize, FilmDecor decor)
    : mapSize_(mapSize), filmSize_(filmSize), decor_(std::move(decor)) {
    // Equal sizes mean no scaler, and the growth's pixels are used as they are.
    if (!(mapSize == filmSize)) {
        scaler_.emplace(mapSize, filmSize);
    }
}

void FrameComposer::setTexts(const std::string& label, const series::CommentaryLine* caption) {
    decor_.setTexts(label, caption);
    // Forces a whole copy on the next compose, so no pixels of the old texts remain.
    textsChanged_ = true;
}

const platform::PixelBuffer& FrameComposer::compose(const series::GrowthFrame& growth,
                                                    bool otherPicture, double progress) {
    const platform::PixelBuffer& picture = scaled(growth, otherPicture);
    if (decor_.isEmpty()) {
        // With no decorations the picture itself is the frame, and nothing is copied.
        return picture;
    }
    // The size test also covers the first call, when frame_ is still empty.
    if (otherPicture || textsChanged_ || frame_.bytes.size() != picture.bytes.size()) {
        frame_ = picture;
        textsChanged_ = false;
    } else {
        copyChanges(growth, picture);
    }
    decor_.drawOver(frame_, progress);
    return frame_;
}

const platform::PixelBuffer& FrameComposer::scaled(const series::GrowthFrame& growth,
                                                   bool otherPicture) {
    if (!scaler_) {
        return growth.pixels();
    }
    // Another picture is scaled whole, since the scaler's tiles describe the previous picture.
    return otherPicture
               ? scaler_->scaleAll(growth.pixels(), growth.changes())
               : scaler_->update(growth.pixels(), growth.changedPixels(), growth.changes());
}

// Brings the frame up to `picture` where it changed; the decorations are drawn again after.
void FrameComposer::copyChanges(const series::GrowthFrame& growth,
                                const platform::PixelBuffer& picture) {
    if (!scaler_) {
        // Without a scaler, frame and picture share the map's size, so a pixel index addresses
        // both buffers alike.
        for (std::int32_t pixel : growth.changedPixels()) {
            const auto at = static_cast<std::size_t>(pixel) * 4;
            std::memcpy(&frame_.bytes[at], &picture.bytes[at], 4);
        }
        return;
    }
    const auto rowBytes = static_cast<std::size_t>(picture.width) * 4;
    // The tiles of the last update, already in film coordinates.
    for (const platform::Rect& area : scaler_->redrawn()) {
        for (std::int32_t row = area.y; row < area.y + area.height; ++row) {
            const std::size_t at = row * rowBytes + static_cast<std::size_t>(area.x) * 4;
            std::memcpy(&frame_.bytes[at], &picture.bytes[at],
                        static_cast<std::size_t>(area.width) * 4);
        }
    }
}

}  // namespace reel
