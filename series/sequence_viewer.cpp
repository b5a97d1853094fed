#include "series/sequence_viewer.h"

#include <cstddef>
#include <filesystem>

#include "common/bmp_file.h"
#include "common/console_report.h"
#include "common/sequence_fault.h"
#include "series/commentary_reader.h"
#include "series/image_composition.h"
#include "series/overlay_check.h"

namespace series {
namespace {

constexpr const char* kNotPrepared = "The sequence maps have not been prepared!";

using common::inQuotes;

std::string sizeText(std::int32_t width, std::int32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Fails, naming the bitmap `kind` at `path`, unless `size` is width x height pixels.
platform::Status checkSizeMatches(const std::string& path, const char* kind,
                                  common::PictureSize size, std::int32_t width,
                                  std::int32_t height) {
    if (size == common::PictureSize{width, height}) {
        return {};
    }
    return platform::Failure{std::string(kind) + " " + inQuotes(path) + " is " +
                             sizeText(size.width, size.height) + " pixels, but the maps are " +
                             sizeText(width, height) + "!"};
}

platform::Failure unreadable(const std::string& path, const char* kind) {
    return {std::string(kind) + " " + inQuotes(path) + " cannot be read!"};
}

// The size of the bitmap `kind` at `path` against width x height, from its headers alone.
platform::Status checkSize(const std::string& path, const char* kind, std::int32_t width,
                           std::int32_t height) {
    auto size = common::readBmpSize(path);
    if (!size) {
        return unreadable(path, kind);
    }
    return checkSizeMatches(path, kind, *size, width, height);
}

}  // namespace

ViewerFiles mapAndDataFiles(const std::string& directory, const common::MapFileList& maps) {
    ViewerFiles files;
    for (const auto& name : maps.names()) {
        files.mapPaths.push_back(directory + name);
    }
    files.sequencePath = directory + common::kSequenceFileName;
    return files;
}

std::string formatStatusLine(std::int32_t pair, std::int32_t pairCount, bool constantPixelsOn) {
    return "mapID: " + std::to_string(pair + 1) + "/" + std::to_string(pairCount) +
           (constantPixelsOn ? " [constant pixels - ON]" : " [constant pixels - OFF]") +
           "   Press the key [Z]/[X] to turn to the previous/next map and the key [H] for help";
}

platform::Status SequenceViewer::prepareData(ViewerFiles files) {
    files_ = std::move(files);
    for (auto step : {&SequenceViewer::indexSequenceFile, &SequenceViewer::checkBitmaps,
                      &SequenceViewer::checkAllRecords}) {
        if (platform::Status checked = (this->*step)(); !checked) {
            return checked;
        }
    }
    prepared_ = true;
    constantPixelsOn_ = true;
    return showPair(0);
}

// Opens the data file, compares its header with the maps and notes where every record starts.
platform::Status SequenceViewer::indexSequenceFile() {
    const std::string name = inQuotes(files_.sequencePath);
    if (!sequenceData_.open(files_.sequencePath)) {
        return platform::Failure{"The file " + name + " is missing or cannot be read!"};
    }
    std::int32_t pairCount = 0;
    if (!sequenceData_.readHeader(pairCount)) {
        return platform::Failure{"The file " + name + " is empty or cut short!"};
    }
    const auto maps = static_cast<std::int64_t>(files_.mapPaths.size());
    if (std::int64_t{pairCount} + 1 != maps) {
        return platform::Failure{"The file " + name + " describes " + std::to_string(pairCount) +
                                 " map pairs, but the " + std::to_string(maps) + " maps form " +
                                 std::to_string(maps - 1) + "!"};
    }
    mapCount_ = pairCount + 1;
    if (indexRecords(sequenceData_, pairCount, recordOffsets_) != RecordStatus::kComplete) {
        return checkRecord(RecordStatus::kDamaged,
                           static_cast<std::int32_t>(recordOffsets_.size()));
    }
    return {};
}

// Every map must have the size of map 0; the headers tell the sizes, and a map is decoded only
// when its pair is shown. An overlay an image can show (the annotation of a map 1 or later, as a
// pair shows its later map's; the static element) that cannot be read or has another size is
// left out, with a line saying so, and the viewer shows the rest.
platform::Status SequenceViewer::checkBitmaps() {
    auto first = common::readBmpSize(files_.mapPaths[0]);
    if (!first) {
        return unreadable(files_.mapPaths[0], "Map");
    }
    width_ = first->width;
    height_ = first->height;
    for (std::size_t i = 1; i < files_.mapPaths.size(); ++i) {
        if (platform::Status sized = checkSize(files_.mapPaths[i], "Map", width_, height_);
            !sized) {
            return sized;
        }
        if (hasAnnotation(i)) {
            auto annotation =
                loadOverlay(kAnnotationKind, files_.annotationPaths[i], width_, height_);
            if (!annotation) {
                leftOutOverlays_.push_back(annotation.reason());
                files_.annotationFlags[i] = false;
            }
        }
    }
    if (files_.staticElementFound) {
        auto staticElement =
            loadOverlay(kStaticElementKind, files_.staticElementPath, width_, height_);
        if (staticElement) {
            staticElementImage_ = std::move(*staticElement);
        } else {
            leftOutOverlays_.push_back(staticElement.reason());
        }
    }
    return {};
}

// Reads the bitmap `path` into `picture`, which must come out the size of the maps; `kind`
// names the bitmap in the message.
platform::Status SequenceViewer::loadSized(const std::string& path, const char* kind,
                                           platform::PixelBuffer& picture) {
    if (!pictures_.read(path, picture)) {
        return unreadable(path, kind);
    }
    return checkSizeMatches(path, kind, {picture.width, picture.height}, width_, height_);
}

// Reads every record once, so that a pixel outside the picture stops the viewer before it shows
// anything rather than when its pair comes up.
platform::Status SequenceViewer::checkAllRecords() {
    for (currentPair_ = 0; currentPair_ + 1 < mapCount_; ++currentPair_) {
        if (platform::Status loaded = loadRecord(); !loaded) {
            return loaded;
        }
    }
    currentPair_ = 0;
    return {};
}

platform::Status SequenceViewer::checkPairExists(std::int32_t pair) const {
    if (!prepared_) {
        return platform::Failure{kNotPrepared};
    }
    if (pair < 0 || pair + 1 >= mapCount_) {
        return platform::Failure{"There is no map pair " + std::to_string(pair + 1) + "!"};
    }
    return {};
}

platform::Status SequenceViewer::showPair(std::int32_t pair) {
    if (platform::Status exists = checkPairExists(pair); !exists) {
        return exists;
    }
    currentPair_ = pair;
    updateStatusLine();
    if (platform::Status loaded = loadRecord(); !loaded) {
        return loaded;
    }
    if (platform::Status checked = checkListedPixels(); !checked) {
        composedImage_ = whiteImage(width_, height_);
        return checked;
    }
    return composeImage();
}

// The earlier map goes where the image will be composed, which reads it again.
platform::Status SequenceViewer::checkListedPixels() {
    const auto earlier = static_cast<std::size_t>(currentPair_);
    platform::Status loaded = loadSized(files_.mapPaths[earlier], "Map", composedImage_);
    if (loaded) {
        loaded = loadSized(files_.mapPaths[earlier + 1], "Map", laterMap_);
    }
    if (!loaded) {
        return loaded;
    }
    const std::int64_t unchanged = countUnchangedListed(composedImage_, laterMap_, record_);
    if (auto fault = findListingFault(composedImage_, laterMap_, record_, unchanged)) {
        return listingFailure(currentPair_, *fault);
    }
    return {};
}

platform::Failure SequenceViewer::listingFailure(std::int32_t pair,
                                                 const ListingFault& fault) const {
    std::vector<std::string> mapNames;
    for (const auto& path : files_.mapPaths) {
        mapNames.push_back(std::filesystem::path(path).filename().string());
    }
    const common::SequenceCheck check{.fault = common::SequenceFault::kChangedPixels,
                                      .pair = pair,
                                      .value = fault.pixelIndex,
                                      .orderValue = fault.orderValue};
    return {common::faultReport(check, width_, height_, mapNames)};
}

platform::Status SequenceViewer::setConstantPixels(bool on) {
    if (!prepared_) {
        return platform::Failure{kNotPrepared};
    }
    constantPixelsOn_ = on;
    updateStatusLine();
    return composeImage();
}

platform::Status SequenceViewer::loadRecord() {
    const std::int64_t pixelCount = std::int64_t{width_} * height_;
    RecordStatus status =
        readRecord(sequenceData_, recordOffsets_[currentPair_], pixelCount, record_);
    greyLevels_ = partitionLevels(record_.orderSizes, kMaxLevels);
    return checkRecord(status, currentPair_);
}

platform::Status SequenceViewer::checkRecord(RecordStatus status, std::int32_t pair) const {
    if (status == RecordStatus::kDamaged) {
        return platform::Failure{"The file " + inQuotes(files_.sequencePath) +
                                 " ends early or is damaged in the record of " + pairName(pair) +
                                 "!"};
    }
    if (status == RecordStatus::kPixelOutside) {
        return platform::Failure{"The file " + inQuotes(files_.sequencePath) +
                                 " has a pixel outside the maps in the record of " +
                                 pairName(pair) + "!"};
    }
    return {};
}

platform::Result<GrowthFrame> SequenceViewer::growthFrame(std::int32_t pair) {
    if (platform::Status exists = checkPairExists(pair); !exists) {
        return platform::Failure{exists.reason()};
    }
    const auto earlier = static_cast<std::size_t>(pair);
    platform::PixelBuffer source;
    platform::PixelBuffer target;
    platform::PixelBuffer annotation;
    platform::Status loaded = loadSized(files_.mapPaths[earlier], "Map", source);
    if (loaded) {
        loaded = loadSized(files_.mapPaths[earlier + 1], "Map", target);
    }
    if (loaded && hasAnnotation(earlier + 1)) {
        loaded = loadSized(files_.annotationPaths[earlier + 1], "Annotation", annotation);
    }
    common::SequenceRecord record;
    if (loaded) {
        const std::int64_t pixelCount = std::int64_t{width_} * height_;
        loaded = checkRecord(readRecord(sequenceData_, recordOffsets_[earlier], pixelCount, record),
                             pair);
    }
    if (!loaded) {
        return platform::Failure{loaded.reason()};
    }
    GrowthOverlays overlays;
    overlays.annotation = hasAnnotation(earlier + 1) ? &annotation : nullptr;
    overlays.staticElement = staticElementImage_ ? &*staticElementImage_ : nullptr;
    GrowthFrame frame(std::move(source), target, record, overlays);
    if (frame.listingFault()) {
        return listingFailure(pair, *frame.listingFault());
    }
    return frame;
}

// Map currentPair (or white, with constant pixels off), the grey levels of the record, then the
// annotation of the later map and the static element. The image is built in the memory of the
// one before.
platform::Status SequenceViewer::composeImage() {
    if (platform::Status loaded = loadLayers(); !loaded) {
        composedImage_ = whiteImage(width_, height_);
        return loaded;
    }
    paintGreyLevels(composedImage_, record_.pixelIndices, greyLevels_);
    if (constantPixelsOn_) {
        if (hasAnnotation(static_cast<std::size_t>(currentPair_) + 1)) {
            layOver(composedImage_, annotationImage_);
        }
        if (staticElementImage_) {
            layOver(composedImage_, *staticElementImage_);
        }
    }
    return {};
}

// The bitmaps are read from their files again every time, so an image always shows what the
// files hold now; their sizes are checked again for the same reason.
platform::Status SequenceViewer::loadLayers() {
    if (!constantPixelsOn_) {
        composedImage_ = whiteImage(width_, height_);
        return {};
    }
    const auto pair = static_cast<std::size_t>(currentPair_);
    if (platform::Status loaded = loadSized(files_.mapPaths[pair], "Map", composedImage_);
        !loaded || !hasAnnotation(pair + 1)) {
        return loaded;
    }
    return loadSized(files_.annotationPaths[pair + 1], "Annotation", annotationImage_);
}

void SequenceViewer::readCommentary(const TextMeasure& measure) {
    CommentaryReader reader;
    reader.open(files_.commentaryPath);
    const std::int32_t lineCount = reader.countLines();
    hasCommentary_ = lineCount > 0;
    commentaryLines_ = readCommentaryLines(reader, lineCount, mapCount_, measure);
}

void SequenceViewer::updateStatusLine() {
    statusLine_ = formatStatusLine(currentPair_, mapCount_ - 1, constantPixelsOn_);
}

bool SequenceViewer::hasAnnotation(std::size_t map) const {
    return map < files_.annotationFlags.size() && files_.annotationFlags[map] &&
           map < files_.annotationPaths.size();
}

std::string SequenceViewer::pairName(std::int32_t pair) const {
    const auto earlier = static_cast<std::size_t>(pair);
    return "the maps " + inQuotes(files_.mapPaths[earlier]) + " and " +
           inQuotes(files_.mapPaths[earlier + 1]);
}

}  // namespace series
