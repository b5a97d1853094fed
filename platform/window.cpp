#include "platform/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/tied_children.h"

namespace platform {
namespace {

struct WindowDestroyer {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// SDL 2.26 wakes its waiting event loop by a message to the window, sent on a second
// connection to the X server; one sent as the window is destroyed may reach the server after
// the window is gone, and Xlib's usual answer to the failed request is to end the program. Such
// a failure is harmless, so only it is passed over; every other error goes where it went.
XErrorHandler previousErrorHandler = nullptr;

int passOverLostWakeups(Display* display, XErrorEvent* error) {
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) {
        return 0;
    }
    return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}

// Installed before SDL starts its video part, so that SDL, which puts its own handler in front
// while it runs, gives this one back when it stops and closes the connections where such
// failures come to light.
void tolerateLostWakeups() {
    if (previousErrorHandler == nullptr) {
        previousErrorHandler = XSetErrorHandler(passOverLostWakeups);
    }
}

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// The canvas's packed 0x00RRGGBB pixels in SDL's terms.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_XRGB8888;

// SDL counts initialisations of its video part, so every window holds one of its own.
class VideoSession {
  public:
    VideoSession() : started_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoSession() {
        if (started_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;

    bool started() const { return started_; }

  private:
    bool started_;
};

Uint32 messageFlags(MessageIcon icon) {
    return icon == MessageIcon::kError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
}

Key keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
            return Key::kEscape;
        case SDLK_F1:
            return Key::kF1;
        case SDLK_F11:
            return Key::kF11;
        case SDLK_LEFT:
            return Key::kLeft;
        case SDLK_RIGHT:
            return Key::kRight;
        case SDLK_PAGEUP:
            return Key::kPageUp;
        case SDLK_PAGEDOWN:
            return Key::kPageDown;
        case SDLK_HOME:
            return Key::kHome;
        case SDLK_END:
            return Key::kEnd;
        default:
            return Key::kOther;
    }
}

WindowEvent::Kind kindOfWindowEvent(Uint8 event) {
    using Kind = WindowEvent::Kind;
    switch (event) {
        case SDL_WINDOWEVENT_CLOSE:
            return Kind::kQuit;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            return Kind::kMinimised;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            return Kind::kRestored;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return Kind::kFocusGained;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return Kind::kRedraw;
        case SDL_WINDOWEVENT_LEAVE:
            return Kind::kPointerLeft;
        default:
            return Kind::kOther;
    }
}

// Only single characters count: a text of several (from an input method) is of no interest.
WindowEvent characterEvent(const char* text) {
    if (std::strlen(text) != 1) {
        return {};
    }
    return {WindowEvent::Kind::kCharacter, text[0], Key::kOther};
}

WindowEvent wheelEvent(const SDL_MouseWheelEvent& wheel) {
    const std::int32_t steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    return {WindowEvent::Kind::kWheel, 0, Key::kOther, wheel.mouseX, wheel.mouseY, steps};
}

WindowEvent buttonEvent(const SDL_MouseButtonEvent& button) {
    if (button.button != SDL_BUTTON_LEFT) {
        return {};
    }
    const auto kind = button.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::kButtonDown
                                                         : WindowEvent::Kind::kButtonUp;
    return {kind, 0, Key::kOther, button.x, button.y};
}

class SdlWindow final : public Window {
  public:
    SdlWindow(std::unique_ptr<VideoSession> session, SDL_Window* window, Size client)
        : session_(std::move(session)), window_(window), canvas_(client.width, client.height) {}

    std::optional<WindowEvent> nextEvent(std::int32_t waitMilliseconds) override;
    void setTitle(const std::string& title) override {
        SDL_SetWindowTitle(window_.get(), title.c_str());
    }
    Size outerSize() const override;
    Canvas& canvas() override { return canvas_; }
    void present() override;
    void setFullScreen(bool fullScreen) override;
    bool fullScreen() const override { return fullScreen_; }
    // SDL centres a box that has an owner on the owner, and a box wider than the window then
    // starts left of the screen's edge, where its lines lose their start. Without an owner it
    // is centred on the screen; it still holds the viewer until it is closed, since the call
    // returns only then.
    void showMessage(MessageIcon icon, const std::string& caption,
                     const std::string& text) override {
        showMessageBox(icon, caption, text);
    }

  private:
    WindowEvent translate(const SDL_Event& event);

    std::unique_ptr<VideoSession> session_;  // outlives the window
    std::unique_ptr<SDL_Window, WindowDestroyer> window_;
    Canvas canvas_;
    bool fullScreen_ = false;
    std::optional<SDL_Rect> framedPlace_;  // where the window was before it filled the screen
};

// Whether a window manager runs on the window's X display (one that follows the common
// conventions announces itself on the root window); SDL's full screen is a request to it.
bool windowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return true;  // not X11: the platform's own way
    }
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int read = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &items, &left, &data);
    if (data != nullptr) {
        XFree(data);
    }
    return read == Success && items == 1;
}

