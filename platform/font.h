// A font found by its face name through fontconfig and drawn with SDL_ttf: measures texts and
// draws them into a canvas. Needs no display.
//
// Text is taken as UTF-8 when it is valid UTF-8 and as Latin-1 otherwise, so commentary files
// written in either encoding show their accented letters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/result.h"

namespace platform {

class Font {
  public:
    // Finds the installed face that fontconfig matches to `faceName` (a metric-compatible
    // substitute when the face itself is missing) and opens it at the largest size whose line
    // height, ascent plus descent, is at most `lineHeight` pixels.
    static Result<std::unique_ptr<Font>> open(const std::string& faceName, std::int32_t lineHeight);

    struct Face;  // the library session and the opened face
    // Made by open().
    Font(std::unique_ptr<Face> face, std::string filePath);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The file fontconfig chose, and the line height reached.
    const std::string& filePath() const { return filePath_; }
    std::int32_t lineHeight() const;

    // The advance width of `text` in pixels; 0 for the empty text.
    std::int32_t measure(std::string_view text) const;

    // Draws the glyphs of `text` in `colour` with the top of the line at (x, y); the pixels
    // between the glyphs keep what the canvas held (a transparent background).
    void draw(Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
              Colour colour) const;

  private:
    std::unique_ptr<Face> face_;
    std::string filePath_;
};

}  // namespace platform
