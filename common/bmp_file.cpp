#include "common/bmp_file.h"

#include <algorithm>
#include <string>
#include <vector>

namespace common {
namespace {

using platform::Failure;
using platform::Status;

// The file is read through a buffer of about this size, so its bytes and the decoded picture
// are never in memory together; the buffer stays in the processor's cache. The buffer and a
// band's colours are kept below the size for which the C library maps a new block of memory
// (128 KiB), so the next map reuses them: at 256 KiB every map read paid a page fault for each
// of their pages. lorenco (38 maps of 1341 x 1341) on one thread: 3980 page faults and 211 ms
// of processor time at 256 KiB, 334 and 156 ms at 64 KiB.
constexpr std::size_t kReadBufferBytes = std::size_t{64} << 10;
// The first read; it holds the headers and palette of every ordinary file.
constexpr std::size_t kFirstReadBytes = std::size_t{4} << 10;

// Rows stored bottom-up as 24-bit pixels without padding are the picture's own bytes: they
// are read straight into it.
bool storedAsPicture(const BmpLayout& layout) {
    return layout.encoding == BmpEncoding::kBlueGreenRed && !layout.topDown &&
           layout.rowStride == 3 * static_cast<std::size_t>(layout.width);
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

}  // namespace

platform::Result<BmpFile> BmpFile::open(const std::string& path) {
    auto file = platform::ReadableFile::open(path);
    if (!file) {
        return Failure{file.reason()};
    }
    auto layout = readHeader(*file);
    if (!layout) {
        return Failure{layout.reason()};
    }
    return BmpFile(std::move(*file), std::move(*layout));
}

Status BmpFile::load(RasterImage& image) const {
    Status status = sizePicture(layout_, image);
    if (status) {
        status = layout_.runLength() ? readRunLength(image) : readRows(image);
    }
    if (!status) {
        image.clear();
    }
    return status;
}

Status BmpFile::readBands(const BandReceiver& band) const {
    return readRowRange(0, layout_.height, band);
}

Status BmpFile::readRowRange(std::int32_t bottomRow, std::int32_t rowCount,
                             const BandReceiver& band) const {
    if (bottomRow < 0 || rowCount < 0 || rowCount > layout_.height - bottomRow) {
        return Failure{"rows " + std::to_string(bottomRow) + " to " +
                       std::to_string(std::int64_t{bottomRow} + rowCount - 1) +
                       " are not all inside its " + std::to_string(layout_.height) + " rows"};
    }
    if (layout_.runLength()) {
        RasterImage whole;
        Status read = load(whole);
        if (read && rowCount == layout_.height) {
            band(whole, 0);
        } else if (read && rowCount > 0) {
            RasterImage cut;
            cut.resize(layout_.width, rowCount);
            std::copy(whole.row(bottomRow),
                      whole.row(bottomRow) + std::size_t(layout_.width) * rowCount, cut.row(0));
            band(cut, bottomRow);
        }
        return read;
    }
    // A file stored from the top keeps picture row r as stored row height - 1 - r.
    const std::int32_t firstStored =
        layout_.topDown ? layout_.height - bottomRow - rowCount : bottomRow;
    RasterImage rows;
    return forEachRowBlock(
        firstStored, firstStored + rowCount,
        [&](std::span<const std::uint8_t> bytes, std::int32_t first) {
            // The block's layout is the picture's cut to the block's rows, so the decoder places
            // them bottom row first whichever way the file stores them.
            BmpLayout cut = layout_;
            cut.height = static_cast<std::int32_t>(bytes.size() / layout_.rowStride);
            if (Status made = sizePicture(cut, rows); !made) {
                return made;
            }
            if (Status decoded = decodeBmpRows(cut, bytes, 0, rows); !decoded) {
                return decoded;
            }
            band(rows, layout_.topDown ? layout_.height - first - cut.height : first);
            return Status{};
        });
}

Status BmpFile::readRows(RasterImage& image) const {
    if (storedAsPicture(layout_)) {
        auto* pixels = reinterpret_cast<std::uint8_t*>(image.row(0));
        return file_.readAt(layout_.pixelDataOffset,
                            {pixels, static_cast<std::size_t>(layout_.pixelDataSize)});
    }
    return forEachRowBlock(0, layout_.height,
                           [&](std::span<const std::uint8_t> bytes, std::int32_t first) {
                               return decodeBmpRows(layout_, bytes, first, image);
                           });
}

Status BmpFile::readRunLength(RasterImage& image) const {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(layout_.pixelDataSize));
    if (Status read = file_.readAt(layout_.pixelDataOffset, data); !read) {
        return read;
    }
    return decodeBmpRunLength(layout_, data, image);
}

Status BmpFile::forEachRowBlock(
    std::int32_t firstStored, std::int32_t endStored,
    const std::function<Status(std::span<const std::uint8_t>, std::int32_t)>& decode) const {
    const std::size_t rowsPerRead = std::max<std::size_t>(1, kReadBufferBytes / layout_.rowStride);
    std::vector<std::uint8_t> buffer(rowsPerRead * layout_.rowStride);
    for (std::int32_t first = firstStored; first < endStored;) {
        const auto rows = std::min<std::size_t>(rowsPerRead, endStored - first);
        const std::span<std::uint8_t> bytes(buffer.data(), rows * layout_.rowStride);
        if (Status read = file_.readAt(layout_.pixelDataOffset + first * layout_.rowStride, bytes);
            !read) {
            return read;
        }
        if (Status decoded = decode(bytes, first); !decoded) {
            return decoded;
        }
        first += static_cast<std::int32_t>(rows);
    }
    return {};
}

platform::Result<PictureSize> readBmpSize(const std::string& path) {
    auto bmp = BmpFile::open(path);
    if (!bmp) {
        return Failure{bmp.reason()};
    }
    return bmp->size();
}

Status loadBmp(const std::string& path, RasterImage& image) {
    auto bmp = BmpFile::open(path);
    if (!bmp) {
        image.clear();
        return Failure{bmp.reason()};
    }
    return bmp->load(image);
}

}  // namespace common
