/*
 * Loads an overlay bitmap and accepts it only when it has the maps' size, otherwise returning a
 * failure whose one-line reason names the kind and path and says why it is left out.
 */
#include "series/overlay_check.h"

#include "common/bmp_file.h"
#include "common/raster_image.h"
#include "series/picture_reader.h"

namespace series {
namespace {

std::string sizeText(std::int32_t width, std::int32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

platform::Failure leftOut(std::string_view kind, const std::string& path, const std::string& why) {
    return {"The " + std::string(kind) + " \"" + path + "\" is left out: " + why + "."};
}

}  // namespace

platform::Result<platform::PixelBuffer> loadOverlay(std::string_view kind, const std::string& path,
                                                    std::int32_t width, std::int32_t height) {
    common::RasterImage loaded;
    if (platform::Status read = common::loadBmp(path, loaded); !read) {
        return leftOut(kind, path, "it cannot be read (" + read.reason() + ")");
    }
    // A file that reads but differs in either dimension is left out too, and nothing is copied.
    if (loaded.width() != width || loaded.height() != height) {
        return leftOut(kind, path,
                       "it is " + sizeText(loaded.width(), loaded.height()) +
                           " pixels, but the maps are " + sizeText(width, height));
    }
    platform::PixelBuffer picture;
    copyToPixelBuffer(loaded, picture);
    return picture;
}

}  // namespace series
