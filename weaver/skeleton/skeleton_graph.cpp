/*
 * Turns the marked skeleton pixels into a segmented graph and measures how far the contour lies
 * from it. thinSkeleton and listSkeletonPixels work on markGrid. buildSkeletonForest then claims
 * each listed pixel as a SkeletonNode in breadth-first trees, clearing its mark. splitIntoSegments
 * cuts the trees into runs stored flat in segmentPath with inclusive bounds and lists the segments
 * that meet at junctions. measureReachDepth reuses markGrid and currentFront for a breadth-first
 * pass from the skeleton pixels to the contour. Each call reads what the previous one left, so the
 * order matters.
 */
#include "weaver/skeleton/skeleton_graph.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace weaver {

namespace {

// connected[mask] for every set of marked neighbours, computed once.
std::array<bool, 256> makeGroupTable() {
    // Entry 0 stays false: the loop starts at 1, and a pixel with no marked neighbour never
    // reaches the lookup through thinSkeleton.
    std::array<bool, 256> table{};
    for (unsigned mask = 1; mask < 256; ++mask) {
        // mask & (~mask + 1) isolates the lowest set bit; for mask 0b0110 it gives 0b0010.
        unsigned reached = mask & (~mask + 1);  // the lowest neighbour
        // Repeats whole passes until one adds nothing, so neighbours joined only through a chain
        // of other neighbours are still reached.
        for (bool grew = true; grew;) {
            grew = false;
            for (unsigned i = 0; i < 8; ++i) {
                if (!(mask >> i & 1U) || (reached >> i & 1U)) {
                    continue;
                }
                for (unsigned j = 0; j < 8; ++j) {
                    // Two neighbours touch when their offsets differ by at most one in each
                    // coordinate: the right and lower-right ones do, while the left and right ones
                    // differ by two columns and do not.
                    const bool touching =
                        std::abs(kStepOffsets[i].column - kStepOffsets[j].column) <= 1 &&
                        std::abs(kStepOffsets[i].row - kStepOffsets[j].row) <= 1;
                    if ((reached >> j & 1U) && touching) {
                        reached |= 1U << i;
                        grew = true;
                        break;
                    }
                }
            }
        }
        // True exactly when every set neighbour was reached from the lowest one.
        table[mask] = reached == mask;
    }
    return table;
}

}  // namespace

bool neighboursFormOneGroup(unsigned neighbourMask) {
    // Function-local static: the 256 entries are built on the first call and shared afterwards.
    static const std::array<bool, 256> table = makeGroupTable();
    return table[neighbourMask & 255U];
}

std::int32_t thinSkeleton(SkeletonWorkspace& workspace) {
    SkeletonWorkspace& w = workspace;
    auto& mark = w.markGrid;
    std::int32_t count = w.skeletonCount;
    w.forEachBoxCell([&](Cell cell) {
        if (mark[cell] != kSkeletonMark) {
            return;
        }
        unsigned mask = 0;
        int marked = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (mark[cell + w.steps[i]] == kSkeletonMark) {
                mask |= 1U << i;
                ++marked;
            }
        }
        // Removes a pixel only if it has at least two skeleton neighbours that stay connected
        // among themselves, so taking it out cannot split them. A pixel with one neighbour is an
        // end and one with none is isolated; both stay. Removal is in place, so later cells see
        // earlier removals, and the result depends on forEachBoxCell's order.
        if (marked >= 2 && neighboursFormOneGroup(mask)) {
            mark[cell] = kUnmarked;
            --count;
        }
    });
    return count;
}

void listSkeletonPixels(SkeletonWorkspace& workspace) {
    SkeletonWorkspace& w = workspace;
    w.skeletonList.clear();
    w.forEachBoxCell([&](Cell cell) {
        if (w.markGrid[cell] == kSkeletonMark) {
            w.skeletonList.push_back(cell);
        }
    });
}

