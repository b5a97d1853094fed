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

// The node numbers of one region's cells by cell number: an open-addressing table of twice
// the region's cells, so that a thread's table is as small as its largest region and stays in
// its cache, however many pixels the pair changes.
class NodeIndex {
  public:
    void fill(const std::vector<CellNumber>& cells);
    // The node of `cell`, or kNoReceiver when it is no cell of the region.
    NodeNumber find(CellNumber cell) const {
        for (std::uint32_t slot = firstSlot(cell);; slot = (slot + 1) & mask_) {
            if (slots_[slot].cell == cell) {
                return slots_[slot].node;
            }
            if (slots_[slot].cell == kNoCell) {
                return kNoReceiver;
            }
        }
    }

  private:
    std::uint32_t firstSlot(CellNumber cell) const {
        return (static_cast<std::uint32_t>(cell) * 2654435761u) & mask_;
    }

    struct Slot {
        CellNumber cell = kNoCell;  // an empty slot
        NodeNumber node = kNoReceiver;
    };
    std::vector<Slot> slots_;
    std::uint32_t mask_ = 0;
};

// Copies regions out of one ChangeNeighbourhood; one per thread.
class WindowBuilder {
  public:
    explicit WindowBuilder(const ChangeNeighbourhood& area) : area_(area) {}

    // Fills `window` with `cells` (at least one) and `seeds` (at least one), both lists of
    // cells of the neighbourhood, every cell starting empty and every seed a full source.
    void build(const std::vector<CellNumber>& cells, const std::vector<CellNumber>& seeds,
               RegionWindow& window);

  private:
    const ChangeNeighbourhood& area_;
    NodeIndex nodes_;
};

}  // namespace weaver
