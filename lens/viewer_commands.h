// The viewer window's commands on the grey picture of the order (key_map.h gives their keys).
#pragma once

#include <string>

#include "lens/key_map.h"
#include "lens/sequence_viewer.h"
#include "lens/viewer_render.h"
#include "platform/result.h"
#include "platform/window.h"

namespace lens {

// Carries out `command` and marks what must be drawn again:
//   kHelp                  shows the help;
//   kReverseCommentary     while the commentary is shown, swaps the band's colours;
//   kToggleConstantPixels  shows or hides the constant pixels, the annotation and the static
//                          element;
//   kToggleCommentary      when there is a commentary, shows or hides it and clears the window;
//   kNextPair              goes to the next pair, except at the last;
//   kPreviousPair          goes to the previous pair; at the first, builds its image again.
// The last three set the window title to the viewer's title. Every other command does nothing
// here. Fails with the message of a file that could not be read again.
platform::Status runKeyCommand(Command command, SequenceViewer& viewer, ViewerDisplay& display,
                               platform::Window& window);

// The text of the help box: "Press the key", the guide to the keys, then the about banner in
// paragraphs.
std::string helpText();

}  // namespace lens
