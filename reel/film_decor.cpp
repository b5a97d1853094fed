#include "reel/film_decor.h"

#include <algorithm>
#include <cmath>

#include "common/map_file_list.h"
#include "reel/picture_blit.h"

namespace reel {
namespace {

constexpr const char* kFontFace = "Liberation Sans";
constexpr std::int32_t kPadding = 4;

void fillBar(platform::PixelBuffer& frame, std::int32_t top, std::int32_t width) {
    for (std::int32_t row = top; row < frame.height; ++row) {
        for (std::int32_t column = 0; column < width; ++column) {
            std::uint8_t* pixel =
                &frame.bytes[(static_cast<std::size_t>(row) * frame.width + column) * 4];
            pixel[0] = kProgressColour.blue;
            pixel[1] = kProgressColour.green;
            pixel[2] = kProgressColour.red;
        }
    }
}

// Text about a twentieth of the frame's height, readable on a small film and not shouting on
// a large one.
std::int32_t lineHeightFor(FilmSize size) {
    return std::clamp(size.height / 20, 10, 40);
}

}  // namespace

std::string yearOfMap(const std::string& mapPath) {
    std::string name = mapPath.substr(mapPath.find_last_of('/') + 1);
    const std::string prefix = common::kMapPrefix;
    if (name.size() >= prefix.size()) {
        name = name.substr(prefix.size());
    }
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : name;
}

platform::Result<FilmDecor> FilmDecor::create(FilmSize size, const FilmOptions& options) {
    std::unique_ptr<platform::Font> font;
    if (options.label || options.caption) {
        auto opened = platform::Font::open(kFontFace, lineHeightFor(size));
        if (!opened) {
            return platform::Failure{
                "cannot open the font for the label and the caption: " + opened.reason() +
                " (--no-label --no-caption make a film without text)"};
        }
        font = std::move(*opened);
    }
    return FilmDecor(size, options, std::move(font));
}

FilmDecor::FilmDecor(FilmSize size, const FilmOptions& options,
                     std::unique_ptr<platform::Font> font)
    : size_(size),
      label_(options.label),
      caption_(options.caption),
      progressBar_(options.progressBar),
      font_(std::move(font)) {}

std::int32_t FilmDecor::measure(std::string_view text) const {
    return font_ ? font_->measure(text) : 0;
}

void FilmDecor::setTexts(const std::string& label, const series::CommentaryLine* caption) {
    labelPicture_.reset();
    captionPicture_.reset();
    if (label_ && !label.empty()) {
        const std::int32_t height = font_->lineHeight() + 2 * kPadding;
        labelPicture_.emplace(font_->measure(label) + 2 * kPadding, height);
        labelPicture_->clear(platform::kWhite);
        font_->draw(*labelPicture_, kPadding, kPadding, label, platform::kBlack);
    }
    if (caption_ && caption != nullptr && !caption->empty()) {
        drawCaption(*caption);
    }
}

// One line of segments on a white band, a coloured box behind each coloured segment as the
// viewer draws them; what does not fit the width is cut off.
void FilmDecor::drawCaption(const series::CommentaryLine& line) {
    const std::int32_t lineHeight = font_->lineHeight();
    captionPicture_.emplace(size_.width, lineHeight + 2 * kPadding);
    captionPicture_->clear(platform::kWhite);
    std::int32_t x = 2 * kPadding;
    for (const auto& segment : line) {
        if (!segment.colour.isWhite()) {
            const platform::Colour box{segment.colour.red, segment.colour.green,
                                       segment.colour.blue};
            captionPicture_->fill({x - 3, kPadding, segment.width + 6, lineHeight}, box);
        }
        font_->draw(*captionPicture_, x, kPadding, segment.text, platform::kBlack);
        x += segment.width;
    }
}

void FilmDecor::drawOver(platform::PixelBuffer& frame, double progress) const {
    if (captionPicture_) {
        blit(*captionPicture_, 0, 0, frame);
    }
    const std::int32_t barHeight = progressBar_ ? std::max(2, size_.height / 150) : 0;
    if (labelPicture_) {
        blit(*labelPicture_, kPadding,
             size_.height - barHeight - kPadding - labelPicture_->height(), frame);
    }
    if (progressBar_) {
        const auto filled = static_cast<std::int32_t>(std::lround(progress * size_.width));
        fillBar(frame, size_.height - barHeight, std::clamp(filled, 0, size_.width));
    }
}

}  // namespace reel
