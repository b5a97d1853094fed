#include "lens/viewer_loop.h"

#include "lens/viewer_commands.h"

namespace lens {
namespace {

constexpr std::int32_t kWaitForever = -1;

}  // namespace

ViewerLoop::ViewerLoop(series::SequenceViewer& viewer, ViewerDisplay display, CommentaryFont font,
                       std::unique_ptr<platform::Window> window, WindowOpener openWindow)
    : viewer_(viewer),
      display_(display),
      font_(std::move(font)),
      window_(std::move(window)),
      openWindow_(std::move(openWindow)) {}

// An event is handled at once and the queue looked at again without waiting; only when none
// is waiting does an idle turn run, and its wait is the pause before the next look.
bool ViewerLoop::run() {
    display_.imageDirty = true;
    std::int32_t wait = 0;
    while (!stopped_) {
        if (auto event = window_->nextEvent(wait)) {
            handle(*event);
            wait = 0;
        } else {
            wait = idleTurn();
        }
    }
    window_.reset();
    return !failed_;
}

void ViewerLoop::handle(const platform::WindowEvent& event) {
    using Kind = platform::WindowEvent::Kind;
    switch (event.kind) {
        case Kind::quit:
            stopped_ = true;
            break;
        case Kind::character:
            if (std::string problem = runKeyCommand(event.character, viewer_, display_, *window_);
                !problem.empty()) {
                stopOnError(problem);
            }
            break;
        case Kind::keyDown:
        case Kind::keyUp:
            setKey(event.key, event.kind == Kind::keyDown);
            break;
        case Kind::minimised:
            windowActive_ = false;
            break;
        case Kind::restored:
            windowActive_ = true;
            display_.markAll();
            break;
        case Kind::focusGained:
        case Kind::redraw:
            display_.markAll();
            break;
        case Kind::other:
            break;
    }
}

void ViewerLoop::setKey(platform::Key key, bool down) {
    if (key == platform::Key::escape) {
        escapeHeld_ = down;
    } else if (key == platform::Key::f1) {
        f1Held_ = down;
    }
}

std::int32_t ViewerLoop::idleTurn() {
    std::int32_t wait = kWaitForever;
    if (windowActive_) {
        if (escapeHeld_) {
            stopped_ = true;
            return 0;
        }
        if (render(viewer_, display_, window_->canvas(), window_->outerSize(), font_)) {
            window_->present();
        }
        wait = kIdlePauseMilliseconds;
    }
    if (f1Held_) {
        f1Held_ = false;
        reopenWindow();
        wait = 0;
    }
    return wait;
}

// The new window is opened before the old one closes, so that the old one can still own the
// error box when no new window can be opened.
void ViewerLoop::reopenWindow() {
    platform::OpenedWindow opened = openWindow_(viewer_.statusLine());
    if (!opened.window) {
        stopOnError("The viewer window cannot be opened again: " + opened.problem);
        return;
    }
    window_ = std::move(opened.window);
    windowActive_ = true;
    display_.markAll();
}

void ViewerLoop::stopOnError(const std::string& message) {
    window_->showMessage(platform::MessageIcon::error, kErrorCaption, message);
    stopped_ = true;
    failed_ = true;
}

}  // namespace lens
