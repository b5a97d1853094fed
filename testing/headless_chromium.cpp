/*
 * Runs Chromium headless through /bin/sh and returns the page it dumps; whyChromiumCannotRun
 * checks Chromium by dumping a one-paragraph local page with that same call, so both use the
 * profile kept in `scratch`.
 */
#include "testing/headless_chromium.h"

#include <cstdlib>

namespace testing_support {

std::string dumpDom(const TemporaryDirectory& scratch, const std::string& url,
                    const std::vector<std::string>& flags) {
    std::string command =
        "chromium --headless=new --no-sandbox --no-first-run --disable-extensions "
        "--disable-background-networking --window-size=800,600 --virtual-time-budget=20000 "
        "--user-data-dir='" +
        scratch.file("profile") + "'";
    for (const auto& flag : flags) {
        command += " " + flag;
    }
    // The shell drops standard error, so the returned output holds only the dumped page.
    command += " --dump-dom '" + url + "' 2>/dev/null";
    return runProgram("/bin/sh", scratch.path(), {"-c", command}).output;
}

std::string whyChromiumCannotRun(const TemporaryDirectory& scratch) {
    // `command -v` exits nonzero when no chromium is on the path.
    if (std::system("command -v chromium > /dev/null 2>&1") != 0) {
        return "chromium is not installed (scripts/install_deps.sh installs it)";
    }
    writeBytes(scratch.file("empty.html"), {'<', 'p', '>', 'o', 'k', '<', '/', 'p', '>'});
    const std::string dom = dumpDom(scratch, "file://" + scratch.file("empty.html"), {});
    // Only a page that really opened comes back holding the paragraph.
    return dom.find("<p>ok</p>") == std::string::npos ? "chromium did not open a page here" : "";
}

}  // namespace testing_support
