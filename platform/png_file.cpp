#include "platform/png_file.h"

#include <png.h>

#include <cstddef>
#include <vector>

namespace platform {

Status writePng(const std::string& path, const PixelBuffer& picture) {
    const auto pixelCount =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    std::vector<std::uint8_t> rgb(pixelCount * 3);
    for (std::size_t i = 0; i < pixelCount; ++i) {
        rgb[i * 3] = picture.bytes[i * 4 + 2];
        rgb[i * 3 + 1] = picture.bytes[i * 4 + 1];
        rgb[i * 3 + 2] = picture.bytes[i * 4];
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        Failure failure{"cannot write \"" + path + "\": " + image.message};
        png_image_free(&image);
        return failure;
    }
    return {};
}

}  // namespace platform
