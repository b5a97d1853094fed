#include "reel/output_marks.h"

#include <array>

#include "common/console_report.h"
#include "platform/gdal_writing.h"
#include "platform/gif_file.h"
#include "platform/path_relation.h"
#include "platform/regular_file.h"
#include "platform/text.h"
#include "platform/video_file.h"
#include "reel/orders_raster.h"

namespace reel {
namespace {

// The mark stands in the page's head, within its first bytes.
constexpr std::size_t kPageHeadBytes = 4096;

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
    const std::string_view text(reinterpret_cast<const char*>(head.data()), *got);
    return text.find(kPageMark) != std::string_view::npos;
}

bool isMarked(FilmFormat format, const std::string& path) {
    switch (format) {
        case FilmFormat::kGif:
            return platform::gifComment(path) == kFilmMark;
        case FilmFormat::kMp4:
            return platform::videoComment(path) == kFilmMark;
        case FilmFormat::kStoryPage:
            return pageIsMarked(path);
        case FilmFormat::kOrderRaster:
            return platform::rasterMetadataItem(path, kOrderRasterMarkName) ==
                   kOrderRasterMarkValue;
        case FilmFormat::kPngFrames:
            return true;
    }
    return false;
}

const char* kindName(FilmFormat format) {
    switch (format) {
        case FilmFormat::kGif:
            return "GIF";
        case FilmFormat::kMp4:
            return "MP4 film";
        case FilmFormat::kStoryPage:
            return "page";
        case FilmFormat::kOrderRaster:
            return "order raster";
        case FilmFormat::kPngFrames:
            return "folder of frames";
    }
    return "";
}

}  // namespace

platform::Status checkOursToReplace(FilmFormat format, const std::string& output) {
    if (format == FilmFormat::kPngFrames || platform::isFolder(output) ||
        !platform::exists(output) || isMarked(format, output)) {
        return {};
    }
    return platform::Failure{platform::inQuotes(output) + " exists and is no " + kindName(format) +
                             " reel wrote: nothing was written. Remove it or move it away, or "
                             "name another file."};
}

std::string writeFailure(FilmFormat format, const std::string& output, const std::string& reason) {
    const char* place = format == FilmFormat::kPngFrames
                            ? "name a folder you may write to, with room for the frames"
                            : "name a file in a folder that exists and that you may write to, "
                              "with room for it";
    return common::withReason(std::string("The ") + kindName(format) + " " +
                                  platform::inQuotes(output) + " cannot be written: " + place + "!",
                              reason);
}

}  // namespace reel
