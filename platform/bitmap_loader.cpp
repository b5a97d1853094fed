#include "platform/bitmap_loader.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFreer>;

struct StreamCloser {
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};
using Stream = std::unique_ptr<SDL_RWops, StreamCloser>;

// Opens `path` as a stream when it is a regular file. A named pipe would block the open until
// some other program writes to it, so the open does not wait, and the type is checked on the
// open descriptor before blocking reads come back.
Stream openRegularFile(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat status {};
    std::FILE* file = nullptr;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(descriptor, F_SETFL, 0) != 0 || (file = fdopen(descriptor, "rb")) == nullptr) {
        close(descriptor);
        return nullptr;
    }
    Stream stream(SDL_RWFromFP(file, SDL_TRUE));
    if (!stream) {
        std::fclose(file);
    }
    return stream;
}

// The packed 32-bit format whose bytes lie in memory as blue, green, red, unused.
constexpr Uint32 kBlueGreenRedFormat =
    SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_XRGB8888 : SDL_PIXELFORMAT_BGRX8888;

// The largest picture accepted: 16384 x 16384 pixels, a buffer of 1 GiB.
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 28;

// The most pixels one byte of run-length data can describe: a run of 255 pixels takes two
// bytes. A file that claims more skips pixels with escapes, or ends before its picture does.
constexpr std::int64_t kMaxPixelsPerRunByte = 128;

// Compression codes of the info header: rows stored whole, and runs of palette indices.
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRunLength8 = 1;
constexpr std::uint32_t kRunLength4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// The file and info header fields that decide how much memory a load takes.
struct HeaderFacts {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = kUncompressed;
    std::uint32_t dataOffset = 0;
    std::uint32_t infoHeaderSize = 0;
};

std::uint32_t littleEndian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// Reads the 14-byte file header and the start of the info header (the 12-byte OS/2 form or
// the 40-byte form that every later one extends); empty when the file is shorter.
std::optional<HeaderFacts> readHeaderFacts(SDL_RWops& stream) {
    std::array<std::uint8_t, 54> bytes{};
    const std::size_t got = SDL_RWread(&stream, bytes.data(), 1, bytes.size());
    if (got < 26 || bytes[0] != 'B' || bytes[1] != 'M') {
        return std::nullopt;
    }
    HeaderFacts facts;
    facts.dataOffset = littleEndian(&bytes[10], 4);
    facts.infoHeaderSize = littleEndian(&bytes[14], 4);
    if (facts.infoHeaderSize == 12) {
        facts.width = littleEndian(&bytes[18], 2);
        facts.height = littleEndian(&bytes[20], 2);
        facts.bitCount = littleEndian(&bytes[24], 2);
        return facts;
    }
    if (got < 34) {
        return std::nullopt;
    }
    facts.width = static_cast<std::int32_t>(littleEndian(&bytes[18], 4));
    facts.height = std::abs(std::int64_t{static_cast<std::int32_t>(littleEndian(&bytes[22], 4))});
    facts.bitCount = littleEndian(&bytes[28], 2);
    facts.compression = littleEndian(&bytes[30], 4);
    return facts;
}

// Run lengths of 8-bit and of 4-bit palette indices. SDL reads every other code it does not
// know (JPEG, PNG and unknown ones) as whole rows, which would turn compressed data into a
// picture of noise, so those are refused here.
bool isRunLength(const HeaderFacts& facts) {
    return (facts.compression == kRunLength8 && facts.bitCount == 8) ||
           (facts.compression == kRunLength4 && facts.bitCount == 4);
}

bool storesWholeRows(const HeaderFacts& facts) {
    return facts.compression == kUncompressed || facts.compression == kBitFields ||
           facts.compression == kAlphaBitFields;
}

// SDL allocates the whole picture from the header before it reads a single pixel, and keeps
// a picture whose rows the file does not hold; a header that claims more than the file can
// deliver, or more than kMaxBitmapPixels, is refused before that. So is pixel data that starts
// inside the headers, which SDL would read as pixels.
bool fitsInMemoryAndFile(const HeaderFacts& facts, std::int64_t fileSize) {
    if (facts.width <= 0 || facts.height <= 0 || facts.width * facts.height > kMaxBitmapPixels) {
        return false;
    }
    if (std::int64_t{14} + facts.infoHeaderSize > facts.dataOffset) {
        return false;
    }
    if (isRunLength(facts)) {
        // SDL allocates the picture before it decodes the runs; a few bytes of runs must not
        // claim a picture of a gigabyte.
        const std::int64_t runBytes = fileSize - facts.dataOffset;
        return facts.width * facts.height <= kMaxPixelsPerRunByte * runBytes;
    }
    if (!storesWholeRows(facts)) {
        return false;
    }
    const std::int64_t rowBytes = (facts.width * facts.bitCount + 31) / 32 * 4;
    return facts.dataOffset + rowBytes * facts.height <= fileSize;
}

// Copies the rows of a surface in kBlueGreenRedFormat out, dropping the row padding.
PixelBuffer copyPixels(const SDL_Surface& surface) {
    PixelBuffer buffer;
    buffer.width = surface.w;
    buffer.height = surface.h;
    const auto rowBytes = static_cast<std::size_t>(surface.w) * 4;
    buffer.bytes.resize(rowBytes * static_cast<std::size_t>(surface.h));
    const auto* source = static_cast<const std::uint8_t*>(surface.pixels);
    for (std::size_t row = 0; row < static_cast<std::size_t>(surface.h); ++row) {
        std::memcpy(buffer.bytes.data() + rowBytes * row,
                    source + static_cast<std::size_t>(surface.pitch) * row, rowBytes);
    }
    return buffer;
}

}  // namespace

// SDL's BMP reader and its surface conversion need no SDL_Init: neither touches the video or
// any other subsystem, so tally and the tests load bitmaps without a display.
std::optional<PixelBuffer> loadBitmap(const std::string& path) {
    Stream stream = openRegularFile(path);
    if (!stream) {
        return std::nullopt;
    }
    const auto facts = readHeaderFacts(*stream);
    if (!facts || !fitsInMemoryAndFile(*facts, SDL_RWsize(stream.get())) ||
        SDL_RWseek(stream.get(), 0, RW_SEEK_SET) != 0) {
        return std::nullopt;
    }
    Surface loaded(SDL_LoadBMP_RW(stream.get(), 0));
    if (!loaded || loaded->w <= 0 || loaded->h <= 0) {
        return std::nullopt;
    }
    // The conversion copies colours without blending, so an alpha byte or a palette entry's
    // fourth byte never changes blue, green or red.
    Surface converted(SDL_ConvertSurfaceFormat(loaded.get(), kBlueGreenRedFormat, 0));
    if (!converted || SDL_LockSurface(converted.get()) != 0) {
        return std::nullopt;
    }
    PixelBuffer buffer = copyPixels(*converted);
    SDL_UnlockSurface(converted.get());
    return buffer;
}

}  // namespace platform
