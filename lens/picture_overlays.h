// What lens draws over the picture: the label with the years of the pair (and the step while
// the growth is on show) in the bottom-left corner, the growth's progress bar along the bottom
// edge (placed as reel places them, series/growth_decor.h), the legend of the classes in the
// bottom-right corner (series/legend_panel.h), and the readout of the map pixel under the
// pointer in a top corner, over the legend where they meet.
//
// The picture is drawn in parts (only the pixels a step changed), so the overlays keep a copy
// of the window pixels they cover and put it back before they are drawn again: a shorter label
// or a readout that moves leaves nothing of the old one behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lens/viewer_render.h"
#include "platform/canvas.h"
#include "series/legend_panel.h"

namespace lens {

// One line of the readout: a box of the class colour `swatch`, when given, before the text.
using ReadoutLine = series::LegendLine;

struct OverlayContent {
    std::string label;                       // empty: no label
    std::optional<double> progress;          // 0 to 1; none: no bar
    std::vector<ReadoutLine> readout;        // empty: no readout
    bool readoutAtLeft = true;               // in the top-left corner, else the top-right
    std::vector<series::LegendLine> legend;  // empty: no legend
    friend bool operator==(const OverlayContent&, const OverlayContent&) = default;
};

// The overlays' font: the window font's hooks, and its line height.
struct OverlayFont {
    CommentaryFont pen;
    std::int32_t lineHeight = 0;
};

class PictureOverlays {
  public:
    // Draws `content` over `shown`, the window part that shows the picture, keeping a copy of
    // what it covers.
    void draw(platform::Canvas& canvas, platform::Rect shown, const OverlayContent& content,
              const OverlayFont& font);
    // Puts back what the last draw covered.
    void erase(platform::Canvas& canvas);
    // Drops the copy: the picture has been drawn anew over all of it.
    void forget() { saved_.clear(); }

  private:
    void cover(platform::Canvas& canvas, platform::Rect area, platform::Colour colour);
    // Keeps a copy of what `area` of the canvas holds, to be put back by erase.
    void keep(platform::Canvas& canvas, platform::Rect area);
    void drawReadout(platform::Canvas& canvas, platform::Rect shown, const OverlayContent& content,
                     const OverlayFont& font);

    struct Covered {
        platform::Rect area;
        std::vector<platform::Colour> pixels;
    };
    std::vector<Covered> saved_;  // in the order drawn, put back in reverse
};

// The box the readout takes for lines `lineWidths` wide (swatches included): in the top-left
// or top-right corner of `shown`, kLabelPadding from its edges, the lines one below the other
// with the padding around them.
platform::Rect readoutBox(platform::Rect shown, const std::vector<std::int32_t>& lineWidths,
                          std::int32_t lineHeight, bool atLeft);

}  // namespace lens
