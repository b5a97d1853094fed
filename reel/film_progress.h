// The console's view of a film being made: on a terminal one line rewritten in place as the
// frames go out; redirected to a file or a pipe, a plain line every tenth of the way.
#pragma once

#include <cstdint>

namespace reel {

class FilmProgress {
  public:
    FilmProgress(std::int32_t frameCount, bool onTerminal);

    // One more frame is out.
    void frameDone();
    // Ends the progress line.
    void finish();

  private:
    void show();

    std::int32_t frameCount_;
    bool onTerminal_;
    std::int32_t done_ = 0;
    std::int32_t shownPercent_ = -1;
};

}  // namespace reel
