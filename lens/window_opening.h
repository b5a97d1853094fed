// Opening the viewer's window with one more try: the window system now and then refuses a
// window on a display that works (a session bus or runtime folder not ready yet), and gives it
// at the second asking.
#pragma once

#include <memory>
#include <string>

#include "lens/viewer_loop.h"
#include "platform/result.h"
#include "platform/window.h"

namespace lens {

// `open`'s window, asking twice when the first try fails; fails with the reason of the second
// try, for the console, when neither gives one.
platform::Result<std::unique_ptr<platform::Window>> openTryingTwice(const WindowOpener& open,
                                                                    const std::string& title);

}  // namespace lens
