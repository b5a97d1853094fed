// One change region copied out of the pair into numbers of its own, for an ordering to run on.
//
// The region's cells are numbered 0 to cellCount - 1 in region-list order, its seeds follow in
// seed-list order. Every node knows which of its 8 neighbours (in the engine's order) are
// cells of the region: the only cells that can ever receive. A window owns all the flow state
// of its region, so regions are ordered independently of each other, in any order or at the
// same time, with the results of one after another. Its buffers keep their capacity from one
// region to the next.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "weaver/change_neighbourhood.h"

namespace weaver {

// A node's number within its window.
using NodeNumber = std::int32_t;
inline constexpr NodeNumber kNoReceiver = -1;
using ReceiverList = std::array<NodeNumber, 8>;

// Where a node stands in the ordering. A source gives and never receives: the seeds, and the
// cells the automaton promotes. Cells move only forward: unreached, reached, switched, source.
enum class FlowState : std::uint8_t { kUnreached, kReached, kSwitched, kSource };

// Potential and inflow are stored in single precision; every update is evaluated in double
// precision and rounded once when stored.
struct FlowNode {
    float potential = 0.0f;
    float inflow = 0.0f;
    FlowState state = FlowState::kUnreached;
    // Set while the node is on the automaton's touched list of the current step.
    bool touched = false;
};

struct RegionWindow {
    NodeNumber cellCount = 0;
    NodeNumber seedCount = 0;
    // Per node: the numbers of its neighbours that are cells of the region, kNoReceiver for
    // the others, in the engine's neighbour order.
    std::vector<ReceiverList> receivers;
    std::vector<FlowNode> nodes;
    // The order value of every cell, set by the ordering.
    std::vector<std::int32_t> orders;
};

// Copies regions out of one ChangeNeighbourhood; one per thread.
class WindowBuilder {
  public:
    explicit WindowBuilder(const ChangeNeighbourhood& area)
        : area_(area), nodeOf_(area.changedCount(), kNoReceiver) {}

    // Fills `window` with `cells` (at least one) and `seeds` (at least one), both lists of
    // cells of the neighbourhood, every cell starting empty and every seed a full source.
    void build(const std::vector<CellNumber>& cells, const std::vector<CellNumber>& seeds,
               RegionWindow& window);

  private:
    const ChangeNeighbourhood& area_;
    std::vector<NodeNumber> nodeOf_;  // by change number; kNoReceiver outside a build
};

}  // namespace weaver
