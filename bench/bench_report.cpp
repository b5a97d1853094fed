/*
 * Prints the benchmark table as fixed-width printf rows, one per series, from SeriesFigures.
 * Figures are derived per measured pair: changed pixels and weaver's milliseconds per pair,
 * millions of changed pixels per second, the one-thread and peer ratios, and peak memory in MB and
 * bytes per pixel. Unmeasured times print as dashes, and output is flushed after each row and
 * note.
 */
#include "bench/bench_report.h"

#include <cstdio>

namespace bench {
namespace {

// printSeriesRow calls this only when measuredPairs is above zero, so the division never uses a
// zero pair count.
double perPair(double total, std::int32_t pairs) {
    return total / static_cast<double>(pairs);
}

double megaPerSecond(std::int64_t pixels, double seconds) {
    // A time of zero gives 0, not infinity. For example, 5e6 changed pixels in 2 s give 2.5.
    return seconds > 0.0 ? static_cast<double>(pixels) / seconds / 1e6 : 0.0;
}

void printStop(const SeriesFigures& figures) {
    // A negative stopPair means no pair ran, so the reason explains why nothing was measured.
    if (figures.stopPair >= 0) {
        // Pairs are printed counted from one, so a stopPair of 2 shows as pair 3.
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

// A ratio, or a dash when its denominator was not measured.
std::string ratio(double numerator, double denominator) {
    // A non-positive numerator also gives a dash, because an unmeasured time on either side leaves
    // no ratio to show.
    if (denominator <= 0.0 || numerator <= 0.0) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", numerator / denominator);
    return text;
}

std::string seconds(double value) {
    if (value <= 0.0) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace

void printTableHeader(const std::string& title) {
    std::printf("\n%s\n", title.c_str());
    std::printf("%-19s %9s %5s %9s | %8s %7s %6s %6s %6s | %7s %6s | %7s %5s %7s | %7s\n", "series",
                "map", "pairs", "changed/pr", "weaver s", "ms/pair", "Mchg/s", "1thr s", "x thr",
                "peer s", "w/peer", "peak MB", "B/px", "peer MB", "floor s");
}

void printSeriesRow(const SeriesFigures& figures) {
    const std::string map = std::to_string(figures.width) + "x" + std::to_string(figures.height);
    // With nothing measured, only the label, the map size and the series' pair count print,
    // followed by dashes.
    if (figures.measuredPairs == 0) {
        std::printf("%-19s %9s %5d %9s | %8s\n", figures.label.c_str(), map.c_str(),
                    figures.seriesPairs, "-", "-");
    } else {
        // Converted to double before the multiplication; it is the divisor for the bytes-per-pixel
        // column.
        const double pixels = static_cast<double>(figures.width) * figures.height;
        const std::int32_t pairs = figures.measuredPairs;
        // x thr is the one-thread time over weaver's time, so 6.0 s against 2.0 s prints 3.00.
        // w/peer is weaver's time over the peer's.
        std::printf(
            "%-19s %9s %5d %9.0f | %8.3f %7.1f %6.2f %6s %6s | %7s %6s | %7.0f %5.1f %7.0f | "
            "%7.3f\n",
            figures.label.c_str(), map.c_str(), pairs,
            perPair(static_cast<double>(figures.changedPixels), pairs), figures.weaverSeconds,
            1000.0 * perPair(figures.weaverSeconds, pairs),
            megaPerSecond(figures.changedPixels, figures.weaverSeconds),
            seconds(figures.oneThreadSeconds).c_str(),
            ratio(figures.oneThreadSeconds, figures.weaverSeconds).c_str(),
            seconds(figures.peerSeconds).c_str(),
            ratio(figures.weaverSeconds, figures.peerSeconds).c_str(),
            static_cast<double>(figures.weaverPeakBytes) / 1e6,
            static_cast<double>(figures.weaverPeakBytes) / pixels,
            static_cast<double>(figures.peerPeakBytes) / 1e6, figures.floorSeconds);
    }
    if (!figures.stop.empty()) {
        printStop(figures);
    }
    // Flushed so each row appears as soon as its series finishes, even when stdout is a pipe.
    std::fflush(stdout);
}

void printNote(const std::string& text) {
    std::printf("  %s\n", text.c_str());
    std::fflush(stdout);
}

}  // namespace bench
