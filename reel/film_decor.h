// What a film shows over its maps: the years in a corner, the commentary line of the pair as a
// band along the top (wrapped onto a second line when it is long), a thin progress bar along
// the bottom, dark on a light track (placed as lens places them, series/growth_decor.h), and,
// when asked, the legend of the classes in the bottom-right corner (series/legend_panel.h);
// each may be off. In a GIF the bar moves in steps,
// which keeps the film small. The texts are
// drawn once per pair into small pictures with the project's font, so a frame costs a few small
// blits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/pixel_buffer.h"
#include "platform/result.h"
#include "reel/film_options.h"
#include "series/commentary_lines.h"
#include "series/legend_panel.h"

namespace reel {

class FilmDecor {
  public:
    // Opens the font when the label, the caption or a legend is on; fails when no font can be
    // found. `legend` lists the classes when the options ask for a legend; empty, there is none.
    static platform::Result<FilmDecor> create(FilmSize size, const FilmOptions& options,
                                              std::vector<series::LegendLine> legend = {});

    bool isEmpty() const { return !label_ && !caption_ && !progressBar_ && legend_.empty(); }
    // The width of a text in the caption font, for reading the commentary.
    std::int32_t measure(std::string_view text) const;

    // Draws the label and the caption of what the frames show next, and the legend beside them;
    // `caption` may be null.
    void setTexts(const std::string& label, const series::CommentaryLine* caption);

    // Draws the decorations over `frame` (of the film's size); `progress` from 0 (first frame)
    // to 1 (last). Everything drawn lies inside the areas the last setTexts and the bar cover.
    void drawOver(platform::PixelBuffer& frame, double progress) const;

  private:
    FilmDecor(FilmSize size, const FilmOptions& options, std::unique_ptr<platform::Font> font,
              std::unique_ptr<platform::Font> legendFont, std::vector<series::LegendLine> legend);
    void drawCaption(const series::CommentaryLine& line);
    // Lays the legend out clear of the label and the caption drawn last, and draws it.
    void drawLegend();

    FilmSize size_;
    bool label_;
    bool caption_;
    bool progressBar_;
    std::int32_t barSteps_;                 // the bar moves in this many steps; 0: with every frame
    std::shared_ptr<platform::Font> font_;  // shared: the decor is returned by value
    std::optional<platform::Canvas> labelPicture_;
    std::optional<platform::Canvas> captionPicture_;
    std::shared_ptr<platform::Font> legendFont_;
    std::vector<series::LegendLine> legend_;
    std::optional<platform::Canvas> legendPicture_;
    platform::Rect legendPlace_;  // in the frame
};

}  // namespace reel
