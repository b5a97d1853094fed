#include "common/raster_image.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/bmp_decoder.h"
#include "platform/regular_file.h"

namespace common {
namespace {

using platform::Failure;
using platform::Status;

// The file is read through a buffer of about this size, so its bytes and the decoded picture
// are never in memory together; the buffer stays in the processor's cache.
constexpr std::size_t kReadBufferBytes = std::size_t{256} << 10;
// The first read; it holds the headers and palette of every ordinary file.
constexpr std::size_t kFirstReadBytes = std::size_t{4} << 10;

Status sized(RasterImage& image, const BmpLayout& layout) {
    try {
        image.resize(layout.width, layout.height);
    } catch (const std::bad_alloc&) {
        return Failure{"there is not enough memory for a picture of " +
                       std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                       " pixels"};
    }
    return {};
}

bool runLength(const BmpLayout& layout) {
    return layout.encoding == BmpEncoding::kRunLength8 ||
           layout.encoding == BmpEncoding::kRunLength4;
}

platform::Result<BmpLayout> readHeader(const platform::ReadableFile& file) {
    std::vector<std::uint8_t> start(std::min<std::uint64_t>(file.size(), kFirstReadBytes));
    if (Status read = file.readAt(0, start); !read) {
        return Failure{read.reason()};
    }
    const std::uint64_t needed = bmpHeaderLength(start, file.size());
    if (needed > start.size()) {
        start.resize(needed);
        if (Status read = file.readAt(0, start); !read) {
            return Failure{read.reason()};
        }
    }
    return decodeBmpHeader(start, file.size());
}

// Rows stored bottom-up as 24-bit pixels without padding are the picture's own bytes: they
// are read straight into it.
bool storedAsPicture(const BmpLayout& layout) {
    return layout.encoding == BmpEncoding::kBlueGreenRed && !layout.topDown &&
           layout.rowStride == 3 * static_cast<std::size_t>(layout.width);
}

Status readRows(const platform::ReadableFile& file, const BmpLayout& layout, RasterImage& image) {
    if (storedAsPicture(layout)) {
        auto* pixels = reinterpret_cast<std::uint8_t*>(image.row(0));
        return file.readAt(layout.pixelDataOffset,
                           {pixels, static_cast<std::size_t>(layout.pixelDataSize)});
    }
    const std::size_t rowsPerRead = std::max<std::size_t>(1, kReadBufferBytes / layout.rowStride);
    std::vector<std::uint8_t> buffer(rowsPerRead * layout.rowStride);
    for (std::int32_t first = 0; first < layout.height;) {
        const auto rows = std::min<std::size_t>(rowsPerRead, layout.height - first);
        const std::span<std::uint8_t> bytes(buffer.data(), rows * layout.rowStride);
        Status read = file.readAt(layout.pixelDataOffset + first * layout.rowStride, bytes);
        if (!read) {
            return read;
        }
        if (Status decoded = decodeBmpRows(layout, bytes, first, image); !decoded) {
            return decoded;
        }
        first += static_cast<std::int32_t>(rows);
    }
    return {};
}

Status readRunLength(const platform::ReadableFile& file, const BmpLayout& layout,
                     RasterImage& image) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(layout.pixelDataSize));
    if (Status read = file.readAt(layout.pixelDataOffset, data); !read) {
        return read;
    }
    return decodeBmpRunLength(layout, data, image);
}

// A BMP file, open, with what its headers say.
struct OpenBmp {
    platform::ReadableFile file;
    BmpLayout layout;
};

platform::Result<OpenBmp> openBmp(const std::string& path) {
    auto file = platform::ReadableFile::open(path);
    if (!file) {
        return Failure{file.reason()};
    }
    auto layout = readHeader(*file);
    if (!layout) {
        return Failure{layout.reason()};
    }
    return OpenBmp{std::move(*file), std::move(*layout)};
}

