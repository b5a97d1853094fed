#include "weaver/automaton_ordering.h"

#include <array>
#include <atomic>
#include <utility>

#include "weaver/automaton_grid_layout.h"
#include "weaver/automaton_rules.h"

namespace weaver {
namespace {

std::atomic<std::int64_t> neighbourVisits{0};

// The node window as the automaton sees it: nodes with a table of the neighbours that are cells
// of the region.
class WindowLayout {
  public:
    using Cell = FlowNode;

    explicit WindowLayout(RegionWindow& window)
        : window_(window), nodes_(window.nodes.data()), receivers_(window.receivers.data()) {}

    Cell& operator[](NodeNumber number) { return nodes_[number]; }
    float potential(NodeNumber number) const { return nodes_[number].potential; }
    void setPotential(NodeNumber number, float potential) { nodes_[number].potential = potential; }
    std::size_t cellCount() const { return static_cast<std::size_t>(window_.cellCount); }
    void listSeeds(std::vector<NodeNumber>& sources) const {
        for (NodeNumber seed = window_.cellCount; seed < window_.cellCount + window_.seedCount;
             ++seed) {
            sources.push_back(seed);
        }
    }
    // What a giver may give: bit k of `mask` is set when it may give to its neighbour k, and
    // `gift(k)` is then the difference of the two potentials, in double precision.
    struct Offer {
        std::uint32_t mask = 0;
        std::array<double, 8> gifts{};

        double gift(int k) const { return gifts[static_cast<std::size_t>(k)]; }
    };
    Offer offer(NodeNumber number, float potential) const {
        Offer offer;
        for (std::uint32_t k = 0; k < 8; ++k) {
            const NodeNumber receiver = receivers_[number][k];
            if (receiver != kNoReceiver && receives(nodes_[receiver]) &&
                potential > nodes_[receiver].potential) {
                offer.mask |= 1u << k;
                offer.gifts[k] = static_cast<double>(potential) -
                                 static_cast<double>(nodes_[receiver].potential);
            }
        }
        return offer;
    }
    NodeNumber neighbour(NodeNumber number, int k) const {
        return receivers_[number][static_cast<std::size_t>(k)];
    }
    void prefetch(NodeNumber) const {}

    static bool receives(const Cell& cell) { return cell.state != FlowState::kSource; }
    static bool isUnreached(const Cell& cell) { return cell.state == FlowState::kUnreached; }
    static bool isSwitched(const Cell& cell) { return cell.state == FlowState::kSwitched; }
    static bool isBelowSwitched(const Cell& cell) { return cell.state < FlowState::kSwitched; }
    static void markReached(Cell& cell) { cell.state = FlowState::kReached; }
    void makeSource(NodeNumber number) {
        nodes_[number].state = FlowState::kSource;
        nodes_[number].potential = kSourcePotential;
    }
    // Sets the touched flag; true when it was clear.
    static bool touch(Cell& cell) { return !std::exchange(cell.touched, true); }
    static void clearTouched(Cell& cell) { cell.touched = false; }
    void stepOn(NodeNumber number, std::int32_t order) {
        Cell& cell = nodes_[number];
        cell.state = static_cast<FlowState>(static_cast<std::uint8_t>(cell.state) + 1);
        window_.orders[static_cast<std::size_t>(number)] = order;
    }
    void switchUnswitched(std::int32_t order) {
        for (std::size_t cell = 0; cell < window_.orders.size(); ++cell) {
            if (window_.orders[cell] < 0) {
                nodes_[cell].state = FlowState::kSwitched;
                window_.orders[cell] = order;
            }
        }
    }

  private:
    RegionWindow& window_;
    FlowNode* nodes_;
    const ReceiverList* receivers_;
};

// One call of the automaton on one thread: the phases of every step in the order they run.
template <typename Layout>
std::int32_t runAutomaton(Layout layout, const AutomatonConstants& constants,
                          AutomatonWorkspace& workspace) {
    AutomatonSteps<Layout> steps(layout, constants, workspace);
    steps.start();
    while (!steps.finished()) {
        steps.countGivers();
        steps.giveFromFrontier(0, steps.frontier().size());
        steps.runSourcePhase();
        if (steps.touchedCount() == 0) {
            // Nothing received anything, so no later step can change anything either.
            steps.switchTheRestNow();
            break;
        }
        steps.endStep(steps.updateTouched(0, steps.touchedCount()));
    }
    addNeighbourVisits(steps.neighbourVisits());
    return steps.orderCount();
}

}  // namespace

std::int32_t orderByAutomaton(RegionWindow& window, const AutomatonConstants& constants,
                              AutomatonWorkspace& workspace) {
    return runAutomaton(WindowLayout(window), constants, workspace);
}

std::int32_t orderByAutomaton(AutomatonGrid& grid, const AutomatonConstants& constants,
                              AutomatonWorkspace& workspace) {
    return runAutomaton(GridLayout(grid), constants, workspace);
}

void addNeighbourVisits(std::int64_t visits) {
    neighbourVisits.fetch_add(visits, std::memory_order_relaxed);
}

std::int64_t automatonNeighbourVisits() {
    return neighbourVisits.load();
}

}  // namespace weaver
