#include "reel/film_decor.h"

#include <algorithm>
#include <optional>

#include "reel/caption_layout.h"
#include "reel/picture_blit.h"
#include "series/growth_decor.h"

namespace reel {
namespace {

constexpr std::int32_t kPadding = series::kLabelPadding;

// Fills `area`, which lies inside the frame, with `colour`.
void fill(platform::PixelBuffer& frame, platform::Rect area, platform::Colour colour) {
    for (std::int32_t row = area.y; row < area.y + area.height; ++row) {
        for (std::int32_t column = area.x; column < area.x + area.width; ++column) {
            std::uint8_t* pixel =
                &frame.bytes[(static_cast<std::size_t>(row) * frame.width + column) * 4];
            pixel[0] = colour.blue;
            pixel[1] = colour.green;
            pixel[2] = colour.red;
        }
    }
}

// Text about a twentieth of the frame's height, readable on a small film and not shouting on
// a large one.
std::int32_t lineHeightFor(FilmSize size) {
    return std::clamp(size.height / 20, 10, 40);
}

// The legend's lines are smaller, so that a key of a dozen classes leaves most of the map in
// view: about a thirty-second of the height.
std::int32_t legendLineHeightFor(FilmSize size) {
    return std::clamp(size.height / 32, 10, 24);
}

platform::Result<std::unique_ptr<platform::Font>> openFont(std::int32_t lineHeight,
                                                           const std::string& purpose) {
    auto opened = platform::Font::open(series::kLabelFace, lineHeight);
    if (!opened) {
        return platform::Failure{"cannot open the font for " + purpose + ": " + opened.reason()};
    }
    return std::move(*opened);
}

}  // namespace

platform::Result<FilmDecor> FilmDecor::create(FilmSize size, const FilmOptions& options,
                                              std::vector<series::LegendLine> legend) {
    std::unique_ptr<platform::Font> font;
    if (options.label || options.caption) {
        auto opened = openFont(lineHeightFor(size), "the label and the caption");
        if (!opened) {
            return platform::Failure{opened.reason() +
                                     " (--no-label --no-caption make a film without text)"};
        }
        font = std::move(*opened);
    }
    std::unique_ptr<platform::Font> legendFont;
    if (!legend.empty()) {
        auto opened = openFont(legendLineHeightFor(size), "the legend");
        if (!opened) {
            return platform::Failure{opened.reason()};
        }
        legendFont = std::move(*opened);
    }
    return FilmDecor(size, options, std::move(font), std::move(legendFont), std::move(legend));
}

FilmDecor::FilmDecor(FilmSize size, const FilmOptions& options,
                     std::unique_ptr<platform::Font> font,
                     std::unique_ptr<platform::Font> legendFont,
                     std::vector<series::LegendLine> legend)
    : size_(size),
      label_(options.label),
      caption_(options.caption),
      progressBar_(options.progressBar),
      barSteps_(options.format->progressBarSteps),
      font_(std::move(font)),
      legendFont_(std::move(legendFont)),
      legend_(std::move(legend)) {}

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
    drawLegend();
}

// The legend's room depends on the label's width and the caption's height, so it is laid out
// again with the texts; it is drawn into a picture of its own, as they are.
void FilmDecor::drawLegend() {
    legendPicture_.reset();
    if (legend_.empty()) {
        return;
    }
    const std::int32_t textWidth = labelPicture_ ? labelPicture_->width() - 2 * kPadding : 0;
    const std::int32_t textHeight = labelPicture_ ? labelPicture_->height() - 2 * kPadding : 0;
    const series::DecorPlaces places =
        series::placeDecor({0, 0, size_.width, size_.height}, textWidth, textHeight,
                           progressBar_ ? std::optional<double>(0.0) : std::nullopt, barSteps_);
    const std::int32_t captionHeight = captionPicture_ ? captionPicture_->height() : 0;
    const series::TextPen pen = series::penOf(*legendFont_);
    series::LegendLayout layout = series::layOutLegend(
        legend_, series::legendRoom({0, 0, size_.width, size_.height}, places, captionHeight),
        legendFont_->lineHeight(), pen.measure);
    if (layout.box.width == 0) {
        return;
    }
    legendPlace_ = layout.box;
    for (series::PlacedLegendLine& line : layout.lines) {
        line.x -= legendPlace_.x;
        line.y -= legendPlace_.y;
    }
    layout.box.x = layout.box.y = 0;
    legendPicture_.emplace(legendPlace_.width, legendPlace_.height);
    series::drawLegend(*legendPicture_, layout, pen);
}

// The segments on a white band, wrapped to fit it (see layOutCaption), a box of its colour
// behind each coloured segment as the viewer draws them. A box keeps clear of the words on
// either side, so a legend's swatch never touches its word.
void FilmDecor::drawCaption(const series::CommentaryLine& line) {
    const std::int32_t lineHeight = font_->lineHeight();
    const CaptionRows rows = layOutCaption(line, size_.width - 4 * kPadding,
                                           [this](std::string_view text) { return measure(text); });
    captionPicture_.emplace(size_.width,
                            static_cast<std::int32_t>(rows.size()) * lineHeight + 2 * kPadding);
    captionPicture_->clear(platform::kWhite);
    std::int32_t y = kPadding;
    for (const auto& row : rows) {
        for (const CaptionPiece& piece : row) {
            const std::int32_t x = 2 * kPadding + piece.x;
            if (!piece.colour.isWhite()) {
                const platform::Colour box{piece.colour.red, piece.colour.green, piece.colour.blue};
                const std::int32_t gap = std::max(2, lineHeight / 6);  // before the word
                captionPicture_->fill({x + 1, y, std::max(piece.width - 1 - gap, 1), lineHeight},
                                      box);
            }
            font_->draw(*captionPicture_, x, y, piece.text, platform::kBlack);
        }
        y += lineHeight;
    }
}

void FilmDecor::drawOver(platform::PixelBuffer& frame, double progress) const {
    if (captionPicture_) {
        blit(*captionPicture_, 0, 0, frame);
    }
    const std::int32_t textWidth = labelPicture_ ? labelPicture_->width() - 2 * kPadding : 0;
    const std::int32_t lineHeight = labelPicture_ ? labelPicture_->height() - 2 * kPadding : 0;
    const series::DecorPlaces places = series::placeDecor(
        {0, 0, size_.width, size_.height}, textWidth, lineHeight,
        progressBar_ ? std::optional<double>(progress) : std::nullopt, barSteps_);
    if (labelPicture_) {
        blit(*labelPicture_, places.label.x, places.label.y, frame);
    }
    if (legendPicture_) {
        blit(*legendPicture_, legendPlace_.x, legendPlace_.y, frame);
    }
    fill(frame, places.barFilled, series::kProgressColour);
    fill(frame, places.barTrack, series::kProgressTrackColour);
}

}  // namespace reel
