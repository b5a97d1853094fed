// The QGIS style reader of common/legend_files.h. A style is XML; only the start tags of the
// raster renderer and of its entries matter, so a small scanner walks the tags (skipping
// comments, CDATA and declarations) and reads their attributes, with the five named entities
// and numeric character references decoded.
#include <map>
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

// One start or end tag as scanned: line is the line of its '<', and a repeated attribute keeps its
// last value because readTag assigns into the map.
struct Tag {
    std::string name;  // "/name" for an end tag
    std::map<std::string, std::string> attributes;
    std::size_t line = 1;
};

// Encodes a code point as one to four UTF-8 bytes chosen by its range. Example: 233 (0xE9) is
// below 0x800, so it yields 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& text, std::uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character a reference names ("amp", "#233", "#xE9"); nothing for an unknown one.
std::optional<std::string> referenced(std::string_view name) {
    // Only the five predefined XML entities are known; any other name, including one a DOCTYPE
    // declares, falls through to the numeric check and fails there.
    static const std::map<std::string_view, std::string_view> kNamed = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    if (const auto found = kNamed.find(name); found != kNamed.end()) {
        return std::string(found->second);
    }
    // At most nine characters: "#x" and seven hex digits, or "#" and eight decimal digits, both
    // too few to overflow the 32-bit code.
    if (!name.starts_with('#') || name.size() < 2 || name.size() > 9) {
        return std::nullopt;
    }
    // "#x" alone leaves no digits, so code stays 0 and is refused below.
    const bool hex = name[1] == 'x' || name[1] == 'X';
    std::uint32_t code = 0;
    for (const char c : name.substr(hex ? 2 : 1)) {
        const char d = platform::lowerAscii(c);
        const int digit = d >= '0' && d <= '9'          ? d - '0'
                          : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                                                        : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    // Zero, values past the Unicode range and surrogate halves have no UTF-8 form to append.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    std::string text;
    appendUtf8(text, code);
    return text;
}

// An attribute value with its references decoded; an unknown reference stays as written.
std::string decoded(std::string_view raw) {
    std::string text;
    while (!raw.empty()) {
        // Text up to the next '&' is copied as is; with no '&' left, the whole rest is copied and
        // the loop ends.
        const std::size_t amp = raw.find('&');
        text += raw.substr(0, amp);
        if (amp == std::string_view::npos) {
            break;
        }
        raw.remove_prefix(amp);
        // The reference runs to the next ';' anywhere after the '&'. When that name is unknown or
        // no ';' follows, only the '&' is kept and the scan resumes one byte on, so "&secret;"
        // comes out unchanged and "a & b;" keeps its '&'.
        const std::size_t semicolon = raw.find(';');
        const auto character = semicolon == std::string_view::npos
                                   ? std::nullopt
                                   : referenced(raw.substr(1, semicolon - 1));
        if (character) {
            text += *character;
            raw.remove_prefix(semicolon + 1);
        } else {
            text += '&';
            raw.remove_prefix(1);
        }
    }
    return text;
}

// Any character but whitespace, '=', '>', '/' and quotes may be in a name, so names are taken
// loosely and never cross a line end.
bool isNameCharacter(char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '=' && c != '>' && c != '/' &&
           c != '"' && c != '\'';
}

// Walks the text from '<' to '<', keeping position_ and line_ in step: each move past a '\n' goes
// through advanceTo, while the bare increments only pass characters that cannot be '\n'. Text
// between tags is never looked at.
class TagScanner {
  public:
    explicit TagScanner(std::string_view text) : text_(text) {}

    // The next start or end tag; nothing at the end of the text. Fails on a tag that is not
    // closed or an attribute without a quoted value.
    platform::Result<std::optional<Tag>> next() {
        while (true) {
            const std::size_t open = text_.find('<', position_);
            if (open == std::string_view::npos) {
                return std::optional<Tag>{};
            }
            advanceTo(open);
            // "<!--" and "<![CDATA[" are tried before the bare "<!" so that a '>' inside a comment
            // or CDATA section does not end it early.
            if (skipped("<!--", "-->") || skipped("<![CDATA[", "]]>") || skipped("<?", "?>") ||
                skipped("<!", ">")) {
                // skipped sets position_ to npos on an unclosed construct; line_ then still holds
                // the line where it began.
                if (position_ == std::string_view::npos) {
                    return platform::Failure{
                        onLine(line_, "a comment or declaration is not closed")};
                }
                continue;
            }
            return readTag();
        }
    }

  private:
    // Counts the line ends passed on the way to `position`; a position past the text, such as
    // npos, counts only up to the end.
    void advanceTo(std::size_t position) {
        for (std::size_t i = position_; i < position && i < text_.size(); ++i) {
            line_ += text_[i] == '\n' ? 1 : 0;
        }
        position_ = position;
    }

    // Skips from `start` to after `end` when the text goes on with `start` here.
    bool skipped(std::string_view start, std::string_view end) {
        if (text_.substr(position_).starts_with(start)) {
            const std::size_t close = text_.find(end, position_ + start.size());
            if (close == std::string_view::npos) {
                position_ = std::string_view::npos;
            } else {
                advanceTo(close + end.size());
            }
            return true;
        }
        return false;
    }

    // Reading past the end gives '\0', which matches none of the characters callers test for, so
    // look-ahead needs no bounds check.
    char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

    void skipSpaces() {
        while (position_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[position_]) != std::string_view::npos) {
            advanceTo(position_ + 1);
        }
    }

    std::string readName() {
        const std::size_t start = position_;
        while (position_ < text_.size() && isNameCharacter(text_[position_])) {
            ++position_;
        }
        return std::string(text_.substr(start, position_ - start));
    }

    // Entered with position_ on '<'. An end tag's name gets a "/" prefix, and a self-closing tag
    // is returned like a start tag, with no end tag following it.
    platform::Result<std::optional<Tag>> readTag() {
        Tag tag;
        tag.line = line_;
        ++position_;
        if (at(position_) == '/') {
            ++position_;
            tag.name = "/";
        }
        tag.name += readName();
        while (true) {
            skipSpaces();
            const char c = at(position_);
            if (c == '>') {
                ++position_;
                return std::optional<Tag>{std::move(tag)};
            }
            if (c == '/' && at(position_ + 1) == '>') {
                position_ += 2;
                return std::optional<Tag>{std::move(tag)};
            }
            // Running out of text, or meeting a quote, '=' or a lone '/' where an attribute name
            // should start, means the tag never reached '>'.
            if (position_ >= text_.size() || !isNameCharacter(c)) {
                return platform::Failure{
                    onLine(tag.line, "the tag <" + echoedText(tag.name) + " is not closed")};
            }
            std::string name = readName();
            skipSpaces();
            const bool hasEquals = at(position_) == '=';
            if (hasEquals) {
                ++position_;
                skipSpaces();
            }
            const char quote = at(position_);
            // An attribute needs '=' and a quoted value: type=paletted fails here, reported on the
            // current line rather than the tag's.
            if (!hasEquals || (quote != '"' && quote != '\'')) {
                return platform::Failure{onLine(line_, "the attribute " + echoedText(name) +
                                                           " of <" + echoedText(tag.name) +
                                                           "> has no quoted value")};
            }
            // The value ends at the next matching quote, so the other quote character may appear
            // inside it.
            const std::size_t close = text_.find(quote, position_ + 1);
            if (close == std::string_view::npos) {
                return platform::Failure{onLine(line_, "the value of " + echoedText(name) +
                                                           " of <" + echoedText(tag.name) +
                                                           "> is not closed")};
            }
            tag.attributes[name] = decoded(text_.substr(position_ + 1, close - position_ - 1));
            advanceTo(close + 1);
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t line_ = 1;
};

// A missing attribute reads as empty text, which addEntry then refuses as a value or a colour.
std::string attribute(const Tag& tag, const std::string& name) {
    const auto found = tag.attributes.find(name);
    return found == tag.attributes.end() ? std::string() : found->second;
}

// One entry tag (paletteEntry or item) of the renderer.
platform::Status addEntry(const Tag& tag, Legend& legend) {
    // value and color are required; label is optional and trimmed, and other attributes such as
    // alpha are not read.
    const std::string valueText = attribute(tag, "value");
    const auto value = wholeNumber(valueText);
    if (!value) {
        return platform::Failure{onLine(tag.line, "the value " +
                                                      platform::inQuotes(echoedText(valueText)) +
                                                      " of <" + tag.name + "> is no whole number")};
    }
    const std::string colourText = attribute(tag, "color");
    const auto colour = parseColour(colourText);
    if (!colour) {
        return platform::Failure{onLine(tag.line, "the colour " +
                                                      platform::inQuotes(echoedText(colourText)) +
                                                      " of <" + tag.name + "> is not #rrggbb")};
    }
    legend.add({*value, *colour, std::string(trimmed(attribute(tag, "label")))});
    return {};
}

}  // namespace

// Tags before the first rasterrenderer are ignored. Its type picks the entry tag: paletteEntry for
// paletted, while for singlebandpseudocolor a later colorrampshader sets it. Matching entries are
// added until the first </rasterrenderer> or the end, and a scanner failure or a bad entry before
// that point ends the whole parse.
platform::Result<Legend> parseQgisStyle(std::string_view text, std::string source) {
    TagScanner scanner(text);
    Legend legend(std::move(source));
    std::optional<std::string> renderer;  // the type of the raster renderer, once met
    std::string entryTag;                 // the tag of its entries
    while (true) {
        auto tag = scanner.next();
        if (!tag) {
            return platform::Failure{tag.reason()};
        }
        // Stopping at the end tag keeps later entries out and leaves the text after it unscanned,
        // so a broken tag there is not reported.
        if (!*tag || (*tag)->name == "/rasterrenderer") {
            break;
        }
        const Tag& found = **tag;
        if (!renderer && found.name == "rasterrenderer") {
            renderer = attribute(found, "type");
            entryTag = *renderer == "paletted" ? "paletteEntry" : "";
        } else if (renderer && *renderer == "singlebandpseudocolor" &&
                   found.name == "colorrampshader") {
            // Only an EXACT ramp maps single values to colours; any other ramp type empties
            // entryTag, so its items add nothing and the empty-legend refusal follows.
            entryTag = attribute(found, "colorRampType") == "EXACT" ? "item" : "";
        } else if (renderer && !entryTag.empty() && found.name == entryTag) {
            if (platform::Status added = addEntry(found, legend); !added) {
                return platform::Failure{added.reason()};
            }
        }
    }
    if (!renderer) {
        return platform::Failure{"the style holds no raster renderer"};
    }
    // A renderer was found but gave no entries: a type other than paletted or an exact ramp, or
    // one with no entry tags at all.
    if (legend.empty()) {
        return platform::Failure{"the style's raster renderer (" + echoedText(*renderer) +
                                 ") gives no colour to single class values; a paletted or an "
                                 "exact pseudocolour renderer does"};
    }
    return legend;
}

}  // namespace common
