/*
 * Recovers where weaver stopped from its console log: blank lines are dropped, pair announcements
 * are counted, and the line after the last announcement is the reason.
 */
#include "bench/weaver_log.h"

#include <fstream>
#include <vector>

namespace bench {
namespace {

constexpr const char* kPairAnnouncement = "Generating the sequence map between";

std::vector<std::string> nonEmptyLines(const std::string& path) {
    std::ifstream log(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(log, line)) {
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace

WeaverStop readWeaverStop(const std::string& logPath) {
    const std::vector<std::string> lines = nonEmptyLines(logPath);
    WeaverStop stop;
    std::size_t reasonLine = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with(kPairAnnouncement)) {
            // pairIndex starts at −1, so the first announcement makes it 0.
            ++stop.pairIndex;
            reasonLine = i + 1;
        }
    }
    // When the last announcement is the final line of the log, the message stays empty.
    if (reasonLine < lines.size()) {
        stop.message = lines[reasonLine];
    }
    return stop;
}

}  // namespace bench
