#include "weaver/direct_ordering.h"

namespace weaver {
namespace {

class DirectDiffusion {
  public:
    DirectDiffusion(const RegionToOrder& region, RegionGrids grids,
                    const DirectConstants& constants)
        : region_(region), grids_(grids), constants_(constants), mark_(region.mark) {}

    std::int32_t run() {
        startFlow(region_, grids_);
        std::size_t remaining = region_.cells.size();
        while (remaining > 0) {
            giveFromSeeds();
            giveWithinRegion();
            std::size_t switched = applyStep();
            if (switched > 0) {
                remaining -= switched;
                ++currentOrder_;
            } else if (!anythingFlows_) {
                // Nothing can flow any more, so no later step could switch a cell either.
                switchTheRestNow();
                break;
            }
        }
        return currentOrder_;
    }

  private:
    // The gift from `giver` to `receiver`, or 0 when it may not give: only to cells of the
    // region of lower potential.
    double giftTo(const FlowCell& giver, const FlowCell& receiver) const {
        if (receiver.regionMark < mark_ || !(giver.potential > receiver.potential)) {
            return 0.0;
        }
        return static_cast<double>(giver.potential) - static_cast<double>(receiver.potential);
    }

    static void addInflow(FlowCell& cell, double amount) {
        cell.inflow = static_cast<float>(amount + static_cast<double>(cell.inflow));
    }

    void giveFromSeeds() {
        anythingFlows_ = false;
        for (CellIndex seed : region_.seeds) {
            const FlowCell& giver = grids_.cells[seed];
            for (std::ptrdiff_t step : grids_.steps) {
                FlowCell& receiver = grids_.cells[seed + static_cast<CellIndex>(step)];
                double gift = giftTo(giver, receiver);
                if (gift > 0.0) {
                    addInflow(receiver, gift);
                    anythingFlows_ = true;
                }
            }
        }
    }

    // Potentials do not change in this phase, so every gift is computed from the potentials at
    // the start of the step.
    void giveWithinRegion() {
        for (CellIndex giverIndex : region_.cells) {
            FlowCell& giver = grids_.cells[giverIndex];
            for (std::ptrdiff_t step : grids_.steps) {
                FlowCell& receiver = grids_.cells[giverIndex + static_cast<CellIndex>(step)];
                double gift = giftTo(giver, receiver);
                if (gift > 0.0) {
                    giver.inflow = static_cast<float>(static_cast<double>(giver.inflow) - gift);
                    addInflow(receiver, gift);
                    anythingFlows_ = true;
                }
            }
        }
    }

    std::size_t applyStep() {
        std::size_t switched = 0;
        double rate = static_cast<double>(constants_.diffusionRate);
        for (CellIndex index : region_.cells) {
            FlowCell& cell = grids_.cells[index];
            cell.potential = static_cast<float>(rate * static_cast<double>(cell.inflow) +
                                                static_cast<double>(cell.potential));
            cell.inflow = 0.0f;
            if (cell.regionMark == mark_ && cell.potential > constants_.switchThreshold) {
                cell.regionMark = mark_ + 1;
                grids_.orders[index] = currentOrder_;
                ++switched;
            }
        }
        return switched;
    }

    void switchTheRestNow() {
        for (CellIndex cell : region_.cells) {
            if (grids_.cells[cell].regionMark == mark_) {
                grids_.cells[cell].regionMark = mark_ + 1;
                grids_.orders[cell] = currentOrder_;
            }
        }
        ++currentOrder_;
    }

    const RegionToOrder& region_;
    RegionGrids grids_;
    const DirectConstants& constants_;
    const std::int32_t mark_;
    std::int32_t currentOrder_ = 1;
    bool anythingFlows_ = false;
};

}  // namespace

std::int32_t orderDirectly(const RegionToOrder& region, RegionGrids grids,
                           const DirectConstants& constants) {
    return DirectDiffusion(region, grids, constants).run();
}

}  // namespace weaver
