#include "platform/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

#include "platform/regular_file.h"

namespace platform {
namespace {

// zlib's run-length strategy, with no row filter on palette frames and the "up" filter on RGB
// ones. On MapBiomas frames (flat classes, 1341 x 1341) it compresses a palette frame at twice
// the speed of level 6 with the default strategy and about as small (16.5 KB against 15.2), and
// faster and smaller than levels 1 to 3 with the default strategy (27 KB). With run lengths
// only, the level makes no difference.
constexpr int kCompressionLevel = 1;

// The pixels as libpng takes them: one byte a pixel into `palette`, or three (red, green, blue).
struct PngPixels {
    bool paletted = false;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> bytes;
    std::size_t rowBytes = 0;
};

// A small open-addressing table from a pixel's colour to its palette index. Neighbouring pixels
// mostly share a colour, so the last one found is tried first.
class PaletteIndex {
  public:
    // The index of `colour` (blue, green and red in the low three bytes), given a new one when
    // unseen; -1 once the palette would need more than 256 entries.
    int indexOf(std::uint32_t colour) {
        if (colour == lastColour_) {
            return lastIndex_;
        }
        std::uint32_t slot = (colour * 2654435761u) >> (32 - kSlotBits);
        while (slots_[slot] != 0 && slots_[slot] - 1 != colour) {
            slot = (slot + 1) & (slots_.size() - 1);
        }
        if (slots_[slot] == 0) {
            if (colours_.size() == 256) {
                return -1;
            }
            slots_[slot] = colour + 1;
            indices_[slot] = static_cast<std::uint8_t>(colours_.size());
            colours_.push_back(colour);
        }
        lastColour_ = colour;
        lastIndex_ = indices_[slot];
        return lastIndex_;
    }
    const std::vector<std::uint32_t>& colours() const { return colours_; }

  private:
    static constexpr int kSlotBits = 10;  // 1024 slots for 256 colours: short probes
    std::array<std::uint32_t, 1u << kSlotBits> slots_{};  // colour + 1; 0 is empty
    std::array<std::uint8_t, 1u << kSlotBits> indices_{};
    std::vector<std::uint32_t> colours_;
    std::uint32_t lastColour_ = 0xFFFFFFFFu;  // no colour: colours have a zero top byte
    int lastIndex_ = 0;
};

// The picture as palette indices; false when it has more than 256 colours.
bool indexPixels(const PixelBuffer& picture, std::size_t pixelCount, PngPixels& pixels) {
    PaletteIndex index;
    pixels.bytes.resize(pixelCount);
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const int found = index.indexOf(packedColourAt(&picture.bytes[i * 4]));
        if (found < 0) {
            return false;
        }
        pixels.bytes[i] = static_cast<std::uint8_t>(found);
    }
    for (const std::uint32_t colour : index.colours()) {
        pixels.palette.push_back({static_cast<png_byte>(colour >> 16),
                                  static_cast<png_byte>(colour >> 8),
                                  static_cast<png_byte>(colour)});
    }
    pixels.paletted = true;
    pixels.rowBytes = static_cast<std::size_t>(picture.width);
    return true;
}

PngPixels pngPixels(const PixelBuffer& picture) {
    const auto pixelCount =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    PngPixels pixels;
    if (indexPixels(picture, pixelCount, pixels)) {
        return pixels;
    }
    pixels = PngPixels{};
    pixels.bytes.resize(pixelCount * 3);
    for (std::size_t i = 0; i < pixelCount; ++i) {
        pixels.bytes[i * 3] = picture.bytes[i * 4 + 2];
        pixels.bytes[i * 3 + 1] = picture.bytes[i * 4 + 1];
        pixels.bytes[i * 3 + 2] = picture.bytes[i * 4];
    }
    pixels.rowBytes = static_cast<std::size_t>(picture.width) * 3;
    return pixels;
}

// libpng's state for one file, and where its errors and its output go.
struct PngEncoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;
    std::vector<std::uint8_t> output;
    ~PngEncoder() { png_destroy_write_struct(&png, &info); }
};

void onPngError(png_structp png, png_const_charp message) {
    auto* encoder = static_cast<PngEncoder*>(png_get_error_ptr(png));
    try {
        encoder->error = message;
    } catch (...) {
    }
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void appendOutput(png_structp png, png_bytep bytes, png_size_t size) {
    auto* encoder = static_cast<PngEncoder*>(png_get_io_ptr(png));
    try {
        encoder->output.insert(encoder->output.end(), bytes, bytes + size);
    } catch (...) {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}

// Compresses the pixels into `encoder.output`. libpng reports a failure by jumping back to the
// setjmp here, so nothing between it and the end owns memory of its own.
bool encodePng(PngEncoder& encoder, const PngPixels& pixels, png_bytep* rows, png_uint_32 width,
               png_uint_32 height, PngEffort effort) {
    if (setjmp(png_jmpbuf(encoder.png))) {
        return false;
    }
    png_set_write_fn(encoder.png, &encoder, appendOutput, flushNothing);
    png_set_IHDR(encoder.png, encoder.info, width, height, 8,
                 pixels.paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (pixels.paletted) {
        png_set_PLTE(encoder.png, encoder.info, pixels.palette.data(),
                     static_cast<int>(pixels.palette.size()));
    }
    if (effort == PngEffort::kFast) {
        png_set_compression_level(encoder.png, kCompressionLevel);
        png_set_compression_strategy(encoder.png, Z_RLE);
    } else {
        png_set_compression_level(encoder.png, Z_BEST_COMPRESSION);
    }
    png_set_filter(encoder.png, PNG_FILTER_TYPE_BASE,
                   pixels.paletted ? PNG_FILTER_NONE : PNG_FILTER_UP);
    png_write_info(encoder.png, encoder.info);
    png_write_image(encoder.png, rows);
    png_write_end(encoder.png, encoder.info);
    return true;
}

Failure writeFailure(const std::string& path, const std::string& why) {
    return Failure{"cannot write \"" + path + "\": " + why};
}

// Writes `bytes` as the whole of the file at `path`, saying why when the system refuses.
Status writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        return writeFailure(path, std::strerror(errno));
    }
    if (Status written = writeAll(file.get(), bytes); !written) {
        return writeFailure(path, written.reason());
    }
    // A file system may report a lack of space only when the file is closed.
    if (::close(file.release()) != 0) {
        return writeFailure(path, std::strerror(errno));
    }
    return {};
}

}  // namespace

Result<std::vector<std::uint8_t>> pngBytes(const PixelBuffer& picture, PngEffort effort) {
    const PngPixels pixels = pngPixels(picture);
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        rows[row] = const_cast<png_bytep>(&pixels.bytes[row * pixels.rowBytes]);
    }
    PngEncoder encoder;
    encoder.png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoder, onPngError, onPngWarning);
    encoder.info = encoder.png != nullptr ? png_create_info_struct(encoder.png) : nullptr;
    if (encoder.info == nullptr) {
        return Failure{"out of memory"};
    }
    if (!encodePng(encoder, pixels, rows.data(), static_cast<png_uint_32>(picture.width),
                   static_cast<png_uint_32>(picture.height), effort)) {
        return Failure{encoder.error};
    }
    return std::move(encoder.output);
}

Status writePng(const std::string& path, const PixelBuffer& picture) {
    auto bytes = pngBytes(picture, PngEffort::kFast);
    if (!bytes) {
        return writeFailure(path, bytes.reason());
    }
    return writeWholeFile(path, *bytes);
}

}  // namespace platform
