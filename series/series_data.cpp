/*
 * Opens a series of maps together with its sequence data file, checks both before anything is
 * shown, and then supplies records, maps, annotations and growth pictures on request. open runs
 * checkBitmaps first, which fixes the map size, decides whether maps are shrunk and which overlays
 * are left out. Only then does it run walkSequenceFile, which needs that size and notes where each
 * record starts. Later calls reread records by those offsets and decode bitmaps through pictures_
 * each time, so a file changed since opening shows up as a read or listing fault. Maps too large
 * to hold whole get their pictures built shrunk by overview instead of as full frames.
 */
#include "series/series_data.h"

#include <algorithm>
#include <cmath>

#include "common/bmp_file.h"
#include "common/console_report.h"
#include "common/grid_check.h"
#include "common/sequence_fault.h"
#include "common/sequence_walk.h"
#include "series/commentary_reader.h"
#include "series/listing_check.h"
#include "series/overlay_check.h"
#include "series/sequence_records.h"

namespace series {
namespace {

using platform::inQuotes;

// Gives the form used in every size message, e.g. 4 and 3 give "4 x 3".
std::string sizeText(std::int32_t width, std::int32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Fails, naming the bitmap `kind` at `path`, unless `size` is width x height pixels.
platform::Status checkSizeMatches(const std::string& path, const char* kind,
                                  common::PictureSize size, std::int32_t width,
                                  std::int32_t height) {
    // Width and height must both match; a picture of 4 x 2 against maps of 4 x 3 fails.
    if (size == common::PictureSize{width, height}) {
        return {};
    }
    return platform::Failure{std::string(kind) + " " + inQuotes(path) + " is " +
                             sizeText(size.width, size.height) + " pixels, but the maps are " +
                             sizeText(width, height) + "!"};
}

// The reason follows on a line of its own.
platform::Failure unreadable(const std::string& path, const char* kind, const std::string& reason) {
    return {
        common::withReason(std::string(kind) + " " + inQuotes(path) + " cannot be read!", reason)};
}

// The largest size of the maps' shape that fits `box`, at least a pixel each way.
common::PictureSize fitInside(common::PictureSize map, common::PictureSize box) {
    // The scale is the smaller of the two box-to-map ratios, capped at 1 so a map smaller than the
    // box keeps its size. For example, 8192 x 8192 in the 1920 x 1080 box gives 1080/8192, so 1080
    // x 1080, while 100 x 50 stays 100 x 50.
    const double scale =
        std::min(1.0, std::min(double(box.width) / map.width, double(box.height) / map.height));
    // Rounding can reach 0 on a very thin map, e.g. 100000 x 1 scales its height to 0.0192, so the
    // clamp keeps at least one pixel and never exceeds the map.
    return {std::clamp(static_cast<std::int32_t>(std::lround(map.width * scale)), 1, map.width),
            std::clamp(static_cast<std::int32_t>(std::lround(map.height * scale)), 1, map.height)};
}

// Used instead of loading the overlay when the maps are shrunk, so the overlay's file is not read
// at all.
std::string leftOutOfLargeMaps(std::string_view kind, const std::string& path, std::int32_t width,
                               std::int32_t height) {
    return "The " + std::string(kind) + " " + inQuotes(path) + " is left out: the maps are " +
           sizeText(width, height) + " pixels, too large to lay it over.";
}

}  // namespace

// Every step must pass for the series to open; the first failure's reason becomes the result.
platform::Result<SeriesData> SeriesData::open(common::MapSeries series, bool withStaticElement,
                                              std::int64_t largestWholeMap) {
    // A missing or unreadable data file is reported here with its path, before any bitmap is
    // looked at.
    const std::string path = series.dataPath();
    auto file = common::SequenceFileReader::open(path);
    if (!file) {
        return platform::Failure{"The file " + inQuotes(path) + " is missing or cannot be read!"};
    }
    SeriesData data(std::move(series), std::move(*file));
    // Set before checkBitmaps, which compares the map size against it to decide shrinking.
    data.largestWholeMap_ = largestWholeMap;
    // The walk runs only after the bitmaps pass, because it needs width_ and height_ from the grid
    // check to bound the pixel indices.
    platform::Status checked = data.checkBitmaps(withStaticElement);
    if (checked) {
        checked = data.walkSequenceFile();
    }
    if (!checked) {
        return platform::Failure{checked.reason()};
    }
    return data;
}

// The checker's walk over every record: the header against the maps, every count, size and
// pixel index against the picture, with the checker's report of the first fault. It notes
// where every record starts, so a pair shown later reads its record alone.
platform::Status SeriesData::walkSequenceFile() {
    // The pixel count is computed in 64 bits so that large maps, e.g. 50000 x 50000 = 2.5e9, do
    // not wrap a 32-bit product.
    auto offsets = common::walkSequenceData(sequenceData_, series_.pairCount(),
                                            std::int64_t{width_} * height_);
    if (!offsets) {
        return platform::Failure{common::faultReport(offsets.error(), width_, height_,
                                                     series_.mapNames(), series_.dataFileName())};
    }
    // One offset for each pair, indexed by pair; readRecord relies on this.
    recordOffsets_ = std::move(*offsets);
    return {};
}

// Every map must lie on the grid of map 0, as the checker says it; the headers tell, and a map
// is decoded only when its pair is shown. An overlay an image can show (the annotation of a map
// 1 or later, as a pair shows its later map's; the static element) that cannot be read or has
// another size is left out, with a line saying so, and the rest is shown.
platform::Status SeriesData::checkBitmaps(bool withStaticElement) {
    // A grid fault stops opening; overlay faults below never do, since they only add to
    // leftOutOverlays_.
    auto size = common::checkSameGrid(series_);
    if (!size) {
        return platform::Failure{size.reason()};
    }
    width_ = size->width;
    height_ = size->height;
    // The comparison is strictly greater than, so 8192 x 8192 (exactly 2^26 by default) is held
    // whole and 8193 x 8192 is shrunk.
    shrinksMaps_ = std::int64_t{width_} * height_ > largestWholeMap_;
    shrunkSize_ = fitInside(*size, kShrunkBox);
    // Entry 0 stays false and is never checked: the loop starts at map 1, because only a pair's
    // later map has its annotation shown.
    annotationLeftOut_.assign(static_cast<std::size_t>(series_.mapCount()), false);
    for (std::int32_t map = 1; map < series_.mapCount(); ++map) {
        // A map with no annotation name has nothing to check or leave out.
        if (series_.annotationName(map).empty()) {
            continue;
        }
        // Shrunk maps leave out every annotation without reading it, still recording the line and
        // the flag so hasAnnotation answers false.
        if (shrinksMaps_) {
            leftOutOverlays_.push_back(
                leftOutOfLargeMaps(kAnnotationKind, series_.annotationPath(map), width_, height_));
            annotationLeftOut_[static_cast<std::size_t>(map)] = true;
        } else if (auto annotation =
                       loadOverlay(kAnnotationKind, series_.annotationPath(map), width_, height_);
                   !annotation) {
            // A load failure is recorded with its reason and the annotation is marked left out;
            // opening still succeeds.
            leftOutOverlays_.push_back(annotation.reason());
            annotationLeftOut_[static_cast<std::size_t>(map)] = true;
        }
    }
    // Annotations are handled before the static element, so their lines come first in
    // leftOutOverlays_.
    if (withStaticElement && shrinksMaps_) {
        leftOutOverlays_.push_back(
            leftOutOfLargeMaps(kStaticElementKind, series_.staticElementPath(), width_, height_));
    } else if (withStaticElement) {
        auto staticElement =
            loadOverlay(kStaticElementKind, series_.staticElementPath(), width_, height_);
        if (staticElement) {
            // Only a loaded static element is kept; otherwise staticElement() stays null.
            staticElement_ = std::move(*staticElement);
        } else {
            leftOutOverlays_.push_back(staticElement.reason());
        }
    }
    return {};
}

platform::Status SeriesData::checkPairExists(std::int32_t pair) const {
    // A series of n maps has n - 1 pairs, numbered from 0, but the message counts from 1. With 3
    // maps, pairs 0 and 1 exist, and pair 2 gives "There is no map pair 3!".
    if (pair < 0 || pair + 1 >= series_.mapCount()) {
        return platform::Failure{"There is no map pair " + std::to_string(pair + 1) + "!"};
    }
    return {};
}

// The walk at opening checked the record; a fault now means the file changed since.
platform::Result<common::SequenceRecord> SeriesData::readRecord(std::int32_t pair) {
    // Callers must have checked the pair first, since the offset is looked up directly by pair.
    const std::int64_t pixelCount = std::int64_t{width_} * height_;
    auto record = series::readRecord(sequenceData_, recordOffsets_[static_cast<std::size_t>(pair)],
                                     pixelCount);
    if (!record) {
        // A read fault is turned into the checker's report for this pair, worded like the faults
        // found at opening.
        return platform::Failure{common::faultReport(common::checkOfReadFault(record.error(), pair),
                                                     width_, height_, series_.mapNames(),
                                                     series_.dataFileName())};
    }
    return std::move(*record);
}

// Reads the bitmap `path` into `picture`, which must come out the size of the maps; `kind`
// names the bitmap in the message.
platform::Status SeriesData::loadSized(const std::string& path, const char* kind,
                                       platform::PixelBuffer& picture) {
    // pictures_ decodes through the given loader into `picture`; a decoding failure puts its
    // reason on a line under the path.
    if (platform::Status read = pictures_.read(
            [&](common::RasterImage& image) { return common::loadBmp(path, image); }, picture);
        !read) {
        return unreadable(path, kind, read.reason());
    }
    // The header size was checked at opening, but the file may have changed since, so the decoded
    // size is checked again.
    return checkSizeMatches(path, kind, {picture.width, picture.height}, width_, height_);
}

platform::Status SeriesData::loadMap(std::int32_t map, platform::PixelBuffer& picture) {
    const std::string path = series_.mapPath(map);
    // This is the same read-then-size-check as loadSized, except that the series decodes the map
    // itself.
    if (platform::Status read = pictures_.read(
            [&](common::RasterImage& image) { return series_.loadMap(map, image); }, picture);
        !read) {
        return unreadable(path, "Map", read.reason());
    }
    return checkSizeMatches(path, "Map", {picture.width, picture.height}, width_, height_);
}

bool SeriesData::hasAnnotation(std::int32_t map) const {
    // The bounds test comes first so that annotationLeftOut_ is indexed only within range.
    return map >= 0 && map < series_.mapCount() && !series_.annotationName(map).empty() &&
           !annotationLeftOut_[static_cast<std::size_t>(map)];
}

platform::Status SeriesData::loadAnnotation(std::int32_t map, platform::PixelBuffer& picture) {
    return loadSized(series_.annotationPath(map), "Annotation", picture);
}

platform::Status SeriesData::checkListing(std::int32_t pair, const platform::PixelBuffer& source,
                                          const platform::PixelBuffer& target,
                                          const common::SequenceRecord& record) const {
    // The listing is compared against both decoded maps; any mismatch is reported as the checker's
    // fault for this pair.
    if (auto fault = findListingFault(source, target, record)) {
        return listingFailure(pair, *fault);
    }
    return {};
}

platform::Result<GrowthFrame> SeriesData::overview(std::int32_t pair,
                                                   const common::SequenceRecord& record,
                                                   const OverviewRequest& request) {
    // A decoding error carries the index of the map that failed, so the message names that map's
    // path.
    auto frame = readGrowthOverview(series_, pair, record, request);
    if (!frame) {
        return unreadable(series_.mapPath(frame.error().map), "Map", frame.error().reason);
    }
    // The shrunk path still checks the listing and reports a mismatch in the checker's words.
    if (const auto& fault = frame->listingFault()) {
        return listingFailure(pair, *fault);
    }
    return std::move(*frame);
}

platform::Result<GrowthFrame> SeriesData::greyOverview(std::int32_t pair,
                                                       const common::SequenceRecord& record,
                                                       const GreyLevels& greys, bool onMap) {
    // When not `onMap`, the base is white rather than the earlier map.
    return overview(pair, record,
                    {.size = shrunkSize_,
                     .colours = &classDrawing_.colours,
                     .greys = &greys,
                     .whiteBase = !onMap});
}

platform::Result<GrowthFrame> SeriesData::growthFrame(std::int32_t pair) {
    // The pair is checked before readRecord, which indexes the offsets by pair.
    if (platform::Status exists = checkPairExists(pair); !exists) {
        return platform::Failure{exists.reason()};
    }
    auto record = readRecord(pair);
    if (!record) {
        return platform::Failure{record.reason()};
    }
    return growthFrame(pair, *record);
}

platform::Result<GrowthFrame> SeriesData::growthFrame(std::int32_t pair,
                                                      const common::SequenceRecord& record) {
    // Checked again because callers may pass a record directly, without going through the overload
    // above.
    if (platform::Status exists = checkPairExists(pair); !exists) {
        return platform::Failure{exists.reason()};
    }
    // Shrunk maps never load whole bitmaps here; the picture comes from overview with no greys.
    if (shrinksMaps_) {
        return overview(pair, record, {.size = shrunkSize_, .colours = &classDrawing_.colours});
    }
    platform::PixelBuffer source;
    platform::PixelBuffer target;
    platform::PixelBuffer annotation;
    // Loading stops at the first failure: the earlier map, then the later one, then the later
    // map's annotation if it was not left out.
    platform::Status loaded = loadMap(pair, source);
    if (loaded) {
        loaded = loadMap(pair + 1, target);
    }
    if (loaded && hasAnnotation(pair + 1)) {
        loaded = loadAnnotation(pair + 1, annotation);
    }
    if (!loaded) {
        return platform::Failure{loaded.reason()};
    }
    GrowthOverlays overlays;
    // The annotation is offered only for the later map, matching the check at opening.
    overlays.annotation = hasAnnotation(pair + 1) ? &annotation : nullptr;
    overlays.staticElement = staticElement();
    GrowthFrame frame(std::move(source), target, record, overlays, &classDrawing_.colours);
    // A record that lists the wrong pixels is rejected even though the maps read correctly.
    if (const auto& fault = frame.listingFault()) {
        return listingFailure(pair, *fault);
    }
    return frame;
}

platform::Failure SeriesData::listingFailure(std::int32_t pair, const ListingFault& fault) const {
    // The listing fault is wrapped as a changed-pixels check at the offending pixel index and
    // order value, so faultReport words it like the checker.
    const common::SequenceCheck check{.fault = common::SequenceFault::kChangedPixels,
                                      .pair = pair,
                                      .where = {.field = common::SequenceField::kPixelIndex,
                                                .value = fault.pixelIndex,
                                                .orderValue = fault.orderValue}};
    return {
        common::faultReport(check, width_, height_, series_.mapNames(), series_.dataFileName())};
}

// A missing file and an empty one both give a count of 0, and therefore no commentary.
void SeriesData::readCommentary(const TextMeasure& measure) {
    CommentaryReader reader;
    reader.open(series_.commentaryPath());
    const std::int32_t lineCount = reader.countLines();
    hasCommentary_ = lineCount > 0;
    // One entry is read for each map, with segment widths taken from `measure`.
    commentaryLines_ = readCommentaryLines(reader, lineCount, series_.mapCount(), measure);
}

}  // namespace series
