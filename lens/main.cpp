// lens: shows, pair by pair, in which order the pixels of consecutive maps in the current
// folder change, as "SequenceMap.dat" records it.
#include "lens/viewer_session.h"
#include "platform/console.h"
#include "series/viewer_front_end.h"

int main() {
    int status = series::runViewerFrontEnd("", lens::showInWindow);
    platform::pauseForKey();
    return status;
}
