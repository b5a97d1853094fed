/*
 * Joins the skeleton forest of one region into a single tree and measures each skeleton node's
 * distance to the tree's ends. buildBridgedForest repeatedly takes the smallest tree and sends a
 * breadth-first wave through the region's pixels to the nearest other tree. A wave sent back finds
 * the touching pixel of the source, and the two trees merge, leaving n - 1 bridges for n trees.
 * Each bridge then becomes a chain of bridge nodes numbered after the skeleton nodes.
 * measureEndDistances walks this joined tree from every end, and removeBridges empties the chains.
 * The workspace's mark grid is shared scratch, holding tree numbers, negative wave stamps and
 * finally node numbers.
 */
#include "weaver/skeleton/bridged_forest.h"

#include <algorithm>
#include <utility>

#include "weaver/skeleton/skeleton_graph.h"

namespace weaver {

namespace {

// The trees of the forest while they are merged: number, size and pixel list of each.
struct ForestTrees {
    // sizes[t] is the node count of tree t, set to 0 once t is merged into another; pixels[t]
    // gathers the cells of t and of every tree merged into it.
    std::vector<std::int32_t> sizes;
    std::vector<CellList> pixels;

    // The tree with the smallest size above 0; among equal sizes the lowest number.
    std::int32_t smallest() const {
        std::int32_t best = -1;
        // With n trees of at least one node each it is called n - 1 times, and each call zeroes
        // one size, so at least two nonzero sizes remain and it never returns -1.
        for (std::int32_t t = 0; t < static_cast<std::int32_t>(sizes.size()); ++t) {
            if (sizes[t] > 0 && (best < 0 || sizes[t] < sizes[best])) {
                best = t;
            }
        }
        return best;
    }
};

ForestTrees listTrees(const SkeletonWorkspace& w, const std::vector<std::int32_t>& roots) {
    ForestTrees trees;
    for (std::size_t t = 0; t < roots.size(); ++t) {
        // The nodes of tree t run from roots[t] up to the next root, or to the end of the node
        // list for the last tree, so the roots must ascend.
        const std::int32_t end =
            t + 1 < roots.size() ? roots[t + 1] : static_cast<std::int32_t>(w.skeletonNodes.size());
        trees.sizes.push_back(end - roots[t]);
        trees.pixels.emplace_back();
        for (std::int32_t node = roots[t]; node < end; ++node) {
            trees.pixels.back().push_back(w.nodeCell(node));
        }
    }
    return trees;
}

void markPixels(SkeletonWorkspace& w, const CellList& pixels, std::int32_t value) {
    for (const Cell cell : pixels) {
        w.markGrid[cell] = value;
    }
}

// Forward wave from the source tree, stamped s, until it meets a pixel of another tree. Returns
// that pixel and the number of wave steps taken.
std::pair<Cell, std::int32_t> waveToNearestTree(SkeletonWorkspace& w, const CellList& source,
                                                std::int32_t s) {
    auto& mark = w.markGrid;
    markPixels(w, source, s);
    w.currentFront.assign(source.begin(), source.end());
    // steps counts the rings: a tree pixel found from ring k lies k moves from the source, so k -
    // 1 pixels lie between them.
    for (std::int32_t steps = 1; !w.currentFront.empty(); ++steps) {
        w.nextFront.clear();
        for (const Cell cell : w.currentFront) {
            for (const std::ptrdiff_t step : w.steps) {
                const Cell q = cell + step;
                // Any mark of 0 or above is another tree's pixel, because the source's own pixels
                // were just stamped s, which is negative.
                if (mark[q] >= 0) {
                    return {q, steps};
                }
                // Only pixels not yet stamped s and inside the region (distanceGrid at least 0)
                // join the front; stamps of earlier waves are above s, so old waves never block a
                // new one.
                if (mark[q] > s && w.distanceGrid[q] >= 0) {
                    mark[q] = s;
                    w.nextFront.push_back(q);
                }
            }
        }
        std::swap(w.currentFront, w.nextFront);
    }
    return {0, 0};  // not reached: the region is 8-connected
}

// Back wave from the target pixel t, stamped s', until it meets a pixel of tree `sourceTree`.
Cell waveBackToSource(SkeletonWorkspace& w, Cell t, std::int32_t sourceTree, std::int32_t s) {
    auto& mark = w.markGrid;
    // The back wave uses s - 1, below the forward stamp s, so it can cross the forward wave's
    // pixels but not its own.
    mark[t] = s;
    w.currentFront.assign(1, t);
    while (!w.currentFront.empty()) {
        w.nextFront.clear();
        for (const Cell cell : w.currentFront) {
            for (const std::ptrdiff_t step : w.steps) {
                const Cell q = cell + step;
                // It stops at the first pixel still carrying the source tree's number, which
                // bridgeSmallestTree restores before calling.
                if (mark[q] == sourceTree) {
                    return q;
                }
                // Tree pixels (0 and above) are never crossed, nor pixels already stamped s - 1,
                // so the route back stays off every tree until it reaches the source.
                if (mark[q] < 0 && mark[q] > s && w.distanceGrid[q] >= 0) {
                    mark[q] = s;
                    w.nextFront.push_back(q);
                }
            }
        }
        std::swap(w.currentFront, w.nextFront);
    }
    return t;  // not reached: the forward wave came from the source
}

// One bridge: from the smallest tree to the nearest other tree, then the merge.
BridgeChains::Bridge bridgeSmallestTree(SkeletonWorkspace& w, ForestTrees& trees, std::int32_t s) {
    const std::int32_t source = trees.smallest();
    const auto [t, steps] = waveToNearestTree(w, trees.pixels[source], s);
    // The forward wave overwrote the source pixels with s; giving them their tree number back lets
    // the back wave recognise them.
    markPixels(w, trees.pixels[source], source);
    const std::int32_t target = w.markGrid[t];
    const Cell u = waveBackToSource(w, t, source, s - 1);
    // The back wave stamped t with s - 1; t is a pixel of the target tree, so its number is
    // restored.
    w.markGrid[t] = target;
    // Relabelling the source pixels as target makes later waves treat the merged trees as one, so
    // no later wave stops on either of them as a different tree.
    markPixels(w, trees.pixels[source], target);
    trees.pixels[target].insert(trees.pixels[target].end(), trees.pixels[source].begin(),
                                trees.pixels[source].end());
    trees.sizes[target] += trees.sizes[source];
    trees.sizes[source] = 0;
    // t lies on the target tree and u on the source tree, and steps is the length of the forward
    // route between them.
    return {t, u, steps};
}

// A chain of steps - 1 bridge nodes from the node at t to the node at u.
void addChain(SkeletonWorkspace& w, BridgeChains& chains, const BridgeChains::Bridge& bridge) {
    // markGrid now holds node numbers, so a and b are the skeleton nodes at the two ends of the
    // bridge.
    const std::int32_t a = w.markGrid[bridge.target];
    const std::int32_t b = w.markGrid[bridge.source];
    // Bridge nodes are numbered after all skeleton nodes and after the bridge nodes of earlier
    // chains.
    const std::int32_t firstId =
        static_cast<std::int32_t>(w.skeletonNodes.size()) + chains.bridgeNodeCount();
    const std::int32_t count = bridge.steps - 1;
    // Example: steps 3 gives two bridge nodes f and f + 1, linked a, f, f + 1, b; a gains an extra
    // link to f and b one to f + 1.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t previous = i == 0 ? a : firstId + i - 1;
        const std::int32_t next = i == count - 1 ? b : firstId + i + 1;
        chains.bridgeLinks.push_back({previous, next});
        chains.bridgeFlags.push_back(1);
    }
    chains.extraLinks[a].push_back(firstId);
    chains.extraLinks[b].push_back(firstId + count - 1);
}

}  // namespace

