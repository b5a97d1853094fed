/*
 * Writes messages to standard output, flushing only when a message holds a line end or carriage
 * return, and runs the closing pause: put the input terminal into a one-key, no-echo mode, read
 * one key, then restore the saved settings.
 */
#include "platform/console.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/text.h"

namespace platform {

void writeToConsole(std::string_view text) {
    const std::string shown = escapeControls(text, true);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    if (text.find_first_of("\n\r") != std::string_view::npos) {
        std::fflush(stdout);
    }
}

bool consoleIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}

void pauseForKey() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        return;
    }
    writeToConsole("Press any key to continue . . .");
    termios saved{};
    // If the terminal settings cannot be read, the prompt line is ended and no key is awaited.
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        writeToConsole("\n");
        return;
    }
    termios raw = saved;
    // Without canonical mode a key is delivered without Enter, and without echo it is not shown;
    // VMIN 1 with VTIME 0 makes read block until exactly one byte arrives.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char key = 0;
    [[maybe_unused]] ssize_t ignored = read(STDIN_FILENO, &key, 1);
    // Restores the settings saved before the change, so the shell gets line input and echo back.
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    writeToConsole("\n");
}

}  // namespace platform
