/*
 * Retries a window opener exactly once, and only after a failed first attempt.
 */
#include "lens/window_opening.h"

namespace lens {

platform::Result<std::unique_ptr<platform::Window>> openTryingTwice(const WindowOpener& open,
                                                                    const std::string& title) {
    auto window = open(title);
    if (window) {
        return window;
    }
    // A second failure goes back unchanged, with its own reason.
    return open(title);
}

}  // namespace lens