BridgeChains buildBridgedForest(SkeletonWorkspace& workspace) {
    SkeletonWorkspace& w = workspace;
    const std::vector<std::int32_t> roots = buildSkeletonForest(w);
    BridgeChains chains;
    chains.extraLinks.resize(w.skeletonNodes.size());
    // A single tree, or none, needs no bridge; extraLinks is still sized so measureEndDistances
    // can index it for every node.
    if (roots.size() <= 1) {
        return chains;
    }
    ForestTrees trees = listTrees(w, roots);
    for (std::int32_t t = 0; t < static_cast<std::int32_t>(roots.size()); ++t) {
        markPixels(w, trees.pixels[t], t);
    }
    for (std::size_t i = 0; i + 1 < roots.size(); ++i) {
        // Each bridge takes two stamps, s for its forward wave and s - 1 for its back wave: -2 and
        // -3, then -4 and -5, so every wave's stamps lie below those of all earlier waves and all
        // tree numbers.
        const auto s = static_cast<std::int32_t>(-2 - 2 * i);
        chains.bridges.push_back(bridgeSmallestTree(w, trees, s));
    }
    // After all merges the grid switches from tree numbers to node numbers, which addChain reads
    // at each bridge's ends.
    for (std::int32_t node = 0; node < static_cast<std::int32_t>(w.skeletonNodes.size()); ++node) {
        w.markGrid[w.nodeCell(node)] = node;
    }
    for (const BridgeChains::Bridge& bridge : chains.bridges) {
        addChain(w, chains, bridge);
    }
    return chains;
}

