/*
 * Makes the sinks for PNG frame folders and video films. PngFrames writes each frame as its own
 * file, numbered by a running count padded with zeros. VideoFilm passes frames to a platform
 * VideoFile, first copying any frame with an odd side into a buffer with even sides. videoSink
 * rounds the film's size up to even before opening the file. isFrameFileName accepts the names
 * PngFrames writes.
 */
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/png_file.h"
#include "reel/film_sink.h"
#include "reel/output_marks.h"

namespace reel {
namespace {

constexpr std::string_view kFrameStart = "frame";
constexpr std::string_view kFrameEnd = ".png";

class PngFrames : public FilmSink {
  public:
    // At least 5 digits, more when the frame count needs them: 123456 frames gives 6 digits.
    PngFrames(std::string folderPrefix, std::int32_t frameCount)
        : folderPrefix_(std::move(folderPrefix)),
          digits_(std::max<std::size_t>(5, std::to_string(frameCount).size())) {}

    platform::Status addFrame(const platform::PixelBuffer& frame) override {
        std::string number = std::to_string(++written_);
        // Frame 42 with 5 digits becomes "00042". min keeps a number longer than digits_ from
        // underflowing the pad count.
        number.insert(0, digits_ - std::min(digits_, number.size()), '0');
        return platform::writePng(
            folderPrefix_ + std::string(kFrameStart) + number + std::string(kFrameEnd), frame);
    }
    // Each file is written whole in addFrame, so nothing is held for the end.
    platform::Status finish() override { return {}; }

  private:
    std::string folderPrefix_;
    std::size_t digits_;
    std::int32_t written_ = 0;
};

class VideoFilm : public FilmSink {
  public:
    VideoFilm(std::unique_ptr<platform::VideoFile> video, platform::VideoSettings settings)
        : video_(std::move(video)), padded_{settings.width, settings.height, {}} {
        // The even-sided buffer is sized once and reused for every padded frame.
        padded_.bytes.resize(static_cast<std::size_t>(settings.width) * settings.height * 4);
    }

    platform::Status addFrame(const platform::PixelBuffer& frame) override {
        // A frame already of the even size goes straight to the encoder without a copy.
        if (frame.width == padded_.width && frame.height == padded_.height) {
            return video_->addFrame(frame);
        }
        pad(frame);
        return video_->addFrame(padded_);
    }
    platform::Status finish() override { return video_->finish(); }

  private:
    // Copies `frame` into the even-sided picture, repeating its last column and row.
    void pad(const platform::PixelBuffer& frame) {
        const auto rowBytes = static_cast<std::size_t>(frame.width) * 4;
        const auto paddedRowBytes = static_cast<std::size_t>(padded_.width) * 4;
        for (std::int32_t row = 0; row < padded_.height; ++row) {
            // Rows past the frame's height repeat its last row.
            const std::int32_t from = std::min(row, frame.height - 1);
            std::uint8_t* target = &padded_.bytes[row * paddedRowBytes];
            std::memcpy(target, &frame.bytes[from * rowBytes], rowBytes);
            // The buffer is at most one pixel wider, so the pixel just copied is repeated into
            // that column.
            if (paddedRowBytes > rowBytes) {
                std::memcpy(target + rowBytes, target + rowBytes - 4, 4);
            }
        }
    }

    std::unique_ptr<platform::VideoFile> video_;
    platform::PixelBuffer padded_;
};

}  // namespace

platform::Result<std::unique_ptr<FilmSink>> pngFramesSink(const SinkSetup& setup) {
    return std::unique_ptr<FilmSink>(std::make_unique<PngFrames>(setup.path, setup.frameCount));
}

bool isFrameFileName(std::string_view name) {
    // At least one character must lie between "frame" and ".png", so "frame.png" itself is
    // refused.
    if (name.size() <= kFrameStart.size() + kFrameEnd.size() || !name.starts_with(kFrameStart) ||
        !name.ends_with(kFrameEnd)) {
        return false;
    }
    const std::string_view digits =
        name.substr(kFrameStart.size(), name.size() - kFrameStart.size() - kFrameEnd.size());
    return std::all_of(digits.begin(), digits.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

platform::Result<std::unique_ptr<FilmSink>> videoSink(const SinkSetup& setup,
                                                      const platform::VideoCodec& codec) {
    const platform::VideoSettings settings{
        (setup.size.width + 1) / 2 * 2, (setup.size.height + 1) / 2 * 2,
        setup.options.framesPerSecond, setup.options.quality, kFilmMark};
    auto video = platform::VideoFile::create(setup.path, codec, settings);
    if (!video) {
        // A file that cannot be opened fails with the video layer's own reason.
        return platform::Failure{video.reason()};
    }
    return std::unique_ptr<FilmSink>(std::make_unique<VideoFilm>(std::move(*video), settings));
}

}  // namespace reel
