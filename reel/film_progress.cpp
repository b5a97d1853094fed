/*
 * Counts frames as they go out and writes a progress line whenever the shown percent is due.
 */
#include "reel/film_progress.h"

#include <string>

#include "platform/console.h"

namespace reel {

FilmProgress::FilmProgress(std::int32_t frameCount, bool onTerminal)
    : frameCount_(frameCount), onTerminal_(onTerminal) {}

void FilmProgress::frameDone() {
    ++done_;
    // max with 1 keeps a film of no frames from dividing by zero. The 64-bit product keeps done *
    // 100 in range.
    const auto percent =
        static_cast<std::int32_t>(std::int64_t{done_} * 100 / std::max(frameCount_, 1));
    // On a terminal each new percent rewrites the line. Otherwise only a new tenth is due, or the
    // first frame, since shownPercent_ starts at -1.
    const bool due = onTerminal_ ? percent != shownPercent_
                                 : percent / 10 != shownPercent_ / 10 || shownPercent_ < 0;
    if (due) {
        shownPercent_ = percent;
        show();
    }
}

void FilmProgress::show() {
    const std::string line = "   Frame " + std::to_string(done_) + " of " +
                             std::to_string(frameCount_) + " (" + std::to_string(shownPercent_) +
                             " %)";
    // "\r" returns to the line's start, so the next line overwrites this one.
    platform::writeToConsole(onTerminal_ ? "\r" + line : line + "\n");
}

void FilmProgress::finish() {
    // A line is ended only on a terminal, and only if one was shown.
    if (onTerminal_ && shownPercent_ >= 0) {
        platform::writeToConsole("\n");
    }
}

}  // namespace reel
