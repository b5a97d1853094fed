#include "weaver/automaton_ordering.h"

namespace weaver {
namespace {

// One call of the automaton: the steps below in the order they run.
class Automaton {
  public:
    Automaton(const RegionToOrder& region, RegionGrids grids, const AutomatonConstants& constants,
              AutomatonWorkspace& workspace)
        : region_(region),
          grids_(grids),
          constants_(constants),
          sources_(workspace.sources),
          frontier_(workspace.frontier),
          touchedList_(workspace.touchedList),
          mark_(region.mark),
          remaining_(region.cells.size()) {}

    std::int32_t run() {
        start();
        while (remaining_ > 0) {
            runFrontierPhase();
            runSourcePhase();
            if (touchedList_.empty()) {
                // Nothing received anything, so no later step can change anything either.
                switchTheRestNow();
                break;
            }
            std::size_t switched = runApplyPhase();
            if (switched > 0) {
                ++productiveSteps_;
                if (productiveSteps_ % constants_.promotionInterval == 0) {
                    promoteFilledCells();
                }
                ++currentOrder_;
            }
        }
        return currentOrder_;
    }

  private:
    void start() {
        sources_.assign(region_.seeds.begin(), region_.seeds.end());
        frontier_.clear();
        touchedList_.clear();
        touchedList_.reserve(region_.cells.size());
        startFlow(region_, grids_);
    }

    bool mayGive(const FlowCell& giver, const FlowCell& receiver) const {
        return receiver.regionMark >= mark_ && giver.potential > receiver.potential;
    }

    static double difference(const FlowCell& giver, const FlowCell& receiver) {
        return static_cast<double>(giver.potential) - static_cast<double>(receiver.potential);
    }

    void receive(const FlowCell& giver, CellIndex receiverIndex) {
        FlowCell& receiver = grids_.cells[receiverIndex];
        if (!receiver.touched) {
            receiver.touched = true;
            touchedList_.push_back(receiverIndex);
        }
        receiver.inflow =
            static_cast<float>(difference(giver, receiver) + static_cast<double>(receiver.inflow));
        if (receiver.regionMark == mark_ &&
            static_cast<double>(receiver.potential) + static_cast<double>(receiver.inflow) >
                constants_.reachThreshold) {
            frontier_.push_back(receiverIndex);
            receiver.regionMark = mark_ + 1;
        }
    }

    // Frontier cells pass on what they give. Cells reached during this phase wait for the
    // next step.
    void runFrontierPhase() {
        std::size_t frontierLength = frontier_.size();
        for (std::size_t i = 0; i < frontierLength; ++i) {
            CellIndex giverIndex = frontier_[i];
            FlowCell& giver = grids_.cells[giverIndex];
            for (std::ptrdiff_t step : grids_.steps) {
                CellIndex receiver = giverIndex + static_cast<CellIndex>(step);
                if (mayGive(giver, grids_.cells[receiver])) {
                    giver.inflow = static_cast<float>(static_cast<double>(giver.inflow) -
                                                      difference(giver, grids_.cells[receiver]));
                    receive(giver, receiver);
                }
            }
        }
    }

    // Sources lose nothing; a source that gave nothing in this step drops out for good.
    void runSourcePhase() {
        std::size_t kept = 0;
        for (CellIndex source : sources_) {
            const FlowCell& giver = grids_.cells[source];
            bool gave = false;
            for (std::ptrdiff_t step : grids_.steps) {
                CellIndex receiver = source + static_cast<CellIndex>(step);
                if (mayGive(giver, grids_.cells[receiver])) {
                    receive(giver, receiver);
                    gave = true;
                }
            }
            if (gave) {
                sources_[kept++] = source;
            }
        }
        sources_.resize(kept);
    }

    // Returns the number of cells that switched in this step.
    std::size_t runApplyPhase() {
        std::size_t switched = 0;
        double rate = static_cast<double>(constants_.diffusionRate);
        for (CellIndex index : touchedList_) {
            FlowCell& cell = grids_.cells[index];
            cell.touched = false;
            cell.potential = static_cast<float>(rate * static_cast<double>(cell.inflow) +
                                                static_cast<double>(cell.potential));
            cell.inflow = 0.0f;
            if (cell.regionMark < mark_ + 2 && cell.potential > constants_.switchThreshold) {
                ++cell.regionMark;
                grids_.orders[index] = currentOrder_;
                --remaining_;
                ++switched;
            }
        }
        touchedList_.clear();
        return switched;
    }

    // Switched cells that are well filled leave the frontier and become sources.
    void promoteFilledCells() {
        std::size_t kept = 0;
        for (CellIndex index : frontier_) {
            FlowCell& cell = grids_.cells[index];
            if (cell.regionMark == mark_ + 2 &&
                static_cast<double>(cell.potential) > constants_.promotionThreshold) {
                cell.regionMark = mark_ - 1;
                cell.potential = 1.0f;
                sources_.push_back(index);
            } else {
                frontier_[kept++] = index;
            }
        }
        frontier_.resize(kept);
    }

    // A region the flow can no longer enter: its unswitched cells switch together now, so every
    // cell still ends with exactly one order value.
    void switchTheRestNow() {
        for (CellIndex cell : region_.cells) {
            if (grids_.orders[cell] < 0) {
                grids_.cells[cell].regionMark = mark_ + 2;
                grids_.orders[cell] = currentOrder_;
            }
        }
        remaining_ = 0;
        ++currentOrder_;
    }

    const RegionToOrder& region_;
    RegionGrids grids_;
    const AutomatonConstants& constants_;
    CellList& sources_;
    CellList& frontier_;
    CellList& touchedList_;
    const std::int32_t mark_;
    std::size_t remaining_;
    std::int32_t currentOrder_ = 1;
    std::int32_t productiveSteps_ = 0;
};

}  // namespace

std::int32_t orderByAutomaton(const RegionToOrder& region, RegionGrids grids,
                              const AutomatonConstants& constants, AutomatonWorkspace& workspace) {
    return Automaton(region, grids, constants, workspace).run();
}

}  // namespace weaver
