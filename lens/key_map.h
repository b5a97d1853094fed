// Which key does what in the viewer window, and the guide to them that the help box and
// `lens --help` show. Letters are the same commands with Caps Lock on or Shift held; Escape
// (held) and F1 (once a press) are followed as key states by the viewer loop.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace lens {

enum class Command {
    kHelp,
    kReverseCommentary,
    kToggleConstantPixels,
    kToggleCommentary,
    kNextPair,
    kPreviousPair,
    kPlayPause,
    kStepForward,
    kStepBack,
    kGrowthStart,  // the first step of the pair's growth: the earlier map
    kGrowthEnd,    // the last: the later map
    kFaster,
    kSlower,
    kGreyPicture,
    kFitView,
    kToggleOverlays,
    kToggleLegend,
    kSaveView,
    kFullScreen,
    kQuit,
};

// The command of a typed character; none for characters that are no command.
std::optional<Command> commandOfCharacter(char character);
// The command of a key that types no character; none for the others (Escape and F1 included).
std::optional<Command> commandOfKey(platform::Key key);

// One line of the guide: the keys or the mouse action, and what they do.
struct GuideLine {
    std::string_view keys;
    std::string_view does;
};

// Every key and mouse action, in the order the help box lists them.
std::span<const GuideLine> keyGuide();

// The guide as `lens --help` prints it after the options: a heading, then a line a key.
std::string keyGuideText();

}  // namespace lens
