// The key commands of the viewer window, one typed character each, named by their lower-case
// letters (the loop takes an upper-case letter, typed with Caps Lock on, as its lower case).
#pragma once

#include <string>

#include "lens/sequence_viewer.h"
#include "lens/viewer_render.h"
#include "platform/result.h"
#include "platform/window.h"

namespace lens {

// Carries out the command of `character` and marks what must be drawn again:
//   h  shows the help;
//   r  while the commentary is shown, swaps the band's colours;
//   s  shows or hides the constant pixels with the annotation and the static element;
//   t  when there is a commentary, shows or hides it and clears the window;
//   x  goes to the next pair, except at the last;
//   z  goes to the previous pair; at the first, builds its image again.
// s, x and z set the window title to the status line. Every other character does nothing.
// Fails with the message of a file that could not be read again.
platform::Status runKeyCommand(char character, SequenceViewer& viewer, ViewerDisplay& display,
                               platform::Window& window);

// The text of the help box: the keys, then the about banner in paragraphs.
std::string helpText();

}  // namespace lens
