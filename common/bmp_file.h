// BMP files on the disk: the headers are read and checked once when the file opens, then the
// picture is read whole or a band of rows at a time. The bytes are decoded by
// common/bmp_decoder.h; this file only reads them, through a buffer of about 64 KiB, so a
// file's bytes and its decoded picture are never in memory together.
//
//     auto bmp = common::BmpFile::open(path);
//     if (!bmp) return platform::Failure{bmp.reason()};
//     if (platform::Status read = bmp->load(image); !read) ...
#pragma once

#include <functional>
#include <string>

#include "common/bmp_decoder.h"
#include "common/raster_image.h"
#include "platform/regular_file.h"
#include "platform/result.h"

namespace common {

// Receives a band of rows: a picture of the full width whose row 0 is picture row `bottomRow`
// (rows counted from the bottom).
using BandReceiver = std::function<void(const RasterImage& band, std::int32_t bottomRow)>;

class BmpFile {
  public:
    // Opens the file and reads its headers: every check of the decoder except those of the pixel
    // values themselves (palette indices, runs) is done here.
    static platform::Result<BmpFile> open(const std::string& path);

    PictureSize size() const { return {layout_.width, layout_.height}; }

    // Reads the picture into `image`, reusing its memory when the picture fits in it. On failure
    // the image is empty (0 x 0) and the reason says what is wrong with the file.
    platform::Status load(RasterImage& image) const;

    // Hands the picture to `band` a band of about 64 KiB of colours at a time, in the file's
    // order, for a program that turns colours into something smaller as they come. A run-length
    // file, rare among maps, is decoded whole and handed over as one band.
    platform::Status readBands(const BandReceiver& band) const;
    // As readBands, only the `rowCount` rows from picture row `bottomRow` up (rows counted from
    // the bottom), read where the file keeps them: a window of a map too large to hold, or one
    // pixel's row. The range must lie inside the picture. A run-length file is decoded whole,
    // then cut.
    platform::Status readRowRange(std::int32_t bottomRow, std::int32_t rowCount,
                                  const BandReceiver& band) const;

  private:
    BmpFile(platform::ReadableFile file, BmpLayout layout)
        : file_(std::move(file)), layout_(std::move(layout)) {}

    platform::Status readRows(RasterImage& image) const;
    platform::Status readRunLength(RasterImage& image) const;
    // Reads the stored rows [firstStored, endStored) a buffer at a time and hands each block to
    // `decode` with the number of its first stored row.
    platform::Status forEachRowBlock(
        std::int32_t firstStored, std::int32_t endStored,
        const std::function<platform::Status(std::span<const std::uint8_t> rows,
                                             std::int32_t firstRow)>& decode) const;

    platform::ReadableFile file_;
    BmpLayout layout_;
};

// The size of the BMP picture at `path`, read from its headers only.
platform::Result<PictureSize> readBmpSize(const std::string& path);

// Reads the BMP file at `path` into `image` (see BmpFile::load).
platform::Status loadBmp(const std::string& path, RasterImage& image);

}  // namespace common
