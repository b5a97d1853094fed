// The terminal the programs talk to: standard output, and the key press that ends a run.
#pragma once

#include <string_view>

namespace platform {

// Writes text to standard output and flushes at every line end (and at a carriage return, which
// rewrites a progress line), so each message is visible before the work that follows it starts.
// Every other control is written escaped (see escapeControls): a message that echoes a file's
// text unquoted (a library's reason with a path in it, a legend's field) cannot command the
// terminal either.
void writeToConsole(std::string_view text);

// True when standard output is a terminal, where a progress line can be rewritten in place.
bool consoleIsTerminal();

// With a terminal on standard input and on standard output: prints "Press any key to continue
// . . ." and waits for one key in raw mode. Otherwise (scripts, CI, and `program > log` typed
// in a terminal, where nobody would see the prompt) returns at once.
void pauseForKey();

}  // namespace platform
