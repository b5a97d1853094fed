// The data behind the viewer window: where each record of "SequenceMap.dat" starts, the record
// of the pair on show with its grey levels, the composed image of that pair, the status line
// and the commentary. It knows no window: the window side draws composedImage(), measures the
// commentary's text and calls showPair and setConstantPixels for its key commands.
//
// Costs: preparing reads the counts of every record once and every pixel index once (to check
// it), the headers of every bitmap (to check its size) and the static element, and shows the
// first pair. Showing a pair reads only its record, decodes its two maps to check the record
// against them, then its earlier map again and its annotation into the memory of the image
// before (bitmaps are not cached). Memory: one record (4 bytes a changing pixel), the image,
// the later map, an annotation and the static element (4 bytes a pixel each) and one decoded
// picture (3 bytes a pixel).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/map_file_list.h"
#include "common/sequence_file.h"
#include "platform/pixel_buffer.h"
#include "platform/result.h"
#include "series/commentary_lines.h"
#include "series/grey_levels.h"
#include "series/growth_frame.h"
#include "series/listing_check.h"
#include "series/picture_reader.h"
#include "series/sequence_records.h"

namespace series {

// The files of a series, as the front end found them; entry i of each list belongs to map i.
struct ViewerFiles {
    std::vector<std::string> mapPaths;
    std::vector<bool> annotationFlags;
    std::vector<std::string> annotationPaths;  // empty where annotationFlags is false
    std::string sequencePath;
    bool staticElementFound = false;
    std::string staticElementPath;
    std::string commentaryPath;
};

// The maps of `directory` (as `maps` lists them) and its "SequenceMap.dat", without overlays
// or commentary: the files the viewer cannot do without. `directory` is empty or ends with a
// separator.
ViewerFiles mapAndDataFiles(const std::string& directory, const common::MapFileList& maps);

class SequenceViewer {
  public:
    // Before prepareData the status line reads "Sequence Map" and no pair is on show.
    SequenceViewer() = default;

    // Reads and checks everything the viewer relies on, then shows pair 0 with constant pixels
    // on. Checks, in order: "SequenceMap.dat" opens, announces one pair fewer than there are
    // maps and holds all its records; every map loads and has the size of map 0; every pixel
    // index of every record lies inside the picture. An annotation or the static element that
    // does not load or has another size is left out (leftOutOverlays() says which and why). Fails
    // with the message naming the first fault; after a fault the viewer shows nothing and
    // showPair and setConstantPixels refuse. Call it once.
    platform::Status prepareData(ViewerFiles files);

    // Reads "Commentary.txt" (the name given to prepareData), measuring the segments with the
    // commentary font of the window side. Without the file, or with an empty one, there is no
    // commentary.
    void readCommentary(const TextMeasure& measure);

    // Shows `pair` (0 to mapCount() - 2): reads its record again, checks it against its two maps
    // (a record that does not list exactly the pixels that change fails with the checker's
    // report, "Sequence Data Error4!" and where) and composes its image. All of it rebuilds
    // what the files hold now; on a failure composedImage() is blank.
    platform::Status showPair(std::int32_t pair);
    // Shows or hides the constant pixels with the annotation and the static element.
    platform::Status setConstantPixels(bool on);

    // The growing picture of `pair` (0 to mapCount() - 2) at step -1: its two maps, its record,
    // the later map's annotation and the static element, read from the files again and checked
    // as showPair checks them, with the same messages. Leaves the pair on show alone.
    platform::Result<GrowthFrame> growthFrame(std::int32_t pair);

    // The files given to prepareData.
    const ViewerFiles& files() const { return files_; }
    std::int32_t mapCount() const { return mapCount_; }
    const std::vector<std::string>& mapPaths() const { return files_.mapPaths; }
    std::int32_t currentPair() const { return currentPair_; }
    bool constantPixelsOn() const { return constantPixelsOn_; }
    std::int32_t width() const { return composedImage_.width; }
    std::int32_t height() const { return composedImage_.height; }
    const platform::PixelBuffer& composedImage() const { return composedImage_; }
    const std::vector<std::uint64_t>& recordOffsets() const { return recordOffsets_; }
    const std::vector<std::int32_t>& pixelOrder() const { return record_.pixelIndices; }
    const GreyLevels& greyLevels() const { return greyLevels_; }
    const std::string& statusLine() const { return statusLine_; }
    // One line for each annotation or static element prepareData left out, saying why.
    const std::vector<std::string>& leftOutOverlays() const { return leftOutOverlays_; }
    bool hasCommentary() const { return hasCommentary_; }
    const CommentaryLines& commentaryLines() const { return commentaryLines_; }

  private:
    platform::Status indexSequenceFile();
    platform::Status checkBitmaps();
    platform::Status checkAllRecords();
    // Fails unless the viewer is prepared and `pair` is one of its pairs.
    platform::Status checkPairExists(std::int32_t pair) const;
    platform::Status loadRecord();
    // A record read for `pair` with `status`, as success or the message naming the fault.
    platform::Status checkRecord(RecordStatus status, std::int32_t pair) const;
    // Fails with the checker's report when the record of the pair on show does not list exactly
    // the pixels that change between its maps, which are read for it.
    platform::Status checkListedPixels();
    // The checker's report of `fault` in the record of `pair`.
    platform::Failure listingFailure(std::int32_t pair, const ListingFault& fault) const;
    platform::Status loadSized(const std::string& path, const char* kind,
                               platform::PixelBuffer& picture);
    platform::Status composeImage();
    // The bitmaps an image starts from: map currentPair into composedImage_ and the later map's
    // annotation, when it has one, into annotationImage_; or a white picture with constant
    // pixels off.
    platform::Status loadLayers();
    void updateStatusLine();
    bool hasAnnotation(std::size_t map) const;
    // "the maps "a" and "b"" for the pair joining map `pair` and map `pair` + 1.
    std::string pairName(std::int32_t pair) const;

    ViewerFiles files_;
    common::SequenceFileReader sequenceData_;
    bool prepared_ = false;  // every check passed
    std::int32_t mapCount_ = 0;
    std::vector<std::uint64_t> recordOffsets_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    PictureReader pictures_;
    std::optional<platform::PixelBuffer> staticElementImage_;
    platform::PixelBuffer composedImage_;
    platform::PixelBuffer annotationImage_;
    common::SequenceRecord record_;   // of the pair on show
    platform::PixelBuffer laterMap_;  // of the pair on show, read to check its record
    GreyLevels greyLevels_;
    std::int32_t currentPair_ = 0;
    bool constantPixelsOn_ = true;
    std::string statusLine_ = "Sequence Map";
    std::vector<std::string> leftOutOverlays_;
    bool hasCommentary_ = false;
    CommentaryLines commentaryLines_;
};

// The status line (the window title): "mapID: <pair + 1>/<pairCount> [constant pixels - ON]"
// or "- OFF]", then the key hint.
std::string formatStatusLine(std::int32_t pair, std::int32_t pairCount, bool constantPixelsOn);

}  // namespace series
