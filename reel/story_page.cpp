/*
 * Builds one self-contained HTML page that plays a map series: StoryBuilder walks each pair of
 * consecutive maps, storing the first picture and then, per pair, a list of restyled pixels and a
 * list of growing pixels, while tallying colour pixel counts for the legend. pageText compresses
 * the concatenated change streams with zlib, base64-encodes them and writes them, with labels,
 * commentary, legend, per-pair counts and palette, into a JavaScript object literal spliced into
 * the page template. gather must succeed before pageText, and rawBytes and compressedBytes mean
 * something only after pageText. makeStoryPage runs these steps and writes the page through a
 * staged output that is committed last.
 */
#include "reel/story_page.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/console_report.h"
#include "platform/interruption.h"
#include "platform/staged_output.h"
#include "platform/zlib_stream.h"
#include "reel/base64.h"
#include "reel/output_marks.h"
#include "reel/story_page_changes.h"
#include "reel/story_page_template.h"
#include "series/legend_panel.h"

namespace reel {
namespace {

using common::printLine;
using platform::Failure;
using platform::Status;

// The page's textures hold each order value plus one (0: never switches) in 24 bits.
constexpr std::size_t kMostOrderValues = 0xFFFFFF;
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

// Lowercase #rrggbb, e.g. (255, 128, 0) gives "#ff8000"; seven characters plus the terminator fill
// the buffer exactly.
std::string colourText(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", red, green, blue);
    return text;
}

// The page's data as it is gathered: the first picture and the changes of every pair.
class StoryBuilder {
  public:
    explicit StoryBuilder(series::SeriesData& series) : series_(series) {}

    Status gather();
    platform::Result<std::string> pageText(const FilmOptions& options);
    // The bytes of the maps' pictures and lists, before and after compression.
    std::size_t rawBytes() const { return rawBytes_; }
    std::size_t compressedBytes() const { return compressedBytes_; }

  private:
    // One entry per pair of consecutive maps, written into the page as [restyled, growing, steps].
    struct Pair {
        std::size_t restyled = 0;  // pixels the earlier picture shows differently from the last
        // Pixels the growth changes between the earlier picture and its final step.
        std::size_t growing = 0;
        // The growth frame's step count for this pair.
        std::int32_t steps = 0;
    };

    Status addPair(std::int32_t pair);
    void countColours(const platform::PixelBuffer& picture);
    void countChanges(const std::vector<ChangedPixel>& pixels, const platform::PixelBuffer& last);
    void addShownCounts();
    std::string legendText() const;
    std::string mapsText() const;

