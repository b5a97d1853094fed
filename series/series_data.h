// A series as the programs that show it read it: its maps, "SequenceMap.dat" with where each
// record starts, the annotations and "StaticElement.bmp" that can be laid over, and the
// commentary; every record checked against its maps before it is shown. lens shows it pair by
// pair in a window (lens/sequence_viewer.h); reel films its growth.
//
// Costs: opening reads every byte of the records once, in one walk (to check every count and
// pixel index and note where each record starts), the headers of every bitmap (to check its size
// and grid) and the static element. Afterwards
// nothing is cached: a record or a bitmap is read from its file whenever it is asked for, so
// what is shown is what the files hold now. Memory: the record offsets and the static element
// (4 bytes a pixel).
//
// Maps of more than largestWholeMap pixels are never held whole: their pairs grow shrunk to
// shrunkSize() (series/growth_overview.h), and their annotations and static element are left
// out, since laying them over needs the whole picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/legend_drawing.h"
#include "common/map_series.h"
#include "common/sequence_file.h"
#include "platform/pixel_buffer.h"
#include "platform/result.h"
#include "series/commentary_lines.h"
#include "series/grey_levels.h"
#include "series/growth_frame.h"
#include "series/growth_overview.h"
#include "series/listing_check.h"
#include "series/picture_reader.h"

namespace series {

class SeriesData {
  public:
    // Reads and checks everything a showing program relies on. Checks, in order:
    // "SequenceMap.dat" opens; every map lies on the grid of map 0 (common/grid_check.h); the
    // file passes the checker's walk (common/sequence_walk.h: the header announces one pair
    // fewer than there are maps, every record is whole and every pixel index lies inside the
    // picture). An annotation, or the static element when `withStaticElement`, that does not
    // load or has another size is left out (leftOutOverlays() says which and why). Fails with
    // the message naming the first fault, in the checker's words. Whether a record lists
    // exactly the pixels that change is checked when its pair is shown (checkListing,
    // growthFrame), since it needs both maps decoded.
    static platform::Result<SeriesData> open(common::MapSeries series, bool withStaticElement,
                                             std::int64_t largestWholeMap = kLargestWholeMap);

    // 2^26 pixels (8192 x 8192): what a showing program holds whole costs it about 20 bytes a
    // pixel, 1.3 GB at this size.
    static constexpr std::int64_t kLargestWholeMap = std::int64_t{1} << 26;
    // The box a shrunk map fits in unless a program asks for another size.
    static constexpr common::PictureSize kShrunkBox{1920, 1080};

    const common::MapSeries& series() const { return series_; }
    std::int32_t mapCount() const { return series_.mapCount(); }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // Fails unless `pair` is one of the series' pairs.
    platform::Status checkPairExists(std::int32_t pair) const;
    // The record of `pair`, read again from the file.
    platform::Result<common::SequenceRecord> readRecord(std::int32_t pair);
    // Reads map `map` into `picture`, which must come out the size of the maps.
    platform::Status loadMap(std::int32_t map, platform::PixelBuffer& picture);
    // Whether map `map` has an annotation that was not left out, and reads it into `picture`.
    bool hasAnnotation(std::int32_t map) const;
    platform::Status loadAnnotation(std::int32_t map, platform::PixelBuffer& picture);
    // The static element, or null when there is none.
    const platform::PixelBuffer* staticElement() const {
        return staticElement_ ? &*staticElement_ : nullptr;
    }
    // Fails with the checker's report ("Sequence Data Error4!" and where) unless `record` lists
    // exactly the pixels that change between `source` and `target`, the maps of `pair`.
    platform::Status checkListing(std::int32_t pair, const platform::PixelBuffer& source,
                                  const platform::PixelBuffer& target,
                                  const common::SequenceRecord& record) const;

    // Whether the maps are too large to hold whole, so that growthFrame and greyOverview give
    // pictures of shrunkSize() rather than of the maps' size.
    bool shrinksMaps() const { return shrinksMaps_; }
    common::PictureSize shrunkSize() const { return shrunkSize_; }
    // The size shrunk pictures take from now on, no larger than the maps on either axis.
    void setShrunkSize(common::PictureSize size) { shrunkSize_ = size; }
    // The grey picture of `pair` shrunk (the viewer's picture of maps too large to hold): the
    // earlier map (white when not `onMap`) with each changing pixel in the grey of its level of
    // `greys`, `record` being the pair's record. Reads only the earlier map.
    platform::Result<GrowthFrame> greyOverview(std::int32_t pair,
                                               const common::SequenceRecord& record,
                                               const GreyLevels& greys, bool onMap);

    // The growing picture of `pair` at step -1: its two maps, its record, the later map's
    // annotation and the static element, read from the files and checked as above.
    platform::Result<GrowthFrame> growthFrame(std::int32_t pair);
    // The same, from `record`, the pair's record as readRecord gave it, for a caller that
    // reads the record for its own use as well.
    platform::Result<GrowthFrame> growthFrame(std::int32_t pair,
                                              const common::SequenceRecord& record);

    // How the classes are drawn (common/legend_drawing.h): the growth frames and paintClasses
    // use its colours. Without one, every class is drawn in its own colour.
    void setClassDrawing(common::ClassDrawing drawing) { classDrawing_ = std::move(drawing); }
    const common::ClassDrawing& classDrawing() const { return classDrawing_; }
    // Recolours a map read by loadMap into the colours its classes are drawn in.
    void paintClasses(platform::PixelBuffer& map) const { classDrawing_.colours.paint(map); }

    // One line for each annotation or static element left out, saying why.
    const std::vector<std::string>& leftOutOverlays() const { return leftOutOverlays_; }

    // Reads "Commentary.txt", measuring the segments with the font of the showing program.
    // Without the file, or with an empty one, there is no commentary.
    void readCommentary(const TextMeasure& measure);
    bool hasCommentary() const { return hasCommentary_; }
    const CommentaryLines& commentaryLines() const { return commentaryLines_; }

  private:
    SeriesData(common::MapSeries series, common::SequenceFileReader file)
        : series_(std::move(series)), sequenceData_(std::move(file)) {}

    platform::Status walkSequenceFile();
    platform::Result<GrowthFrame> overview(std::int32_t pair, const common::SequenceRecord& record,
                                           const OverviewRequest& request);
    platform::Status checkBitmaps(bool withStaticElement);
    platform::Status loadSized(const std::string& path, const char* kind,
                               platform::PixelBuffer& picture);
    // The checker's report of `fault` in the record of `pair`.
    platform::Failure listingFailure(std::int32_t pair, const ListingFault& fault) const;

    common::MapSeries series_;
    common::SequenceFileReader sequenceData_;
    std::vector<std::uint64_t> recordOffsets_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int64_t largestWholeMap_ = kLargestWholeMap;
    bool shrinksMaps_ = false;
    common::PictureSize shrunkSize_;
    std::vector<bool> annotationLeftOut_;
    PictureReader pictures_;
    std::optional<platform::PixelBuffer> staticElement_;
    std::vector<std::string> leftOutOverlays_;
    bool hasCommentary_ = false;
    CommentaryLines commentaryLines_;
    common::ClassDrawing classDrawing_;
};

}  // namespace series
