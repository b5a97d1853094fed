/*
 * Writes animated GIF files through giflib's encoder, and reads back a file's leading comment
 * through its decoder. create opens the file itself, gives the descriptor to giflib and writes the
 * header: the screen descriptor with the global colour table, the looping extension and an
 * optional comment. The Handle keeps giflib's state, the transparent index that every frame's
 * control block uses and the path that error messages quote. addFrame writes one control block, an
 * image descriptor and the rows. finish closes through giflib and clears the pointer, so the
 * Handle's destructor closes only files that were left unfinished. Every failure goes through
 * gifFailure.
 */
#include "platform/gif_file.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/regular_file.h"

namespace platform {

struct GifFile::Handle {
    GifFileType* gif = nullptr;
    std::int32_t transparentIndex = -1;
    std::string path;

    // Reached with gif set only when finish never ran; the file is then left without its trailer.
    ~Handle() {
        if (gif != nullptr) {
            int error = 0;
            EGifCloseFile(gif, &error);
        }
    }
};

namespace {

// A failed write or close says the system's reason (a full disk, the file-size limit), as
// errno holds it, rather than giflib's words for any failed write.
Failure gifFailure(const std::string& path, int error) {
    // Taken first, so that later calls cannot overwrite errno before it is read.
    const int systemError = errno;
    const char* text = GifErrorString(error);
    const bool systemFault =
        (error == E_GIF_ERR_WRITE_FAILED || error == E_GIF_ERR_CLOSE_FAILED) && systemError != 0;
    return Failure{"cannot write the GIF file \"" + path + "\": " +
                   (systemFault       ? std::strerror(systemError)
                    : text != nullptr ? text
                                      : "unknown error")};
}

// The application extension that makes viewers and browsers play the animation in a loop.
bool putEndlessLoop(GifFileType* gif) {
    static const char kApplication[] = "NETSCAPE2.0";
    // Sub-block 1, then a 16-bit loop count of 0, which viewers read as no limit.
    const std::array<GifByteType, 3> loopForever = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, kApplication) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, loopForever.data()) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

// A comment extension of one block.
bool putComment(GifFileType* gif, const std::string& comment) {
    // create caps the comment at 255 bytes, so a single sub-block always holds it.
    return EGifPutExtensionLeader(gif, COMMENT_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, static_cast<int>(comment.size()), comment.data()) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

GifFile::GifFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
GifFile::~GifFile() = default;

Result<std::unique_ptr<GifFile>> GifFile::create(const std::string& path, std::int32_t width,
                                                 std::int32_t height,
                                                 std::span<const Colour> palette,
                                                 std::int32_t transparentIndex,
                                                 const std::string& comment) {
    if (comment.size() > 255) {
        return Failure{"a GIF comment of more than 255 bytes"};
    }
    auto handle = std::make_unique<Handle>();
    handle->path = path;
    handle->transparentIndex = transparentIndex;
    int error = 0;
    // Opened here rather than by giflib, which would make the file readable by its owner only.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return Failure{"cannot create the GIF file \"" + path + "\": " + std::strerror(errno)};
    }
    // From here on giflib owns the descriptor; it is closed by hand only when the open fails.
    handle->gif = EGifOpenFileHandle(descriptor, &error);
    if (handle->gif == nullptr) {
        close(descriptor);
        return gifFailure(path, error);
    }
    // The table's size must be a power of two; the entries past the palette stay black.
    int tableSize = 2;
    while (tableSize < static_cast<int>(palette.size())) {
        tableSize *= 2;
    }
    ColorMapObject* colourMap = GifMakeMapObject(tableSize, nullptr);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colourMap->Colors[i] = {palette[i].red, palette[i].green, palette[i].blue};
    }
    // GIF89a is needed for the extensions written below.
    EGifSetGifVersion(handle->gif, true);
    // Colour resolution 8 and background index 0; each extension fails the whole header if it
    // fails.
    const bool written = EGifPutScreenDesc(handle->gif, width, height, 8, 0, colourMap) == GIF_OK &&
                         putEndlessLoop(handle->gif) &&
                         (comment.empty() || putComment(handle->gif, comment));
    GifFreeMapObject(colourMap);
    if (!written) {
        // The Handle's destructor closes the giflib state when this failure returns.
        return gifFailure(path, handle->gif->Error);
    }
    return std::make_unique<GifFile>(std::move(handle));
}

Status GifFile::addFrame(Rect area, std::span<const std::uint8_t> indices,
                         std::int32_t delayCentiseconds) {
    GifFileType* gif = handle_->gif;
    if (delayCentiseconds < 0 || delayCentiseconds > kLongestDelay) {
        return Failure{"a GIF frame cannot last " + std::to_string(delayCentiseconds) +
                       " hundredths of a second"};
    }
    GraphicsControlBlock control{};
    // DISPOSE_DO_NOT keeps this frame under the next one, so a frame needs only cover its changed
    // rectangle.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delayCentiseconds;
    control.TransparentColor =
        handle_->transparentIndex >= 0 ? handle_->transparentIndex : NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension.data()) != GIF_OK ||
        EGifPutImageDesc(gif, area.x, area.y, area.width, area.height, false, nullptr) != GIF_OK) {
        return gifFailure(handle_->path, gif->Error);
    }
    // Each row is copied into a buffer of its own because EGifPutLine takes pixels it may modify.
    std::vector<GifPixelType> row(static_cast<std::size_t>(area.width));
    for (std::int32_t y = 0; y < area.height; ++y) {
        // With area.width 10, row 3 starts at index 30.
        const auto start = static_cast<std::size_t>(y) * row.size();
        std::copy(indices.begin() + static_cast<std::ptrdiff_t>(start),
                  indices.begin() + static_cast<std::ptrdiff_t>(start + row.size()), row.begin());
        if (EGifPutLine(gif, row.data(), area.width) != GIF_OK) {
            return gifFailure(handle_->path, gif->Error);
        }
    }
    return {};
}

Status GifFile::finish() {
    int error = 0;
    GifFileType* gif = handle_->gif;
    // Cleared first, so that the destructor does not close again, even when the close fails.
    handle_->gif = nullptr;
    if (EGifCloseFile(gif, &error) != GIF_OK) {
        return gifFailure(handle_->path, error);
    }
    return {};
}

std::string gifComment(const std::string& path) {
    // giflib opens the path blocking: a named pipe there would hang the open.
    if (!ReadableFile::open(path)) {
        return "";
    }
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        return "";
    }
    std::string comment;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    // Only extensions before the first image record are read, so no frame is decoded; the loop
    // stops once a comment has text.
    while (comment.empty() && DGifGetRecordType(gif, &record) == GIF_OK &&
           record == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
            break;
        }
        // Each block starts with its length; the comment's blocks are its text.
        while (block != nullptr) {
            if (code == COMMENT_EXT_FUNC_CODE) {
                // block[0] holds the data length, so the text starts at block + 1.
                comment.append(reinterpret_cast<const char*>(block + 1), block[0]);
            }
            if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
                // A failed read ends this record's blocks; the outer loop then asks for the next
                // record.
                block = nullptr;
            }
        }
    }
    DGifCloseFile(gif, &error);
    return comment;
}

}  // namespace platform
