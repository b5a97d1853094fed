// A library's helper processes that end with the program. SDL shows a message box on X11 in a
// process it forks, and waits for it in a loop that outlasts every signal: SIGTERM only queues
// a quit event that nobody reads while the box is open, and a program killed with SIGKILL left
// its box on the screen. While a TiedChildren lives, a child forked in this process gets
// SIGKILL when this process ends, however it ends, and SIGTERM, SIGINT and SIGHUP end this
// process at once, as by default, which takes the child with it.
#pragma once

#include <csignal>

namespace platform {

class TiedChildren {
  public:
    TiedChildren();
    ~TiedChildren();
    TiedChildren(const TiedChildren&) = delete;
    TiedChildren& operator=(const TiedChildren&) = delete;

  private:
    // What SIGTERM, SIGINT and SIGHUP did before, given back at the end.
    struct sigaction saved_[3];
};

}  // namespace platform
