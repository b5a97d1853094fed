#include "weaver/skeleton/exact_distance_transform.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace weaver {

namespace {

constexpr std::int64_t kNoSite = std::numeric_limits<std::int32_t>::max();

// Pass 1: in every column, the distance along the column to the nearest site of that column,
// or kNoSite. Columns are contiguous in the column-major grid.
void columnDistances(const common::Grid<std::int32_t>& grid, std::int32_t siteValue,
                     common::Grid<std::int32_t>& out) {
    const std::int32_t rows = grid.rowCount();
    for (std::int32_t column = 0; column < grid.columnCount(); ++column) {
        const std::size_t base = grid.indexOf(column, 0);
        std::int64_t distance = kNoSite;
        for (std::int32_t row = 0; row < rows; ++row) {
            distance = grid[base + row] == siteValue ? 0 : std::min(distance + 1, kNoSite);
            out[base + row] = static_cast<std::int32_t>(distance);
        }
        distance = kNoSite;
        for (std::int32_t row = rows - 1; row >= 0; --row) {
            distance = grid[base + row] == siteValue ? 0 : std::min(distance + 1, kNoSite);
            out[base + row] =
                static_cast<std::int32_t>(std::min<std::int64_t>(out[base + row], distance));
        }
    }
}

// The lower envelope of the parabolas y = (x - q)^2 + h(q) over the positions q with a finite
// height. Breakpoint k is the fraction numerator[k] / denominator[k] (denominator > 0) where
// parabola k starts to be the lowest.
class LowerEnvelope {
  public:
    void build(const std::vector<std::int64_t>& heights) {
        apex_.clear();
        numerator_.clear();
        denominator_.clear();
        for (std::int64_t q = 0; q < static_cast<std::int64_t>(heights.size()); ++q) {
            if (heights[q] < kNoSite) {
                add(q, heights);
            }
        }
    }

    // Fills `out` with the envelope's value at every position 0 .. out.size() - 1.
    void evaluate(const std::vector<std::int64_t>& heights, std::vector<std::int64_t>& out) const {
        std::size_t k = 0;
        for (std::int64_t x = 0; x < static_cast<std::int64_t>(out.size()); ++x) {
            while (k + 1 < apex_.size() && numerator_[k + 1] < x * denominator_[k + 1]) {
                ++k;
            }
            const std::int64_t q = apex_[k];
            out[x] = (x - q) * (x - q) + heights[q];
        }
    }

  private:
    void add(std::int64_t q, const std::vector<std::int64_t>& heights) {
        std::int64_t num = 0;
        std::int64_t den = 1;
        while (!apex_.empty()) {
            const std::int64_t v = apex_.back();
            num = (heights[q] + q * q) - (heights[v] + v * v);
            den = 2 * (q - v);
            // Parabola v is hidden when the new breakpoint lies at or before its own.
            if (apex_.size() > 1 && num * denominator_.back() <= numerator_.back() * den) {
                apex_.pop_back();
                numerator_.pop_back();
                denominator_.pop_back();
                continue;
            }
            break;
        }
        apex_.push_back(q);
        numerator_.push_back(apex_.size() == 1 ? 0 : num);
        denominator_.push_back(apex_.size() == 1 ? 1 : den);
    }

    std::vector<std::int64_t> apex_;
    std::vector<std::int64_t> numerator_;
    std::vector<std::int64_t> denominator_;
};

}  // namespace

common::Grid<std::int32_t> squaredDistancesToSites(const common::Grid<std::int32_t>& grid,
                                                   std::int32_t siteValue) {
    common::Grid<std::int32_t> out(grid.columnCount(), grid.rowCount(), 0);
    columnDistances(grid, siteValue, out);
    // Pass 2: along every row, the lower envelope of the squared column distances.
    std::vector<std::int64_t> heights(static_cast<std::size_t>(grid.columnCount()));
    std::vector<std::int64_t> values(heights.size());
    LowerEnvelope envelope;
    for (std::int32_t row = 0; row < grid.rowCount(); ++row) {
        for (std::int32_t column = 0; column < grid.columnCount(); ++column) {
            const std::int64_t distance = out.at(column, row);
            heights[column] = distance >= kNoSite ? kNoSite : distance * distance;
        }
        envelope.build(heights);
        envelope.evaluate(heights, values);
        for (std::int32_t column = 0; column < grid.columnCount(); ++column) {
            out.at(column, row) = static_cast<std::int32_t>(values[column]);
        }
    }
    return out;
}

}  // namespace weaver
