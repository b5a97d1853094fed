// The terminal the three programs talk to: standard output, and the key press that ends a run.
#pragma once

#include <string_view>

namespace platform {

// Writes text to standard output and flushes at every line end, so each message is visible
// before the work that follows it starts.
void writeToConsole(std::string_view text);

// Makes the terminal the standard input again, when the process has one; otherwise leaves
// standard input as it is.
void reattachConsoleInput();

// With a terminal on standard input: prints "Press any key to continue . . ." and waits for
// one key in raw mode. Without one (scripts, CI) returns at once.
void pauseForKey();

}  // namespace platform
