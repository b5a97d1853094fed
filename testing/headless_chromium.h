// Chromium run headless on a local page, for the tests that check what a browser makes of reel's
// outputs: the page's scripts run (in virtual time, so a page that waits does not slow the test)
// and the page as they left it comes back as text.
#pragma once

#include <string>
#include <vector>

#include "testing/test_support.h"

namespace testing_support {

// Chromium's answer for `url`: the page after its scripts ran, standard error left out. Its
// profile goes into `scratch`.
std::string dumpDom(const TemporaryDirectory& scratch, const std::string& url,
                    const std::vector<std::string>& flags);

// Why Chromium cannot run here (not installed, or it answers no page), for the test to skip
// with; empty when it runs.
std::string whyChromiumCannotRun(const TemporaryDirectory& scratch);

}  // namespace testing_support
