#include "platform/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <array>

#include "platform/regular_file.h"
#include "platform/text.h"

namespace platform {

struct VideoFile::Encoding {
    std::string path;
    std::string comment;
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* converter = nullptr;
    AVPixelFormat pixels = AV_PIX_FMT_NONE;
    std::int64_t nextFrame = 0;
    bool headerWritten = false;

    ~Encoding() {
        sws_freeContext(converter);
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&encoder);
        if (format != nullptr) {
            if (format->pb != nullptr) {
                avio_closep(&format->pb);
            }
            avformat_free_context(format);
        }
    }
};

namespace {

std::string errorText(int error) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(error, text.data(), text.size());
    return text.data();
}

Failure videoFailure(const std::string& path, const std::string& what) {
    return Failure{"cannot write the film " + inQuotes(path) + ": " + what};
}

// The options as FFmpeg takes them; the caller frees the dictionary.
AVDictionary* dictionaryOf(std::span<const VideoOption> options) {
    AVDictionary* dictionary = nullptr;
    for (const VideoOption& option : options) {
        av_dict_set(&dictionary, option.name, option.value, 0);
    }
    return dictionary;
}

// FFmpeg leaves in the dictionary the options nobody took; a film made without one of them
// would silently differ from the one asked for.
Status noOptionLeft(AVDictionary* left, const std::string& path, const std::string& owner) {
    const AVDictionaryEntry* entry = av_dict_get(left, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    if (entry == nullptr) {
        return {};
    }
    return videoFailure(path, owner + " has no option " + inQuotes(entry->key));
}

// A keyframe every 250 frames at most (x264's own default: 17 seconds at 15 frames a second,
// besides the keyframes it puts at scene changes) keeps seeking quick. A growth film changes
// little from frame to frame, so a keyframe costs as much as many frames: one every 2 seconds
// made a MapBiomas film three times the size.
constexpr int kFramesBetweenKeyframes = 250;

// Whether `pixels` holds luma and chroma rather than red, green and blue.
bool isYuv(AVPixelFormat pixels) {
    return (av_pix_fmt_desc_get(pixels)->flags & AV_PIX_FMT_FLAG_RGB) == 0;
}

// The encoder set up for the settings; the codec's pixels and a constant rate factor.
Status openEncoder(VideoFile::Encoding& encoding, const VideoCodec& codec,
                   const VideoSettings& settings) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder);
    if (encoder == nullptr) {
        return Failure{std::string("this FFmpeg has no ") + codec.encoder + " encoder, so no " +
                       codec.filmName + " film can be made; install an FFmpeg built with " +
                       codec.encoder + " (Debian's libavcodec59 is), or write a GIF or PNG frames"};
    }
    encoding.encoder = avcodec_alloc_context3(encoder);
    encoding.encoder->width = settings.width;
    encoding.encoder->height = settings.height;
    encoding.encoder->time_base = AVRational{1, settings.framesPerSecond};
    encoding.encoder->framerate = AVRational{settings.framesPerSecond, 1};
    encoding.encoder->pix_fmt = encoding.pixels;
    if (isYuv(encoding.pixels)) {
        // Browsers guess BT.709 for an untagged HD film and BT.601 for a smaller one; tagged,
        // every player converts with the matrix the pixels were made with.
        encoding.encoder->color_primaries = AVCOL_PRI_BT709;
        encoding.encoder->color_trc = AVCOL_TRC_BT709;
        encoding.encoder->colorspace = AVCOL_SPC_BT709;
        encoding.encoder->color_range = AVCOL_RANGE_MPEG;
    }
    encoding.encoder->gop_size = kFramesBetweenKeyframes;
    if (encoding.format->oformat->flags & AVFMT_GLOBALHEADER) {
        encoding.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    av_opt_set_int(encoding.encoder->priv_data, "crf", settings.quality, 0);
    AVDictionary* options = dictionaryOf(codec.encoderOptions);
    const int error = avcodec_open2(encoding.encoder, encoder, &options);
    Status opened = error < 0
                        ? videoFailure(encoding.path, std::string("the ") + codec.codecName +
                                                          " encoder refuses: " + errorText(error))
                        : noOptionLeft(options, encoding.path,
                                       std::string("the ") + codec.encoder + " encoder");
    av_dict_free(&options);
    return opened;
}

Status openContainer(VideoFile::Encoding& encoding, const VideoCodec& codec) {
    encoding.stream = avformat_new_stream(encoding.format, nullptr);
    avcodec_parameters_from_context(encoding.stream->codecpar, encoding.encoder);
    encoding.stream->time_base = encoding.encoder->time_base;
    int error = avio_open(&encoding.format->pb, encoding.path.c_str(), AVIO_FLAG_WRITE);
    if (error < 0) {
        return videoFailure(encoding.path, errorText(error));
    }
    AVDictionary* options = dictionaryOf(codec.containerOptions);
    if (!encoding.comment.empty()) {
        av_dict_set(&encoding.format->metadata, "comment", encoding.comment.c_str(), 0);
    }
    error = avformat_write_header(encoding.format, &options);
    Status written = error < 0 ? videoFailure(encoding.path, errorText(error))
                               : noOptionLeft(options, encoding.path,
                                              std::string("the ") + codec.container + " container");
    av_dict_free(&options);
    encoding.headerWritten = error >= 0;
    return written;
}

}  // namespace

