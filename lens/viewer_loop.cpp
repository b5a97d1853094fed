#include "lens/viewer_loop.h"

#include <algorithm>

#include "common/console_report.h"
#include "lens/picture_layout.h"
#include "lens/pixel_readout.h"
#include "lens/view_saving.h"
#include "lens/viewer_commands.h"
#include "series/growth_decor.h"
#include "series/legend_panel.h"

namespace lens {
namespace {

constexpr std::int32_t kWaitForever = -1;

// How far a step command moves a growth of `stepCount` steps; the start and the end are
// reached from anywhere.
std::int32_t stepsOf(Command command, std::int32_t stepCount) {
    switch (command) {
        case Command::kStepForward:
            return 1;
        case Command::kStepBack:
            return -1;
        case Command::kGrowthStart:
            return -(stepCount + 1);
        default:
            return stepCount + 1;
    }
}

}  // namespace

ViewerLoop::ViewerLoop(SequenceViewer& viewer, ViewerDisplay display, CommentaryFont font,
                       std::unique_ptr<platform::Window> window, WindowOpener openWindow,
                       Clock clock)
    : viewer_(viewer),
      display_(display),
      font_(std::move(font)),
      window_(std::move(window)),
      openWindow_(std::move(openWindow)),
      clock_(std::move(clock)),
      legend_(series::legendLines(viewer.data().classDrawing())),
      classNames_(classNamesOf(viewer.data().classDrawing())) {}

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
            if (const auto command = commandOfCharacter(event.character)) {
                runCommand(*command);
            }
            break;
        case Kind::kWheel:
        case Kind::kButtonDown:
        case Kind::kButtonUp:
        case Kind::kPointerMoved:
            handlePointer(event);
            break;
        case Kind::kPointerLeft:
            pointer_.reset();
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
    } else if (key == platform::Key::kF11) {
        if (down && !f11Held_) {
            runCommand(Command::kFullScreen);
        }
        f11Held_ = down;
    } else if (const auto command = commandOfKey(key); command && down) {
        runCommand(*command);  // held, it repeats: stepping on, or pair after pair
    }
}

// The commands of the grey picture keep a playing growth on the new pair (next, previous) or
// end it (constant pixels).
void ViewerLoop::runCommand(Command command) {
    if (runPlayCommand(command) || runWindowCommand(command)) {
        return;
    }
    if (platform::Status done = runKeyCommand(command, viewer_, display_, *window_); !done) {
        stopOnError(done.reason());
        return;
    }
    const bool pairChanged = command == Command::kNextPair || command == Command::kPreviousPair;
    if (player_.active() && pairChanged) {
        startGrowth(player_.playing());
    } else if (player_.active() && command == Command::kToggleConstantPixels) {
        player_.leave();
        display_.imageDirty = true;
    }
}

bool ViewerLoop::runPlayCommand(Command command) {
    const std::uint32_t now = clock_();
    switch (command) {
        case Command::kPlayPause:
            if (!player_.active()) {
                startGrowth(true);
                return true;
            }
            player_.playing() ? player_.pause() : player_.play(now);
            break;
        case Command::kStepForward:
        case Command::kStepBack:
        case Command::kGrowthStart:
        case Command::kGrowthEnd: {
            if (!player_.active()) {
                startGrowth(false);
            }
            if (player_.active()) {
                player_.stepBy(stepsOf(command, player_.frame().stepCount()));
                noteChangedPixels();
            }
            break;
        }
        case Command::kFaster:
            player_.faster(now);
            break;
        case Command::kSlower:
            player_.slower(now);
            break;
        case Command::kGreyPicture:
            player_.leave();
            display_.imageDirty = true;
            break;
        case Command::kFitView:
            fitView();
            return true;
        default:
            return false;
    }
    updateTitle();
    return true;
}

bool ViewerLoop::runWindowCommand(Command command) {
    switch (command) {
        case Command::kToggleOverlays:
            display_.overlaysShown = !display_.overlaysShown;
            return true;
        case Command::kToggleLegend:
            display_.legendShown = !display_.legendShown && !legend_.empty();
            return true;
        case Command::kSaveView:
            saveView();
            return true;
        case Command::kFullScreen:
            window_->setFullScreen(!window_->fullScreen());
            return true;
        case Command::kQuit:
            stopped_ = true;
            return true;
        default:
            return false;
    }
}

// What is on screen, overlays and all, the moment the key is pressed: whatever the last idle
// turn drew, and what has been marked since.
void ViewerLoop::saveView() {
    drawMarked();
    const std::int32_t pair = viewer_.currentPair();
    const std::optional<std::int32_t> step =
        player_.active() ? std::optional(player_.frame().step() + 1) : std::nullopt;
    auto saved = lens::saveView(window_->canvas(), saveDirectory_, viewer_.mapLabel(pair),
                                viewer_.mapLabel(pair + 1), step);
    if (!saved) {
        const std::string message = "The view cannot be saved: " + saved.reason();
        common::printLine(message);
        window_->showMessage(platform::MessageIcon::kError, kErrorCaption, message);
        return;
    }
    common::printLine("The view is saved as " + platform::inQuotes(*saved) + ".");
    window_->setTitle("Saved as " + *saved);
}

