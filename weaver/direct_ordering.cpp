/*
 * Orders a change region's cells by a synchronous diffusion from its seeds: each step runs the
 * seed phase, the within-region phase and the update, and every cell that crosses the threshold in
 * one step gets that step's order value. Nodes 0 to cellCount - 1 are the region's cells and the
 * seedCount nodes after them are its seeds; only cells are updated or given orders. A step in
 * which nothing switches keeps the order value, so the values used stay consecutive from 1.
 */
#include "weaver/direct_ordering.h"

namespace weaver {
namespace {

// Cells are unreached until they switch; every cell of the window receives, seeds never do.
class DirectDiffusion {
  public:
    // Node and receiver storage is reached through pointers taken once here, so it must stay in
    // place while the run lasts.
    DirectDiffusion(RegionWindow& window, const DirectConstants& constants)
        : window_(window),
          nodes_(window.nodes.data()),
          receivers_(window.receivers.data()),
          constants_(constants) {}

    std::int32_t run() {
        std::size_t remaining = static_cast<std::size_t>(window_.cellCount);
        // remaining counts the cells not yet switched; a window with no cells returns 1 at once.
        while (remaining > 0) {
            giveFromSeeds();
            giveWithinRegion();
            std::size_t switched = applyStep();
            // A step where potential still flows but no cell crosses the threshold gives no order
            // value, and the loop runs another step.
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
    // The gift from `giver` to `receiver`, or 0 when it may not give: only to lower cells.
    static double giftTo(const FlowNode& giver, const FlowNode& receiver) {
        // A negated comparison, so equal potentials, or a NaN on either side, give nothing.
        // Example: giver 0.5 and receiver 0.2 give 0.3.
        if (!(giver.potential > receiver.potential)) {
            return 0.0;
        }
        return static_cast<double>(giver.potential) - static_cast<double>(receiver.potential);
    }

    static void addInflow(FlowNode& node, double amount) {
        node.inflow = static_cast<float>(amount + static_cast<double>(node.inflow));
    }

    void giveFromSeeds() {
        // Reset at the start of each step and set by either giving phase, so after the update it
        // tells whether this step moved anything.
        anythingFlows_ = false;
        for (NodeNumber seed = window_.cellCount; seed < window_.cellCount + window_.seedCount;
             ++seed) {
            const FlowNode& giver = nodes_[seed];
            for (NodeNumber receiver : receivers_[seed]) {
                if (receiver == kNoReceiver) {
                    continue;
                }
                double gift = giftTo(giver, nodes_[receiver]);
                if (gift > 0.0) {
                    addInflow(nodes_[receiver], gift);
                    anythingFlows_ = true;
                }
            }
        }
    }

    // Potentials do not change in this phase, so every gift is computed from the potentials at
    // the start of the step.
    void giveWithinRegion() {
        for (NodeNumber giverNumber = 0; giverNumber < window_.cellCount; ++giverNumber) {
            FlowNode& giver = nodes_[giverNumber];
            for (NodeNumber receiver : receivers_[giverNumber]) {
                if (receiver == kNoReceiver) {
                    continue;
                }
                double gift = giftTo(giver, nodes_[receiver]);
                if (gift > 0.0) {
                    // A cell's gift comes out of its own inflow, while a seed's gift costs the
                    // seed nothing, so seed potentials never change here.
                    giver.inflow = static_cast<float>(static_cast<double>(giver.inflow) - gift);
                    addInflow(nodes_[receiver], gift);
                    anythingFlows_ = true;
                }
            }
        }
    }

    std::size_t applyStep() {
        std::size_t switched = 0;
        const double rate = static_cast<double>(constants_.diffusionRate);
        for (NodeNumber number = 0; number < window_.cellCount; ++number) {
            FlowNode& cell = nodes_[number];
            // With the default rate 0.1, a cell at potential 0 with inflow 1.0 rises to 0.1, above
            // the default threshold 0.01, and switches with this step's order value.
            cell.potential = static_cast<float>(rate * static_cast<double>(cell.inflow) +
                                                static_cast<double>(cell.potential));
            cell.inflow = 0.0f;
            if (cell.state == FlowState::kUnreached &&
                cell.potential > constants_.switchThreshold) {
                cell.state = FlowState::kSwitched;
                window_.orders[static_cast<std::size_t>(number)] = currentOrder_;
                ++switched;
            }
        }
        return switched;
    }

    void switchTheRestNow() {
        for (NodeNumber number = 0; number < window_.cellCount; ++number) {
            if (nodes_[number].state == FlowState::kUnreached) {
                nodes_[number].state = FlowState::kSwitched;
                window_.orders[static_cast<std::size_t>(number)] = currentOrder_;
            }
        }
        // Incremented so that run still returns one more than the highest order value given.
        ++currentOrder_;
    }

    RegionWindow& window_;
    FlowNode* nodes_;
    const ReceiverList* receivers_;
    const DirectConstants& constants_;
    std::int32_t currentOrder_ = 1;
    bool anythingFlows_ = false;
};

}  // namespace

std::int32_t orderDirectly(RegionWindow& window, const DirectConstants& constants) {
    return DirectDiffusion(window, constants).run();
}

}  // namespace weaver