namespace {

std::int32_t createNode(SkeletonWorkspace& w, Cell cell, std::int32_t parent) {
    // Nodes store working coordinates, the ones collectKeptSeeds later shifts back.
    const PixelNode position = w.positionOf(cell);
    SkeletonNode node;
    node.column = position.column;
    node.row = position.row;
    node.parent = parent;
    node.visitFlag = 1;
    node.index = static_cast<std::int32_t>(w.skeletonNodes.size());
    // Clearing the mark claims the cell, so no later expansion or root can create a second node
    // for it.
    w.markGrid[cell] = kUnmarked;
    w.skeletonNodes.push_back(node);
    return node.index;
}

// Grows one tree from `root`: nodes are expanded in the order of creation, which is the order of
// the breadth-first fronts, and the nodes created while expanding a node are its children.
void growTree(SkeletonWorkspace& w, Cell root) {
    std::size_t expanded = static_cast<std::size_t>(createNode(w, root, -1));
    for (; expanded < w.skeletonNodes.size(); ++expanded) {
        const Cell cell = w.nodeCell(static_cast<std::int32_t>(expanded));
        // Nodes created in this expansion are appended contiguously from here, so a node's
        // children are the range firstChild .. firstChild + childCount - 1.
        const auto firstChild = static_cast<std::int32_t>(w.skeletonNodes.size());
        for (const std::ptrdiff_t step : w.steps) {
            if (w.markGrid[cell + step] == kSkeletonMark) {
                createNode(w, cell + step, static_cast<std::int32_t>(expanded));
            }
        }
        SkeletonNode& node = w.skeletonNodes[expanded];
        node.firstChild = firstChild;
        node.childCount = static_cast<std::int32_t>(w.skeletonNodes.size()) - firstChild;
    }
}

}  // namespace

std::vector<std::int32_t> buildSkeletonForest(SkeletonWorkspace& workspace) {
    SkeletonWorkspace& w = workspace;
    w.skeletonNodes.clear();
    w.skeletonNodes.reserve(static_cast<std::size_t>(w.skeletonCount));
    std::vector<std::int32_t> roots;
    for (const Cell cell : w.skeletonList) {
        // A cell still holding 0 was not claimed by any earlier tree, so it roots a new one; each
        // returned root is that tree's first node index.
        if (w.markGrid[cell] == 0) {
            roots.push_back(static_cast<std::int32_t>(w.skeletonNodes.size()));
            growTree(w, cell);
        }
    }
    return roots;
}

namespace {

// The walk of splitIntoSegments over one tree, from a node that is not a path node.
class SegmentSplitter {
  public:
    explicit SegmentSplitter(SkeletonWorkspace& workspace)
        : w_(workspace),
          nodes_(workspace.skeletonNodes),
          unvisited_(nodes_.empty() ? 1 : nodes_[0].visitFlag) {}

    void split() {
        for (std::int32_t u = 0; u < static_cast<std::int32_t>(nodes_.size()); ++u) {
            if (!isUnvisited(u)) {
                continue;
            }
            const std::int32_t links = node(u).linkCount();
            // A node with no links becomes a one-node segment of its own.
            if (links == 0) {
                complete({u});
                visit(u);
            } else if (links != 2) {
                walkFrom(u);
            }
        }
    }

  private:
    void walkFrom(std::int32_t start) {
        visit(start);
        stack_.assign(1, start);
        while (!stack_.empty()) {
            const std::int32_t u = stack_.back();
            stack_.pop_back();
            for (std::int32_t i = 0; i < node(u).linkCount(); ++i) {
                followLink(u, node(u).link(i));
            }
        }
    }

    void followLink(std::int32_t u, std::int32_t v) {
        const std::int32_t links = node(v).linkCount();
        if (!isUnvisited(v)) {
            // Reaching an already visited junction emits the two-node segment only from the higher
            // index, so a link between two junctions, which is seen from both sides, yields one
            // segment.
            if (links >= 3 && u > v) {
                complete({u, v});
            }
        } else if (links == 1) {
            complete({u, v});
            visit(v);
        } else if (links == 2) {
            followPath(u, v);
        } else {
            visit(v);
            stack_.push_back(v);
            // If u < v, v will later be popped, see u as a visited junction with v > u, and emit
            // the pair then. That later check needs three links at u, so when u is an end the pair
            // must be emitted now.
            if (u > v || node(u).linkCount() == 1) {
                complete({u, v});
            }
        }
    }

