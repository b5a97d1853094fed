#include "series/growth_overview.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "common/pixel_numbering.h"
#include "common/shared_work.h"

namespace series {
namespace {

constexpr BlueGreenRed kWhite{255, 255, 255};
// Reading a map on more threads than this gains nothing: they wait for the file.
constexpr std::int32_t kMostReadingThreads = 4;

BlueGreenRed bytesOf(common::ColorPixel colour) {
    return {colour.blue, colour.green, colour.red};
}

// Draws the classes in their colours, looking a colour up only where it differs from the pixel
// before: runs of one class are the rule in a land-cover map.
class ClassPainter {
  public:
    explicit ClassPainter(const common::ClassColours* colours)
        : colours_(colours != nullptr && !colours->empty() ? colours : nullptr) {}

    // Whether any class is drawn in another colour than its own.
    bool paints() const { return colours_ != nullptr; }

    common::ColorPixel operator()(common::ColorPixel colour) {
        if (colours_ == nullptr) {
            return colour;
        }
        if (!(colour == lastClass_) || !started_) {
            started_ = true;
            lastClass_ = colour;
            lastDrawn_ = colours_->drawn(colour);
        }
        return lastDrawn_;
    }

  private:
    const common::ClassColours* colours_;
    bool started_ = false;
    common::ColorPixel lastClass_{};
    common::ColorPixel lastDrawn_{};
};

// The record's entries grouped by the map row they lie in (rows from the bottom, as the file
// counts them), so that a band of rows finds its entries at once.
struct EntriesByRow {
    std::vector<std::size_t> start;  // height + 1 entries
    std::vector<std::uint32_t> entries;
};

EntriesByRow groupByRow(const common::SequenceRecord& record, std::int32_t width,
                        std::int32_t height) {
    EntriesByRow rows;
    rows.start.assign(static_cast<std::size_t>(height) + 1, 0);
    const auto columns = static_cast<std::size_t>(width);
    for (const std::int32_t index : record.pixelIndices) {
        ++rows.start[static_cast<std::size_t>(index) / columns + 1];
    }
    for (std::size_t r = 0; r + 1 < rows.start.size(); ++r) {
        rows.start[r + 1] += rows.start[r];
    }
    rows.entries.resize(record.pixelIndices.size());
    std::vector<std::size_t> next(rows.start.begin(), rows.start.end() - 1);
    for (std::size_t entry = 0; entry < record.pixelIndices.size(); ++entry) {
        const auto row = static_cast<std::size_t>(record.pixelIndices[entry]) / columns;
        rows.entries[next[row]++] = static_cast<std::uint32_t>(entry);
    }
    return rows;
}

std::vector<std::size_t> entriesBeforeEachOrder(const common::SequenceRecord& record) {
    std::vector<std::size_t> before{0};
    for (const std::int32_t size : record.orderSizes) {
        before.push_back(
            std::min(before.back() + static_cast<std::size_t>(size), record.pixelIndices.size()));
    }
    return before;
}

class OverviewReader {
  public:
    OverviewReader(const common::MapSeries& series, const common::SequenceRecord& record,
                   const OverviewRequest& request, common::PictureSize mapSize)
        : series_(series),
          record_(record),
          request_(request),
          mapSize_(mapSize),
          rows_(groupByRow(record, mapSize.width, mapSize.height)),
          sums_(mapSize, request.size) {
        entries_.entriesBefore = entriesBeforeEachOrder(record);
        entries_.before.assign(record.pixelIndices.size(), kWhite);
        entries_.after.assign(record.pixelIndices.size(), kWhite);
    }

    platform::Result<GrowthFrame, MapReadFault> read(std::int32_t pair);

  private:
    platform::Status readMap(std::int32_t map, bool addToSums, std::vector<BlueGreenRed>& colours);
    std::optional<ListingFault> findUnchangedListed() const;
    void paintEntries();
    void greyEntries();