    series::SeriesData& series_;
    StoryChanges changes_;
    std::vector<Pair> pairs_;
    platform::PixelBuffer lastPicture_;  // the later picture of the pair added last
    // The pixels of each colour in the picture gathered last, and in all distinct pictures.
    std::map<std::uint32_t, std::uint64_t> shownCounts_;
    // Receives a copy of shownCounts_ each time a picture is counted, so a colour present in many
    // pictures ranks higher.
    std::map<std::uint32_t, std::uint64_t> colourCounts_;
    std::size_t rawBytes_ = 0;
    std::size_t compressedBytes_ = 0;
};

// The legend orders the colours by their pixels in all the distinct pictures the page shows.
void StoryBuilder::countColours(const platform::PixelBuffer& picture) {
    const std::size_t pixels =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    // Runs of one colour reuse the same counter; std::map keeps pointers to existing entries valid
    // when new colours are inserted, so only a colour change costs a lookup.
    std::uint32_t last = 0xFFFFFFFFu;
    std::uint64_t* count = nullptr;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t colour = platform::packedColourAt(&picture.bytes[i * 4]);
        if (colour != last) {
            count = &shownCounts_[colour];
            last = colour;
        }
        ++*count;
    }
    // The whole picture is tallied before its counts enter the totals, once per picture.
    addShownCounts();
}

// A list of changes moves pixels from their colours in `last` to its own: a new picture.
void StoryBuilder::countChanges(const std::vector<ChangedPixel>& pixels,
                                const platform::PixelBuffer& last) {
    // An empty list leaves the picture as it was, so it is not added to the totals a second time;
    // this keeps them to distinct pictures.
    if (pixels.empty()) {
        return;
    }
    for (const ChangedPixel& pixel : pixels) {
        // Each changed pixel moves one count from its colour in `last` to its new one, e.g. red to
        // blue gives red -1 and blue +1; `last` must still be the picture before this list.
        --shownCounts_[platform::packedColourAt(&last.bytes[std::size_t(pixel.index) * 4])];
        ++shownCounts_[pixel.colour];
    }
    addShownCounts();
}

void StoryBuilder::addShownCounts() {
    for (const auto& [colour, count] : shownCounts_) {
        colourCounts_[colour] += count;
    }
}

Status StoryBuilder::addPair(std::int32_t pair) {
    auto record = series_.readRecord(pair);
    if (!record) {
        return Failure{record.reason()};
    }
    auto growth = series_.growthFrame(pair, *record);
    if (!growth) {
        return Failure{growth.reason()};
    }
    // Exactly 0xFFFFFF order values pass; one more fails. The message numbers pairs from 1.
    if (record->orderSizes.size() > kMostOrderValues) {
        return Failure{"the pair " + std::to_string(pair + 1) + " has " +
                       std::to_string(record->orderSizes.size()) +
                       " order values; a page shows no more than " +
                       std::to_string(kMostOrderValues)};
    }
    Pair entry{0, 0, growth->stepCount()};
    // Only the first pair seeds the first picture and counts all its colours; each later pair
    // starts from lastPicture_, the final grown picture the previous pair left behind.
    if (pair == 0) {
        changes_.setFirstPicture(growth->pixels());
        lastPicture_ = growth->pixels();
        countColours(lastPicture_);
    }
    // Compares the previous final picture with this pair's earlier picture at the start of its
    // growth; the list is stored as not growing.
    const std::vector<ChangedPixel> restyled = restyledPixels(lastPicture_, growth->pixels());
    countChanges(restyled, lastPicture_);
    changes_.addList(restyled, false);
    entry.restyled = restyled.size();
    // The earlier picture, with the annotation changes above, is what the growth starts from.
    lastPicture_ = growth->pixels();
    // Stepping to the last step makes growth->pixels() the later picture of the pair.
    growth->stepTo(growth->stepCount());
    const std::vector<ChangedPixel> growing =
        growingPixels(*record, lastPicture_, growth->pixels());
    countChanges(growing, lastPicture_);
    changes_.addList(growing, true);
    entry.growing = growing.size();
    // This later picture is the starting point that the next pair's restyled list is measured
    // against.
    lastPicture_ = growth->pixels();
    pairs_.push_back(entry);
    return {};
}

Status StoryBuilder::gather() {
    // A lone map has no pairs: the page gets only the first picture and its colours, and pairs_
    // stays empty.
    if (series_.mapCount() == 1) {
        platform::PixelBuffer map;
        if (Status loaded = series_.loadMap(0, map); !loaded) {
            return loaded;
        }
        changes_.setFirstPicture(map);
        countColours(map);
        return {};
    }
    // A series of n maps gives n - 1 pairs, e.g. 4 maps make pairs 0, 1 and 2. An interruption is
    // checked before each pair and stops without any page.
    for (std::int32_t pair = 0; pair + 1 < series_.mapCount(); ++pair) {
        if (platform::interruptionRequested()) {
            return Failure{"Interrupted: no page was written."};
        }
        if (Status added = addPair(pair); !added) {
            return added;
        }
    }
    return {};
}

// A colour the maps' legend gives a class (maps from a GIS) is named after it, two classes of
// one colour both; the other colours are named by their code.
std::string StoryBuilder::legendText() const {
    std::map<std::uint32_t, std::string> classNames;
    for (const series::LegendLine& line : series::legendLines(series_.classDrawing())) {
        const platform::Colour colour = *line.swatch;
        // Keys are packed as 0xRRGGBB, the same packing the colour counts are compared against
        // below.
        std::string& name = classNames[std::uint32_t{colour.red} << 16 |
                                       std::uint32_t{colour.green} << 8 | colour.blue];
        name += (name.empty() ? "" : " / ") + line.text;
    }
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byCount;
    for (const auto& [colour, count] : colourCounts_) {
        byCount.emplace_back(count, colour);
    }
    // Descending by pixel count; equal counts put the larger colour code first. Only the first
    // kLegendColours entries are written.
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    std::string text = "[";
    std::string names = "[";
    for (std::size_t i = 0; i < std::min(byCount.size(), kLegendColours); ++i) {
        const std::uint32_t colour = byCount[i].second;
        if (i > 0) {
            text += ',';
            names += ',';
        }
        text += scriptString(colourText(static_cast<std::uint8_t>(colour >> 16),
                                        static_cast<std::uint8_t>(colour >> 8),
                                        static_cast<std::uint8_t>(colour)));
        const auto named = classNames.find(colour);
        names += named == classNames.end() ? "null" : scriptString(named->second);
    }
    // The caller prefixes "legend:", so the result reads
    // legend:[...],legendNames:[...],moreColours:N; 30 colours give moreColours:6, and the min
    // keeps N from going below zero.
    return text + "],legendNames:" + names + "],moreColours:" +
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
        // A map beyond the commentary list or with a null entry gets an empty commentary array;
        // white segments get null instead of a colour.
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

platform::Result<std::string> StoryBuilder::pageText(const FilmOptions& options) {
    // The byte counts are recorded only after compression succeeds; streamSizes below gives the
    // length of each stream within these concatenated raw bytes.
    const std::vector<std::uint8_t> raw = changes_.streams();
    auto compressed = platform::zlibCompressed(raw);
    if (!compressed) {
        return Failure{"cannot compress the maps for the page: " + compressed.reason()};
    }
    rawBytes_ = raw.size();
    compressedBytes_ = compressed->size();
    // Keys are unquoted, so this is a JavaScript object literal rather than JSON; every text goes
    // through scriptString.
    std::string data = "{width:" + std::to_string(series_.width()) +
                       ",height:" + std::to_string(series_.height()) +
                       ",secondsPerPair:" + numberText(options.secondsPerPair) +
                       ",holdSeconds:" + numberText(options.holdSeconds) +
                       ",label:" + (options.label ? "true" : "false") +
                       ",caption:" + (options.caption ? "true" : "false") + ",maps:" + mapsText() +
                       ",legend:" + legendText() + ",pairs:[";
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        data += (i > 0 ? ",[" : "[") + std::to_string(pairs_[i].restyled) + "," +
                std::to_string(pairs_[i].growing) + "," + std::to_string(pairs_[i].steps) + "]";
    }
    data += "],palette:[";
    for (std::size_t i = 0; i < changes_.palette().size(); ++i) {
        if (i > 0) {
            data += ',';
        }
        data += std::to_string(changes_.palette()[i]);
    }
    const auto sizes = changes_.streamSizes();
    data += "],streamSizes:[";
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0) {
            data += ',';
        }
        data += std::to_string(sizes[i]);
    }
    data += "],\nstreams:\"";
    appendBase64(*compressed, data);
    data += "\"}";
    std::string page(kStoryPageTemplate);
    // Relies on the template containing the placeholder; the data object takes its place.
    const std::size_t place = page.find(kStoryDataPlace);
    page.replace(place, kStoryDataPlace.size(), data);
    return page;
}

}  // namespace