VideoFile::VideoFile(std::unique_ptr<Encoding> encoding) : encoding_(std::move(encoding)) {}
VideoFile::~VideoFile() = default;

Result<std::unique_ptr<VideoFile>> VideoFile::create(const std::string& path,
                                                     const VideoCodec& codec,
                                                     const VideoSettings& settings) {
    av_log_set_level(AV_LOG_ERROR);  // the encoder's statistics are not for the person waiting
    auto encoding = std::make_unique<Encoding>();
    encoding->path = path;
    encoding->comment = settings.comment;
    if (avformat_alloc_output_context2(&encoding->format, nullptr, codec.container, path.c_str()) <
        0) {
        return videoFailure(path, std::string("this FFmpeg cannot write ") + codec.filmName);
    }
    encoding->pixels = av_get_pix_fmt(codec.pixels);
    if (encoding->pixels == AV_PIX_FMT_NONE) {
        return videoFailure(path, std::string("this FFmpeg has no pixel format ") + codec.pixels);
    }
    Status opened = openEncoder(*encoding, codec, settings);
    if (opened) {
        opened = openContainer(*encoding, codec);
    }
    if (!opened) {
        return Failure{opened.reason()};
    }
    encoding->picture = av_frame_alloc();
    encoding->picture->format = encoding->pixels;
    encoding->picture->width = settings.width;
    encoding->picture->height = settings.height;
    av_frame_get_buffer(encoding->picture, 0);
    encoding->packet = av_packet_alloc();
    encoding->converter =
        sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGR0, settings.width,
                       settings.height, encoding->pixels, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (isYuv(encoding->pixels)) {
        // Full-range RGB into limited-range BT.709, as the stream is tagged.
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(encoding->converter, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }
    return std::make_unique<VideoFile>(std::move(encoding));
}

Status VideoFile::addFrame(const PixelBuffer& frame) {
    Encoding& encoding = *encoding_;
    if (av_frame_make_writable(encoding.picture) < 0) {
        return videoFailure(encoding.path, "out of memory");
    }
    const std::uint8_t* source[] = {frame.bytes.data()};
    const int sourceStride[] = {frame.width * 4};
    sws_scale(encoding.converter, source, sourceStride, 0, frame.height, encoding.picture->data,
              encoding.picture->linesize);
    encoding.picture->pts = encoding.nextFrame++;
    const int error = avcodec_send_frame(encoding.encoder, encoding.picture);
    if (error < 0) {
        return videoFailure(encoding.path, errorText(error));
    }
    return encode(false);
}

// Moves every packet the encoder has ready into the file.
Status VideoFile::encode(bool flushing) {
    Encoding& encoding = *encoding_;
    for (;;) {
        int error = avcodec_receive_packet(encoding.encoder, encoding.packet);
        if (error == AVERROR(EAGAIN) || (flushing && error == AVERROR_EOF)) {
            return {};
        }
        if (error < 0) {
            return videoFailure(encoding.path, errorText(error));
        }
        // Every frame lasts one tick; the container needs it to give the last frame its time.
        encoding.packet->duration = 1;
        av_packet_rescale_ts(encoding.packet, encoding.encoder->time_base,
                             encoding.stream->time_base);
        encoding.packet->stream_index = encoding.stream->index;
        error = av_interleaved_write_frame(encoding.format, encoding.packet);
        if (error < 0) {
            return videoFailure(encoding.path, errorText(error));
        }
    }
}

Status VideoFile::finish() {
    Encoding& encoding = *encoding_;
    avcodec_send_frame(encoding.encoder, nullptr);
    Status drained = encode(true);
    if (!drained) {
        return drained;
    }
    const int error = av_write_trailer(encoding.format);
    if (error < 0) {
        return videoFailure(encoding.path, errorText(error));
    }
    return {};
}

// Read only as the codec's container and from the local file only: a file of another kind named
// like a film (a playlist, say) must not make FFmpeg reach other files or hosts. Such a file is
// expected here, so FFmpeg's complaints about it are not printed: the caller words the refusal.
std::string videoComment(const std::string& path, const VideoCodec& codec) {
    // FFmpeg opens the path blocking: a named pipe there would hang the open.
    if (!ReadableFile::open(path)) {
        return "";
    }
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int logLevel = av_log_get_level();
    av_log_set_level(AV_LOG_QUIET);
    const int opened = avformat_open_input(&format, ("file:" + path).c_str(),
                                           av_find_input_format(codec.container), &options);
    av_log_set_level(logLevel);
    av_dict_free(&options);
    if (opened < 0) {
        return "";
    }
    const AVDictionaryEntry* entry = av_dict_get(format->metadata, "comment", nullptr, 0);
    std::string comment = entry != nullptr ? entry->value : "";
    avformat_close_input(&format);
    return comment;
}

}  // namespace platform
