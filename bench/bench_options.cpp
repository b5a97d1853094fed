/*
 * Parses weaver_bench's command line into BenchOptions laid over caller-given defaults, and holds
 * the usage text. Arguments are read left to right. Flags set a field, and each valued option
 * takes the next argument through takeValue. The synthetic sizes fall back to the quick size or
 * the full set only when --sizes was not given.
 */
#include "bench/bench_options.h"

#include <charconv>
#include <sstream>

namespace bench {
namespace {

// With --quick and no --sizes, this is the one size; without --quick, kFullSizes is used.
constexpr std::int32_t kQuickSize = 512;
const std::vector<std::int32_t> kFullSizes = {2048, 4096};
// Larger maps would not fit weaver's 32-bit pixel indices.
constexpr std::int32_t kLargestSize = 16384;

// "1024,2048" as sizes; the empty text is no size. False on anything else.
bool parseSizes(const std::string& text, std::vector<std::int32_t>& sizes) {
    // The list is cleared first, so a second --sizes replaces an earlier list rather than adding
    // to it.
    sizes.clear();
    std::istringstream list(text);
    std::string item;
    // getline yields no item for the empty text, so "" leaves sizes empty and succeeds. "64,,128"
    // yields an empty middle item, which from_chars rejects.
    while (std::getline(list, item, ',')) {
        std::int32_t size = 0;
        auto [end, failure] = std::from_chars(item.data(), item.data() + item.size(), size);
        // The whole item must be a number: in "12x" from_chars stops early, and end falls short of
        // the item's end.
        if (failure != std::errc{} || end != item.data() + item.size() || size < 16 ||
            size > kLargestSize) {
            return false;
        }
        sizes.push_back(size);
    }
    return true;
}

// The option's value: the next argument, which must exist.
bool takeValue(const std::vector<std::string>& arguments, std::size_t& i, std::string& value) {
    // An option given as the last argument has no value. The caller then falls through to the
    // unknown-option failure.
    if (i + 1 >= arguments.size()) {
        return false;
    }
    // Moves i onto the value, so the outer loop's increment steps past it and never reads it as an
    // option.
    value = arguments[++i];
    return true;
}

}  // namespace

platform::Result<BenchOptions> parseBenchOptions(const std::vector<std::string>& arguments,
                                                 const BenchOptions& defaults) {
    // Starting from the defaults keeps the two folders unless --weaver-dir or --shared replace
    // them.
    BenchOptions options = defaults;
    bool sizesGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        std::string value;
        if (option == "--help" || option == "-h") {
            options.helpAsked = true;
            // Returns at once, so later arguments, even unknown ones, are never read, and sizes
            // stay as the defaults give them.
            return options;
        } else if (option == "--quick") {
            options.quick = true;
        } else if (option == "--new-patches") {
            options.newPatches = true;
        } else if (option == "--real") {
            options.real = true;
        } else if (option == "--deep") {
            options.deep = true;
        } else if (option == "--no-peer") {
            options.peer = false;
        } else if (option == "--rounds" && takeValue(arguments, i, value)) {
            auto [end, failure] =
                std::from_chars(value.data(), value.data() + value.size(), options.rounds);
            // Trailing text such as "3x" is rejected, as are values outside 1 to 99, such as 0 or
            // 100.
            if (failure != std::errc{} || end != value.data() + value.size() ||
                options.rounds < 1 || options.rounds > 99) {
                return platform::Failure{"--rounds wants a number from 1 to 99: " + value};
            }
        } else if (option == "--sizes" && takeValue(arguments, i, value)) {
            sizesGiven = parseSizes(value, options.sizes);
            if (!sizesGiven) {
                return platform::Failure{
                    "--sizes wants sides from 16 to 16384 separated by commas: " + value};
            }
        } else if (option == "--weaver-dir" && takeValue(arguments, i, value)) {
            options.weaverDirectory = value;
        } else if (option == "--shared" && takeValue(arguments, i, value)) {
            options.sharedDirectory = value;
        } else if (option == "--weaver-option" && takeValue(arguments, i, value)) {
            options.weaverOptions.push_back(value);
        } else {
            return platform::Failure{"unknown option or missing value: " + option};
        }
    }
    // Given sizes win over --quick wherever either appears, because the fallback is chosen only
    // after every argument is read.
    if (!sizesGiven) {
        options.sizes = options.quick ? std::vector<std::int32_t>{kQuickSize} : kFullSizes;
    }
    return options;
}

std::string benchUsage() {
    return "usage: weaver_bench [--quick] [--sizes N,N,...] [--new-patches] [--real]\n"
           "                    [--deep] [--rounds N] [--no-peer]\n"
           "                    [--weaver-dir DIR] [--shared DIR] [--weaver-option OPT]...\n"
           "  --quick        512 x 512 synthetic maps and small windows of the real data\n"
           "  --sizes LIST   sides of the synthetic maps (default 2048,4096; empty: none)\n"
           "  --new-patches  also series with new patches that have nothing to grow from\n"
           "  --real         also the real land-cover series made from DIR/data\n"
           "  --deep         also growing blobs and a growing lake at the same sizes: large\n"
           "                 regions ordered a few thousand steps deep\n"
           "  --rounds N     rounds of weaver, weaver --threads 1 and the peer (default 3)\n"
           "  --no-peer      leave out the peer (DIR/peers/skimage_order.py)\n"
           "  --weaver-dir   the folder of the weaver executable (default: the build's)\n"
           "  --shared DIR   the shared folder with data/ and tools/ (default: ../shared)\n"
           "  --weaver-option OPT  passes OPT to weaver, e.g. --direct-ordering (repeatable)\n";
}

}  // namespace bench
