// The run of a program that shows a series, around whatever shows it: list the maps and their
// annotations, detect the static element and the commentary, report them on the console,
// prepare the viewer's data and hand the prepared viewer to the program's own part (lens's
// window).
#pragma once

#include <functional>
#include <string>

#include "series/sequence_viewer.h"

namespace series {

// Shows a prepared viewer until the user closes it; false when it stopped on an error (for
// example a window that could not be opened), which makes the run end with the stop status.
using ViewerRunner = std::function<bool(SequenceViewer&)>;

// Runs on the files in `directory` (the empty text is the current directory; otherwise it ends
// with a separator) and returns the exit status. A fault of "SequenceMap.dat" or of a bitmap
// stops the run with a message before `runViewer` is called. Does not wait for a key.
int runViewerFrontEnd(const std::string& directory, const ViewerRunner& runViewer);

}  // namespace series
