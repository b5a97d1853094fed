// The SDL window on SDL's offscreen video driver, which needs no display; events are pushed
// into SDL's queue as the window system would deliver them.
#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

using Kind = WindowEvent::Kind;

// Each test gets a fresh 64 by 48 window on the offscreen driver; naming that driver through
// SDL_VIDEODRIVER is what lets openWindow accept a driver without a screen.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto opened = openWindow("first title", {5, 5, 64, 48});
        ASSERT_TRUE(opened) << opened.reason();
        window_ = std::move(*opened);
        // Empties the queue of what opening reported (shown, exposed and the like), so each test's
        // pushed events come out first and in the order they were pushed.
        while (window_->nextEvent(0)) {
        }  // what opening the window reported
    }

    // Takes an event without waiting; when none is there the test fails, but a default kOther
    // event is returned so that a loop over expected events can still go on.
    WindowEvent next() {
        auto event = window_->nextEvent(0);
        EXPECT_TRUE(event.has_value());
        return event.value_or(WindowEvent{});
    }

    std::unique_ptr<Window> window_;
};

// Sets only the type and the keycode, the two fields translate reads for key events.
void pushKey(Uint32 type, SDL_Keycode code) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    SDL_PushEvent(&event);
}

void pushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event is zeroed, so copying at most one byte less than the buffer leaves a terminating
    // zero even for a long text.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
}

// SDL numbers its windows from 1 in the order they open; the test's window is the newest.
Uint32 newestWindowId() {
    // Tries the ids from 1 to 999 and keeps the last one that names an open window; window events
    // must carry it, since the window drops events of any other.
    Uint32 newest = 0;
    for (Uint32 id = 1; id < 1000; ++id) {
        newest = SDL_GetWindowFromID(id) != nullptr ? id : newest;
    }
    return newest;
}

void pushWindowEvent(Uint8 what, Sint32 data1 = 0, Sint32 data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = newestWindowId();
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
}

// The offscreen driver draws no frame, so the outer size is the client area itself; setTitle and
// present only have to run.
TEST_F(WindowTest, HasTheClientSizeAndNoFrameOffscreen) {
    EXPECT_EQ(window_->outerSize(), (Size{64, 48}));
    EXPECT_EQ(window_->canvas().width(), 64);
    EXPECT_EQ(window_->canvas().height(), 48);
    window_->canvas().clear(kWhite);
    window_->setTitle("second title");
    window_->present();
}

TEST_F(WindowTest, ReportsCharactersAndTheKeysTheViewerFollows) {
    pushText("x");
    pushText("X");
    // strlen gives 2 here, so characterEvent returns the default kOther event.
    pushText("\xC3\xA9");  // one character, two bytes: not a command character
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_F1);
    // A key without a character of its own in keyOf's switch falls to kOther.
    pushKey(SDL_KEYDOWN, SDLK_a);
    const SDL_Keycode moves[] = {SDLK_F11,      SDLK_LEFT, SDLK_RIGHT, SDLK_PAGEUP,
                                 SDLK_PAGEDOWN, SDLK_HOME, SDLK_END};
    for (const SDL_Keycode key : moves) {
        pushKey(SDL_KEYDOWN, key);
    }
    const WindowEvent expected[] = {
        {Kind::kCharacter, 'x', Key::kOther}, {Kind::kCharacter, 'X', Key::kOther},
        {Kind::kOther, 0, Key::kOther},       {Kind::kKeyDown, 0, Key::kEscape},
        {Kind::kKeyUp, 0, Key::kF1},          {Kind::kKeyDown, 0, Key::kOther},
        {Kind::kKeyDown, 0, Key::kF11},       {Kind::kKeyDown, 0, Key::kLeft},
        {Kind::kKeyDown, 0, Key::kRight},     {Kind::kKeyDown, 0, Key::kPageUp},
        {Kind::kKeyDown, 0, Key::kPageDown},  {Kind::kKeyDown, 0, Key::kHome},
        {Kind::kKeyDown, 0, Key::kEnd},
    };
    for (const auto& want : expected) {
        const WindowEvent got = next();
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.character, want.character);
        EXPECT_EQ(got.key, want.key);
    }
    // All 13 events have been taken; 0 only looks, and 1 goes through the timeout branch.
    EXPECT_FALSE(window_->nextEvent(0));
    EXPECT_FALSE(window_->nextEvent(1));  // waits a moment, then reports that none came
}