    const common::MapSeries& series_;
    const common::SequenceRecord& record_;
    const OverviewRequest& request_;
    common::PictureSize mapSize_;
    EntriesByRow rows_;
    ShrunkPicture sums_;
    GrowthEntries entries_;
};

platform::Result<GrowthFrame, MapReadFault> OverviewReader::read(std::int32_t pair) {
    if (request_.whiteBase) {
        sums_.fill(kWhite);
    } else if (platform::Status read = readMap(pair, true, entries_.before); !read) {
        return MapReadFault{pair, read.reason()};
    }
    std::optional<ListingFault> fault;
    if (request_.greys != nullptr) {
        greyEntries();
    } else if (platform::Status read = readMap(pair + 1, false, entries_.after); !read) {
        return MapReadFault{pair + 1, read.reason()};
    } else if (!request_.whiteBase) {
        fault = findUnchangedListed();
    }
    paintEntries();
    const auto width = static_cast<std::size_t>(mapSize_.width);
    const auto height = static_cast<std::size_t>(mapSize_.height);
    entries_.mapPixels.reserve(record_.pixelIndices.size());
    for (const std::int32_t index : record_.pixelIndices) {
        entries_.mapPixels.push_back(static_cast<std::int32_t>(
            common::pictureIndex(static_cast<std::size_t>(index), width, height)));
    }
    return GrowthFrame::shrunk(std::move(sums_), std::move(entries_), fault);
}

// Keeps the colour of every listed pixel in `colours`, by entry, and adds the map as it shows
// to the sums when `addToSums`. The map is read in as many row ranges as there are cores, at
// once: each thread spreads its rows across the shrunk columns (the bulk of the work) and adds
// them to the sums under a lock. The sums are whole numbers, so the order of the additions
// leaves the picture as one thread makes it; each listed pixel lies in one row, so the threads
// keep apart colours.
platform::Status OverviewReader::readMap(std::int32_t map, bool addToSums,
                                         std::vector<BlueGreenRed>& colours) {
    const auto width = static_cast<std::size_t>(mapSize_.width);
    const std::int32_t height = mapSize_.height;
    const std::int32_t rangeCount =
        std::clamp<std::int32_t>(static_cast<std::int32_t>(std::thread::hardware_concurrency()), 1,
                                 std::min(kMostReadingThreads, height));
    std::mutex sumsLock;
    const auto readRange = [&](std::int32_t bottomRow, std::int32_t rowCount) {
        ClassPainter paint(request_.colours);
        std::vector<common::ColorPixel> drawn(paint.paints() ? width : 0);
        std::vector<std::int64_t> spread(static_cast<std::size_t>(request_.size.width) * 3);
        return series_.readMapRows(
            map, bottomRow, rowCount,
            [&](common::PictureSize size) -> platform::Status {
                if (size != mapSize_) {
                    return platform::Failure{"it is now " + std::to_string(size.width) + " x " +
                                             std::to_string(size.height) + " pixels, not " +
                                             std::to_string(mapSize_.width) + " x " +
                                             std::to_string(mapSize_.height)};
                }
                return {};
            },
            [&](const common::RasterImage& band, std::int32_t bandBottom) {
                for (std::int32_t r = 0; r < band.height(); ++r) {
                    const common::ColorPixel* row = band.row(r);
                    const auto fileRow = static_cast<std::size_t>(bandBottom + r);
                    for (std::size_t k = rows_.start[fileRow]; k < rows_.start[fileRow + 1]; ++k) {
                        const std::uint32_t entry = rows_.entries[k];
                        const auto column =
                            static_cast<std::size_t>(record_.pixelIndices[entry]) % width;
                        colours[entry] = bytesOf(row[column]);
                    }
                    if (!addToSums) {
                        continue;
                    }
                    if (paint.paints()) {
                        std::transform(row, row + width, drawn.begin(), std::ref(paint));
                        row = drawn.data();
                    }
                    sums_.spreadRow(row, spread.data());
                    const std::lock_guard<std::mutex> hold(sumsLock);
                    sums_.addSpread(height - 1 - bandBottom - r, spread.data());
                }
            });
    };
    std::vector<platform::Status> results(static_cast<std::size_t>(rangeCount));
    std::atomic<std::int32_t> next{0};
    common::shareWork(static_cast<unsigned>(rangeCount - 1), [&] {
        for (std::int32_t range = next++; range < rangeCount; range = next++) {
            const std::int32_t bottom =
                static_cast<std::int32_t>(std::int64_t{height} * range / rangeCount);
            const std::int32_t end =
                static_cast<std::int32_t>(std::int64_t{height} * (range + 1) / rangeCount);
            results[static_cast<std::size_t>(range)] = readRange(bottom, end - bottom);
        }
    });
    for (const platform::Status& result : results) {
        if (!result) {
            return result;
        }
    }
    return {};
}

// The listed pixel of lowest index whose colour does not change, with the first order value
// that lists it; a pixel listed twice is no fault.
std::optional<ListingFault> OverviewReader::findUnchangedListed() const {
    std::optional<ListingFault> fault;
    std::int32_t order = 0;
    for (std::size_t entry = 0; entry < record_.pixelIndices.size(); ++entry) {
        while (entries_.entriesBefore[static_cast<std::size_t>(order) + 1] <= entry) {
            ++order;
        }
        const std::int32_t index = record_.pixelIndices[entry];
        if (entries_.before[entry] == entries_.after[entry] &&
            (!fault || index < fault->pixelIndex)) {
            fault = ListingFault{index, order};
        }
    }
    return fault;
}

void OverviewReader::paintEntries() {
    ClassPainter paint(request_.colours);
    const auto paintAll = [&](std::vector<BlueGreenRed>& colours) {
        for (BlueGreenRed& colour : colours) {
            colour = bytesOf(paint({colour[0], colour[1], colour[2]}));
        }
    };
    if (!request_.whiteBase) {
        paintAll(entries_.before);
    }
    if (request_.greys == nullptr) {
        paintAll(entries_.after);
    }
}

void OverviewReader::greyEntries() {
    const GreyLevels& greys = *request_.greys;
    for (std::int32_t level = 0; level < greys.levelCount; ++level) {
        const std::uint8_t grey = greyOfLevel(level);
        const auto first = static_cast<std::size_t>(greys.levelOffsets[level]);
        const auto end = static_cast<std::size_t>(greys.levelOffsets[level + 1]);
        for (std::size_t entry = first; entry < end && entry < entries_.after.size(); ++entry) {
            entries_.after[entry] = {grey, grey, grey};
        }
    }
}

}  // namespace

platform::Result<GrowthFrame, MapReadFault> readGrowthOverview(const common::MapSeries& series,
                                                               std::int32_t pair,
                                                               const common::SequenceRecord& record,
                                                               const OverviewRequest& request) {
    auto size = series.mapSize(pair);
    if (!size) {
        return MapReadFault{pair, size.reason()};
    }
    OverviewReader reader(series, record, request, *size);
    return reader.read(pair);
}

}  // namespace series
