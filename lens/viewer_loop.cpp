#include "lens/viewer_loop.h"

#include <algorithm>

#include "lens/picture_layout.h"
#include "lens/viewer_commands.h"

namespace lens {
namespace {

constexpr std::int32_t kWaitForever = -1;

}  // namespace

ViewerLoop::ViewerLoop(SequenceViewer& viewer, ViewerDisplay display, CommentaryFont font,
                       std::unique_ptr<platform::Window> window, WindowOpener openWindow,
                       Clock clock)
    : viewer_(viewer),
      display_(display),
      font_(std::move(font)),
      window_(std::move(window)),
      openWindow_(std::move(openWindow)),
      clock_(std::move(clock)) {}

// An event is handled at once and the queue looked at again without waiting; only when none
// is waiting does an idle turn run, and its wait is the pause before the next look.
platform::Status ViewerLoop::run() {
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
    if (failure_) {
        return platform::Failure{*failure_};
    }
    return {};
}

void ViewerLoop::handle(const platform::WindowEvent& event) {
    using Kind = platform::WindowEvent::Kind;
    switch (event.kind) {
        case Kind::kQuit:
            stopped_ = true;
            break;
        case Kind::kCharacter:
            handleCharacter(event.character);
            break;
        case Kind::kWheel:
        case Kind::kButtonDown:
        case Kind::kButtonUp:
        case Kind::kPointerMoved:
            handlePointer(event);
            break;
        case Kind::kKeyDown:
        case Kind::kKeyUp:
            setKey(event.key, event.kind == Kind::kKeyDown);
            break;
        case Kind::kMinimised:
            windowActive_ = false;
            break;
        case Kind::kRestored:
            windowActive_ = true;
            display_.markAll();
            break;
        case Kind::kFocusGained:
        case Kind::kRedraw:
            display_.markAll();
            break;
        case Kind::kOther:
            break;
    }
}

void ViewerLoop::setKey(platform::Key key, bool down) {
    if (key == platform::Key::kEscape) {
        escapeHeld_ = down;
    } else if (key == platform::Key::kF1) {
        // Latched until the idle turn acts on it: a quick tap whose release arrives in the same
        // burst of events would otherwise be lost. A held key repeats its key-down events, which
        // must not open the window again and again.
        f1Pressed_ |= down && !f1Held_;
        f1Held_ = down;
    }
}

// The still-picture commands keep a playing growth on the new pair (x, z) or end it (s). A
// letter typed with Caps Lock on (or Shift held) is the same command.
void ViewerLoop::handleCharacter(char character) {
    if (character >= 'A' && character <= 'Z') {
        character = static_cast<char>(character - 'A' + 'a');
    }
    if (runPlayCommand(character)) {
        return;
    }
    if (platform::Status done = runKeyCommand(character, viewer_, display_, *window_); !done) {
        stopOnError(done.reason());
        return;
    }
    if (player_.active() && (character == 'x' || character == 'z')) {
        startGrowth(player_.playing());
    } else if (player_.active() && character == 's') {
        player_.leave();
        display_.imageDirty = true;
    }
}

bool ViewerLoop::runPlayCommand(char character) {
    const std::uint32_t now = clock_();
    switch (character) {
        case ' ':
            if (!player_.active()) {
                startGrowth(true);
                return true;
            }
            player_.playing() ? player_.pause() : player_.play(now);
            break;
        case '.':
        case ',':
            if (!player_.active()) {
                startGrowth(false);
            }
            if (player_.active()) {
                player_.stepBy(character == '.' ? 1 : -1);
                noteChangedPixels();
            }
            break;
        case '+':
        case '=':
            player_.faster(now);
            break;
        case '-':
            player_.slower(now);
            break;
        case 'g':
            player_.leave();
            display_.imageDirty = true;
            break;
        case 'f':
            fitView();
            return true;
        default:
            return false;
    }
    updateTitle();
    return true;
}

// The wheel zooms about the pointer; dragging with the left button moves a zoomed map.
void ViewerLoop::handlePointer(const platform::WindowEvent& event) {
    using Kind = platform::WindowEvent::Kind;
    const platform::PixelBuffer& picture = viewer_.composedImage();
    if (event.kind == Kind::kWheel && event.wheelSteps != 0) {
        const platform::Rect placement =
            picturePlacement(clientSize(), picture.width, picture.height, display_.commentaryShown);
        const bool wasFitted = view_.fitted();
        view_.zoomAbout(placement, pictureArea(clientSize(), display_.commentaryShown),
                        {picture.width, picture.height}, event.x, event.y, event.wheelSteps);
        if (view_.fitted() && !wasFitted) {
            fitView();
        }
        display_.markAll();
    } else if (event.kind == Kind::kButtonDown) {
        dragFrom_ = {event.x, event.y};
    } else if (event.kind == Kind::kButtonUp) {
        dragFrom_.reset();
    } else if (event.kind == Kind::kPointerMoved && dragFrom_ && !view_.fitted()) {
        view_.panBy(pictureArea(clientSize(), display_.commentaryShown),
                    {picture.width, picture.height}, event.x - dragFrom_->first,
                    event.y - dragFrom_->second);
        dragFrom_ = {event.x, event.y};
        display_.imageDirty = true;
    }
}

// A fitted picture leaves the window around it as it is, so what a zoomed one drew there is
// cleared first.
platform::Size ViewerLoop::clientSize() {
    return {window_->canvas().width(), window_->canvas().height()};
}

void ViewerLoop::fitView() {
    view_.fit();
    window_->canvas().clear(platform::kBlack);
    display_.markAll();
}

void ViewerLoop::startGrowth(bool playing) {
    auto frame = viewer_.data().growthFrame(viewer_.currentPair());
    if (!frame) {
        stopOnError(frame.reason());
        return;
    }
    player_.show(std::move(*frame), playing, clock_());
    display_.imageDirty = true;
    updateTitle();
}

// The pixels a step changed wait for the next drawing; when they are many, one drawing of the
// whole picture is cheaper.
void ViewerLoop::noteChangedPixels() {
    const auto changed = player_.frame().changedPixels();
    changedPixels_.insert(changedPixels_.end(), changed.begin(), changed.end());
    const std::int64_t pixels = std::int64_t{viewer_.width()} * viewer_.height();
    if (static_cast<std::int64_t>(changedPixels_.size()) > pixels / 8) {
        display_.imageDirty = true;
    }
    display_.pixelsDirty = true;
}

// A played pair that has been held goes on to the next pair, and the last pair stops there.
void ViewerLoop::playTurn() {
    switch (player_.advance(clock_())) {
        case GrowthPlayer::Tick::kNothing:
            return;
        case GrowthPlayer::Tick::kStepped:
            noteChangedPixels();
            break;
        case GrowthPlayer::Tick::kPairDone:
            if (viewer_.currentPair() < viewer_.mapCount() - 2) {
                if (platform::Status shown = viewer_.showPair(viewer_.currentPair() + 1); !shown) {
                    stopOnError(shown.reason());
                    return;
                }
                display_.markAll();
                startGrowth(true);
                return;
            }
            player_.pause();
            break;
    }
    updateTitle();
}

void ViewerLoop::updateTitle() {
    if (!player_.active()) {
        window_->setTitle(viewer_.statusLine());
        return;
    }
    const auto pair = static_cast<std::size_t>(viewer_.currentPair());
    window_->setTitle(growthTitle(viewer_.mapLabel(static_cast<std::int32_t>(pair)),
                                  viewer_.mapLabel(static_cast<std::int32_t>(pair + 1)), player_));
}

void ViewerLoop::drawMarked() {
    const PictureOnShow shown{player_.active() ? player_.frame().pixels() : viewer_.composedImage(),
                              view_, changedPixels_,
                              player_.active() ? player_.frame().changes() : viewer_.changes()};
    if (render(laterMapLine(viewer_), display_, window_->canvas(), window_->outerSize(), font_,
               shown)) {
        window_->present();
    }
    if (!display_.pixelsDirty) {
        changedPixels_.clear();
    }
}

std::int32_t ViewerLoop::idleTurn() {
    std::int32_t wait = kWaitForever;
    if (windowActive_) {
        if (escapeHeld_) {
            stopped_ = true;
            return 0;
        }
        playTurn();
        drawMarked();
        const std::int32_t next = player_.millisecondsToNext(clock_());
        wait = next >= 0 ? std::min(next, kIdlePauseMilliseconds) : kIdlePauseMilliseconds;
    }
    if (f1Pressed_) {
        f1Pressed_ = false;
        reopenWindow();
        wait = 0;
    }
    return wait;
}

// The new window is opened before the old one closes, so that the old one can still own the
// error box when no new window can be opened.
void ViewerLoop::reopenWindow() {
    auto opened = openWindow_(viewer_.statusLine());
    if (!opened) {
        stopOnError("The viewer window cannot be opened again: " + opened.reason());
        return;
    }
    window_ = std::move(*opened);
    windowActive_ = true;
    display_.markAll();
    if (player_.active()) {
        updateTitle();  // the window opened with the still picture's status line
    }
}

void ViewerLoop::stopOnError(const std::string& message) {
    window_->showMessage(platform::MessageIcon::kError, kErrorCaption, message);
    stopped_ = true;
    failure_ = message;
}

}  // namespace lens
