// Test fixtures of the skeleton extractor: regions and skeletons drawn as text.
//
// In a drawing, string i is row i and character j is column j (rows grow downwards, as the
// working grids count them). '.' is outside the region; every other character is a region
// pixel, and 'S' a region pixel that is also marked as a skeleton pixel.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "weaver/pixel_node.h"
#include "weaver/skeleton/skeleton_extractor.h"
#include "weaver/skeleton/skeleton_workspace.h"

namespace skeleton_testing {

// A SkeletonExtractor whose working state the tests read between its steps.
class InspectedExtractor : public weaver::SkeletonExtractor {
  public:
    using weaver::SkeletonExtractor::workspace;
};

// The region's pixels, shifted by `origin`, in column-major scan order.
weaver::PixelList regionFromText(const std::vector<std::string>& rows,
                                 weaver::PixelNode origin = {0, 0});

// A workspace prepared from the drawing. When the drawing is tight around its region (some
// region pixel in its first row and first column), drawing position (x, y) is working position
// (x + 2, y + 2).
weaver::SkeletonWorkspace workspaceFromText(const std::vector<std::string>& rows);

// Marks the drawing's 'S' pixels with 0 in markGrid and sets skeletonCount to their number.
void markSkeletonFromText(weaver::SkeletonWorkspace& workspace,
                          const std::vector<std::string>& rows);

// The medial method up to the pruning, with the drawing's 'S' pixels as the skeleton (neither
// detected nor thinned): contour, distances, forest, segments and reach depth.
weaver::SkeletonWorkspace segmentedDrawing(const std::vector<std::string>& rows);

// The region box of a workspace drawn back: 'S' where markGrid is 0, '#' at other region pixels
// (distanceGrid >= 0), 'o' at contour pixels (distanceGrid < -1), '.' elsewhere.
std::vector<std::string> skeletonPicture(const weaver::SkeletonWorkspace& workspace);

// Working position of drawing position (x, y) in a workspace built from a tight drawing.
inline weaver::PixelNode working(std::int32_t x, std::int32_t y) {
    return {x + 2, y + 2};
}

// Node indices of segment k's run, and the working positions of those nodes.
std::vector<std::int32_t> segmentNodes(const weaver::SkeletonWorkspace& workspace, std::int32_t k);
weaver::PixelList segmentPositions(const weaver::SkeletonWorkspace& workspace, std::int32_t k);
std::vector<std::int32_t> segmentNeighbours(const weaver::SkeletonWorkspace& workspace,
                                            std::int32_t k);

// A random 8-connected region inside a `size` x `size` square: the component of a random pixel
// pattern of the given density that holds its first pixel. Has holes, thin parts and diagonal
// pieces.
weaver::PixelList randomRegion(std::mt19937& random, std::int32_t size, double density);

}  // namespace skeleton_testing