    // From path node v onwards to the first node w that is not a path node: [u, v, ..., w].
    void followPath(std::int32_t u, std::int32_t v) {
        const auto first = static_cast<std::int32_t>(w_.segmentPath.size());
        w_.segmentPath.push_back(u);
        w_.segmentPath.push_back(v);
        visit(v);
        std::int32_t at = v;
        while (true) {
            const std::int32_t next =
                isUnvisited(node(at).link(0)) ? node(at).link(0) : node(at).link(1);
            w_.segmentPath.push_back(next);
            if (node(next).linkCount() != 2) {
                // Only a junction not yet visited is pushed for its own walk; an end, or a
                // junction already visited, just closes the run.
                if (isUnvisited(next) && node(next).linkCount() >= 3) {
                    stack_.push_back(next);
                }
                visit(next);
                break;
            }
            visit(next);
            at = next;
        }
        // Bounds are inclusive: the run is [u, v, ..., w], and both ends are shared with the
        // neighbouring segments.
        w_.segmentBounds.push_back({first, static_cast<std::int32_t>(w_.segmentPath.size()) - 1});
    }

    void complete(std::initializer_list<std::int32_t> run) {
        const auto first = static_cast<std::int32_t>(w_.segmentPath.size());
        w_.segmentPath.insert(w_.segmentPath.end(), run);
        w_.segmentBounds.push_back({first, static_cast<std::int32_t>(w_.segmentPath.size()) - 1});
    }

    const SkeletonNode& node(std::int32_t i) const { return nodes_[static_cast<std::size_t>(i)]; }
    bool isUnvisited(std::int32_t i) const { return node(i).visitFlag == unvisited_; }
    void visit(std::int32_t i) {
        nodes_[static_cast<std::size_t>(i)].visitFlag = static_cast<std::uint8_t>(unvisited_ ^ 1U);
    }

    SkeletonWorkspace& w_;
    std::vector<SkeletonNode>& nodes_;
    std::uint8_t unvisited_;
    std::vector<std::int32_t> stack_;
};

bool isJunction(const SkeletonWorkspace& w, std::int32_t node) {
    return w.skeletonNodes[static_cast<std::size_t>(node)].linkCount() >= 3;
}

// Every junction's list of the segments that begin or end at it, in segment order (first node,
// then last node of each segment), as one flat array with a start per node.
void listSegmentsAtJunctions(const SkeletonWorkspace& w, std::vector<std::int32_t>& start,
                             std::vector<std::int32_t>& segments) {
    // A compressed layout: start has one slot per node plus one, and node n's segments sit in
    // segments[start[n] .. start[n + 1] - 1].
    start.assign(w.skeletonNodes.size() + 1, 0);
    auto forEachJunctionEnd = [&](auto&& handle) {
        for (std::int32_t k = 0; k < w.segmentCount(); ++k) {
            for (const std::int32_t end : {w.firstNodeOf(k), w.lastNodeOf(k)}) {
                if (isJunction(w, end)) {
                    handle(end, k);
                }
            }
        }
    };
    // Counts go into slot node + 1, so the prefix sum turns each slot into the offset where that
    // node's list begins.
    forEachJunctionEnd([&](std::int32_t node, std::int32_t) { ++start[node + 1]; });
    for (std::size_t i = 1; i < start.size(); ++i) {
        start[i] += start[i - 1];
    }
    segments.assign(static_cast<std::size_t>(start.back()), 0);
    std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
    // Both passes visit ends in the same order, so each junction's list comes out in segment
    // order, the first node before the last.
    forEachJunctionEnd([&](std::int32_t node, std::int32_t k) { segments[fill[node]++] = k; });
}

void listSegmentNeighbours(SkeletonWorkspace& w) {
    std::vector<std::int32_t> start;
    std::vector<std::int32_t> atJunction;
    listSegmentsAtJunctions(w, start, atJunction);
    w.neighbourStart.assign(1, 0);
    w.segmentNeighbourList.clear();
    for (std::int32_t k = 0; k < w.segmentCount(); ++k) {
        for (const std::int32_t end : {w.firstNodeOf(k), w.lastNodeOf(k)}) {
            if (!isJunction(w, end)) {
                continue;
            }
            // Every other segment at a junction end of k is k's neighbour; a segment that meets k
            // at both ends is listed once per shared end.
            for (std::int32_t i = start[end]; i < start[end + 1]; ++i) {
                if (atJunction[i] != k) {
                    w.segmentNeighbourList.push_back(atJunction[i]);
                }
            }
        }
        // Closes segment k's slice: neighbourStart[k + 1] is the list size after k's neighbours.
        w.neighbourStart.push_back(static_cast<std::int32_t>(w.segmentNeighbourList.size()));
    }
}

}  // namespace

