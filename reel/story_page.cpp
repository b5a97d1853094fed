#include "reel/story_page.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/console_report.h"
#include "platform/interruption.h"
#include "platform/png_file.h"
#include "platform/regular_file.h"
#include "reel/base64.h"
#include "reel/story_page_template.h"

namespace reel {
namespace {

using common::printLine;
using platform::Failure;
using platform::Status;

// The order value a pixel that never switches carries: the largest 24-bit number.
constexpr std::uint32_t kNeverSwitches = 0xFFFFFF;
// The legend lists the commonest colours of the maps, no more than this many.
constexpr std::size_t kLegendColours = 24;

// A text as a JavaScript string literal that cannot end the page's script.
std::string scriptString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string colourText(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", red, green, blue);
    return text;
}

bool samePicture(const platform::PixelBuffer& a, const platform::PixelBuffer& b) {
    const std::size_t pixels =
        static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height);
    if (a.width != b.width || a.height != b.height) {
        return false;
    }
    for (std::size_t i = 0; i < pixels; ++i) {
        if (!std::equal(&a.bytes[i * 4], &a.bytes[i * 4 + 3], &b.bytes[i * 4])) {
            return false;
        }
    }
    return true;
}

// The page's data as it is gathered: pictures and order images as "data:" addresses, pairs.
class StoryBuilder {
  public:
    explicit StoryBuilder(series::SeriesData& series) : series_(series) {}

    Status gather();
    std::string pageText(const FilmOptions& options) const;
    std::size_t pictureBytes() const { return pictureBytes_; }
    std::size_t orderBytes() const { return orderBytes_; }

  private:
    struct Pair {
        std::size_t before = 0;  // indices into pictures_
        std::size_t after = 0;
        std::int32_t steps = 0;
    };

    Status addPicture(const platform::PixelBuffer& picture);
    Status addOrders(std::int32_t pair, const platform::PixelBuffer& before,
                     const platform::PixelBuffer& after);
    platform::Result<std::string> dataAddress(const platform::PixelBuffer& picture,
                                              std::size_t& byteCount);
    void countColours(const platform::PixelBuffer& picture);
    std::string legendText() const;
    std::string mapsText() const;

    series::SeriesData& series_;
    std::vector<std::string> pictures_;
    std::vector<std::string> orders_;
    std::vector<Pair> pairs_;
    platform::PixelBuffer lastPicture_;
    std::map<std::uint32_t, std::uint64_t> colourCounts_;
    std::size_t pictureBytes_ = 0;
    std::size_t orderBytes_ = 0;
};

platform::Result<std::string> StoryBuilder::dataAddress(const platform::PixelBuffer& picture,
                                                        std::size_t& byteCount) {
    auto png = platform::pngBytes(picture, platform::PngEffort::kSmallest);
    if (!png) {
        return Failure{"cannot compress a picture of the page: " + png.reason()};
    }
    byteCount += png->size();
    std::string address = "data:image/png;base64,";
    appendBase64(*png, address);
    return address;
}

void StoryBuilder::countColours(const platform::PixelBuffer& picture) {
    const std::size_t pixels =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    std::uint32_t last = 0xFFFFFFFFu;
    std::uint64_t* count = nullptr;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* bytes = &picture.bytes[i * 4];
        const std::uint32_t colour =
            bytes[0] | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16);
        if (colour != last) {
            count = &colourCounts_[colour];
            last = colour;
        }
        ++*count;
    }
}

// A picture joins the page unless it is the one added last (the later map of a pair is the
// earlier map of the next, unless an annotation tells them apart).
Status StoryBuilder::addPicture(const platform::PixelBuffer& picture) {
    if (!pictures_.empty() && samePicture(picture, lastPicture_)) {
        return {};
    }
    auto address = dataAddress(picture, pictureBytes_);
    if (!address) {
        return Failure{address.reason()};
    }
    pictures_.push_back(std::move(*address));
    lastPicture_ = picture;
    countColours(picture);
    return {};
}

// Each pixel's order value as red (high byte), green and blue (low byte); pixels that look the
// same before and after (unchanged, or under an overlay) never switch.
Status StoryBuilder::addOrders(std::int32_t pair, const platform::PixelBuffer& before,
                               const platform::PixelBuffer& after) {
    auto record = series_.readRecord(pair);
    if (!record) {
        return Failure{record.reason()};
    }
    if (record->orderSizes.size() >= kNeverSwitches) {
        return Failure{"the pair " + std::to_string(pair + 1) + " has " +
                       std::to_string(record->orderSizes.size()) +
                       " order values; a page shows no more than " +
                       std::to_string(kNeverSwitches - 1)};
    }
    platform::PixelBuffer orders{before.width, before.height, {}};
    orders.bytes.assign(before.bytes.size(), 0xFF);
    const auto width = static_cast<std::size_t>(before.width);
    const auto height = static_cast<std::size_t>(before.height);
    std::size_t entry = 0;
    for (std::size_t order = 0; order < record->orderSizes.size(); ++order) {
        const auto end = std::min(entry + static_cast<std::size_t>(record->orderSizes[order]),
                                  record->pixelIndices.size());
        for (; entry < end; ++entry) {
            const auto p = static_cast<std::size_t>(record->pixelIndices[entry]);
            const std::size_t at = ((height - 1 - p / width) * width + p % width) * 4;
            if (std::equal(&before.bytes[at], &before.bytes[at + 3], &after.bytes[at])) {
                continue;
            }
            orders.bytes[at] = static_cast<std::uint8_t>(order);
            orders.bytes[at + 1] = static_cast<std::uint8_t>(order >> 8);
            orders.bytes[at + 2] = static_cast<std::uint8_t>(order >> 16);
        }
    }
    auto address = dataAddress(orders, orderBytes_);
    if (!address) {
        return Failure{address.reason()};
    }
    orders_.push_back(std::move(*address));
    return {};
}

