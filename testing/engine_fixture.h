// Runs the engine on two maps drawn as text, for the engine and ordering tests.
#pragma once

#include <string>
#include <vector>

#include "common/map_series.h"
#include "common/pixel_numbering.h"
#include "testing/test_support.h"
#include "weaver/morph_engine.h"

namespace weaver {

// The order value of every pixel, as text rows from the top of the picture: "." for an
// unchanged pixel, otherwise the order value in base 36 (0-9, then a-z).
using OrderPicture = std::vector<std::string>;

struct EngineRun {
    OrderPicture orders;
    common::SequenceRecord record;
    bool ordered = false;
};

// The picture of a record: every listed pixel gets the order value of its list.
inline OrderPicture pictureOf(const common::SequenceRecord& record, std::int32_t width,
                              std::int32_t height) {
    OrderPicture picture(static_cast<std::size_t>(height),
                         std::string(static_cast<std::size_t>(width), '.'));
    std::size_t next = 0;
    for (std::size_t order = 0; order < record.orderSizes.size(); ++order) {
        for (std::int32_t i = 0; i < record.orderSizes[order]; ++i, ++next) {
            const std::int32_t pixel = record.pixelIndices[next];
            const auto rowFromTop =
                static_cast<std::size_t>(common::rowFromTop(pixel, width, height));
            picture[rowFromTop][static_cast<std::size_t>(pixel % width)] =
                "0123456789abcdefghijklmnopqrstuvwxyz"[order % 36];
        }
    }
    return picture;
}

inline EngineRun runEngine(const std::vector<std::string>& sourceRows,
                           const std::vector<std::string>& targetRows, EngineOptions options = {}) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeBmp(folder.file("[map]1.bmp"), testing_support::mapFromText(sourceRows));
    testing_support::writeBmp(folder.file("[map]2.bmp"), testing_support::mapFromText(targetRows));
    EngineRun run;
    auto series = common::MapSeries::inFolder(folder.prefix());
    if (!series) {
        return run;
    }
    ClassPalette palette;
    auto source = ClassRaster::read(readerOfMap(*series, 0), palette);
    auto target = ClassRaster::read(readerOfMap(*series, 1), palette);
    if (!source || !target) {
        return run;
    }
    MorphEngine engine;
    engine.setUp(*source, *target, options);
    run.record = engine.generate();
    run.ordered = true;
    run.orders = pictureOf(run.record, source->width(), source->height());
    return run;
}

}  // namespace weaver
