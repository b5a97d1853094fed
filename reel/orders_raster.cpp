#include "reel/orders_raster.h"

#include <vector>

#include "common/console_report.h"
#include "common/pixel_numbering.h"
#include "platform/gdal_writing.h"
#include "platform/interruption.h"
#include "platform/path_relation.h"
#include "platform/staged_output.h"
#include "platform/text.h"
#include "platform/tick_counter.h"

namespace reel {
namespace {

using platform::Failure;
using platform::inQuotes;
using platform::Status;

// The mark an order raster carries, by which a later run knows it may replace the file.
constexpr const char* kMarkName = "MAPLOOM_CONTENT";
constexpr const char* kMarkValue = "order values written by reel";

Status checkReplaceable(const std::string& output) {
    if (platform::exists(output) && platform::rasterMetadataItem(output, kMarkName) != kMarkValue) {
        return Failure{inQuotes(output) +
                       " exists and is no order raster reel wrote: nothing was written. Name a "
                       "new file, or move that one away."};
    }
    return {};
}

platform::Result<platform::Int32RasterLayout> layoutOf(const series::SeriesData& series) {
    const common::MapSeries& maps = series.series();
    auto georeference = maps.mapGeoreference(0);
    if (!georeference) {
        return Failure{common::withReason(
            "The map " + inQuotes(maps.mapName(0)) + " cannot be read!", georeference.reason())};
    }
    platform::Int32RasterLayout layout;
    layout.width = series.width();
    layout.height = series.height();
    layout.georeference = georeference->value_or(platform::Georeference{});
    layout.noData = kNoOrderValue;
    layout.markName = kMarkName;
    layout.markValue = kMarkValue;
    for (std::int32_t pair = 0; pair + 1 < maps.mapCount(); ++pair) {
        layout.bandDescriptions.push_back(maps.mapLabel(pair) + " -> " + maps.mapLabel(pair + 1));
    }
    return layout;
}

// Pair `pair`'s order values as the raster's rows, top row first: a record counts its rows
// from the bottom.
Status fillBand(series::SeriesData& series, std::int32_t pair, std::vector<std::int32_t>& band) {
    auto record = series.readRecord(pair);
    if (!record) {
        return Failure{record.reason()};
    }
    std::fill(band.begin(), band.end(), kNoOrderValue);
    const auto width = static_cast<std::size_t>(series.width());
    const auto height = static_cast<std::size_t>(series.height());
    std::size_t listed = 0;
    for (std::size_t order = 0; order < record->orderSizes.size(); ++order) {
        const auto size = static_cast<std::size_t>(record->orderSizes[order]);
        for (std::size_t i = listed; i < listed + size; ++i) {
            const auto index = static_cast<std::size_t>(record->pixelIndices[i]);
            band[common::pictureIndex(index, width, height)] = static_cast<std::int32_t>(order);
        }
        listed += size;
    }
    return {};
}

Status writeBands(series::SeriesData& series, platform::Int32RasterWriter& writer) {
    std::vector<std::int32_t> band(static_cast<std::size_t>(series.width()) *
                                   static_cast<std::size_t>(series.height()));
    for (std::int32_t pair = 0; pair + 1 < series.mapCount(); ++pair) {
        if (platform::interruptionRequested()) {
            return Failure{"Interrupted: nothing was written."};
        }
        if (Status filled = fillBand(series, pair, band); !filled) {
            return filled;
        }
        if (Status written = writer.writeRows(pair, 0, series.height(), band); !written) {
            return written;
        }
    }
    return writer.finish();
}

}  // namespace

Status writeOrderRaster(series::SeriesData& series, const std::string& output) {
    if (Status replaceable = checkReplaceable(output); !replaceable) {
        return replaceable;
    }
    auto layout = layoutOf(series);
    if (!layout) {
        return Failure{layout.reason()};
    }
    const std::size_t pairs = layout->bandDescriptions.size();
    common::printLine("Writing the order values of " + std::to_string(pairs) +
                      (pairs == 1 ? " pair to " : " pairs to ") + inQuotes(output) +
                      ", one band a pair...");
    const std::uint32_t start = platform::readTickCounter();
    auto staged = platform::StagedOutput::begin(output, platform::StagedOutput::Kind::kFile);
    if (!staged) {
        return Failure{staged.reason()};
    }
    const std::string refusal = "The raster " + inQuotes(output) + " cannot be written!";
    auto writer = platform::Int32RasterWriter::create(staged->workPath(), *layout);
    if (!writer) {
        return Failure{common::withReason(refusal, writer.reason())};
    }
    if (Status written = writeBands(series, *writer); !written) {
        return Failure{common::withReason(refusal, written.reason())};
    }
    if (Status committed = staged->commit(); !committed) {
        return Failure{common::withReason(refusal, committed.reason())};
    }
    common::printCostLine(start, platform::readTickCounter(), 1);
    const std::uint64_t bytes = platform::regularFileSize(output).value_or(0);
    common::printLine("The order values are in " + inQuotes(output) + " (" + std::to_string(bytes) +
                      " bytes; NoData " + std::to_string(kNoOrderValue) +
                      " where a pixel does not change).");
    return {};
}

}  // namespace reel