Status makeStoryPage(series::SeriesData& series, const FilmOptions& options) {
    // The output path must pass checkOursToReplace before any map is read.
    if (Status ours = checkOursToReplace(FilmFormat::kStoryPage, options.output); !ours) {
        return ours;
    }
    if (options.caption) {
        // Commentary is loaded only when captions are shown; mapsText reads it through
        // commentaryLines.
        series.readCommentary([](std::string_view) { return 0; });
    }
    printLine("Making the page \"" + options.output + "\": " + std::to_string(series.width()) +
              " x " + std::to_string(series.height()) + " pixels, " +
              std::to_string(series.mapCount()) + " maps...");
    StoryBuilder builder(series);
    if (Status gathered = builder.gather(); !gathered) {
        return gathered;
    }
    auto page = builder.pageText(options);
    if (!page) {
        return Failure{page.reason()};
    }
    // The page is written to a staged file and becomes the output only on commit, whose result is
    // the byte count reported below; write and commit failures are both worded by writeFailure.
    auto file = platform::StagedOutput::begin(options.output, platform::StagedOutput::Kind::kFile);
    if (!file) {
        return Failure{file.reason()};
    }
    if (Status wrote =
            file->write({reinterpret_cast<const std::uint8_t*>(page->data()), page->size()});
        !wrote) {
        return Failure{writeFailure(FilmFormat::kStoryPage, options.output, wrote.reason())};
    }
    const auto bytes = file->commit();
    if (!bytes) {
        return Failure{writeFailure(FilmFormat::kStoryPage, options.output, bytes.reason())};
    }
    printLine("The page \"" + options.output + "\" is ready (" + std::to_string(*bytes) +
              " bytes; the maps as the first one and the changes take " +
              std::to_string(builder.rawBytes()) + " bytes, " +
              std::to_string(builder.compressedBytes()) + " compressed). Open it in a browser.");
    return {};
}

}  // namespace reel
