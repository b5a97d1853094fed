/*
 * Builds test inputs from text drawings and random patterns, and reads results back out of a
 * SkeletonWorkspace. Drawings become engine-coordinate pixel lists, then workspaces through the
 * production prepareWorkspace. segmentedDrawing runs the medial steps but takes the skeleton from
 * the drawing's 'S' cells instead of ridge detection and thinning, so tests control the skeleton
 * exactly. The reading helpers slice the flat segment and neighbour arrays using their bounds and
 * start tables.
 */
#include "weaver/skeleton/skeleton_fixture.h"

#include <deque>

#include "common/grid.h"
#include "weaver/skeleton/medial_skeleton.h"
#include "weaver/skeleton/skeleton_extractor.h"
#include "weaver/skeleton/skeleton_graph.h"

namespace skeleton_testing {

using weaver::PixelList;
using weaver::PixelNode;
using weaver::SkeletonWorkspace;

PixelList regionFromText(const std::vector<std::string>& rows, PixelNode origin) {
    PixelList region;
    // The width comes from the first row, and every row is indexed up to it, so all rows must be
    // at least that long.
    const std::size_t width = rows.empty() ? 0 : rows[0].size();
    // Columns form the outer loop, which gives the column-major order the header promises, e.g.
    // ".#", "##" yields (0, 1), (1, 0), (1, 1).
    for (std::size_t x = 0; x < width; ++x) {
        for (std::size_t y = 0; y < rows.size(); ++y) {
            if (rows[y][x] != '.') {
                region.push_back({origin.column + static_cast<std::int32_t>(x),
                                  origin.row + static_cast<std::int32_t>(y)});
            }
        }
    }
    return region;
}

SkeletonWorkspace workspaceFromText(const std::vector<std::string>& rows) {
    SkeletonWorkspace workspace;
    weaver::prepareWorkspace(workspace, regionFromText(rows));
    return workspace;
}

void markSkeletonFromText(SkeletonWorkspace& workspace, const std::vector<std::string>& rows) {
    // The count restarts at zero, so it holds only the drawing's 'S' cells, not anything marked
    // before.
    workspace.skeletonCount = 0;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            if (rows[y][x] == 'S') {
                const PixelNode at =
                    working(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
                workspace.markGrid.at(at.column, at.row) = 0;
                ++workspace.skeletonCount;
            }
        }
    }
}

SkeletonWorkspace segmentedDrawing(const std::vector<std::string>& rows) {
    SkeletonWorkspace w = workspaceFromText(rows);
    collectContour(w);
    w.reachDepth = propagateLevels(w);
    refineDistances(w);
    // The marks go in after the distance steps and before listSkeletonPixels, which collects
    // exactly the cells that hold the skeleton mark.
    markSkeletonFromText(w, rows);
    listSkeletonPixels(w);
    buildSkeletonForest(w);
    splitIntoSegments(w);
    w.reachDepth = measureReachDepth(w);
    return w;
}

std::vector<std::string> skeletonPicture(const SkeletonWorkspace& workspace) {
    std::vector<std::string> rows;
    // Rows 0, 1 and the last two are the frame, so the picture has the drawing's own size.
    for (std::int32_t row = 2; row < workspace.rowCount - 2; ++row) {
        std::string line;
        for (std::int32_t column = 2; column < workspace.columnCount - 2; ++column) {
            const std::int32_t distance = workspace.distanceGrid.at(column, row);
            // Tested first, so a skeleton pixel shows as 'S' even though it is also a region
            // pixel.
            if (workspace.markGrid.at(column, row) == 0) {
                line += 'S';
            } else if (distance >= 0) {
                line += '#';
            } else {
                line += distance <= weaver::kContourCell ? 'o' : '.';
            }
        }
        rows.push_back(line);
    }
    return rows;
}

std::vector<std::int32_t> segmentNodes(const SkeletonWorkspace& workspace, std::int32_t k) {
    const weaver::SegmentBounds bounds = workspace.segmentBounds.at(static_cast<std::size_t>(k));
    // bounds.last is inclusive, hence the + 1 on the end iterator.
    return {workspace.segmentPath.begin() + bounds.first,
            workspace.segmentPath.begin() + bounds.last + 1};
}

PixelList segmentPositions(const SkeletonWorkspace& workspace, std::int32_t k) {
    PixelList positions;
    for (const std::int32_t node : segmentNodes(workspace, k)) {
        const weaver::SkeletonNode& n = workspace.skeletonNodes.at(static_cast<std::size_t>(node));
        positions.push_back({n.column, n.row});
    }
    return positions;
}

std::vector<std::int32_t> segmentNeighbours(const SkeletonWorkspace& workspace, std::int32_t k) {
    // neighbourStart holds one entry per segment plus one, so entries k and k + 1 delimit segment
    // k's slice.
    return {workspace.segmentNeighbourList.begin() + workspace.neighbourStart.at(k),
            workspace.segmentNeighbourList.begin() + workspace.neighbourStart.at(k + 1)};
}

PixelList randomRegion(std::mt19937& random, std::int32_t size, double density) {
    std::bernoulli_distribution isSet(density);
    // Cell states: 0 unset, 1 set but not yet reached, 2 reached and in the region.
    common::Grid<std::int8_t> pattern(size, size, 0);
    PixelNode start{-1, -1};
    for (std::int32_t column = 0; column < size; ++column) {
        for (std::int32_t row = 0; row < size; ++row) {
            pattern.at(column, row) = isSet(random) ? 1 : 0;
            if (start.column < 0 && pattern.at(column, row) != 0) {
                start = {column, row};
            }
        }
    }
    // With no set pixel, a single pixel at the origin stands in, so the result is never empty, as
    // prepareRegion requires.
    if (start.column < 0) {
        return {{0, 0}};
    }
    PixelList region{start};
    pattern.at(start.column, start.row) = 2;
    // Indexed loop because push_back grows the vector while it is being read; the list is its own
    // breadth-first queue.
    for (std::size_t i = 0; i < region.size(); ++i) {
        for (const PixelNode step : weaver::kStepOffsets) {
            const PixelNode next{region[i].column + step.column, region[i].row + step.row};
            if (next.column >= 0 && next.row >= 0 && next.column < size && next.row < size &&
                pattern.at(next.column, next.row) == 1) {
                // Marked before the push, so each pixel enters the region once even when several
                // reached pixels neighbour it.
                pattern.at(next.column, next.row) = 2;
                region.push_back(next);
            }
        }
    }
    return region;
}

}  // namespace skeleton_testing
