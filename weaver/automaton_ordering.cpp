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
          touched_(workspace.touched),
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
        if (region_.skeletonSeeds) {
            for (CellIndex seed : region_.seeds) {
                grids_.regionMarks[seed] = mark_ - 1;
                grids_.orders[seed] = 0;
            }
        }
        for (CellIndex cell : region_.cells) {
            grids_.potential[cell] = 0.0f;
            grids_.inflow[cell] = 0.0f;
        }
        for (CellIndex seed : region_.seeds) {
            grids_.potential[seed] = 1.0f;
        }
    }

    bool mayGive(CellIndex giver, CellIndex receiver) const {
        return grids_.regionMarks[receiver] >= mark_ &&
               grids_.potential[giver] > grids_.potential[receiver];
    }

    double difference(CellIndex giver, CellIndex receiver) const {
        return static_cast<double>(grids_.potential[giver]) -
               static_cast<double>(grids_.potential[receiver]);
    }

    void receive(CellIndex giver, CellIndex receiver) {
        if (!touched_[receiver]) {
            touched_[receiver] = 1;
            touchedList_.push_back(receiver);
        }
        float& inflow = grids_.inflow[receiver];
        inflow = static_cast<float>(difference(giver, receiver) + static_cast<double>(inflow));
        if (grids_.regionMarks[receiver] == mark_ &&
            static_cast<double>(grids_.potential[receiver]) + static_cast<double>(inflow) >
                constants_.reachThreshold) {
            frontier_.push_back(receiver);
            grids_.regionMarks[receiver] = mark_ + 1;
        }
    }

    // Frontier cells pass on what they give. Cells reached during this phase wait for the
    // next step.
    void runFrontierPhase() {
        std::size_t frontierLength = frontier_.size();
        for (std::size_t i = 0; i < frontierLength; ++i) {
            CellIndex giver = frontier_[i];
            for (std::ptrdiff_t step : grids_.steps) {
                CellIndex receiver = giver + static_cast<CellIndex>(step);
                if (mayGive(giver, receiver)) {
                    float& inflow = grids_.inflow[giver];
                    inflow = static_cast<float>(static_cast<double>(inflow) -
                                                difference(giver, receiver));
                    receive(giver, receiver);
                }
            }
        }
    }

    // Sources lose nothing; a source that gave nothing in this step drops out for good.
    void runSourcePhase() {
        std::size_t kept = 0;
        for (CellIndex source : sources_) {
            bool gave = false;
            for (std::ptrdiff_t step : grids_.steps) {
                CellIndex receiver = source + static_cast<CellIndex>(step);
                if (mayGive(source, receiver)) {
                    receive(source, receiver);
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
        for (CellIndex cell : touchedList_) {
            touched_[cell] = 0;
            float& potential = grids_.potential[cell];
            potential = static_cast<float>(rate * static_cast<double>(grids_.inflow[cell]) +
                                           static_cast<double>(potential));
            grids_.inflow[cell] = 0.0f;
            std::int32_t& cellMark = grids_.regionMarks[cell];
            if (cellMark < mark_ + 2 && potential > constants_.switchThreshold) {
                ++cellMark;
                grids_.orders[cell] = currentOrder_;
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
        for (CellIndex cell : frontier_) {
            if (grids_.regionMarks[cell] == mark_ + 2 &&
                static_cast<double>(grids_.potential[cell]) > constants_.promotionThreshold) {
                grids_.regionMarks[cell] = mark_ - 1;
                grids_.potential[cell] = 1.0f;
                sources_.push_back(cell);
            } else {
                frontier_[kept++] = cell;
            }
        }
        frontier_.resize(kept);
    }

    // A region the flow can no longer enter: its unswitched cells switch together now, so every
    // cell still ends with exactly one order value.
    void switchTheRestNow() {
        for (CellIndex cell : region_.cells) {
            if (grids_.orders[cell] < 0) {
                grids_.regionMarks[cell] = mark_ + 2;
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
    std::vector<std::uint8_t>& touched_;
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
