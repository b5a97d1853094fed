// A window for the viewer's tests: a memory canvas and a script of events, with a record of
// what the viewer did to it. Needs no display.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace lens::fake {

using platform::WindowEvent;
using Kind = WindowEvent::Kind;

inline WindowEvent typed(char character) {
    return {Kind::kCharacter, character, platform::Key::kOther};
}
inline WindowEvent pressed(platform::Key key) {
    return {Kind::kKeyDown, 0, key};
}
inline WindowEvent released(platform::Key key) {
    return {Kind::kKeyUp, 0, key};
}
inline WindowEvent happened(Kind kind) {
    return {kind, 0, platform::Key::kOther};
}

// A step of the script: an event, or something to do (and check) before the idle turn that
// an empty look for events starts.
struct Step {
    Step(WindowEvent happening) : event(happening) {}
    template <std::invocable Action>
    Step(Action todo) : action(std::move(todo)) {}

    std::optional<WindowEvent> event;
    std::function<void()> action;
};

struct Message {
    platform::MessageIcon icon;
    std::string caption;
    std::string text;
};

// What the viewer did to a window; it outlives the window, which the viewer closes at its end.
struct WindowRecord {
    std::vector<std::string> titles;
    std::vector<Message> messages;
    std::vector<std::int32_t> waits;  // of every look for an event
    int presents = 0;
    std::vector<bool> fullScreenChanges;
    std::optional<platform::Canvas> lastCanvas;  // the canvas when the window was closed
};

class FakeWindow final : public platform::Window {
  public:
    FakeWindow(platform::Size client, platform::Size frame, std::deque<Step> script,
               WindowRecord& record)
        : canvas_(client.width, client.height),
          frame_(frame),
          script_(std::move(script)),
          record_(record) {}
    ~FakeWindow() override { record_.lastCanvas = canvas_; }

    // Gives the next step; an action runs and reports no event. With the script used up it
    // reports no event; a wait without end then would never return, so it fails the test and
    // reports the close box instead.
    std::optional<WindowEvent> nextEvent(std::int32_t waitMilliseconds) override {
        record_.waits.push_back(waitMilliseconds);
        if (script_.empty()) {
            if (waitMilliseconds < 0 || ++idleLooksAtEnd_ > 1000) {
                ADD_FAILURE() << "the viewer waits for an event that will never come";
                return WindowEvent{Kind::kQuit};
            }
            return std::nullopt;
        }
        Step step = std::move(script_.front());
        script_.pop_front();
        if (step.action) {
            step.action();
        }
        return step.event;
    }

    void setTitle(const std::string& title) override { record_.titles.push_back(title); }
    platform::Size outerSize() const override {
        return {canvas_.width() + frame_.width, canvas_.height() + frame_.height};
    }
    platform::Canvas& canvas() override { return canvas_; }
    void present() override { ++record_.presents; }
    void setFullScreen(bool fullScreen) override {
        fullScreen_ = fullScreen;
        record_.fullScreenChanges.push_back(fullScreen);
    }
    bool fullScreen() const override { return fullScreen_; }
    void showMessage(platform::MessageIcon icon, const std::string& caption,
                     const std::string& text) override {
        record_.messages.push_back({icon, caption, text});
    }

  private:
    platform::Canvas canvas_;
    platform::Size frame_;
    std::deque<Step> script_;
    WindowRecord& record_;
    int idleLooksAtEnd_ = 0;
    bool fullScreen_ = false;
};

}  // namespace lens::fake
