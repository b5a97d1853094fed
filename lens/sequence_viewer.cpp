/*
 * Keeps the state behind the viewer window, which is the pair on show, its record, grey levels,
 * composed image and change mask. showPair reads the record and, for maps small enough to hold,
 * checks it against both maps before composing. composeImage either builds the full-size picture
 * from the earlier map, the grey levels and the overlays, or asks the series data for a shrunk
 * grey overview. For shrunk maps, mapWindow and pixelFacts go back to the map files, and the last
 * window read is cached in window_ until the image is recomposed.
 */
#include "lens/sequence_viewer.h"

#include <algorithm>

#include "common/pixel_numbering.h"
#include "series/image_composition.h"

namespace lens {

// Pairs are counted from 1 for the reader: pair 0 of 5 pairs reads "mapID: 1/5".
std::string formatStatusLine(std::int32_t pair, std::int32_t pairCount, bool constantPixelsOn) {
    return "mapID: " + std::to_string(pair + 1) + "/" + std::to_string(pairCount) +
           (constantPixelsOn ? " [constant pixels - ON]" : " [constant pixels - OFF]") +
           "   Press the key [Z]/[X] to turn to the previous/next map and the key [H] for help";
}

platform::Status SequenceViewer::showPair(std::int32_t pair) {
    if (platform::Status exists = data_.checkPairExists(pair); !exists) {
        return exists;
    }
    // The pair, flags and status line are set before the record is read, so after a failed read
    // the title still names the pair that was asked for and the blank image belongs to it.
    currentPair_ = pair;
    shown_ = true;
    mapsRead_ = false;
    updateStatusLine();
    auto record = data_.readRecord(pair);
    if (!record) {
        composedImage_ = blankImage();
        changes_.clear();
        return platform::Failure{record.reason()};
    }
    record_ = std::move(*record);
    // The grey levels are derived from the order sizes alone, so they are rebuilt with every
    // record, including for shrunk maps.
    greyLevels_ = series::partitionLevels(record_.orderSizes, series::kMaxLevels);
    // Shrunk maps skip the check here; mapsRead_ stays false, so pixelFacts and loadLayers take
    // their file-reading paths.
    if (data_.shrinksMaps()) {
        return composeImage();
    }
    if (platform::Status checked = checkListedPixels(); !checked) {
        composedImage_ = blankImage();
        changes_.clear();
        return checked;
    }
    mapsRead_ = true;
    return composeImage();
}

platform::Status SequenceViewer::checkListedPixels() {
    platform::Status loaded = data_.loadMap(currentPair_, earlierMap_);
    if (loaded) {
        // The later map is loaded only when the earlier one loaded, so the first failure is the
        // one reported.
        loaded = data_.loadMap(currentPair_ + 1, laterMap_);
    }
    if (!loaded) {
        return loaded;
    }
    return data_.checkListing(currentPair_, earlierMap_, laterMap_, record_);
}

std::string SequenceViewer::windowTitle() const {
    if (!shown_) {
        return statusLine_;
    }
    return statusLine_ + "   " + mapLabel(currentPair_) + " -> " + mapLabel(currentPair_ + 1);
}

std::optional<SequenceViewer::PixelFacts> SequenceViewer::pixelFacts(
    std::int32_t column, std::int32_t rowFromTop) const {
    // Shrunk maps hold no decoded copy, so each call reads one row from each map file. The later
    // map is read only when the earlier one was.
    if (data_.shrinksMaps() && shown_) {
        const auto earlier = readPixel(currentPair_, column, rowFromTop);
        const auto later = earlier ? readPixel(currentPair_ + 1, column, rowFromTop) : std::nullopt;
        if (!later) {
            return std::nullopt;
        }
        return PixelFacts{*earlier, *later, orderValueAt(column, rowFromTop)};
    }
    if (!mapsRead_) {
        return std::nullopt;
    }
    // Maps are held at 4 bytes a pixel in blue, green, red order. Column 2, row 1 of a map 10 wide
    // starts at byte (1 * 10 + 2) * 4 = 48, and its red is byte 50.
    const std::size_t at = (static_cast<std::size_t>(rowFromTop) * width() + column) * 4;
    const auto colour = [at](const platform::PixelBuffer& map) {
        return platform::Colour{map.bytes[at + 2], map.bytes[at + 1], map.bytes[at]};
    };
    return PixelFacts{colour(earlierMap_), colour(laterMap_), orderValueAt(column, rowFromTop)};
}

platform::Status SequenceViewer::checkMapSize(common::PictureSize size) const {
    if (size.width != width() || size.height != height()) {
        return platform::Failure{"the map has changed size"};
    }
    return {};
}

// The record lists the pixels by order value, rows counted from the bottom.
std::optional<std::int32_t> SequenceViewer::orderValueAt(std::int32_t column,
                                                         std::int32_t rowFromTop) const {
    const std::int32_t index = common::recordPixel(column, rowFromTop, width(), height());
    const auto& listed = record_.pixelIndices;
    // A linear search of the record; a pixel listed twice gets the order of its first listing.
    const auto found = std::find(listed.begin(), listed.end(), index);
    if (found == listed.end()) {
        return std::nullopt;
    }
    std::int64_t before = found - listed.begin();
    std::int32_t order = 0;
    // Walks the order sizes to find which order holds the found position. With sizes {3, 2, 4} and
    // position 4: 4 >= 3 leaves 1 and order 1, and 1 < 2 stops, so the order is 1.
    while (before >= record_.orderSizes[static_cast<std::size_t>(order)]) {
        before -= record_.orderSizes[static_cast<std::size_t>(order)];
        ++order;
    }
    return order;
}

std::optional<platform::Colour> SequenceViewer::readPixel(std::int32_t map, std::int32_t column,
                                                          std::int32_t rowFromTop) const {
    std::optional<platform::Colour> colour;
    // Map files are read by rows counted from the bottom, so row 0 from the top of a map 100 high
    // is file row 99.
    const platform::Status read = data_.series().readMapRows(
        map, height() - 1 - rowFromTop, 1,
        [this](common::PictureSize size) { return checkMapSize(size); },
        [&](const common::RasterImage& band, std::int32_t) {
            const common::ColorPixel pixel = band.pixel(column, 0);
            colour = platform::Colour{pixel.red, pixel.green, pixel.blue};
        });
    // A colour set before a failing read is still discarded.
    return read ? colour : std::nullopt;
}

SequenceViewer::MapWindow SequenceViewer::mapWindow(platform::Rect window) {
    if (!data_.shrinksMaps()) {
        // Held maps need no reading: the whole composed image already is the window.
        return {&composedImage_, {0, 0, width(), height()}};
    }
    // The file is read again only when the window leaves the part last read or nothing is held.
    if (platform::intersection(window, windowAt_) != window || window_.bytes.empty()) {
        // A margin of half the window each way, so that moving it a little reads nothing.
        const platform::Rect margin{window.x - window.width / 2, window.y - window.height / 2,
                                    window.width * 2, window.height * 2};
        // The margin is clipped to the map. Window {100, 100, 40, 20} reads {80, 90, 80, 40}.
        if (!readWindow(platform::intersection(margin, {0, 0, width(), height()}))) {
            // A failed read leaves no stale window, so the next call reads again and this call
            // returns null pixels.
            window_ = {};
            windowAt_ = {};
            return {};
        }
    }
    return {&window_, windowAt_};
}

// Composed as composeImage composes the whole: the earlier map (white with constant pixels off)
// in the colours its classes are drawn in, then the grey levels in order, so that a pixel the
// record lists twice takes the grey it takes there.
platform::Status SequenceViewer::readWindow(platform::Rect window) {
    // Everything not painted below stays white, and the fourth byte of each pixel is never written
    // here.
    window_ = series::whiteImage(window.width, window.height);
    windowAt_ = window;
    const auto rowBytes = static_cast<std::size_t>(window.width) * 4;
    if (constantPixelsOn_) {
        // The first file row is counted from the bottom. With a map 100 high and a window at y 10
        // that is 20 high, file rows 70 to 89 are read, and file row 70 lands in window row 100 -
        // 1 - 70 - 10 = 19.
        platform::Status read = data_.series().readMapRows(
            currentPair_, height() - window.y - window.height, window.height,
            [this](common::PictureSize size) { return checkMapSize(size); },
            [&](const common::RasterImage& band, std::int32_t bottomRow) {
                for (std::int32_t r = 0; r < band.height(); ++r) {
                    const common::ColorPixel* from = band.row(r) + window.x;
                    const std::int32_t rowFromTop = height() - 1 - (bottomRow + r) - window.y;
                    std::uint8_t* to =
                        &window_.bytes[static_cast<std::size_t>(rowFromTop) * rowBytes];
                    for (std::int32_t c = 0; c < window.width; ++c, to += 4) {
                        to[0] = from[c].blue;
                        to[1] = from[c].green;
                        to[2] = from[c].red;
                    }
                }
            });
        if (!read) {
            return read;
        }
        // The raw colours are recoloured only after the whole band is read.
        data_.paintClasses(window_);
    }
    const auto& listed = record_.pixelIndices;
    // Levels are painted in order, so a later level overwrites an earlier one on the same pixel.
    for (std::int32_t level = 0; level < greyLevels_.levelCount; ++level) {
        const std::uint8_t grey = series::greyOfLevel(level);
        const auto end = static_cast<std::size_t>(greyLevels_.levelOffsets[level + 1]);
        for (auto entry = static_cast<std::size_t>(greyLevels_.levelOffsets[level]);
             entry < end && entry < listed.size(); ++entry) {
            const std::int32_t column = listed[entry] % width() - window.x;
            const std::int32_t row =
                common::rowFromTop(listed[entry], width(), height()) - window.y;
            // Listed pixels outside the window are skipped, since the record covers the whole map.
            if (column >= 0 && column < window.width && row >= 0 && row < window.height) {
                std::uint8_t* to =
                    &window_.bytes[static_cast<std::size_t>(row) * rowBytes + column * 4];
                to[0] = to[1] = to[2] = grey;
            }
        }
    }
    return {};
}

platform::Status SequenceViewer::setConstantPixels(bool on) {
    // Without a shown pair there is no record to compose from.
    if (!shown_) {
        return platform::Failure{"No map pair is on show!"};
    }
    constantPixelsOn_ = on;
    // The status line changes even if recomposing then fails.
    updateStatusLine();
    return composeImage();
}

// Map currentPair (or white, with constant pixels off), the grey levels of the record, then the
// annotation of the later map and the static element. The image is built in the memory of the
// one before.
platform::Status SequenceViewer::composeImage() {
    // Recomposing drops the cached window, so mapWindow rereads with the new constant-pixels
    // setting.
    window_ = {};
    windowAt_ = {};
    if (data_.shrinksMaps()) {
        return composeShrunkImage();
    }
    if (platform::Status loaded = loadLayers(); !loaded) {
        composedImage_ = series::whiteImage(width(), height());
        changes_.clear();
        return loaded;
    }
    // markChanges runs after the grey and before the overlays, so unmarkUnder can clear what they
    // cover.
    series::paintGreyLevels(composedImage_, record_.pixelIndices, greyLevels_);
    markChanges();
    if (constantPixelsOn_) {
        if (data_.hasAnnotation(currentPair_ + 1)) {
            // The annotation goes on before the static element, so the static element ends on top.
            series::layOver(composedImage_, annotationImage_);
            unmarkUnder(annotationImage_);
        }
        if (const platform::PixelBuffer* staticElement = data_.staticElement()) {
            series::layOver(composedImage_, *staticElement);
            unmarkUnder(*staticElement);
        }
    }
    return {};
}

platform::PixelBuffer SequenceViewer::blankImage() const {
    if (data_.shrinksMaps()) {
        return series::whiteImage(data_.shrunkSize().width, data_.shrunkSize().height);
    }
    return series::whiteImage(width(), height());
}

// Maps too large to hold: the grey picture shrunk as the earlier map is read, without overlays.
platform::Status SequenceViewer::composeShrunkImage() {
    auto grey = data_.greyOverview(currentPair_, record_, greyLevels_, constantPixelsOn_);
    if (!grey) {
        composedImage_ = blankImage();
        changes_.clear();
        return platform::Failure{grey.reason()};
    }
    // Stepping to the last step paints every grey level before the pixels are copied out.
    grey->stepTo(grey->stepCount());
    composedImage_ = grey->pixels();
    changes_ = grey->changes();
    return {};
}

void SequenceViewer::markChanges() {
    // One byte per map pixel. Record indices count rows from the bottom and are converted to
    // picture order here.
    changes_.assign(static_cast<std::size_t>(width()) * height(), 0);
    const auto columns = static_cast<std::size_t>(width());
    const auto rows = static_cast<std::size_t>(height());
    for (const std::int32_t index : record_.pixelIndices) {
        changes_[common::pictureIndex(static_cast<std::size_t>(index), columns, rows)] = 1;
    }
}

// An overlay's pixels that are not white hide the picture under them.
void SequenceViewer::unmarkUnder(const platform::PixelBuffer& overlay) {
    // Expects the overlay to match the picture's size; only the first three bytes of each pixel
    // are compared, so the fourth is ignored.
    for (std::size_t pixel = 0; pixel < changes_.size(); ++pixel) {
        const std::uint8_t* bytes = &overlay.bytes[pixel * 4];
        if (changes_[pixel] != 0 && !(bytes[0] == 255 && bytes[1] == 255 && bytes[2] == 255)) {
            changes_[pixel] = 0;
        }
    }
}

// The earlier map as showPair read it (read again when that failed); the annotation is read from
// its file again every time, and its size checked again, so the image shows what the file holds
// now.
platform::Status SequenceViewer::loadLayers() {
    if (!constantPixelsOn_) {
        composedImage_ = series::whiteImage(width(), height());
        return {};
    }
    // Maps are read here when showPair did not read them, or failed to.
    if (!mapsRead_) {
        if (platform::Status read = checkListedPixels(); !read) {
            return read;
        }
        mapsRead_ = true;
    }
    // Copies the held earlier map, so recolouring the classes leaves earlierMap_ raw for
    // pixelFacts.
    composedImage_ = earlierMap_;
    data_.paintClasses(composedImage_);
    if (!data_.hasAnnotation(currentPair_ + 1)) {
        return {};
    }
    return data_.loadAnnotation(currentPair_ + 1, annotationImage_);
}

void SequenceViewer::updateStatusLine() {
    // n maps make n - 1 adjacent pairs.
    statusLine_ = formatStatusLine(currentPair_, mapCount() - 1, constantPixelsOn_);
}

}  // namespace lens
