/*
 * Checks openTryingTwice against an opener that refuses a set number of tries: it stops asking
 * once a window opens, asks at most twice, and passes on the second refusal's reason.
 */
#include "lens/window_opening.h"

#include <gtest/gtest.h>

#include "lens/fake_window.h"

namespace lens {
namespace {

// A window opener whose first `failures` tries fail.
struct FlakyOpener {
    int failures = 0;
    int tries = 0;
    fake::WindowRecord record;

    WindowOpener opener() {
        return [this](const std::string&) -> platform::Result<std::unique_ptr<platform::Window>> {
            // tries counts every call, so with failures 1 the first call fails and the second
            // builds a fake window.
            if (++tries <= failures) {
                return platform::Failure{"try " + std::to_string(tries) + " refused"};
            }
            return std::unique_ptr<platform::Window>(std::make_unique<fake::FakeWindow>(
                platform::Size{640, 480}, platform::Size{}, std::deque<fake::Step>{}, record));
        };
    }
};

TEST(OpenTryingTwice, AsksAgainOnceAfterARefusal) {
    // Five refusals still stop at two calls, showing there is no third try.
    const struct {
        int failures;
        bool opened;
        int tries;
    } cases[] = {{0, true, 1}, {1, true, 2}, {2, false, 2}, {5, false, 2}};
    for (const auto& c : cases) {
        FlakyOpener flaky{c.failures};
        auto window = openTryingTwice(flaky.opener(), "Sequence Map");
        EXPECT_EQ(static_cast<bool>(window), c.opened) << c.failures;
        EXPECT_EQ(flaky.tries, c.tries) << c.failures;
        if (!window) {
            EXPECT_EQ(window.reason(), "try 2 refused");
        }
    }
}

}  // namespace
}  // namespace lens
