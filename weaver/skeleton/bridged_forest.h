// Centrality of the burn skeleton's nodes: the trees of the skeleton forest are
// joined by chains of position-less bridge nodes, each as long as the shortest way through the
// region between the two trees it joins; every node's endDistance is its largest hop distance
// from an end of the joined tree; then the bridges are removed again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "weaver/skeleton/skeleton_workspace.h"

namespace weaver {

// The bridges between the trees of the skeleton forest. Bridge node i has the node id
// skeletonCount + i; skeleton nodes keep their indices as ids.
struct BridgeChains {
    struct Bridge {
        Cell target;         // the pixel of the other tree that the forward wave found
        Cell source;         // the pixel of the source tree that the back wave found
        std::int32_t steps;  // forward wave steps; the chain has steps - 1 bridge nodes
    };
    std::vector<Bridge> bridges;  // in the order recorded
    // Per bridge node: its previous and next node ids in the chain, and its visit flag.
    std::vector<std::array<std::int32_t, 2>> bridgeLinks;
    std::vector<std::uint8_t> bridgeFlags;
    // Per skeleton node: its links to bridge nodes, after its forest links, in the order added.
    std::vector<std::vector<std::int32_t>> extraLinks;

    std::int32_t bridgeNodeCount() const { return static_cast<std::int32_t>(bridgeLinks.size()); }
};

// The skeleton forest exactly as buildSkeletonForest makes it (skeletonList, markGrid 0 at the
// skeleton pixels), then one bridge per tree beyond the first: the smallest tree (ties: the
// lowest number) is joined to the nearest other tree through the region and merged into it.
// Leaves each skeleton pixel's node index in markGrid and wave stamps at region pixels.
BridgeChains buildBridgedForest(SkeletonWorkspace& workspace);

// endDistance of every skeleton node: the largest number of hops from an end node (link count 1
// with bridge links) of the joined tree. Each walk from an end node flips the visit flags of the
// nodes it visits, so that all nodes end with one flag value.
void measureEndDistances(SkeletonWorkspace& workspace, BridgeChains& chains);

// Deletes the bridge nodes and every link to one: the forest is the one buildSkeletonForest
// made; endDistance and visit flags stay.
void removeBridges(BridgeChains& chains);

}  // namespace weaver
