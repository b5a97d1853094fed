#include "weaver/direct_ordering.h"

namespace weaver {
namespace {

class DirectDiffusion {
public:
    DirectDiffusion(const RegionToOrder& region, RegionGrids grids, const DirectConstants& constants)
        : region_(region), grids_(grids), constants_(constants), mark_(region.mark) {}

    std::int32_t run() {
        start();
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
    void start() {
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

    // The gift from `giver` to `receiver`, or 0 when it may not give: only to cells of the
    // region of lower potential.
    double giftTo(CellIndex giver, CellIndex receiver) const {
        if (grids_.regionMarks[receiver] < mark_ ||
            !(grids_.potential[giver] > grids_.potential[receiver])) {
            return 0.0;
        }
        return static_cast<double>(grids_.potential[giver]) -
               static_cast<double>(grids_.potential[receiver]);
    }

    void addInflow(CellIndex cell, double amount) {
        float& inflow = grids_.inflow[cell];
        inflow = static_cast<float>(amount + static_cast<double>(inflow));
    }

    void giveFromSeeds() {
        anythingFlows_ = false;
        for (CellIndex seed : region_.seeds) {
            for (std::ptrdiff_t step : grids_.steps) {
                CellIndex receiver = seed + static_cast<CellIndex>(step);
                double gift = giftTo(seed, receiver);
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
        for (CellIndex giver : region_.cells) {
            for (std::ptrdiff_t step : grids_.steps) {
                CellIndex receiver = giver + static_cast<CellIndex>(step);
                double gift = giftTo(giver, receiver);
                if (gift > 0.0) {
                    float& inflow = grids_.inflow[giver];
                    inflow = static_cast<float>(static_cast<double>(inflow) - gift);
                    addInflow(receiver, gift);
                    anythingFlows_ = true;
                }
            }
        }
    }

    std::size_t applyStep() {
        std::size_t switched = 0;
        double rate = static_cast<double>(constants_.diffusionRate);
        for (CellIndex cell : region_.cells) {
            float& potential = grids_.potential[cell];
            potential = static_cast<float>(rate * static_cast<double>(grids_.inflow[cell]) +
                                           static_cast<double>(potential));
            grids_.inflow[cell] = 0.0f;
            if (grids_.regionMarks[cell] == mark_ && potential > constants_.switchThreshold) {
                grids_.regionMarks[cell] = mark_ + 1;
                grids_.orders[cell] = currentOrder_;
                ++switched;
            }
        }
        return switched;
    }

    void switchTheRestNow() {
        for (CellIndex cell : region_.cells) {
            if (grids_.regionMarks[cell] == mark_) {
                grids_.regionMarks[cell] = mark_ + 1;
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
