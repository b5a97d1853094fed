// A series of two maps of a few hundred pixels each way with many changes, and its
// "SequenceMap.dat": for the tests of the paths that take maps too large to hold (they are
// exercised with a low size limit, so these maps count as large).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/sequence_file.h"
#include "testing/test_support.h"

namespace testing_support {

inline const std::vector<std::string> kMidSizeMapNames = {"[map]2001.bmp", "[map]2011.bmp"};

// Stripes of three classes; the later map has discs of a fourth class spread over it, and a
// stripe moved. Every changing pixel is listed, the order value growing from left to right in
// `orderCount` bands, so a growth sweeps across the map. Returns the record written.
inline common::SequenceRecord writeMidSizeSeries(const TemporaryDirectory& folder,
                                                 std::int32_t width, std::int32_t height,
                                                 std::int32_t orderCount = 9) {
    const std::vector<common::ColorPixel> classes = {
        {40, 160, 40}, {200, 120, 30}, {230, 230, 220}, {30, 30, 170}};
    TestMap earlier{width, height, {}};
    TestMap later{width, height, {}};
    for (std::int32_t row = 0; row < height; ++row) {
        for (std::int32_t column = 0; column < width; ++column) {
            const auto stripe = static_cast<std::size_t>((column + 2 * row) / 37 % 3);
            const auto moved = static_cast<std::size_t>((column + 2 * row + 5) / 37 % 3);
            const std::int32_t dx = column % 41 - 20;
            const std::int32_t dy = row % 29 - 14;
            const bool disc = dx * dx + dy * dy < 60 + (column / 41 + row / 29) % 5 * 20;
            earlier.pixels.push_back(classes[stripe]);
            later.pixels.push_back(disc ? classes[3] : classes[moved]);
        }
    }
    std::vector<std::vector<std::int32_t>> orders(static_cast<std::size_t>(orderCount));
    for (std::int32_t index = 0; index < width * height; ++index) {
        const auto at = static_cast<std::size_t>(index);
        if (!(earlier.pixels[at] == later.pixels[at])) {
            orders[static_cast<std::size_t>(index % width * orderCount / width)].push_back(index);
        }
    }
    common::SequenceRecord record;
    std::vector<std::int32_t> ints = {1, orderCount};
    for (const auto& order : orders) {
        ints.push_back(static_cast<std::int32_t>(order.size()));
        record.orderSizes.push_back(static_cast<std::int32_t>(order.size()));
    }
    for (const auto& order : orders) {
        ints.insert(ints.end(), order.begin(), order.end());
        record.pixelIndices.insert(record.pixelIndices.end(), order.begin(), order.end());
    }
    writeBmp(folder.file(kMidSizeMapNames[0]), earlier);
    writeBmp(folder.file(kMidSizeMapNames[1]), later);
    writeBytes(folder.file(common::kSequenceFileName), intBytes(ints));
    return record;
}

}  // namespace testing_support