Status StoryBuilder::gather() {
    if (series_.mapCount() == 1) {
        platform::PixelBuffer map;
        if (Status loaded = series_.loadMap(0, map); !loaded) {
            return loaded;
        }
        return addPicture(map);
    }
    for (std::int32_t pair = 0; pair + 1 < series_.mapCount(); ++pair) {
        if (platform::interruptionRequested()) {
            return Failure{"Interrupted: no page was written."};
        }
        auto growth = series_.growthFrame(pair);
        if (!growth) {
            return Failure{growth.reason()};
        }
        const platform::PixelBuffer before = growth->pixels();
        if (Status added = addPicture(before); !added) {
            return added;
        }
        Pair entry{pictures_.size() - 1, 0, growth->stepCount()};
        growth->stepTo(growth->stepCount());
        if (Status added = addPicture(growth->pixels()); !added) {
            return added;
        }
        entry.after = pictures_.size() - 1;
        if (Status added = addOrders(pair, before, growth->pixels()); !added) {
            return added;
        }
        pairs_.push_back(entry);
    }
    return {};
}

std::string StoryBuilder::legendText() const {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byCount;
    for (const auto& [colour, count] : colourCounts_) {
        byCount.emplace_back(count, colour);
    }
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    std::string text = "[";
    for (std::size_t i = 0; i < std::min(byCount.size(), kLegendColours); ++i) {
        const std::uint32_t colour = byCount[i].second;
        if (i > 0) {
            text += ',';
        }
        text += scriptString(colourText(static_cast<std::uint8_t>(colour >> 16),
                                        static_cast<std::uint8_t>(colour >> 8),
                                        static_cast<std::uint8_t>(colour)));
    }
    return text + "],moreColours:" +
           std::to_string(byCount.size() - std::min(byCount.size(), kLegendColours));
}

// Each map's label and its commentary as coloured pieces.
std::string StoryBuilder::mapsText() const {
    const auto& lines = series_.commentaryLines();
    std::string text = "[";
    for (std::int32_t map = 0; map < series_.mapCount(); ++map) {
        text += (map > 0 ? ",{label:" : "{label:") + scriptString(series_.series().mapLabel(map)) +
                ",commentary:[";
        const auto index = static_cast<std::size_t>(map);
        if (index < lines.size() && lines[index]) {
            bool first = true;
            for (const auto& segment : *lines[index]) {
                text += (first ? "[" : ",[") + scriptString(segment.text) + "," +
                        (segment.colour.isWhite()
                             ? std::string("null")
                             : scriptString(colourText(segment.colour.red, segment.colour.green,
                                                       segment.colour.blue))) +
                        "]";
                first = false;
            }
        }
        text += "]}";
    }
    return text + "]";
}

std::string StoryBuilder::pageText(const FilmOptions& options) const {
    std::string data = "{width:" + std::to_string(series_.width()) +
                       ",height:" + std::to_string(series_.height()) +
                       ",secondsPerPair:" + numberText(options.secondsPerPair) +
                       ",holdSeconds:" + numberText(options.holdSeconds) +
                       ",label:" + (options.label ? "true" : "false") +
                       ",caption:" + (options.caption ? "true" : "false") + ",maps:" + mapsText() +
                       ",legend:" + legendText() + ",pairs:[";
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        data += (i > 0 ? ",[" : "[") + std::to_string(pairs_[i].before) + "," +
                std::to_string(pairs_[i].after) + "," + std::to_string(pairs_[i].steps) + "]";
    }
    data += "],pictures:[";
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        data += (i > 0 ? ",\n\"" : "\n\"") + pictures_[i] + "\"";
    }
    data += "],orders:[";
    for (std::size_t i = 0; i < orders_.size(); ++i) {
        data += (i > 0 ? ",\n\"" : "\n\"") + orders_[i] + "\"";
    }
    data += "]}";
    std::string page(kStoryPageTemplate);
    const std::size_t place = page.find(kStoryDataPlace);
    page.replace(place, kStoryDataPlace.size(), data);
    return page;
}

}  // namespace

Status makeStoryPage(series::SeriesData& series, const FilmOptions& options) {
    if (options.caption) {
        series.readCommentary([](std::string_view) { return 0; });
    }
    printLine("Making the page \"" + options.output + "\": " + std::to_string(series.width()) +
              " x " + std::to_string(series.height()) + " pixels, " +
              std::to_string(series.mapCount()) + " maps...");
    StoryBuilder builder(series);
    if (Status gathered = builder.gather(); !gathered) {
        return gathered;
    }
    const std::string page = builder.pageText(options);
    auto file = platform::FileReplacement::begin(options.output);
    if (!file) {
        return Failure{file.reason()};
    }
    if (Status wrote =
            file->write({reinterpret_cast<const std::uint8_t*>(page.data()), page.size()});
        !wrote) {
        return wrote;
    }
    if (Status committed = file->commit(); !committed) {
        return committed;
    }
    printLine("The page \"" + options.output + "\" is ready (" + std::to_string(page.size()) +
              " bytes: maps " + std::to_string(builder.pictureBytes()) + ", order values " +
              std::to_string(builder.orderBytes()) + " before base64). Open it in a browser.");
    return {};
}

}  // namespace reel