// Without a window manager nobody answers SDL's request, so the window itself takes the whole
// screen without its frame, and gets its place back afterwards.
void SdlWindow::setFullScreen(bool fullScreen) {
    SDL_Window* window = window_.get();
    if (windowManagerRuns(window)) {
        SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (fullScreen && !framedPlace_) {
        SDL_Rect place{};
        SDL_GetWindowPosition(window, &place.x, &place.y);
        SDL_GetWindowSize(window, &place.w, &place.h);
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &screen) != 0) {
            return;
        }
        framedPlace_ = place;
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, screen.x, screen.y);
        SDL_SetWindowSize(window, screen.w, screen.h);
    } else if (!fullScreen && framedPlace_) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, framedPlace_->w, framedPlace_->h);
        SDL_SetWindowPosition(window, framedPlace_->x, framedPlace_->y);
        framedPlace_.reset();
    }
    fullScreen_ = fullScreen;
}

// Only looking uses SDL_PeepEvents rather than SDL_PollEvent: SDL_PollEvent ends each batch it
// takes from the window system with a marker and reports no event at the marker, although
// events may wait behind it.
std::optional<WindowEvent> SdlWindow::nextEvent(std::int32_t waitMilliseconds) {
    SDL_Event event;
    int got = 0;
    if (waitMilliseconds == 0) {
        SDL_PumpEvents();
        got = SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    } else if (waitMilliseconds < 0) {
        got = SDL_WaitEvent(&event);
    } else {
        got = SDL_WaitEventTimeout(&event, waitMilliseconds);
    }
    if (got <= 0) {
        return std::nullopt;
    }
    return translate(event);
}

WindowEvent SdlWindow::translate(const SDL_Event& event) {
    using Kind = WindowEvent::Kind;
    switch (event.type) {
        case SDL_QUIT:
            return {Kind::kQuit};
        case SDL_TEXTINPUT:
            return characterEvent(event.text.text);
        case SDL_KEYDOWN:
            return {Kind::kKeyDown, 0, keyOf(event.key.keysym.sym)};
        case SDL_KEYUP:
            return {Kind::kKeyUp, 0, keyOf(event.key.keysym.sym)};
        case SDL_MOUSEWHEEL:
            return wheelEvent(event.wheel);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return buttonEvent(event.button);
        case SDL_MOUSEMOTION:
            return {Kind::kPointerMoved, 0, Key::kOther, event.motion.x, event.motion.y};
        case SDL_WINDOWEVENT:
            // A window closed just before this one opened (F1) still reports its hiding; it
            // says nothing about this window.
            if (event.window.windowID != SDL_GetWindowID(window_.get())) {
                return {};
            }
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                canvas_ = Canvas(event.window.data1, event.window.data2);
            }
            return {kindOfWindowEvent(event.window.event)};
        default:
            return {};
    }
}

Size SdlWindow::outerSize() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_.get(), &width, &height);
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;  // the window system does not tell
    }
    return {width + left + right, height + top + bottom};
}

// The canvas is lent to SDL as a surface without copying and blitted onto the window's own
// surface, which SDL makes anew when the window's size has changed.
void SdlWindow::present() {
    SDL_Surface* target = SDL_GetWindowSurface(window_.get());
    Surface source(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(canvas_.pixels()),
                                                      canvas_.width(), canvas_.height(), 32,
                                                      canvas_.width() * 4, kCanvasFormat));
    if (target == nullptr || !source) {
        return;
    }
    SDL_BlitSurface(source.get(), nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window_.get());
}

// SDL falls back to a driver without a screen when it finds no display; a window there would
// show nothing and wait for keys that never come. Such a driver is used only when it is asked
// for by name (SDL_VIDEODRIVER), as tests do.
bool showsNothingUnasked() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool screenless = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                  std::strcmp(driver, "dummy") == 0 ||
                                                  std::strcmp(driver, "evdev") == 0);
    return screenless && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr;
}

}  // namespace

Result<std::unique_ptr<Window>> openWindow(const std::string& title, Rect clientArea) {
    // The canvas goes to the window system's own framebuffer, without OpenGL: nothing is
    // scaled or blended on the way, and no graphics driver is loaded for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    tolerateLostWakeups();
    auto session = std::make_unique<VideoSession>();
    if (!session->started()) {
        return Failure{SDL_GetError()};
    }
    if (showsNothingUnasked()) {
        return Failure{"there is no display to show it on"};
    }
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), clientArea.x, clientArea.y, clientArea.width,
                         clientArea.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        return Failure{SDL_GetError()};
    }
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
    SDL_StartTextInput();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return std::unique_ptr<Window>(
        std::make_unique<SdlWindow>(std::move(session), window, Size{width, height}));
}

bool showMessageBox(MessageIcon icon, const std::string& caption, const std::string& text) {
    // The box lives in a process SDL forks (on X11): it must not outlive the viewer, nor keep
    // it from ending when it is asked to.
    const TiedChildren tied;
    return SDL_ShowSimpleMessageBox(messageFlags(icon), caption.c_str(), text.c_str(), nullptr) ==
           0;
}

}  // namespace platform
