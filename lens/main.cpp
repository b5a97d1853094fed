// lens: shows, pair by pair, in which order the pixels of consecutive maps in the current
// folder change, as "SequenceMap.dat" records it.
#include "lens/viewer_front_end.h"
#include "platform/console.h"

int main() {
    // The window is not built yet: lens checks and prepares everything it would show, then
    // ends with its usual closing.
    int status = lens::runViewerFrontEnd("", [](lens::SequenceViewer&) { return true; });
    platform::pauseForKey();
    return status;
}
