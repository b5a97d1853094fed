/*
 * Decides how class rasters are coloured for display. chooseClassDrawing reads the first map's
 * class band and takes a legend from its colour table, or else from the first usable legend file
 * in the series' folder. It then scans every map to collect the class colours that occur.
 * drawClasses maps each occurring value to a legend colour, a fixed-palette colour or, for NoData,
 * the background, and writes the report lines. The resulting ClassColours is a lookup from class
 * colour to drawn colour, which paint and paintPixel apply to pixels stored blue, green, red.
 */
#include "common/legend_drawing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#include "common/console_report.h"
#include "common/gdal_map.h"
#include "common/legend_files.h"
#include "platform/directory_listing.h"
#include "platform/regular_file.h"
#include "platform/text.h"

namespace common {
namespace {

using platform::Failure;
using platform::inQuotes;

// Kenneth Kelly's colours of greatest contrast, without white, black and grey (the ground and the
// grey levels of changing pixels), as red, green, blue.
constexpr std::array<std::uint32_t, 19> kContrastColours = {
    0xF3C300, 0x875692, 0xF38400, 0xA1CAF1, 0xBE0032, 0xC2B280, 0x008856,
    0xE68FAC, 0x0067A5, 0xF99379, 0x604E97, 0xF6A600, 0xB3446C, 0xDCD300,
    0x882D17, 0x8DB600, 0x654522, 0xE25822, 0x2B3D26};

// A legend file larger than this is no legend; reading stops before it fills the memory.
constexpr std::uint64_t kLargestLegendFile = std::uint64_t{16} << 20;

// A hue on the colour circle at the golden angle from the one before, in one of three strengths,
// so that neighbouring indices differ.
ColorPixel spreadHue(std::size_t index) {
    // The fractional part of index times this step, times 6, picks a sector and a position in it
    // for an HSV-to-RGB conversion; index 1 gives h 2.29, sector 2 and, at value 0.65, about red
    // 41, green 166, blue 78.
    const double hue = static_cast<double>(index) * 0.381966011250105;
    const double h = (hue - static_cast<double>(static_cast<std::int64_t>(hue))) * 6.0;
    // Brightness cycles through three levels with the index, so consecutive hues also differ in
    // lightness.
    const double value = index % 3 == 0 ? 0.85 : index % 3 == 1 ? 0.65 : 0.45;
    const double saturation = 0.75;
    const int sector = static_cast<int>(h) % 6;
    const double f = h - static_cast<double>(static_cast<int>(h));
    const double p = value * (1 - saturation);
    const double q = value * (1 - saturation * f);
    const double t = value * (1 - saturation * (1 - f));
    const std::array<std::array<double, 3>, 6> rgb = {
        {{value, t, p}, {q, value, p}, {p, value, t}, {p, q, value}, {t, p, value}, {value, p, q}}};
    // Channels lie in [0, 0.85], so rounding by adding 0.5 stays within a byte.
    auto byte = [](double channel) { return static_cast<std::uint8_t>(channel * 255.0 + 0.5); };
    const auto& chosen = rgb[static_cast<std::size_t>(sector)];
    // The table rows are red, green, blue while ColorPixel is built blue, green, red, hence the
    // reversed order.
    return {byte(chosen[2]), byte(chosen[1]), byte(chosen[0])};
}

// The value a class colour stands for in a band of `type` (common/gdal_map.h paints value v as
// the low 24 bits of v).
std::int64_t valueOfColour(std::uint32_t colour, platform::RasterValueType type) {
    const bool isSigned =
        type == platform::RasterValueType::kInt16 || type == platform::RasterValueType::kInt32;
    // For signed band types the 24-bit colour is sign-extended: flipping bit 23 and subtracting
    // 0x800000 turns 0xFFFFFC into 8388604 - 8388608 = -4, while 0x000018 stays 24. Unsigned types
    // keep the colour as the value.
    return isSigned ? static_cast<std::int64_t>(colour ^ 0x800000u) - 0x800000 : colour;
}

// Every class colour the maps of `series` use, ascending.
platform::Result<std::vector<std::uint32_t>> classColoursUsed(const MapSeries& series) {
    // One bit for each of the 2^24 possible colours, packed into 2^18 words of 64 bits.
    std::vector<std::uint64_t> seen(std::size_t{1} << 18, 0);
    for (std::int32_t map = 0; map < series.mapCount(); ++map) {
        // The size callback accepts any size; only the pixel bands matter here.
        platform::Status read = series.readMapBands(
            map, [](PictureSize) { return platform::Status{}; },
            [&](const RasterImage& band, std::int32_t) {
                for (std::int32_t row = 0; row < band.height(); ++row) {
                    const ColorPixel* pixels = band.row(row);
                    for (std::int32_t column = 0; column < band.width(); ++column) {
                        const ColorPixel p = pixels[column];
                        const std::uint32_t key =
                            std::uint32_t{p.red} << 16 | std::uint32_t{p.green} << 8 | p.blue;
                        // The upper 18 bits of the key pick the word and the lower 6 pick the bit;
                        // colour 0x000018 sets bit 24 of word 0.
                        seen[key >> 6] |= std::uint64_t{1} << (key & 63);
                    }
                }
            });
        if (!read) {
            return Failure{withReason(
                "The map " + inQuotes(series.mapName(map)) + " cannot be read!", read.reason())};
        }
    }
    std::vector<std::uint32_t> used;
    for (std::size_t word = 0; word < seen.size(); ++word) {
        // Clearing the lowest set bit each turn and adding its position visits bits from low to
        // high, so, with the words in order, the list ascends by colour.
        for (std::uint64_t bits = seen[word]; bits != 0; bits &= bits - 1) {
            used.push_back(static_cast<std::uint32_t>(word * 64 + std::countr_zero(bits)));
        }
    }
    return used;
}

std::optional<Legend> legendOfColourTable(const MapSeries& series,
                                          const platform::RasterBandInfo& band) {
    if (band.colorTable.empty()) {
        return std::nullopt;
    }
    Legend legend("the colour table of " + inQuotes(series.mapPath(0)));
    // Each index of the colour table is taken as a class value; a name is attached only where the
    // category names reach that index. The table's red, green and blue fill ColorPixel in its
    // blue, green, red order.
    for (std::size_t value = 0; value < band.colorTable.size(); ++value) {
        const platform::ColorEntry& entry = band.colorTable[value];
        legend.add({static_cast<std::int64_t>(value),
                    {entry.blue, entry.green, entry.red},
                    value < band.categoryNames.size() ? band.categoryNames[value] : ""});
    }
    return legend;
}

platform::Result<std::string> readLegendFile(const std::string& path) {
    auto file = platform::ReadableFile::open(path);
    if (!file) {
        return Failure{file.reason()};
    }
    // The size is checked before the buffer is allocated, so an oversized file is refused without
    // being read.
    if (file->size() > kLargestLegendFile) {
        return Failure{"it holds more than 16 MiB, too much for a legend"};
    }
    std::string text(static_cast<std::size_t>(file->size()), '\0');
    if (platform::Status read =
            file->readAt(0, {reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
        !read) {
        return Failure{read.reason()};
    }
    return text;
}

// The name is lowered before comparing, so endings must be passed in lower case; "A.QML" matches
// ".qml".
bool hasEnding(const std::string& name, std::string_view ending) {
    return platform::lowerAscii(name).ends_with(ending);
}

// The legend files of the series' folder in the order they are tried.
platform::Result<std::vector<std::string>> legendCandidates(const MapSeries& series,
                                                            const std::string& prefix) {
    auto entries = platform::listDirectory(prefix);
    if (!entries) {
        return Failure{entries.reason()};
    }
    std::string stem;
    if (!series.bandFile().empty()) {
        const std::string name = platform::fileNameOf(series.bandFile());
        // The stem is the file name without its last extension ("series.tif" gives "series"); a
        // name with no dot stays whole, because rfind returns npos.
        stem = name.substr(0, name.rfind('.'));
    }
    std::vector<std::string> named;
    std::vector<std::string> styles;
    std::vector<std::string> tables;
    for (const platform::DirectoryEntry& entry : *entries) {
        if (entry.isDirectory) {
            continue;
        }
        const bool isStyle = hasEnding(entry.name, ".qml");
        const bool isTable = hasEnding(entry.name, ".csv");
        // A style or table whose stem equals the series file's stem goes to the front; this stem
        // comparison is case-sensitive.
        if (!stem.empty() && (isStyle || isTable) &&
            entry.name.substr(0, entry.name.rfind('.')) == stem) {
            named.push_back(entry.name);
        } else if (isStyle) {
            styles.push_back(entry.name);
        } else if (isTable) {
            tables.push_back(entry.name);
        }
    }
    // Files named after the series come first, then the other styles, then the other tables, each
    // group in listing order; all other files are ignored.
    named.insert(named.end(), styles.begin(), styles.end());
    named.insert(named.end(), tables.begin(), tables.end());
    return named;
}

// The first legend file of the folder; nothing when there is none.
platform::Result<std::optional<Legend>> legendOfFolder(const MapSeries& series) {
    std::string prefix = series.folder();
    // The folder may lack a trailing slash; the names from the listing are appended to this
    // prefix.
    if (!prefix.empty() && !prefix.ends_with('/')) {
        prefix += '/';
    }
    auto candidates = legendCandidates(series, prefix);
    if (!candidates) {
        return Failure{candidates.reason()};
    }
    for (const std::string& name : *candidates) {
        const std::string path = prefix + name;
        const std::string refusal = "The legend " + inQuotes(path) + " cannot be read!";
        auto text = readLegendFile(path);
        if (!text) {
            // A candidate that cannot be read stops the whole search with a failure rather than
            // moving on to the next file.
            return Failure{withReason(refusal, text.reason())};
        }
        const bool isStyle = hasEnding(name, ".qml");
        // A CSV whose header is not a legend table is skipped, but a style is always parsed, so a
        // broken style or a broken legend table fails instead of falling through.
        if (!isStyle && !isLegendTable(*text)) {
            continue;
        }
        auto legend = isStyle ? parseQgisStyle(*text, "the QGIS style " + inQuotes(path))
                              : parseLegendTable(*text, "the legend table " + inQuotes(path));
        if (!legend) {
            return Failure{withReason(refusal, legend.reason())};
        }
        return std::optional<Legend>{std::move(*legend)};
    }
    return std::optional<Legend>{};
}

std::string valueList(const std::vector<std::int64_t>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(values[i]);
    }
    return text;
}

// Gives every used class its colour: the legend's, else the next of the fixed palette.
ClassDrawing drawClasses(const std::vector<std::uint32_t>& used,
                         const platform::RasterBandInfo& band,
                         const std::optional<Legend>& legend) {
    ClassDrawing drawing;
    std::vector<std::int64_t> missing;
    std::size_t paletteUsed = 0;
    std::vector<std::int64_t> values;
    for (const std::uint32_t colour : used) {
        // The colours are converted to values and sorted again because sign extension reorders
        // them: -4 comes from the largest colour, 0xFFFFFC, but must come first.
        values.push_back(valueOfColour(colour, band.type));
    }
    std::sort(values.begin(), values.end());
    for (const std::int64_t value : values) {
        // NoData is painted as the background and kept out of both the class list and the missing
        // list.
        if (band.noData && *band.noData == value) {
            drawing.colours.set(classColourOfValue(value), kBackgroundColour);
            continue;
        }
        const LegendEntry* entry = legend ? legend->find(value) : nullptr;
        // A value is recorded as missing only when a legend exists; without one, every class is a
        // palette class.
        if (legend && entry == nullptr) {
            missing.push_back(value);
        }
        LegendEntry shown =
            entry != nullptr ? *entry : LegendEntry{value, fixedPaletteColour(paletteUsed++), ""};
        drawing.colours.set(classColourOfValue(value), shown.colour);
        drawing.classes.push_back(std::move(shown));
    }
    drawing.report.push_back(legend ? "Classes drawn in the colours of " + legend->source() + "."
                                    : "Classes drawn in the fixed palette: the maps have no "
                                      "colour table and no legend file lies beside them.");
    if (!missing.empty()) {
        drawing.report.push_back("The legend lists no colour for the classes " +
                                 valueList(missing) +
                                 " that the maps use: they are drawn in the fixed palette.");
    }
    if (band.noData) {
        drawing.report.push_back("NoData (" + std::to_string(*band.noData) +
                                 ") is drawn as the background.");
    }
    return drawing;
}

}  // namespace

ColorPixel classColourOfValue(std::int64_t value) {
    // Casting to uint32 keeps a negative value's two's-complement bits, so -4 becomes 0xFFFFFFFC
    // before classColor.
    return classColor(static_cast<std::uint32_t>(value));
}

ColorPixel fixedPaletteColour(std::size_t index) {
    // Indices 0 to 18 come from the contrast table; index 19 onwards continues with spreadHue from
    // 0.
    return index < kContrastColours.size() ? classColor(kContrastColours[index])
                                           : spreadHue(index - kContrastColours.size());
}

ColorPixel ClassColours::drawn(ColorPixel classColour) const {
    const auto found = drawn_.find(keyOf(classColour));
    return found == drawn_.end() ? classColour : found->second;
}

void ClassColours::paintPixel(std::uint8_t* blueGreenRed) const {
    // The three bytes are read as blue, green, red, the same order as ColorPixel's fields.
    const ColorPixel colour = drawn({blueGreenRed[0], blueGreenRed[1], blueGreenRed[2]});
    blueGreenRed[0] = colour.blue;
    blueGreenRed[1] = colour.green;
    blueGreenRed[2] = colour.red;
}

// Neighbouring pixels mostly share a class, so the last answer is kept.
void ClassColours::paint(platform::PixelBuffer& picture) const {
    // A drawing without entries, as for a BMP series, leaves the picture untouched.
    if (drawn_.empty()) {
        return;
    }
    std::optional<ColorPixel> lastClass;
    ColorPixel lastDrawn{0, 0, 0};
    // Each pixel is four bytes; only the first three are recoloured. The condition stops before a
    // trailing partial pixel.
    for (std::size_t i = 0; i + 3 < picture.bytes.size(); i += 4) {
        std::uint8_t* pixel = &picture.bytes[i];
        const ColorPixel classColour{pixel[0], pixel[1], pixel[2]};
        // The map lookup runs only when the class colour changes from the previous pixel's.
        if (!lastClass || !(*lastClass == classColour)) {
            lastClass = classColour;
            lastDrawn = drawn(classColour);
        }
        pixel[0] = lastDrawn.blue;
        pixel[1] = lastDrawn.green;
        pixel[2] = lastDrawn.red;
    }
}

platform::Result<ClassDrawing> chooseClassDrawing(const MapSeries& series) {
    if (series.mapCount() == 0) {
        return ClassDrawing{};
    }
    auto band = series.mapClassBand(0);
    if (!band) {
        return Failure{withReason("The map " + inQuotes(series.mapName(0)) + " cannot be read!",
                                  band.reason())};
    }
    // A first map with no class band, such as a BMP or colour picture, gives an empty drawing with
    // no report, so its own colours are shown.
    if (!*band) {
        return ClassDrawing{};
    }
    // The legend is settled before the maps are scanned, so a legend file that fails to parse
    // stops the work before any map is read in full.
    std::optional<Legend> legend = legendOfColourTable(series, **band);
    if (!legend) {
        auto fromFolder = legendOfFolder(series);
        if (!fromFolder) {
            return Failure{fromFolder.reason()};
        }
        legend = std::move(*fromFolder);
    }
    auto used = classColoursUsed(series);
    if (!used) {
        return Failure{used.reason()};
    }
    return drawClasses(*used, **band, legend);
}

}  // namespace common
