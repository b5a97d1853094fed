/*
 * Checks whether an existing output carries reel's mark, each kind its own way: a GIF's or video's
 * comment compared whole, a page's head searched for the element, a raster's metadata item
 * compared. checkOursToReplace runs the format's check before anything is written and refuses an
 * unmarked file. writeFailure words the message for an output whose writing failed.
 */
#include "reel/output_marks.h"

#include <array>

#include "common/console_report.h"
#include "platform/gdal_writing.h"
#include "platform/gif_file.h"
#include "platform/path_relation.h"
#include "platform/regular_file.h"
#include "platform/text.h"
#include "reel/orders_raster.h"

namespace reel {
namespace {

// The mark stands in the page's head, within its first bytes.
constexpr std::size_t kPageHeadBytes = 4096;

}  // namespace

bool gifIsMarked(const std::string& path) {
    return platform::gifComment(path) == kFilmMark;
}

bool videoIsMarked(const std::string& path, const platform::VideoCodec& codec) {
    return platform::videoComment(path, codec) == kFilmMark;
}

// Only the first 4096 bytes are searched, so a mark further in is not found. A file that cannot be
// opened or read counts as unmarked, and is refused.
bool pageIsMarked(const std::string& path) {
    auto file = platform::ReadableFile::open(path);
    if (!file) {
        return false;
    }
    std::array<std::uint8_t, kPageHeadBytes> head{};
    auto got = file->readSomeAt(0, head);
    if (!got) {
        return false;
    }
    // The view spans only the bytes read, so a file shorter than the buffer is never matched
    // against the zeroed rest.
    const std::string_view text(reinterpret_cast<const char*>(head.data()), *got);
    return text.find(kPageMark) != std::string_view::npos;
}

bool orderRasterIsMarked(const std::string& path) {
    return platform::rasterMetadataItem(path, kOrderRasterMarkName) == kOrderRasterMarkValue;
}

platform::Status checkOursToReplace(const FilmFormat& format, const std::string& output) {
    // Passes when the format has no check, the path is a folder or does not exist, or the mark is
    // found. By short-circuit, isMarked is called only on an existing path that is not a folder.
    if (format.isMarked == nullptr || platform::isFolder(output) || !platform::exists(output) ||
        format.isMarked(output)) {
        return {};
    }
    return platform::Failure{platform::inQuotes(output) + " exists and is no " +
                             std::string(format.kind) +
                             " reel wrote: nothing was written. Remove it or move it away, or "
                             "name another file."};
}

std::string writeFailure(const FilmFormat& format, const std::string& output,
                         const std::string& reason) {
    const char* place = format.folder
                            ? "name a folder you may write to, with room for the frames"
                            : "name a file in a folder that exists and that you may write to, "
                              "with room for it";
    return common::withReason("The " + std::string(format.kind) + " " + platform::inQuotes(output) +
                                  " cannot be written: " + place + "!",
                              reason);
}

}  // namespace reel
