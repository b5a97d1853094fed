/*
 * Converts the canvas into a four-byte-per-pixel buffer, encodes it as PNG once, then writes it
 * under the names from savedViewName, trying attempt 1, 2 and so on up to kMostAttempts. A write
 * refused because the name is taken moves on to the next attempt, and any other write failure ends
 * the save with the path and the reason. The returned path is the directory string joined directly
 * to the name, so the directory must end in a separator or be empty.
 */
#include "lens/view_saving.h"

#include "platform/new_file.h"
#include "platform/png_file.h"
#include "platform/text.h"

namespace lens {
namespace {

// Enough for anyone pressing the key; beyond it something is wrong with the folder.
constexpr std::int32_t kMostAttempts = 10000;

platform::PixelBuffer pictureOf(const platform::Canvas& view) {
    platform::PixelBuffer picture{view.width(), view.height(), {}};
    // Rows run from the top, blue, green and red in that order, and the fourth byte of each pixel
    // stays zero from the resize; a 5 x 6 view gives 120 bytes.
    picture.bytes.resize(static_cast<std::size_t>(view.width()) * view.height() * 4);
    std::size_t at = 0;
    for (std::int32_t y = 0; y < view.height(); ++y) {
        for (std::int32_t x = 0; x < view.width(); ++x) {
            const platform::Colour colour = view.at(x, y);
            picture.bytes[at] = colour.blue;
            picture.bytes[at + 1] = colour.green;
            picture.bytes[at + 2] = colour.red;
            at += 4;
        }
    }
    return picture;
}

}  // namespace

std::string savedViewName(std::string_view earlierMap, std::string_view laterMap,
                          std::optional<std::int32_t> step, std::int32_t attempt) {
    std::string name = "lens " + std::string(earlierMap) + "-" + std::string(laterMap);
    if (step) {
        name += " step " + std::to_string(*step);
    }
    // Attempt 1 adds no suffix, so the first try is the plain name; attempt 2 gives "... (2).png".
    if (attempt > 1) {
        name += " (" + std::to_string(attempt) + ")";
    }
    return name + ".png";
}

platform::Result<std::string> saveView(const platform::Canvas& view, const std::string& directory,
                                       std::string_view earlierMap, std::string_view laterMap,
                                       std::optional<std::int32_t> step) {
    // Encoded once, before the loop, so every later name is tried with the same bytes.
    auto bytes = platform::pngBytes(pictureOf(view), platform::PngEffort::kFast);
    if (!bytes) {
        return platform::Failure{bytes.reason()};
    }
    for (std::int32_t attempt = 1; attempt <= kMostAttempts; ++attempt) {
        const std::string path = directory + savedViewName(earlierMap, laterMap, step, attempt);
        auto written = platform::writeNewFile(path, *bytes);
        if (written) {
            return path;
        }
        // Only a taken name goes on to the next number; any other failure, such as a missing
        // folder, stops at once.
        if (!written.error().nameTaken) {
            return platform::Failure{"cannot write " + platform::inQuotes(path) + ": " +
                                     written.error().reason};
        }
    }
    return platform::Failure{
        "every name up to " +
        platform::inQuotes(savedViewName(earlierMap, laterMap, step, kMostAttempts)) + " is taken"};
}

}  // namespace lens
