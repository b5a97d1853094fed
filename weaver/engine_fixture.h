// Runs the engine on two maps drawn as text, for the engine and ordering tests.
#pragma once

#include <string>
#include <vector>

#include "common/raster_image.h"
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

inline EngineRun runEngine(const std::vector<std::string>& sourceRows,
                           const std::vector<std::string>& targetRows, EngineOptions options = {}) {
    testing_support::TemporaryDirectory folder;
    testing_support::writeBmp(folder.file("source.bmp"), testing_support::mapFromText(sourceRows));
    testing_support::writeBmp(folder.file("target.bmp"), testing_support::mapFromText(targetRows));
    common::RasterImage source;
    common::RasterImage target;
    EngineRun run;
    if (!source.load(folder.file("source.bmp")) || !target.load(folder.file("target.bmp"))) {
        return run;
    }
    MorphEngine engine;
    engine.setUp(source, target, options);
    run.record = engine.generate();
    run.ordered = true;
    for (std::int32_t r = source.height() - 1; r >= 0; --r) {
        std::string line;
        for (std::int32_t c = 0; c < source.width(); ++c) {
            std::int32_t order = engine.orderAt(c, r);
            line += order < 0 ? '.' : "0123456789abcdefghijklmnopqrstuvwxyz"[order % 36];
        }
        run.orders.push_back(line);
    }
    return run;
}

}  // namespace weaver