// Decodes the stored rows of an uncompressed picture into `band`, a few rows at a time, and
// hands each band on. A band's layout is the picture's cut to the band's rows, so the decoder
// places them bottom row first whichever way the file stores them.
Status readBands(const platform::ReadableFile& file, const BmpLayout& layout,
                 const std::function<void(const RasterImage&, std::int32_t)>& band) {
    const std::size_t rowsPerRead = std::max<std::size_t>(1, kReadBufferBytes / layout.rowStride);
    std::vector<std::uint8_t> buffer(rowsPerRead * layout.rowStride);
    RasterImage rows;
    for (std::int32_t first = 0; first < layout.height;) {
        BmpLayout cut = layout;
        cut.height = static_cast<std::int32_t>(
            std::min<std::size_t>(rowsPerRead, static_cast<std::size_t>(layout.height - first)));
        const std::span<std::uint8_t> bytes(buffer.data(), cut.height * layout.rowStride);
        if (Status read = file.readAt(layout.pixelDataOffset + first * layout.rowStride, bytes);
            !read) {
            return read;
        }
        if (Status made = sized(rows, cut); !made) {
            return made;
        }
        if (Status decoded = decodeBmpRows(cut, bytes, 0, rows); !decoded) {
            return decoded;
        }
        band(rows, layout.topDown ? layout.height - first - cut.height : first);
        first += cut.height;
    }
    return {};
}

Status readBmpFile(const std::string& path, RasterImage& image) {
    auto bmp = openBmp(path);
    if (!bmp) {
        return Failure{bmp.reason()};
    }
    if (Status made = sized(image, bmp->layout); !made) {
        return made;
    }
    return runLength(bmp->layout) ? readRunLength(bmp->file, bmp->layout, image)
                                  : readRows(bmp->file, bmp->layout, image);
}

}  // namespace

void RasterImage::resize(std::int32_t width, std::int32_t height) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels > pixels_.size()) {
        // The earlier picture is released first, so the two are never held together.
        pixels_ = {};
        pixels_.resize(pixels);
    }
    width_ = width;
    height_ = height;
}

platform::Result<PictureSize> readBmpSize(const std::string& path) {
    auto bmp = openBmp(path);
    if (!bmp) {
        return Failure{bmp.reason()};
    }
    return PictureSize{bmp->layout.width, bmp->layout.height};
}

platform::Status readBmpBands(
    const std::string& path, const std::function<platform::Status(PictureSize)>& begin,
    const std::function<void(const RasterImage& band, std::int32_t bottomRow)>& band) {
    auto bmp = openBmp(path);
    if (!bmp) {
        return Failure{bmp.reason()};
    }
    if (Status begun = begin({bmp->layout.width, bmp->layout.height}); !begun) {
        return begun;
    }
    if (!runLength(bmp->layout)) {
        return readBands(bmp->file, bmp->layout, band);
    }
    RasterImage whole;
    Status made = sized(whole, bmp->layout);
    if (made) {
        made = readRunLength(bmp->file, bmp->layout, whole);
    }
    if (made) {
        band(whole, 0);
    }
    return made;
}

platform::Status RasterImage::load(const std::string& path) {
    Status status = readBmpFile(path, *this);
    if (!status) {
        clear();
    }
    return status;
}

platform::Status decodeBmp(std::span<const std::uint8_t> file, RasterImage& image) {
    auto layout = decodeBmpHeader(file, file.size());
    Status status = layout ? sized(image, *layout) : Failure{layout.reason()};
    if (status) {
        const auto data = file.subspan(static_cast<std::size_t>(layout->pixelDataOffset),
                                       static_cast<std::size_t>(layout->pixelDataSize));
        status = runLength(*layout) ? decodeBmpRunLength(*layout, data, image)
                                    : decodeBmpRows(*layout, data, 0, image);
    }
    if (!status) {
        image.clear();
    }
    return status;
}

}  // namespace common