std::int32_t splitIntoSegments(SkeletonWorkspace& workspace) {
    SkeletonWorkspace& w = workspace;
    w.segmentPath.clear();
    w.segmentBounds.clear();
    SegmentSplitter(w).split();
    listSegmentNeighbours(w);
    // Each new segment starts unselected; the pruning steps set the states.
    w.segmentStates.assign(w.segmentBounds.size(), kSegmentUnselected);
    return w.segmentCount();
}

std::int32_t measureReachDepth(SkeletonWorkspace& workspace) {
    SkeletonWorkspace& w = workspace;
    auto& mark = w.markGrid;
    // Wipes every earlier mark, including the contour and skeleton states, so this pass starts
    // from a known grid.
    mark.fill(kUnmarked);
    for (const Cell cell : w.contourList) {
        mark[cell] = kContourMark;
    }
    std::int32_t remaining = w.contourCount();
    // A breadth-first queue: the skeleton pixels are layer 1, and layer n + 1 is what the
    // positions of layer n append.
    CellList& queue = w.currentFront;
    // currentFront doubles as the queue, so no extra buffer is allocated.
    queue.assign(w.skeletonList.begin(), w.skeletonList.end());
    for (const Cell cell : queue) {
        mark[cell] = kQueuedMark;
    }
    std::int32_t layer = 1;
    std::size_t layerEnd = queue.size();
    std::int32_t layers = queue.empty() ? 0 : 1;
    // Stops once every contour pixel has been reached, or when nothing is left to expand.
    for (std::size_t head = 0; remaining > 0 && head < queue.size(); ++head) {
        if (head == layerEnd) {
            ++layer;
            layerEnd = queue.size();
        }
        for (const std::ptrdiff_t step : w.steps) {
            const Cell neighbour = queue[head] + step;
            // Breadth-first expansion enters only unmarked cells; contour cells are never entered,
            // just counted once by switching them to kReachedMark. For a one-pixel region, the
            // skeleton pixel alone touches all its contour neighbours in layer 1, so layers stays
            // 1.
            if (mark[neighbour] == kUnmarked) {
                mark[neighbour] = kQueuedMark;
                queue.push_back(neighbour);
                // Records the deepest layer queued so far; a cell queued while expanding layer n
                // belongs to layer n + 1.
                layers = layer + 1;
            } else if (mark[neighbour] == kContourMark) {
                mark[neighbour] = kReachedMark;
                --remaining;
            }
        }
    }
    // Resets the queued cells, the skeleton pixels among them, to kUnmarked; contour cells keep
    // their contour or reached mark.
    for (const Cell cell : queue) {
        mark[cell] = kUnmarked;
    }
    // Never below the depth already stored in the workspace.
    return std::max(layers, w.reachDepth);
}

}  // namespace weaver
