#include "bench/bench_report.h"

#include <cstdio>

namespace bench {
namespace {

double perPair(double total, std::int32_t pairs) {
    return total / static_cast<double>(pairs);
}

double megaPerSecond(std::int64_t pixels, double seconds) {
    return seconds > 0.0 ? static_cast<double>(pixels) / seconds / 1e6 : 0.0;
}

void printStop(const SeriesFigures& figures) {
    if (figures.stopPair >= 0) {
        std::printf("    weaver stopped at pair %d of %d: %s\n", figures.stopPair + 1,
                    figures.seriesPairs, figures.stop.c_str());
    } else {
        std::printf("    not measured: %s\n", figures.stop.c_str());
    }
    if (figures.measuredPairs > 0) {
        std::printf("    the row above measures the %d pair(s) before the stop\n",
                    figures.measuredPairs);
    }
}

}  // namespace

void printTableHeader(const std::string& title) {
    std::printf("\n%s\n", title.c_str());
    std::printf("%-20s %10s %5s %10s | %8s %8s %7s %7s %5s | %8s %7s | %7s\n", "series", "map",
                "pairs", "changed/pr", "weaver s", "cpu s", "Mchg/s", "peak MB", "B/px", "floor s",
                "Mchg/s", "x floor");
}

void printSeriesRow(const SeriesFigures& figures) {
    const std::string map = std::to_string(figures.width) + "x" + std::to_string(figures.height);
    if (figures.measuredPairs == 0) {
        std::printf("%-20s %10s %5d %10s | %8s\n", figures.label.c_str(), map.c_str(),
                    figures.seriesPairs, "-", "-");
    } else {
        const double pixels = static_cast<double>(figures.width) * figures.height;
        const std::int32_t pairs = figures.measuredPairs;
        std::printf("%-20s %10s %5d %10.0f | %8.3f %8.3f %7.2f %7.0f %5.1f | %8.3f %7.2f | %7.1f\n",
                    figures.label.c_str(), map.c_str(), pairs,
                    perPair(static_cast<double>(figures.changedPixels), pairs),
                    perPair(figures.weaverSeconds, pairs), perPair(figures.weaverCpuSeconds, pairs),
                    megaPerSecond(figures.changedPixels, figures.weaverSeconds),
                    static_cast<double>(figures.weaverPeakBytes) / 1e6,
                    static_cast<double>(figures.weaverPeakBytes) / pixels,
                    perPair(figures.floorSeconds, pairs),
                    megaPerSecond(figures.changedPixels, figures.floorSeconds),
                    figures.weaverSeconds / figures.floorSeconds);
    }
    if (!figures.stop.empty()) {
        printStop(figures);
    }
    std::fflush(stdout);
}

void printNote(const std::string& text) {
    std::printf("  %s\n", text.c_str());
    std::fflush(stdout);
}

}  // namespace bench
