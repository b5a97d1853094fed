// The viewer's top-level window: its events in the viewer's terms, its title, its size on
// screen, a canvas holding its client area's pixels, and message boxes. `Window` is what the
// viewer needs of a window; openWindow gives the one on SDL2, tests give one of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/canvas.h"
#include "platform/result.h"

namespace platform {

// The keys the viewer follows; every other key is `kOther`. Keys that type a character (the
// letters, + and - on the keypad too) arrive as characters.
enum class Key { kEscape, kF1, kF11, kLeft, kRight, kPageUp, kPageDown, kHome, kEnd, kOther };

struct WindowEvent {
    enum class Kind {
        kQuit,       // the close box, or the program was asked to end
        kCharacter,  // a typed character, after Shift, Caps Lock and the keyboard layout
        kKeyDown,    // a key went down, or repeats while held
        kKeyUp,
        kMinimised,     // minimised or hidden: nothing of the window is visible
        kRestored,      // shown again, restored or maximised
        kFocusGained,   // the window got the keyboard focus
        kRedraw,        // uncovered or resized: what the canvas held must be drawn again
        kWheel,         // the mouse wheel turned with the pointer at (x, y)
        kButtonDown,    // the left mouse button went down at (x, y)
        kButtonUp,      // the left mouse button went up at (x, y)
        kPointerMoved,  // the pointer moved to (x, y)
        kPointerLeft,   // the pointer left the window
        kOther,         // of no interest to the viewer (other buttons, clipboard, ...)
    };
    Kind kind = Kind::kOther;
    char character = 0;     // for `kCharacter`
    Key key = Key::kOther;  // for `kKeyDown` and `kKeyUp`
    // The pointer in client coordinates, for the mouse kinds.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t wheelSteps = 0;  // for `kWheel`: positive away from the user
};

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

enum class MessageIcon { kError, kInformation };

class Window {
  public:
    virtual ~Window() = default;

    // Takes the next event, waiting for one up to `waitMilliseconds` (0: only looks; negative:
    // as long as it takes). Empty when none came in time.
    virtual std::optional<WindowEvent> nextEvent(std::int32_t waitMilliseconds) = 0;

    virtual void setTitle(const std::string& title) = 0;

    // The size of the whole window on screen: the client area plus the frame and caption the
    // window system draws around it (none without a window manager).
    virtual Size outerSize() const = 0;

    // The client area's pixels. Resizing the window replaces it by a black canvas of the new
    // size before the `redraw` event of the resize is reported.
    virtual Canvas& canvas() = 0;

    // Shows the canvas in the window.
    virtual void present() = 0;

    // Fills the screen with the client area, or gives the window back its frame and former
    // size; a `redraw` event with the new canvas follows.
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool fullScreen() const = 0;

    // A modal message box with an OK button, on the screen even when it is wider than the
    // window; returns once it is closed, and the window takes no input until then.
    virtual void showMessage(MessageIcon icon, const std::string& caption,
                             const std::string& text) = 0;
};

// Opens a resizable window titled `title` whose client area is `clientArea` on screen, shows
// it, raises it and gives it the keyboard focus. Typed characters are reported from then on.
// Without a display there is no window, unless SDL_VIDEODRIVER names a driver without a screen.
Result<std::unique_ptr<Window>> openWindow(const std::string& title, Rect clientArea);

// A modal message box without owner; false when none could be shown (no display).
bool showMessageBox(MessageIcon icon, const std::string& caption, const std::string& text);

}  // namespace platform
