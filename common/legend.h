// The legend of a series of class values: for each value its colour and, when known, its name,
// as a GIS styles the maps. Read from the raster's colour table, from a legend file beside the
// maps (a QGIS style or a CSV table; common/legend_files.h) or made from a fixed palette
// (common/legend_drawing.h). The classes themselves are the values, never these colours: two
// classes with one colour stay two classes.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/raster_image.h"

namespace common {

struct LegendEntry {
    std::int64_t value = 0;
    ColorPixel colour{0, 0, 0};
    std::string name;  // empty when the legend gives none

    friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};

class Legend {
  public:
    Legend() = default;
    // `source` says where the legend came from, for the console ("the QGIS style "a.qml"").
    explicit Legend(std::string source) : source_(std::move(source)) {}

    const std::string& source() const { return source_; }
    // The entries in the order the legend gives them; a value appears once.
    const std::vector<LegendEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

    // Adds `entry` unless its value has one already: the first entry of a value counts, as a GIS
    // reads a table from the top.
    void add(LegendEntry entry);
    // The entry of `value`, or null.
    const LegendEntry* find(std::int64_t value) const;

  private:
    std::string source_;
    std::vector<LegendEntry> entries_;
    std::unordered_map<std::int64_t, std::size_t> entryOfValue_;
};

}  // namespace common
