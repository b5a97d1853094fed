// The CSV legend table of common/legend_files.h.
#include <array>
#include <vector>

#include "common/echoed_text.h"
#include "common/legend_files.h"
#include "common/legend_text.h"
#include "platform/text.h"

namespace common {
namespace {

using legend_text::onLine;
using legend_text::trimmed;
using legend_text::wholeNumber;

// Stripped from the start of the text only, so a table saved with a byte order mark still has its
// first header name read cleanly.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The header names each kind of column may have, the likeliest first, compared in lower case
// without spaces, "_", "-" and quotes.
constexpr std::array kValueNames = {"value", "classid",    "class",     "code",
                                    "id",    "classvalue", "classcode", "pixelvalue",
                                    "pixel", "valor",      "codigo"};
// An "rgb" colour column goes through parseColour like the others, so it takes "#rrggbb" or a
// quoted "r,g,b".
constexpr std::array kColourNames = {"color",     "colour",   "hex", "hexcolor",
                                     "hexcolour", "colorhex", "rgb", "cor"};
// "class" names the classes when another column holds the values ("Class,Value,Color").
constexpr std::array kNameNames = {"name",   "label", "description", "classname",
                                   "legend", "nome",  "descricao",   "class"};
// Separate channel columns are used only when no colour column is named.
constexpr std::array kRedNames = {"r", "red"};
constexpr std::array kGreenNames = {"g", "green"};
constexpr std::array kBlueNames = {"b", "blue"};

// Example: " Class_ID " becomes "classid" and "Pixel-Value" becomes "pixelvalue"; only ASCII
// letters change case.
std::string headerKey(std::string_view field) {
    std::string key;
    for (const char c : trimmed(field)) {
        if (c != ' ' && c != '_' && c != '-' && c != '"') {
            key += platform::lowerAscii(c);
        }
    }
    return key;
}

// Splits one line at `separator`, outside double quotes; a doubled quote inside quotes is one.
std::vector<std::string> fieldsOf(std::string_view line, char separator) {
    // Starts with one empty field, so an empty line gives one empty field and n separators give n
    // + 1 fields. Quote marks are dropped and may open mid-field: a,"b,c","x""y" gives a, then
    // b,c, then x"y.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == separator && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The lines of `text`, the byte order mark and line ends taken off.
std::vector<std::string_view> linesOf(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A "\r\n" line end loses both characters.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // A trailing newline leaves empty text and ends the loop, so it adds no empty last line;
        // blank lines in between stay as empty views, which keeps line numbers true.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

// Where the columns of a legend table are; -1 for one the header does not name.
struct Columns {
    // Each index is a column position in the header, -1 when absent.
    char separator = ',';
    int value = -1;
    int colour = -1;
    int red = -1;
    int green = -1;
    int blue = -1;
    int name = -1;

    // Needs the value column and either a colour column or all three channel columns.
    bool complete() const {
        return value >= 0 && (colour >= 0 || (red >= 0 && green >= 0 && blue >= 0));
    }
};

// The column whose header is the earliest of `names`, so "Class,Value,Color" takes "Value" for
// the values; -1 when none is. The column `taken` is left to the kind that took it.
template <std::size_t N>
int columnNamed(const std::vector<std::string>& keys, const std::array<const char*, N>& names,
                int taken = -1) {
    // Names are the outer loop, so list order, not column order, decides. For "Class,Value,Color",
    // "value" matches column 1 before "class" is ever tried.
    for (const char* name : names) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == name && static_cast<int>(i) != taken) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

Columns columnsOf(std::string_view header) {
    Columns columns;
    // Any ';' in the header, even inside quotes, makes ';' the separator for every line.
    columns.separator = header.find(';') != std::string_view::npos ? ';' : ',';
    std::vector<std::string> keys;
    for (const std::string& field : fieldsOf(header, columns.separator)) {
        keys.push_back(headerKey(field));
    }
    columns.value = columnNamed(keys, kValueNames);
    columns.colour = columnNamed(keys, kColourNames);
    // The name search skips the value column: in "Class,Value,Color" Class becomes the name, while
    // "Class,Color" uses Class for the values and has no name column.
    columns.name = columnNamed(keys, kNameNames, columns.value);
    columns.red = columnNamed(keys, kRedNames);
    columns.green = columnNamed(keys, kGreenNames);
    columns.blue = columnNamed(keys, kBlueNames);
    return columns;
}

// A channel is a whole number from 0 to 255; "3.0" counts as 3 and an empty field fails.
std::optional<std::uint8_t> channelOf(std::string_view text) {
    const auto value = wholeNumber(text);
    if (!value || *value < 0 || *value > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
}

platform::Result<ColorPixel> colourOfRow(const std::vector<std::string>& fields,
                                         const Columns& columns) {
    // A column of -1 becomes the largest size_t, so an unnamed column and a short row both read as
    // an empty field.
    auto field = [&](int column) -> std::string_view {
        return static_cast<std::size_t>(column) < fields.size()
                   ? std::string_view(fields[static_cast<std::size_t>(column)])
                   : std::string_view{};
    };
    // A named colour column wins over r, g, b columns, even when those are present too.
    if (columns.colour >= 0) {
        if (auto colour = parseColour(field(columns.colour))) {
            return *colour;
        }
        return platform::Failure{"the colour " +
                                 platform::inQuotes(echoedText(trimmed(field(columns.colour)))) +
                                 " is neither #rrggbb nor r,g,b"};
    }
    const auto red = channelOf(field(columns.red));
    const auto green = channelOf(field(columns.green));
    const auto blue = channelOf(field(columns.blue));
    if (!red || !green || !blue) {
        return platform::Failure{
            "the red, green and blue must each be a whole number from 0 to 255"};
    }
    return ColorPixel{*blue, *green, *red};
}

}  // namespace

// Example: "#1f8d49" gives red 0x1f = 1 * 16 + 15 = 31, green 141 and blue 73.
std::optional<ColorPixel> parseColour(std::string_view text) {
    text = trimmed(text);
    if (text.starts_with('#')) {
        // Seven characters is "#rrggbb"; nine adds a trailing pair that the loop below never
        // reads.
        if (text.size() != 7 && text.size() != 9) {
            return std::nullopt;
        }
        std::array<std::uint8_t, 3> channels{};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto digit = [](char c) -> int {
                c = platform::lowerAscii(c);
                return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            };
            const int high = digit(text[1 + 2 * i]);
            const int low = digit(text[2 + 2 * i]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            channels[i] = static_cast<std::uint8_t>(high * 16 + low);
        }
        // channels holds red, green, blue, so it is reversed into ColorPixel's blue, green, red
        // order.
        return ColorPixel{channels[2], channels[1], channels[0]};
    }
    // Without '#', the text must split at commas into three or four parts; a fourth must be a
    // valid channel but is then dropped, so "12, 200, 3, 255" gives 12, 200, 3.
    const std::vector<std::string> parts = fieldsOf(text, ',');
    if (parts.size() != 3 && parts.size() != 4) {
        return std::nullopt;
    }
    const auto red = channelOf(parts[0]);
    const auto green = channelOf(parts[1]);
    const auto blue = channelOf(parts[2]);
    if (!red || !green || !blue || (parts.size() == 4 && !channelOf(parts[3]))) {
        return std::nullopt;
    }
    return ColorPixel{*blue, *green, *red};
}

bool isLegendTable(std::string_view text) {
    // Only the first 4096 bytes are split into lines, so checking a large file stays cheap; a
    // longer header is judged by its first 4096 bytes.
    const std::vector<std::string_view> lines = linesOf(text.substr(0, 4096));
    return !lines.empty() && columnsOf(lines.front()).complete();
}

platform::Result<Legend> parseLegendTable(std::string_view text, std::string source) {
    const std::vector<std::string_view> lines = linesOf(text);
    // Empty text yields default Columns, which are incomplete, so it fails as a header naming no
    // columns.
    const Columns columns = lines.empty() ? Columns{} : columnsOf(lines.front());
    if (!columns.complete()) {
        return platform::Failure{
            "line 1: the header names no value column and colour column (or r, g, b columns)"};
    }
    Legend legend(std::move(source));
    // i + 1 is the line number counted from 1 at the header, blank lines included, since linesOf
    // keeps them.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (trimmed(lines[i]).empty()) {
            continue;
        }
        const std::vector<std::string> fields = fieldsOf(lines[i], columns.separator);
        // A row too short for the value column gives empty text, which fails below as no whole
        // number.
        const std::string valueText = static_cast<std::size_t>(columns.value) < fields.size()
                                          ? fields[static_cast<std::size_t>(columns.value)]
                                          : std::string();
        const auto value = wholeNumber(valueText);
        if (!value) {
            return platform::Failure{
                onLine(i + 1, "the value " + platform::inQuotes(echoedText(trimmed(valueText))) +
                                  " is no whole number")};
        }
        // colourOfRow's reason carries no line, so the line prefix is added here.
        auto colour = colourOfRow(fields, columns);
        if (!colour) {
            return platform::Failure{onLine(i + 1, colour.reason())};
        }
        std::string name;
        // A row too short for the name column keeps an empty name rather than failing.
        if (columns.name >= 0 && static_cast<std::size_t>(columns.name) < fields.size()) {
            name = trimmed(fields[static_cast<std::size_t>(columns.name)]);
        }
        legend.add({*value, *colour, std::move(name)});
    }
    if (legend.empty()) {
        return platform::Failure{"the table lists no class"};
    }
    return legend;
}

}  // namespace common
