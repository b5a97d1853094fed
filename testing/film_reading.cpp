/*
 * Decodes what reel writes back into pixel buffers of four bytes a pixel in blue, green, red
 * order, so tests can inspect any frame: PNG through libpng's simplified API, GIF through giflib
 * and films through FFmpeg. readGif keeps one canvas and draws each image over what the earlier
 * ones left, storing it after every image. readVideo opens the container and decoder into a
 * VideoReader that frees them on any return. It feeds each packet of the chosen stream to the
 * decoder and drains the frames after every packet, then flushes the decoder and drains once more.
 */
#include "testing/film_reading.h"

#include <gif_lib.h>
#include <png.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <memory>

namespace testing_support {

platform::Result<platform::PixelBuffer> readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return platform::Failure{"cannot read \"" + path + "\": " + image.message};
    }
    // BGRA gives blue, green, red, alpha, the same byte order the GIF and video readers write.
    image.format = PNG_FORMAT_BGRA;
    platform::PixelBuffer picture{
        static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height), {}};
    // The size is for rows packed without padding, which the stride of 0 passed below also
    // selects: a 3 by 2 picture takes 3 * 4 * 2 = 24 bytes.
    picture.bytes.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.bytes.data(), 0, nullptr) == 0) {
        return platform::Failure{"cannot read \"" + path + "\": " + image.message};
    }
    return picture;
}

namespace {

// Draws one GIF image over `canvas`, leaving transparent pixels as they were.
void drawGifImage(const SavedImage& image, const ColorMapObject& colours, int transparent,
                  platform::PixelBuffer& canvas) {
    const GifImageDesc& area = image.ImageDesc;
    for (int y = 0; y < area.Height; ++y) {
        for (int x = 0; x < area.Width; ++x) {
            const int index = image.RasterBits[y * area.Width + x];
            // Indices are bytes from 0 to 255, so NO_TRANSPARENT_COLOR, which is negative, matches
            // no pixel and the whole image is drawn.
            if (index == transparent) {
                continue;
            }
            const GifColorType colour = colours.Colors[index];
            // The image covers only its rectangle of the screen, so pixel (x, y) of the image
            // lands at (Left + x, Top + y) of the canvas.
            std::uint8_t* pixel =
                &canvas.bytes[(static_cast<std::size_t>(area.Top + y) * canvas.width +
                               static_cast<std::size_t>(area.Left + x)) *
                              4];
            pixel[0] = colour.Blue;
            pixel[1] = colour.Green;
            pixel[2] = colour.Red;
        }
    }
}

}  // namespace

platform::Result<DecodedFilm> readGif(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
        if (gif != nullptr) {
            DGifCloseFile(gif, &error);
        }
        return platform::Failure{"cannot read the GIF \"" + path + "\""};
    }
    DecodedFilm film;
    film.width = gif->SWidth;
    film.height = gif->SHeight;
    // The canvas is shared by all images, so each frame is the picture as it stands after its
    // image is drawn over the earlier ones.
    platform::PixelBuffer canvas{film.width, film.height,
                                 platform::PictureBytes(static_cast<std::size_t>(film.width) *
                                                        static_cast<std::size_t>(film.height) * 4)};
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        const SavedImage& image = gif->SavedImages[i];
        // An image's own colour map takes precedence over the global map of the screen.
        const ColorMapObject* colours =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        drawGifImage(image, *colours, control.TransparentColor, canvas);
        film.frames.push_back(canvas);
        // DelayTime is in hundredths of a second, as GIF stores it.
        film.delaysCentiseconds.push_back(control.DelayTime);
    }
    DGifCloseFile(gif, &error);
    return film;
}

