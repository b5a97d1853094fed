/*
 * Turns typed characters and keys that type no character into viewer commands, and keeps the key
 * guide as one constant table. The two command lookups are plain switches that answer with no
 * command for anything they do not list. keyGuide hands out the table itself. keyGuideText lays
 * the same table out as aligned columns for the command-line help, so the help and the usage text
 * come from the same lines.
 */
#include "lens/key_map.h"

#include <algorithm>
#include <array>

namespace lens {
namespace {

// The first five lines and the last are the viewer's original keys, worded as they always were.
constexpr std::array kGuide = {
    GuideLine{"[H]", "for help"},
    GuideLine{"[Z]/[X]", "to turn to the previous/next map"},
    GuideLine{"[R]", "to reverse the color of the commentary (probably including the legend)"},
    GuideLine{"[S]",
              "to show/hide constant pixels, annotations and static elements (e.g., north "
              "arrow and scale bar)"},
    GuideLine{"[Page Up]/[Page Down]", "to turn to the previous/next map as well"},
    GuideLine{"[Space]", "to play/pause the growth of the pair on show, pair after pair"},
    GuideLine{"[.]/[,] or [Right]/[Left]", "to show the next/previous step of the growth"},
    GuideLine{"[Home]/[End]", "to show the first/last step of the growth"},
    GuideLine{"[+]/[-]", "to play faster/slower (on the keypad too)"},
    GuideLine{"[G]", "to go back to the grey picture of the order"},
    GuideLine{"[L]", "to show/hide the years, the progress bar and the readout under the pointer"},
    GuideLine{"[K]",
              "to show/hide the key to the classes, a swatch and a name each (maps from a GIS)"},
    GuideLine{"the pointer",
              "over the map: its column and row (row 0 at the top), its class in both maps and "
              "its order value"},
    GuideLine{"the mouse wheel", "to zoom in/out about the pointer, dragging to move the map"},
    GuideLine{"[F]", "to show the whole map again"},
    GuideLine{"[P]", "to save the window as a PNG picture in the current folder"},
    GuideLine{"[F11]", "to fill the screen, and back"},
    GuideLine{"[F1]", "to open the window anew, [Esc] or [Q] to quit"},
    GuideLine{"[T]", "to show/hide the commentary"},
};

}  // namespace

std::optional<Command> commandOfCharacter(char character) {
    // Only ASCII capitals are folded to lower case, so Shift or Caps Lock give the same command as
    // the plain letter. Shifted punctuation such as '+' passes through unchanged.
    if (character >= 'A' && character <= 'Z') {
        character = static_cast<char>(character - 'A' + 'a');
    }
    switch (character) {
        case 'h':
            return Command::kHelp;
        case 'r':
            return Command::kReverseCommentary;
        case 's':
            return Command::kToggleConstantPixels;
        case 't':
            return Command::kToggleCommentary;
        case 'x':
            return Command::kNextPair;
        case 'z':
            return Command::kPreviousPair;
        case ' ':
            return Command::kPlayPause;
        case '.':
            return Command::kStepForward;
        case ',':
            return Command::kStepBack;
        case '+':
        // Both characters give kFaster, so the key works whether or not Shift is held on layouts
        // where + is a shifted =.
        case '=':
            return Command::kFaster;
        case '-':
            return Command::kSlower;
        case 'g':
            return Command::kGreyPicture;
        case 'f':
            return Command::kFitView;
        case 'l':
            return Command::kToggleOverlays;
        case 'k':
            return Command::kToggleLegend;
        case 'p':
            return Command::kSaveView;
        case 'q':
            return Command::kQuit;
        default:
            // Every other character gives no command, including digits, '?' and the Escape
            // character.
            return std::nullopt;
    }
}

std::optional<Command> commandOfKey(platform::Key key) {
    using platform::Key;
    // Only navigation keys and F11 are mapped. Escape, F1 and every other key fall to the default
    // and give no command.
    switch (key) {
        case Key::kLeft:
            return Command::kStepBack;
        case Key::kRight:
            return Command::kStepForward;
        case Key::kPageUp:
            return Command::kPreviousPair;
        case Key::kPageDown:
            return Command::kNextPair;
        case Key::kHome:
            return Command::kGrowthStart;
        case Key::kEnd:
            return Command::kGrowthEnd;
        case Key::kF11:
            return Command::kFullScreen;
        default:
            return std::nullopt;
    }
}

std::span<const GuideLine> keyGuide() {
    // The span views the static table, so it stays valid for the whole run.
    return kGuide;
}

std::string keyGuideText() {
    // The first pass finds the widest keys text so that every description can start in the same
    // column.
    std::size_t widest = 0;
    for (const GuideLine& line : kGuide) {
        widest = std::max(widest, line.keys.size());
    }
    // The leading newline separates the guide from whatever is printed before it.
    std::string text = "\nIn the window:\n";
    for (const GuideLine& line : kGuide) {
        std::string keys(line.keys);
        // Padding to the widest plus two never cuts text off. The widest entry, "[.]/[,] or
        // [Right]/[Left]", has 25 characters, so every keys column becomes 27 characters and "[H]"
        // gets 24 spaces.
        keys.resize(widest + 2, ' ');
        text += "  " + keys + std::string(line.does) + "\n";
    }
    return text;
}

}  // namespace lens
