// The frames of a film, each made from the one before: the growing picture of the pair on show,
// scaled down when asked, with the decorations drawn over. Only what changed since the last
// frame is copied (the switching pixels, or the scaled tiles under them) and the decorations
// drawn again, so a frame costs what switches plus a few small blits; a whole copy happens only
// when another pair's picture or other texts come up.
#pragma once

#include <optional>
#include <string>

#include "platform/pixel_buffer.h"
#include "reel/film_decor.h"
#include "reel/film_options.h"
#include "reel/frame_scaler.h"
#include "series/commentary_lines.h"
#include "series/growth_frame.h"

namespace reel {

class FrameComposer {
  public:
    FrameComposer(FilmSize mapSize, FilmSize filmSize, FilmDecor decor);

    // The label and caption of the frames that follow (see FilmDecor::setTexts).
    void setTexts(const std::string& label, const series::CommentaryLine* caption);

    // The film frame that shows `growth` as it is now. `otherPicture` says that `growth` is not
    // the picture of the last call (another pair), so nothing of the last frame is reused. The
    // result stays valid until the next call.
    const platform::PixelBuffer& compose(const series::GrowthFrame& growth, bool otherPicture,
                                         double progress);

  private:
    const platform::PixelBuffer& scaled(const series::GrowthFrame& growth, bool otherPicture);
    void copyChanges(const series::GrowthFrame& growth, const platform::PixelBuffer& picture);

    FilmSize mapSize_;
    FilmSize filmSize_;
    FilmDecor decor_;
    std::optional<FrameScaler> scaler_;
    platform::PixelBuffer frame_;
    bool textsChanged_ = true;
};

}  // namespace reel
