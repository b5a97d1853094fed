#include "platform/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <array>

namespace platform {

struct VideoFile::Codec {
    std::string path;
    std::string comment;
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* converter = nullptr;
    std::int64_t nextFrame = 0;
    bool headerWritten = false;

    ~Codec() {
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
    return Failure{"cannot write the film \"" + path + "\": " + what};
}

// A keyframe every 250 frames at most (x264's own default: 17 seconds at 15 frames a second,
// besides the keyframes it puts at scene changes) keeps seeking quick. A growth film changes
// little from frame to frame, so a keyframe costs as much as many frames: one every 2 seconds
// made a MapBiomas film three times the size.
constexpr int kFramesBetweenKeyframes = 250;

// The H.264 encoder set up for the settings; yuv420p and a constant rate factor.
Status openEncoder(VideoFile::Codec& codec, const VideoSettings& settings) {
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (h264 == nullptr) {
        return Failure{
            "this FFmpeg has no libx264 encoder, so no MP4 film can be made; install an FFmpeg "
            "built with libx264 (Debian's libavcodec59 is), or write a GIF or PNG frames"};
    }
    codec.encoder = avcodec_alloc_context3(h264);
    codec.encoder->width = settings.width;
    codec.encoder->height = settings.height;
    codec.encoder->time_base = AVRational{1, settings.framesPerSecond};
    codec.encoder->framerate = AVRational{settings.framesPerSecond, 1};
    codec.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // Browsers guess BT.709 for an untagged HD film and BT.601 for a smaller one; tagged, every
    // player converts with the matrix the pixels were made with.
    codec.encoder->color_primaries = AVCOL_PRI_BT709;
    codec.encoder->color_trc = AVCOL_TRC_BT709;
    codec.encoder->colorspace = AVCOL_SPC_BT709;
    codec.encoder->color_range = AVCOL_RANGE_MPEG;
    codec.encoder->gop_size = kFramesBetweenKeyframes;
    if (codec.format->oformat->flags & AVFMT_GLOBALHEADER) {
        codec.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    av_opt_set_int(codec.encoder->priv_data, "crf", settings.quality, 0);
    const int error = avcodec_open2(codec.encoder, h264, nullptr);
    if (error < 0) {
        return videoFailure(codec.path, "the H.264 encoder refuses: " + errorText(error));
    }
    return {};
}

Status openContainer(VideoFile::Codec& codec) {
    codec.stream = avformat_new_stream(codec.format, nullptr);
    avcodec_parameters_from_context(codec.stream->codecpar, codec.encoder);
    codec.stream->time_base = codec.encoder->time_base;
    int error = avio_open(&codec.format->pb, codec.path.c_str(), AVIO_FLAG_WRITE);
    if (error < 0) {
        return videoFailure(codec.path, errorText(error));
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    if (!codec.comment.empty()) {
        av_dict_set(&codec.format->metadata, "comment", codec.comment.c_str(), 0);
    }
    error = avformat_write_header(codec.format, &options);
    av_dict_free(&options);
    if (error < 0) {
        return videoFailure(codec.path, errorText(error));
    }
    codec.headerWritten = true;
    return {};
}

}  // namespace

VideoFile::VideoFile(std::unique_ptr<Codec> codec) : codec_(std::move(codec)) {}
VideoFile::~VideoFile() = default;

Result<std::unique_ptr<VideoFile>> VideoFile::create(const std::string& path,
                                                     const VideoSettings& settings) {
    av_log_set_level(AV_LOG_ERROR);  // the encoder's statistics are not for the person waiting
    auto codec = std::make_unique<Codec>();
    codec->path = path;
    codec->comment = settings.comment;
    if (avformat_alloc_output_context2(&codec->format, nullptr, "mp4", path.c_str()) < 0) {
        return videoFailure(path, "this FFmpeg cannot write MP4");
    }
    Status opened = openEncoder(*codec, settings);
    if (opened) {
        opened = openContainer(*codec);
    }
    if (!opened) {
        return Failure{opened.reason()};
    }
    codec->picture = av_frame_alloc();
    codec->picture->format = AV_PIX_FMT_YUV420P;
    codec->picture->width = settings.width;
    codec->picture->height = settings.height;
    av_frame_get_buffer(codec->picture, 0);
    codec->packet = av_packet_alloc();
    codec->converter = sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGR0,
                                      settings.width, settings.height, AV_PIX_FMT_YUV420P,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr);
    // Full-range RGB into limited-range BT.709, as the stream is tagged.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(codec->converter, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return std::make_unique<VideoFile>(std::move(codec));
}

Status VideoFile::addFrame(const PixelBuffer& frame) {
    Codec& codec = *codec_;
    if (av_frame_make_writable(codec.picture) < 0) {
        return videoFailure(codec.path, "out of memory");
    }
    const std::uint8_t* source[] = {frame.bytes.data()};
    const int sourceStride[] = {frame.width * 4};
    sws_scale(codec.converter, source, sourceStride, 0, frame.height, codec.picture->data,
              codec.picture->linesize);
    codec.picture->pts = codec.nextFrame++;
    const int error = avcodec_send_frame(codec.encoder, codec.picture);
    if (error < 0) {
        return videoFailure(codec.path, errorText(error));
    }
    return encode(false);
}

// Moves every packet the encoder has ready into the file.
Status VideoFile::encode(bool flushing) {
    Codec& codec = *codec_;
    for (;;) {
        int error = avcodec_receive_packet(codec.encoder, codec.packet);
        if (error == AVERROR(EAGAIN) || (flushing && error == AVERROR_EOF)) {
            return {};
        }
        if (error < 0) {
            return videoFailure(codec.path, errorText(error));
        }
        // Every frame lasts one tick; the container needs it to give the last frame its time.
        codec.packet->duration = 1;
        av_packet_rescale_ts(codec.packet, codec.encoder->time_base, codec.stream->time_base);
        codec.packet->stream_index = codec.stream->index;
        error = av_interleaved_write_frame(codec.format, codec.packet);
        if (error < 0) {
            return videoFailure(codec.path, errorText(error));
        }
    }
}

Status VideoFile::finish() {
    Codec& codec = *codec_;
    avcodec_send_frame(codec.encoder, nullptr);
    Status drained = encode(true);
    if (!drained) {
        return drained;
    }
    const int error = av_write_trailer(codec.format);
    if (error < 0) {
        return videoFailure(codec.path, errorText(error));
    }
    return {};
}

// Read as an MP4 from the local file only: a file of another kind named like a film (a
// playlist, say) must not make FFmpeg reach other files or hosts.
std::string videoComment(const std::string& path) {
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&format, ("file:" + path).c_str(),
                                           av_find_input_format("mp4"), &options);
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
