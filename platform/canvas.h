// The pixels of a window's client area in memory: the viewer draws here and the window shows
// them. Knows no window system, so tests draw into a canvas without a display.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/pixel_buffer.h"

namespace platform {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};

// A rectangle of `width` x `height` pixels whose top-left pixel is (x, y); it covers the
// columns x to x + width - 1 and the rows y to y + height - 1.
struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The part two rectangles share; empty when they do not meet.
Rect intersection(Rect a, Rect b);

// width x height pixels, rows from the top, each pixel one 32-bit value 0x00RRGGBB (the packed
// format window systems call XRGB8888). Every drawing operation clips to the canvas, so
// callers may pass rectangles and positions partly or wholly outside it.
class Canvas {
  public:
    // A black canvas; negative sizes count as 0.
    Canvas(std::int32_t width, std::int32_t height);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    // Row after row, width() values each; for showing the canvas in a window.
    const std::uint32_t* pixels() const { return pixels_.data(); }

    // The colour at (x, y), which must lie inside the canvas.
    Colour at(std::int32_t x, std::int32_t y) const;

    void fill(Rect area, Colour colour);
    void clear(Colour colour) { fill({0, 0, width_, height_}, colour); }

    // Mixes `colour` into the pixel at (x, y) with a coverage of `alpha` (0 leaves the pixel,
    // 255 replaces it); for the edges of glyphs.
    void blend(std::int32_t x, std::int32_t y, Colour colour, std::uint8_t alpha);

    // Scales the whole `picture` into `target` as a halftone stretch does: every canvas pixel
    // gets the average of the picture area under it, each picture pixel weighted by how much
    // of it that area covers. A shrunk picture thus keeps a trace of one-pixel lines, and an
    // enlarged one shows its pixels as blocks with blended seams. Nothing is drawn when the
    // target or the picture is empty.
    void drawStretched(const PixelBuffer& picture, Rect target);

    // Draws again, as drawStretched does, only the canvas pixels that show one of `pixels` of
    // `picture` (indices column + width * rowFromTop) at `target`: for a picture that has
    // changed in those pixels since it was drawn there. Costs the picture area under those
    // canvas pixels, not the whole picture.
    void drawStretchedPixels(const PixelBuffer& picture, Rect target,
                             std::span<const std::int32_t> pixels);

    // Scales the whole `picture` into `target` by taking for every canvas pixel the picture
    // pixel under its centre, so that an enlarged picture shows its pixels as sharp blocks.
    // Costs the canvas pixels covered.
    void drawNearest(const PixelBuffer& picture, Rect target);
    // drawNearest of a picture of `wholeWidth` x `wholeHeight` pixels of which only `part` is at
    // hand, the pixels `partAt` of it: draws the canvas pixels whose picture pixel lies in the
    // part, exactly as drawing the whole would, and leaves the others. For a window of a map
    // too large to hold.
    void drawNearestPart(const PixelBuffer& part, Rect partAt, std::int32_t wholeWidth,
                         std::int32_t wholeHeight, Rect target);

  private:
    std::uint32_t& pixel(std::int32_t x, std::int32_t y);

    std::int32_t width_;
    std::int32_t height_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace platform
