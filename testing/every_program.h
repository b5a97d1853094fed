// The four programs, for the tests that run each of them on one series. The test's target
// defines WEAVER_EXECUTABLE, TALLY_EXECUTABLE, LENS_EXECUTABLE and REEL_EXECUTABLE.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct Program {
    const char* name;
    std::string executable;
    std::vector<std::string> leadingWords;  // reel's output comes before the series
};

// weaver, tally, lens and reel, in that order; reel makes "film.gif".
inline const std::vector<Program>& everyProgram() {
    static const std::vector<Program> all = {
        {"weaver", WEAVER_EXECUTABLE, {}},
        {"tally", TALLY_EXECUTABLE, {}},
        {"lens", LENS_EXECUTABLE, {}},
        {"reel", REEL_EXECUTABLE, {"film.gif"}},
    };
    return all;
}

}  // namespace testing_support
