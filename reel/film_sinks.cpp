#include <algorithm>
#include <cstring>

#include "platform/png_file.h"
#include "platform/video_file.h"
#include "reel/film_sink.h"
#include "reel/output_marks.h"

namespace reel {
namespace {

class PngFrames : public FilmSink {
  public:
    PngFrames(std::string folderPrefix, std::int32_t frameCount)
        : folderPrefix_(std::move(folderPrefix)),
          digits_(std::max<std::size_t>(5, std::to_string(frameCount).size())) {}

    platform::Status addFrame(const platform::PixelBuffer& frame) override {
        std::string number = std::to_string(++written_);
        number.insert(0, digits_ - std::min(digits_, number.size()), '0');
        return platform::writePng(folderPrefix_ + "frame" + number + ".png", frame);
    }
    platform::Status finish() override { return {}; }

  private:
    std::string folderPrefix_;
    std::size_t digits_;
    std::int32_t written_ = 0;
};

class Mp4Film : public FilmSink {
  public:
    Mp4Film(std::unique_ptr<platform::VideoFile> video, platform::VideoSettings settings)
        : video_(std::move(video)), padded_{settings.width, settings.height, {}} {
        padded_.bytes.resize(static_cast<std::size_t>(settings.width) * settings.height * 4);
    }

    platform::Status addFrame(const platform::PixelBuffer& frame) override {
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
            const std::int32_t from = std::min(row, frame.height - 1);
            std::uint8_t* target = &padded_.bytes[row * paddedRowBytes];
            std::memcpy(target, &frame.bytes[from * rowBytes], rowBytes);
            if (paddedRowBytes > rowBytes) {
                std::memcpy(target + rowBytes, target + rowBytes - 4, 4);
            }
        }
    }

    std::unique_ptr<platform::VideoFile> video_;
    platform::PixelBuffer padded_;
};

}  // namespace

std::unique_ptr<FilmSink> pngFramesSink(std::string folderPrefix, std::int32_t frameCount) {
    return std::make_unique<PngFrames>(std::move(folderPrefix), frameCount);
}

platform::Result<std::unique_ptr<FilmSink>> mp4Sink(const std::string& path, FilmSize size,
                                                    const FilmOptions& options) {
    const platform::VideoSettings settings{(size.width + 1) / 2 * 2, (size.height + 1) / 2 * 2,
                                           options.framesPerSecond, options.quality, kFilmMark};
    auto video = platform::VideoFile::create(path, settings);
    if (!video) {
        return platform::Failure{video.reason()};
    }
    return std::unique_ptr<FilmSink>(std::make_unique<Mp4Film>(std::move(*video), settings));
}

}  // namespace reel
