// The viewer window's life: takes the window's events, runs the key commands, draws in idle
// turns, and ends on Escape or the close box.
//
// Keys and mouse are in key_map.h. An idle turn (no event waiting) draws what is marked and
// then waits up to 100 milliseconds
// for the next event, so a command takes effect as soon as its key is pressed; while the
// growth plays, it moves the growth on and waits only until the next step is due. While the window
// is minimised it waits for the next event without end instead of polling. Escape ends the
// loop in an idle turn while it is held and the window is not minimised; F1, once pressed
// (even when let go before the idle turn), closes the window and opens a new one of the same
// title and size in its place, once a press however long the key is held (F11 likewise fills
// the screen once a press).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lens/growth_player.h"
#include "lens/key_map.h"
#include "lens/picture_overlays.h"
#include "lens/picture_view.h"
#include "lens/pixel_readout.h"
#include "lens/sequence_viewer.h"
#include "lens/viewer_render.h"
#include "platform/tick_counter.h"
#include "platform/window.h"

namespace lens {

// Opens the viewer's window with a title, as at start.
using WindowOpener =
    std::function<platform::Result<std::unique_ptr<platform::Window>>(const std::string& title)>;
// The time in milliseconds, wrapping; playing follows it.
using Clock = std::function<std::uint32_t()>;

inline constexpr std::int32_t kIdlePauseMilliseconds = 100;
inline constexpr const char* kErrorCaption = "ERROR";

class ViewerLoop {
  public:
    // `viewer` is prepared and its commentary read; `window` shows it, `openWindow` gives the
    // window that F1 puts in its place.
    ViewerLoop(SequenceViewer& viewer, ViewerDisplay display, CommentaryFont font,
               std::unique_ptr<platform::Window> window, WindowOpener openWindow,
               Clock clock = platform::readTickCounter);

    // Draws the years, the progress bar, the legend and the readout under the pointer over the
    // picture in `font`; without it they are not drawn.
    void showOverlaysWith(OverlayFont font) { overlayFont_ = std::move(font); }
    // Where the view is saved as a picture: a folder prefix, empty for the current folder.
    void saveViewsIn(std::string directory) { saveDirectory_ = std::move(directory); }

    // Runs until Escape, q or the close box, or until a command cannot read its files or F1
    // cannot open a new window (a failure with the reason, after an error box saying why). The
    // window is closed when it returns. Call it once.
    platform::Status run();

    const ViewerDisplay& display() const { return display_; }
    const GrowthPlayer& player() const { return player_; }
    const PictureView& view() const { return view_; }

  private:
    void handle(const platform::WindowEvent& event);
    void runCommand(Command command);
    // The commands of the growth; false for the others.
    bool runPlayCommand(Command command);
    // The commands on the window as a whole (overlays, saving, full screen, quitting); false
    // for the others.
    bool runWindowCommand(Command command);
    void handlePointer(const platform::WindowEvent& event);
    OverlayContent overlayContent();
    std::vector<ReadoutLine> readout();
    std::optional<platform::Rect> visibleMapPixels();
    void saveView();
    void fitView();
    platform::Size clientSize();
    // Shows the growth of the pair on show from step -1, playing or paused.
    void startGrowth(bool playing);
    void playTurn();
    void noteChangedPixels();
    void updateTitle();
    void drawMarked();
    void setKey(platform::Key key, bool down);
    // Draws, or notices Escape and F1; returns how long the next look for an event may wait.
    std::int32_t idleTurn();
    void reopenWindow();
    void stopOnError(const std::string& message);

    SequenceViewer& viewer_;
    ViewerDisplay display_;
    CommentaryFont font_;
    std::unique_ptr<platform::Window> window_;
    WindowOpener openWindow_;
    Clock clock_;
    GrowthPlayer player_;
    PictureView view_;
    std::vector<std::int32_t> changedPixels_;  // since the picture was last drawn
    std::optional<std::pair<std::int32_t, std::int32_t>> dragFrom_;
    std::optional<std::pair<std::int32_t, std::int32_t>> pointer_;  // within the window
    std::optional<OverlayFont> overlayFont_;
    PictureOverlays overlays_;
    std::vector<series::LegendLine> legend_;  // the key to the classes; empty for a BMP series
    ClassNames classNames_;
    OverlayContent overlaysDrawn_;
    // The readout's lines and the pair and map pixel they tell about: a pixel's facts hold for the
    // whole pair, so they are looked up again only when the pointer or the pair moves.
    std::optional<std::pair<std::int32_t, MapPixel>> readoutOf_;
    std::vector<ReadoutLine> readoutLines_;
    std::string saveDirectory_;
    bool windowActive_ = true;  // false while minimised
    bool escapeHeld_ = false;
    bool f1Pressed_ = false;  // F1 went down since the last idle turn
    bool f1Held_ = false;     // F1 is down: its further key-down events are repeats
    bool f11Held_ = false;
    bool stopped_ = false;
    std::optional<std::string> failure_;  // why the loop stopped on an error
};

}  // namespace lens
