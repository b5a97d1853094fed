#include "weaver/automaton_ordering.h"

namespace weaver {
namespace {

// One call of the automaton: the steps below in the order they run.
class Automaton {
  public:
    Automaton(RegionWindow& window, const AutomatonConstants& constants,
              AutomatonWorkspace& workspace)
        : window_(window),
          nodes_(window.nodes.data()),
          receivers_(window.receivers.data()),
          constants_(constants),
          sources_(workspace.sources),
          frontier_(workspace.frontier),
          touchedList_(workspace.touchedList),
          remaining_(static_cast<std::size_t>(window.cellCount)) {}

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
        sources_.clear();
        for (NodeNumber seed = window_.cellCount; seed < window_.cellCount + window_.seedCount;
             ++seed) {
            sources_.push_back(seed);
        }
        frontier_.clear();
        touchedList_.clear();
        touchedList_.reserve(static_cast<std::size_t>(window_.cellCount));
    }

    static bool mayGive(float giverPotential, const FlowNode& receiver) {
        return receiver.state != FlowState::kSource && giverPotential > receiver.potential;
    }

    static double difference(float giverPotential, const FlowNode& receiver) {
        return static_cast<double>(giverPotential) - static_cast<double>(receiver.potential);
    }

    // `gift` is the giver's potential minus the receiver's, in double precision.
    void receive(double gift, NodeNumber receiverNumber) {
        FlowNode& receiver = nodes_[receiverNumber];
        if (!receiver.touched) {
            receiver.touched = true;
            touchedList_.push_back(receiverNumber);
        }
        receiver.inflow = static_cast<float>(gift + static_cast<double>(receiver.inflow));
        if (receiver.state == FlowState::kUnreached &&
            static_cast<double>(receiver.potential) + static_cast<double>(receiver.inflow) >
                constants_.reachThreshold) {
            frontier_.push_back(receiverNumber);
            receiver.state = FlowState::kReached;
        }
    }

    // Frontier cells pass on what they give. Cells reached during this phase wait for the
    // next step. A giver is never its own receiver, so its potential and inflow stay in
    // registers while it gives (about a tenth of the automaton's time on large regions).
    void runFrontierPhase() {
        const std::size_t frontierLength = frontier_.size();
        for (std::size_t i = 0; i < frontierLength; ++i) {
            const NodeNumber giverNumber = frontier_[i];
            FlowNode& giver = nodes_[giverNumber];
            const float potential = giver.potential;
            float inflow = giver.inflow;
            for (NodeNumber receiver : receivers_[giverNumber]) {
                if (receiver != kNoReceiver && mayGive(potential, nodes_[receiver])) {
                    const double gift = difference(potential, nodes_[receiver]);
                    inflow = static_cast<float>(static_cast<double>(inflow) - gift);
                    receive(gift, receiver);
                }
            }
            giver.inflow = inflow;
        }
    }

    // Sources lose nothing; a source that gave nothing in this step drops out for good.
    void runSourcePhase() {
        std::size_t kept = 0;
        for (NodeNumber source : sources_) {
            const float potential = nodes_[source].potential;
            bool gave = false;
            for (NodeNumber receiver : receivers_[source]) {
                if (receiver != kNoReceiver && mayGive(potential, nodes_[receiver])) {
                    receive(difference(potential, nodes_[receiver]), receiver);
                    gave = true;
                }
            }
            if (gave) {
                sources_[kept++] = source;
            }
        }
        sources_.resize(kept);
    }

    // Returns the number of cells that switched in this step. A cell below the switched state
    // moves one state on when its potential passes the threshold; only a reached cell can.
    std::size_t runApplyPhase() {
        std::size_t switched = 0;
        const double rate = static_cast<double>(constants_.diffusionRate);
        for (NodeNumber number : touchedList_) {
            FlowNode& cell = nodes_[number];
            cell.touched = false;
            cell.potential = static_cast<float>(rate * static_cast<double>(cell.inflow) +
                                                static_cast<double>(cell.potential));
            cell.inflow = 0.0f;
            if (cell.state < FlowState::kSwitched && cell.potential > constants_.switchThreshold) {
                cell.state = static_cast<FlowState>(static_cast<std::uint8_t>(cell.state) + 1);
                window_.orders[static_cast<std::size_t>(number)] = currentOrder_;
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
        for (NodeNumber number : frontier_) {
            FlowNode& cell = nodes_[number];
            if (cell.state == FlowState::kSwitched &&
                static_cast<double>(cell.potential) > constants_.promotionThreshold) {
                cell.state = FlowState::kSource;
                cell.potential = 1.0f;
                sources_.push_back(number);
            } else {
                frontier_[kept++] = number;
            }
        }
        frontier_.resize(kept);
    }

    // A region the flow can no longer enter: its unswitched cells switch together now, so every
    // cell still ends with exactly one order value.
    void switchTheRestNow() {
        for (std::size_t cell = 0; cell < window_.orders.size(); ++cell) {
            if (window_.orders[cell] < 0) {
                nodes_[cell].state = FlowState::kSwitched;
                window_.orders[cell] = currentOrder_;
            }
        }
        remaining_ = 0;
        ++currentOrder_;
    }

    RegionWindow& window_;
    FlowNode* nodes_;
    const ReceiverList* receivers_;
    const AutomatonConstants& constants_;
    std::vector<NodeNumber>& sources_;
    std::vector<NodeNumber>& frontier_;
    std::vector<NodeNumber>& touchedList_;
    std::size_t remaining_;
    std::int32_t currentOrder_ = 1;
    std::int32_t productiveSteps_ = 0;
};

}  // namespace

std::int32_t orderByAutomaton(RegionWindow& window, const AutomatonConstants& constants,
                              AutomatonWorkspace& workspace) {
    return Automaton(window, constants, workspace).run();
}

}  // namespace weaver
