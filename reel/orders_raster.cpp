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
#include "reel/output_marks.h"

namespace reel {
namespace {

using platform::Failure;
using platform::inQuotes;
using platform::Status;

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
    layout.markName = kOrderRasterMarkName;
    layout.markValue = kOrderRasterMarkValue;
    for (std::int32_t pair = 0; pair + 1 < maps.mapCount(); ++pair) {
        layout.bandDescriptions.push_back(maps.mapLabel(pair) + " -> " + maps.mapLabel(pair + 1));
    }
    return layout;
}

// Pair `pair`'s order values as the raster's rows, top row first: a record counts its rows
// from the bottom. The record is first checked against the pair's maps as the films check it
// (read through the growth frame the films start from): data left from other maps fails with
// the checker's report.
Status fillBand(series::SeriesData& series, std::int32_t pair, std::vector<std::int32_t>& band) {
    auto record = series.readRecord(pair);
    if (!record) {
        return Failure{record.reason()};
    }
    if (auto checked = series.growthFrame(pair, *record); !checked) {
        return Failure{checked.reason()};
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

// Writes the bands pair by pair, each released before the next is filled. A fault of the data
// is its own report; a fault of the writing names the raster.
Status writeBands(series::SeriesData& series, platform::Int32RasterWriter& writer,
                  const std::string& output) {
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
            return Failure{writeFailure(FilmFormat::kOrderRaster, output, written.reason())};
        }
    }
    if (Status finished = writer.finish(); !finished) {
        return Failure{writeFailure(FilmFormat::kOrderRaster, output, finished.reason())};
    }
    return {};
}

// A sidecar GDAL reads beside a raster: statistics or overviews of an earlier raster there
// would be shown for the new one.
constexpr const char* kSidecarEndings[] = {".aux.xml", ".ovr"};

// Removes the sidecars of the raster now at `output`; fails naming one that stays.
Status removeSidecars(const std::string& output) {
    for (const char* ending : kSidecarEndings) {
        const std::string sidecar = output + ending;
        if (Status removed = platform::removeFileIfPresent(sidecar); !removed) {
            return Failure{"The sidecar " + inQuotes(sidecar) +
                           " of an earlier raster cannot be removed (" + removed.reason() +
                           "), and GIS tools would take its figures for the new raster's: remove "
                           "it."};
        }
    }
    return {};
}

}  // namespace

Status writeOrderRaster(series::SeriesData& series, const std::string& output) {
    if (Status replaceable = checkOursToReplace(FilmFormat::kOrderRaster, output); !replaceable) {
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
    auto writer = platform::Int32RasterWriter::create(staged->workPath(), *layout);
    if (!writer) {
        return Failure{writeFailure(FilmFormat::kOrderRaster, output, writer.reason())};
    }
    if (Status written = writeBands(series, *writer, output); !written) {
        return written;
    }
    const auto bytes = staged->commit();
    if (!bytes) {
        return Failure{writeFailure(FilmFormat::kOrderRaster, output, bytes.reason())};
    }
    if (Status removed = removeSidecars(output); !removed) {
        return removed;
    }
    common::printCostLine(start, platform::readTickCounter(), 1);
    common::printLine("The order values are in " + inQuotes(output) + " (" +
                      std::to_string(*bytes) + " bytes; NoData " + std::to_string(kNoOrderValue) +
                      " where a pixel does not change).");
    return {};
}

}  // namespace reel