namespace {

// The destructor frees in the reverse order of creation, so every early return of readVideo
// releases what was opened so far.
struct VideoReader {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* converter = nullptr;
    ~VideoReader() {
        sws_freeContext(converter);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
};

// FFmpeg's name of a colour tag; it has none for a value it does not know.
std::string tagName(const char* name) {
    // Turns a null name into text, because a std::string cannot be built from a null pointer.
    return name != nullptr ? name : "invalid";
}

// The swscale coefficients of the matrix a browser converts `frame` with.
const int* browserMatrix(const AVFrame& frame) {
    // An untagged frame counts as HD, and gets BT.709, at 720 rows or 1280 columns or more: 1280
    // by 536 gets BT.709, while 960 by 540 gets BT.601.
    switch (frame.colorspace) {
        case AVCOL_SPC_UNSPECIFIED:
            return sws_getCoefficients(frame.height >= 720 || frame.width >= 1280 ? SWS_CS_ITU709
                                                                                  : SWS_CS_ITU601);
        default:
            return sws_getCoefficients(frame.colorspace);
    }
}

// Takes every frame the decoder has ready, converted to 4 bytes a pixel.
void receiveFrames(VideoReader& reader, DecodedFilm& film) {
    while (avcodec_receive_frame(reader.decoder, reader.frame) == 0) {
        platform::PixelBuffer picture{reader.frame->width, reader.frame->height, {}};
        picture.bytes.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
        // The context is reused while the size and source format stay the same; input and output
        // sizes are equal, so only the pixel format changes.
        reader.converter = sws_getCachedContext(reader.converter, picture.width, picture.height,
                                                static_cast<AVPixelFormat>(reader.frame->format),
                                                picture.width, picture.height, AV_PIX_FMT_BGR0,
                                                SWS_BILINEAR, nullptr, nullptr, nullptr);
        const int* matrix = browserMatrix(*reader.frame);
        const bool fullRange = reader.frame->color_range == AVCOL_RANGE_JPEG;
        // The same matrix is used on both sides and the output is full range; brightness 0 with
        // contrast and saturation of 1 << 16, which is 1.0 in 16.16 fixed point, leave the picture
        // otherwise unchanged.
        sws_setColorspaceDetails(reader.converter, matrix, fullRange ? 1 : 0, matrix, 1, 0, 1 << 16,
                                 1 << 16);
        if (reader.frame->key_frame != 0) {
            // The index is taken before the push, so it is the number this frame gets: the first
            // decoded frame is 0.
            film.keyFrames.push_back(static_cast<std::int32_t>(film.frames.size()));
        }
        std::uint8_t* target[] = {picture.bytes.data()};
        const int stride[] = {picture.width * 4};
        sws_scale(reader.converter, reader.frame->data, reader.frame->linesize, 0, picture.height,
                  target, stride);
        film.frames.push_back(std::move(picture));
    }
}

}  // namespace

platform::Result<DecodedFilm> readVideo(const std::string& path) {
    VideoReader reader;
    if (avformat_open_input(&reader.format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(reader.format, nullptr) < 0) {
        return platform::Failure{"cannot read the film \"" + path + "\""};
    }
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(reader.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0) {
        return platform::Failure{"no video in \"" + path + "\""};
    }
    reader.decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(reader.decoder, reader.format->streams[stream]->codecpar);
    if (avcodec_open2(reader.decoder, codec, nullptr) < 0) {
        return platform::Failure{"cannot decode \"" + path + "\""};
    }
    DecodedFilm film;
    film.width = reader.decoder->width;
    film.height = reader.decoder->height;
    film.framesPerSecond = av_q2d(reader.format->streams[stream]->avg_frame_rate);
    film.codecName = codec->name;
    // These tags are what the stream declares; the conversion itself follows each frame's own
    // tags.
    const AVCodecParameters& tags = *reader.format->streams[stream]->codecpar;
    film.colourMatrix = tagName(av_color_space_name(tags.color_space));
    film.colourPrimaries = tagName(av_color_primaries_name(tags.color_primaries));
    film.colourTransfer = tagName(av_color_transfer_name(tags.color_trc));
    film.colourRange = tagName(av_color_range_name(tags.color_range));
    reader.frame = av_frame_alloc();
    reader.packet = av_packet_alloc();
    while (av_read_frame(reader.format, reader.packet) >= 0) {
        if (reader.packet->stream_index == stream) {
            avcodec_send_packet(reader.decoder, reader.packet);
            receiveFrames(reader, film);
        }
        av_packet_unref(reader.packet);
    }
    // A null packet starts draining, and the last receiveFrames collects the frames the decoder
    // still holds.
    avcodec_send_packet(reader.decoder, nullptr);
    receiveFrames(reader, film);
    return film;
}

}  // namespace testing_support