namespace {

// The joined tree: skeleton nodes with their forest and bridge links, and the bridge nodes.
class JoinedTree {
  public:
    JoinedTree(SkeletonWorkspace& w, BridgeChains& chains)
        : nodes_(w.skeletonNodes),
          chains_(chains),
          skeletonCount_(static_cast<std::int32_t>(w.skeletonNodes.size())) {}

    std::int32_t size() const { return skeletonCount_ + chains_.bridgeNodeCount(); }

    std::int32_t linkCount(std::int32_t id) const {
        // Bridge nodes lie inside a chain and always have two links, so none of them is ever an
        // end.
        if (id >= skeletonCount_) {
            return 2;
        }
        return nodes_[id].linkCount() + static_cast<std::int32_t>(chains_.extraLinks[id].size());
    }

    template <typename Visit>
    void forEachLink(std::int32_t id, Visit&& visit) const {
        if (id >= skeletonCount_) {
            visit(chains_.bridgeLinks[id - skeletonCount_][0]);
            visit(chains_.bridgeLinks[id - skeletonCount_][1]);
            return;
        }
        for (std::int32_t i = 0; i < nodes_[id].linkCount(); ++i) {
            visit(nodes_[id].link(i));
        }
        for (const std::int32_t bridge : chains_.extraLinks[id]) {
            visit(bridge);
        }
    }

    // Bridge nodes keep their flags in bridgeFlags and skeleton nodes in visitFlag, so one walk
    // marks both through the same reference.
    std::uint8_t& flag(std::int32_t id) {
        return id >= skeletonCount_ ? chains_.bridgeFlags[id - skeletonCount_]
                                    : nodes_[id].visitFlag;
    }

  private:
    std::vector<SkeletonNode>& nodes_;
    BridgeChains& chains_;
    std::int32_t skeletonCount_;
};

// Breadth-first walk from end node e; a node of layer d gets endDistance at least d.
void walkFromEnd(JoinedTree& tree, std::vector<SkeletonNode>& nodes, std::int32_t e,
                 std::vector<std::int32_t>& front, std::vector<std::int32_t>& next) {
    // Instead of clearing flags, a walk takes the start's flag as the unvisited value and flips
    // every node it reaches; if all nodes share one flag and the joined tree is connected, each
    // walk leaves them all flipped, ready for the next.
    const std::uint8_t unvisited = tree.flag(e);
    const auto visited = static_cast<std::uint8_t>(unvisited ^ 1U);
    tree.flag(e) = visited;
    front.assign(1, e);
    for (std::int32_t layer = 1; !front.empty(); ++layer) {
        next.clear();
        for (const std::int32_t id : front) {
            tree.forEachLink(id, [&](std::int32_t link) {
                if (tree.flag(link) != unvisited) {
                    return;
                }
                tree.flag(link) = visited;
                next.push_back(link);
                // Only skeleton nodes keep a distance; bridge nodes count as hops but record
                // nothing.
                if (link < static_cast<std::int32_t>(nodes.size())) {
                    // Taking the largest layer over all ends leaves each node its distance in
                    // links to its farthest end; an end reached from no other end keeps 0.
                    nodes[link].endDistance = std::max(nodes[link].endDistance, layer);
                }
            });
        }
        std::swap(front, next);
    }
}

}  // namespace

void measureEndDistances(SkeletonWorkspace& workspace, BridgeChains& chains) {
    std::vector<SkeletonNode>& nodes = workspace.skeletonNodes;
    JoinedTree tree(workspace, chains);
    std::vector<std::int32_t> ends;
    for (std::int32_t id = 0; id < static_cast<std::int32_t>(nodes.size()); ++id) {
        // Distances restart at 0, and ends are found on the joined tree, so a node whose single
        // forest link gained a bridge link is no longer an end.
        nodes[id].endDistance = 0;
        if (tree.linkCount(id) == 1) {
            ends.push_back(id);
        }
    }
    std::vector<std::int32_t> front;
    std::vector<std::int32_t> next;
    for (const std::int32_t e : ends) {
        walkFromEnd(tree, nodes, e, front, next);
    }
}

void removeBridges(BridgeChains& chains) {
    chains.bridgeLinks.clear();
    chains.bridgeFlags.clear();
    // extraLinks keeps one empty list per skeleton node, so its size still matches the node list.
    for (std::vector<std::int32_t>& links : chains.extraLinks) {
        links.clear();
    }
}

}  // namespace weaver
