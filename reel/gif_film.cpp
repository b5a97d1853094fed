/*
 * Turns rendered pictures into an animated GIF: GifColours counts the pixels of each colour and
 * builds the palette, and gifSink adds one extra table entry for "unchanged" and wraps the new
 * GifFile in a GifFilm. GifFilm keeps a copy of the previous frame and compares each new frame
 * with it. It holds at most one frame pending, because a frame's delay is known only once a later
 * frame differs or finish is called. Pixels map to palette indices through ColourIndex, which
 * falls back to the nearest colour.
 */
#include "reel/gif_film.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "platform/gif_file.h"
#include "reel/output_marks.h"

namespace reel {
namespace {

using platform::packedColourAt;

// Packs as 0xRRGGBB, e.g. {1, 2, 3} gives 0x010203; this is the key format of counts_, spares_ and
// ColourIndex.
std::uint32_t packed(platform::Colour colour) {
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

platform::Colour unpacked(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

// Finds palette indices for colours, exact ones first and the nearest (in RGB distance) for
// any other, remembering every answer.
class ColourIndex {
  public:
    // Seeds every palette colour with its own index; if the palette repeats a colour, emplace
    // keeps the first index.
    explicit ColourIndex(const std::vector<platform::Colour>& palette) : palette_(palette) {
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const auto& c = palette[i];
            known_.emplace(packed(c), static_cast<std::uint8_t>(i));
        }
    }

    // A colour missing from the palette pays for the linear nearestTo search once; its answer is
    // cached, so later lookups are a single hash hit.
    std::uint8_t indexOf(std::uint32_t colour) {
        auto found = known_.find(colour);
        if (found != known_.end()) {
            return found->second;
        }
        const std::uint8_t nearest = nearestTo(unpacked(colour));
        known_.emplace(colour, nearest);
        return nearest;
    }

  private:
    // Uses squared RGB distance, and the strict < lets ties go to the lower index. For example
    // {12, 20, 30} is at distance 4 from {10, 20, 30}. An empty palette yields index 0.
    std::uint8_t nearestTo(platform::Colour colour) const {
        std::size_t best = 0;
        std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            const std::int64_t red = palette_[i].red - colour.red;
            const std::int64_t green = palette_[i].green - colour.green;
            const std::int64_t blue = palette_[i].blue - colour.blue;
            const std::int64_t distance = red * red + green * green + blue * blue;
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        return static_cast<std::uint8_t>(best);
    }

    std::vector<platform::Colour> palette_;
    std::unordered_map<std::uint32_t, std::uint8_t> known_;
};

// The smallest rectangle holding every pixel in which `a` and `b` differ; empty when none.
platform::Rect changedArea(const platform::PixelBuffer& a, const platform::PixelBuffer& b) {
    // Bounds start inverted, so the first differing pixel sets all four of them, and bottom < 0 at
    // the end means nothing differed. Both buffers are indexed with a's width, so they must have
    // the same size.
    std::int32_t top = a.height;
    std::int32_t bottom = -1;
    std::int32_t left = a.width;
    std::int32_t right = -1;
    const auto rowBytes = static_cast<std::size_t>(a.width) * 4;
    for (std::int32_t row = 0; row < a.height; ++row) {
        const std::uint8_t* x = &a.bytes[row * rowBytes];
        const std::uint8_t* y = &b.bytes[row * rowBytes];
        // memcmp compares all four bytes of each pixel, while the per-pixel test below compares
        // only packedColourAt. A row that differs only in the fourth bytes goes on to the loop and
        // adds nothing.
        if (std::memcmp(x, y, rowBytes) == 0) {
            continue;
        }
        for (std::int32_t column = 0; column < a.width; ++column) {
            if (packedColourAt(x + column * 4) != packedColourAt(y + column * 4)) {
                top = std::min(top, row);
                bottom = row;
                left = std::min(left, column);
                right = std::max(right, column);
            }
        }
    }
    if (bottom < 0) {
        return {};
    }
    // For example, differences at (2,1) and (4,3) give x 2, y 1, width 3, height 3.
    return {left, top, right - left + 1, bottom - top + 1};
}

class GifFilm : public FilmSink {
  public:
    GifFilm(std::unique_ptr<platform::GifFile> file, std::int32_t framesPerSecond,
            const std::vector<platform::Colour>& palette)
        : file_(std::move(file)),
          framesPerSecond_(framesPerSecond),
          index_(palette),
          unchanged_(static_cast<std::uint8_t>(palette.size())) {}

    platform::Status addFrame(const platform::PixelBuffer& frame) override {
        // The first frame is always stored whole, since there is no earlier frame to compare
        // against.
        const platform::Rect area = framesSeen_ == 0
                                        ? platform::Rect{0, 0, frame.width, frame.height}
                                        : changedArea(previous_, frame);
        // The count grows even for a repeated frame, and this is what stretches the pending
        // frame's delay when it is later flushed.
        ++framesSeen_;
        if (area.width == 0) {
            return {};  // the frame before simply lasts longer
        }
        // framesSeen_ - 1 is this frame's number, so the pending frame lasts until this frame
        // starts.
        platform::Status flushed = flush(framesSeen_ - 1);
        if (!flushed) {
            return flushed;
        }
        takeArea(frame, area);
        pendingStart_ = framesSeen_ - 1;
        return {};
    }

    platform::Status finish() override {
        // The last pending frame lasts until the frame after the last one would start.
        platform::Status flushed = flush(framesSeen_);
        return flushed ? file_->finish() : flushed;
    }

  private:
    // Hundredths of a second from the film's start to the start of frame `frame`.
    std::int64_t startOf(std::int64_t frame) const {
        // Each frame's start is rounded from the film's beginning, so rounding errors never add
        // up. At 30 frames a second, frames start at 0, 3, 7 and 10 hundredths, giving delays of
        // 3, 4 and 3.
        return std::llround(static_cast<double>(frame) * 100.0 / framesPerSecond_);
    }

    // The indices of `area`, transparent where the pixel is as before; `frame` becomes the
    // frame before.
    void takeArea(const platform::PixelBuffer& frame, platform::Rect area) {
        // previous_ is empty only before the first takeArea, so every pixel of the first frame
        // gets a real colour index.
        const bool first = previous_.bytes.empty();
        pendingArea_ = area;
        pendingIndices_.resize(static_cast<std::size_t>(area.width) * area.height);
        std::size_t at = 0;
        for (std::int32_t row = area.y; row < area.y + area.height; ++row) {
            for (std::int32_t column = area.x; column < area.x + area.width; ++column) {
                const std::size_t byte = (static_cast<std::size_t>(row) * frame.width + column) * 4;
                const std::uint32_t now = packedColourAt(&frame.bytes[byte]);
                const bool same = !first && packedColourAt(&previous_.bytes[byte]) == now;
                pendingIndices_[at++] = same ? unchanged_ : index_.indexOf(now);
            }
        }
        // Keeps a full copy of the frame for the next comparison.
        previous_ = frame;
    }

    // Writes the frame waiting for its delay, which lasts until frame `endFrame` starts. A
    // delay longer than a GIF frame can last is split: the frame takes the first part, and
    // frames that change nothing (one transparent pixel) the rest, in equal parts.
    platform::Status flush(std::int64_t endFrame) {
        if (pendingIndices_.empty()) {
            return {};
        }
        const std::int64_t delay = startOf(endFrame) - startOf(pendingStart_);
        // This is a ceiling division, so every part fits within kLongestDelay, and there is always
        // at least one part.
        const std::int64_t parts = std::max<std::int64_t>(
            1, (delay + platform::GifFile::kLongestDelay - 1) / platform::GifFile::kLongestDelay);
        // Moving the indices out leaves pendingIndices_ empty, so a second flush with nothing
        // added in between writes nothing.
        std::vector<std::uint8_t> indices = std::move(pendingIndices_);
        pendingIndices_.clear();
        platform::Rect area = pendingArea_;
        for (std::int64_t part = 0; part < parts; ++part) {
            const auto length =
                static_cast<std::int32_t>(delay * (part + 1) / parts - delay * part / parts);
            if (platform::Status written = file_->addFrame(area, indices, length); !written) {
                return written;
            }
            // The filler frames are a single pixel at the origin set to the unchanged index, so
            // the picture stays as it was.
            area = {0, 0, 1, 1};
            indices.assign(1, unchanged_);
        }
        return {};
    }

    std::unique_ptr<platform::GifFile> file_;
    std::int32_t framesPerSecond_;
    ColourIndex index_;
    // This equals palette.size(), the position gifSink gives the extra table entry.
    std::uint8_t unchanged_;  // the index after the palette's colours
    platform::PixelBuffer previous_;
    platform::Rect pendingArea_;
    std::vector<std::uint8_t> pendingIndices_;
    std::int64_t pendingStart_ = 0;
    std::int64_t framesSeen_ = 0;
};

}  // namespace

void GifColours::addPicture(const platform::PixelBuffer& picture) {
    // Counts runs of equal colour, so a uniform area costs one map update per run instead of one
    // per pixel.
    std::uint32_t run = 0;
    std::uint64_t length = 0;
    for (std::size_t at = 0; at < picture.bytes.size(); at += 4) {
        const std::uint32_t colour = packedColourAt(&picture.bytes[at]);
        if (length > 0 && colour != run) {
            counts_[run] += length;
            length = 0;
        }
        run = colour;
        ++length;
    }
    if (length > 0) {
        counts_[run] += length;
    }
}

void GifColours::add(platform::Colour colour, std::uint64_t pixels) {
    counts_[packed(colour)] += pixels;
}

void GifColours::addSpare(platform::Colour colour) {
    spares_.push_back(packed(colour));
}

platform::Result<std::vector<platform::Colour>> GifColours::palette(bool quantise) const {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byCount;
    for (const auto& [colour, count] : counts_) {
        byCount.emplace_back(count, colour);
    }
    // Counts distinct colours before truncating, which lets the message report the real number,
    // e.g. 302.
    if (byCount.size() > kGifColours && !quantise) {
        return platform::Failure{
            "The pictures have " + std::to_string(byCount.size()) +
            " colours, more than the 255 a GIF can show; add --quantise to keep the commonest "
            "255, or make an MP4 or PNG frames."};
    }
    // Commonest first; equal counts by colour, so the palette does not depend on hashing.
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    // With quantise, only the commonest 255 are kept; ColourIndex later maps the rest to the
    // nearest kept colour.
    byCount.resize(std::min(byCount.size(), kGifColours));
    std::vector<platform::Colour> colours;
    std::unordered_set<std::uint32_t> taken;
    for (const auto& entry : byCount) {
        colours.push_back(unpacked(entry.second));
        taken.insert(entry.second);
    }
    // Spares are added in the order given, only while there is room. A spare that repeats a
    // palette colour or an earlier spare is skipped by taken.
    for (std::uint32_t spare : spares_) {
        if (colours.size() < kGifColours && taken.insert(spare).second) {
            colours.push_back(unpacked(spare));
        }
    }
    return colours;
}

platform::Result<std::unique_ptr<FilmSink>> gifSink(const std::string& path, FilmSize size,
                                                    std::int32_t framesPerSecond,
                                                    std::vector<platform::Colour> palette) {
    // "Unchanged" takes the index after the colours, so that a film of few colours has a small
    // colour table and with it short codes for every pixel.
    std::vector<platform::Colour> table = palette;
    // The appended colour lands at index palette.size(), the value GifFilm writes for unchanged
    // pixels, and that same index is passed to create.
    table.push_back(platform::Colour{255, 0, 255});
    auto file = platform::GifFile::create(path, size.width, size.height, table,
                                          static_cast<std::int32_t>(palette.size()), kFilmMark);
    if (!file) {
        return platform::Failure{file.reason()};
    }
    return std::unique_ptr<FilmSink>(
        std::make_unique<GifFilm>(std::move(*file), framesPerSecond, palette));
}

platform::Result<std::unique_ptr<FilmSink>> gifFilmSink(const SinkSetup& setup) {
    return gifSink(setup.path, setup.size, setup.options.framesPerSecond, setup.palette);
}

}  // namespace reel