// The wheel zooms about the pointer; dragging with the left button moves a zoomed map. The
// readout follows the pointer.
void ViewerLoop::handlePointer(const platform::WindowEvent& event) {
    using Kind = platform::WindowEvent::Kind;
    // The view zooms in the maps' pixels, also where the picture is shrunk from them.
    const PictureSize picture{viewer_.width(), viewer_.height()};
    pointer_ = {event.x, event.y};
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
        window_->setTitle(viewer_.windowTitle());
        return;
    }
    const auto pair = static_cast<std::size_t>(viewer_.currentPair());
    window_->setTitle(growthTitle(viewer_.mapLabel(static_cast<std::int32_t>(pair)),
                                  viewer_.mapLabel(static_cast<std::int32_t>(pair + 1)), player_));
}

// The years, with the step while the growth is on show, over the whole picture; the bar shows
// how far the growth has got.
OverlayContent ViewerLoop::overlayContent() {
    OverlayContent content;
    if (display_.legendShown) {
        content.legend = legend_;
    }
    if (!display_.overlaysShown) {
        return content;
    }
    const std::int32_t pair = viewer_.currentPair();
    content.label = series::pairLabel(viewer_.mapLabel(pair), viewer_.mapLabel(pair + 1));
    if (player_.active()) {
        const series::GrowthFrame& frame = player_.frame();
        content.label +=
            "   step " + std::to_string(frame.step() + 1) + "/" + std::to_string(frame.stepCount());
        content.progress =
            frame.stepCount() > 0 ? static_cast<double>(frame.step() + 1) / frame.stepCount() : 1.0;
    }
    content.readout = readout();
    // The readout keeps clear of the place it tells about.
    const std::int32_t middle = clientSize().width / 2;
    content.readoutAtLeft = content.readout.empty() || pointer_->first >= middle;
    return content;
}

// The map pixels the window shows: those under its corners and all between.
std::optional<platform::Rect> ViewerLoop::visibleMapPixels() {
    const platform::Size client = clientSize();
    const PictureSize picture{viewer_.width(), viewer_.height()};
    const platform::Rect target = view_.target(
        picturePlacement(client, picture.width, picture.height, display_.commentaryShown), picture);
    const platform::Rect area = pictureArea(client, display_.commentaryShown);
    const platform::Rect shown = platform::intersection(target, area);
    const auto first = mapPixelAt(target, area, picture, shown.x, shown.y);
    const auto last =
        mapPixelAt(target, area, picture, shown.x + shown.width - 1, shown.y + shown.height - 1);
    if (!first || !last) {
        return std::nullopt;
    }
    return platform::Rect{first->column, first->row, last->column - first->column + 1,
                          last->row - first->row + 1};
}

std::vector<ReadoutLine> ViewerLoop::readout() {
    if (!pointer_) {
        return {};
    }
    const platform::Size client = clientSize();
    const PictureSize picture{viewer_.width(), viewer_.height()};
    const platform::Rect target = view_.target(
        picturePlacement(client, picture.width, picture.height, display_.commentaryShown), picture);
    const auto pixel = mapPixelAt(target, pictureArea(client, display_.commentaryShown), picture,
                                  pointer_->first, pointer_->second);
    if (!pixel) {
        return {};
    }
    const std::int32_t pair = viewer_.currentPair();
    if (readoutOf_ == std::pair{pair, *pixel}) {
        return readoutLines_;
    }
    const auto facts = viewer_.pixelFacts(pixel->column, pixel->row);
    if (!facts) {
        return {};
    }
    readoutOf_ = std::pair{pair, *pixel};
    readoutLines_ = readoutLines(*pixel, *facts, viewer_.mapLabel(pair), viewer_.mapLabel(pair + 1),
                                 classNames_);
    return readoutLines_;
}

void ViewerLoop::drawMarked() {
    PictureOnShow shown{player_.active() ? player_.frame().pixels() : viewer_.composedImage(),
                        view_,
                        changedPixels_,
                        player_.active() ? player_.frame().changes() : viewer_.changes(),
                        {viewer_.width(), viewer_.height()}};
    if (view_.sharp() && viewer_.data().shrinksMaps() && !player_.active()) {
        if (const auto window = visibleMapPixels()) {
            const SequenceViewer::MapWindow part = viewer_.mapWindow(*window);
            shown.mapPart = part.pixels;
            shown.mapPartAt = part.at;
        }
    }
    std::optional<OverlaysOnShow> overlays;
    OverlayContent content;
    if (overlayFont_) {
        content = overlayContent();
        display_.overlaysDirty |= content != overlaysDrawn_;
        overlays.emplace(OverlaysOnShow{overlays_, content, *overlayFont_});
    }
    if (render(laterMapLine(viewer_), display_, window_->canvas(), window_->outerSize(), font_,
               shown, overlays ? &*overlays : nullptr)) {
        window_->present();
    }
    overlaysDrawn_ = std::move(content);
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
    auto opened = openWindow_(viewer_.windowTitle());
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