TEST_F(WindowTest, ReportsTheWheelTheLeftButtonAndThePointerWhereTheyHappen) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.mouseX = 30;
    wheel.wheel.mouseY = 20;
    SDL_PushEvent(&wheel);
    // The event was copied when pushed, so the first stays unflipped; the flipped one's steps are
    // -y, turning 2 into -2.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling turns it round
    SDL_PushEvent(&wheel);
    // Pushes left down, left up, right down and right up; only the left button is translated, and
    // the right one's two events come out as kOther.
    for (Uint8 button : {Uint8{SDL_BUTTON_LEFT}, Uint8{SDL_BUTTON_RIGHT}}) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event press{};
            press.type = type;
            press.button.type = type;
            press.button.button = button;
            press.button.x = 7;
            press.button.y = 9;
            SDL_PushEvent(&press);
        }
    }
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 11;
    motion.motion.y = 13;
    SDL_PushEvent(&motion);
    const WindowEvent expected[] = {
        {Kind::kWheel, 0, Key::kOther, 30, 20, 2},
        {Kind::kWheel, 0, Key::kOther, 30, 20, -2},
        {Kind::kButtonDown, 0, Key::kOther, 7, 9},
        {Kind::kButtonUp, 0, Key::kOther, 7, 9},
        {Kind::kOther},
        {Kind::kOther},
        {Kind::kPointerMoved, 0, Key::kOther, 11, 13},
    };
    for (const auto& want : expected) {
        const WindowEvent got = next();
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.wheelSteps, want.wheelSteps);
    }
}

TEST_F(WindowTest, ReportsWhatTheWindowSystemDoesToTheWindow) {
    const struct {
        Uint8 what;
        Kind kind;
    } cases[] = {
        {SDL_WINDOWEVENT_CLOSE, Kind::kQuit},
        {SDL_WINDOWEVENT_MINIMIZED, Kind::kMinimised},
        {SDL_WINDOWEVENT_HIDDEN, Kind::kMinimised},
        {SDL_WINDOWEVENT_RESTORED, Kind::kRestored},
        {SDL_WINDOWEVENT_SHOWN, Kind::kRestored},
        {SDL_WINDOWEVENT_FOCUS_GAINED, Kind::kFocusGained},
        {SDL_WINDOWEVENT_EXPOSED, Kind::kRedraw},
        {SDL_WINDOWEVENT_LEAVE, Kind::kPointerLeft},
        {SDL_WINDOWEVENT_MOVED, Kind::kOther},
    };
    // MOVED has no case in kindOfWindowEvent and ends as kOther; SDL_QUIT is pushed afterwards
    // because it is no window event.
    for (const auto& c : cases) {
        pushWindowEvent(c.what);
        EXPECT_EQ(next().kind, c.kind) << int{c.what};
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(next().kind, Kind::kQuit);
}

// F1 opens a new window before it closes the old one; the old one's last events (hidden,
// focus lost) must not be taken for the new one's.
TEST_F(WindowTest, IgnoresTheEventsOfAWindowClosedBeforeIt) {
    // Opens a second window before dropping the first, in the order F1 uses; destroying the first
    // may queue its hiding and closing, and neither may reach the second.
    auto opened = openWindow("second window", {5, 5, 64, 48});
    ASSERT_TRUE(opened) << opened.reason();
    window_.reset();
    while (auto event = (*opened)->nextEvent(0)) {
        EXPECT_NE(event->kind, Kind::kMinimised);
        EXPECT_NE(event->kind, Kind::kQuit);
    }
    // The newest window is now the second, so this event carries its id and must be reported.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    auto minimised = (*opened)->nextEvent(0);
    ASSERT_TRUE(minimised);
    EXPECT_EQ(minimised->kind, Kind::kMinimised);  // its own events still count
}

// White before the resize, so a black pixel at the new canvas's last corner (29, 19) shows that
// the canvas was replaced before the redraw was reported.
TEST_F(WindowTest, ResizingGivesABlackCanvasOfTheNewSize) {
    window_->canvas().clear(kWhite);
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 30, 20);
    EXPECT_EQ(next().kind, Kind::kRedraw);
    EXPECT_EQ(window_->canvas().width(), 30);
    EXPECT_EQ(window_->canvas().height(), 20);
    EXPECT_EQ(window_->canvas().at(29, 19), kBlack);
    window_->present();
}

}  // namespace
}  // namespace platform
