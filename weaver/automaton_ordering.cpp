#include "weaver/automaton_ordering.h"

#include <array>
#include <atomic>
#include <bit>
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

// One call of the automaton: the steps below in the order they run. The layout decides only
// where a cell's data lives and how its neighbours are found; the rule, and with it every
// order of visits and of float additions, is this one.
constexpr std::size_t kPrefetchDistance = 16;

template <typename Layout>
class Automaton {
    using Cell = typename Layout::Cell;

  public:
    Automaton(Layout layout, const AutomatonConstants& constants, AutomatonWorkspace& workspace)
        : layout_(layout),
          constants_(constants),
          sources_(workspace.sources),
          frontier_(workspace.frontier),
          workspace_(workspace),
          remaining_(layout.cellCount()) {}

    std::int32_t run() {
        start();
        while (remaining_ > 0) {
            givers_ += static_cast<std::int64_t>(frontier_.size() + sources_.size());
            runFrontierPhase();
            runSourcePhase();
            if (touchedCount_ == 0) {
                // Nothing received anything, so no later step can change anything either.
                switchTheRestNow();
                break;
            }
            std::size_t switched = runApplyPhase();
            if (switched > 0) {
                ++productiveSteps_;
                if (productiveSteps_ % constants_.promotionInterval == 0) {
                    promoteFilledCells(layout_, frontier_, sources_, constants_);
                }
                ++currentOrder_;
            }
        }
        neighbourVisits.fetch_add(8 * givers_, std::memory_order_relaxed);
        return currentOrder_;
    }

  private:
    void start() {
        sources_.clear();
        layout_.listSeeds(sources_);
        frontier_.clear();
        // A cell is on the touched list at most once a step, and only region cells receive.
        const std::size_t room = layout_.cellCount() + 1;
        if (workspace_.touchedCapacity < room) {
            workspace_.touchedList.reset();
            workspace_.touchedList = std::make_unique_for_overwrite<NodeNumber[]>(room);
            workspace_.touchedCapacity = room;
        }
        touchedList_ = workspace_.touchedList.get();
        touchedCount_ = 0;
    }

    // Calls `give` with each neighbour that the giver at `number` may give to and the gift, in
    // neighbour order. A gift changes no potential and no cell's readiness to receive, so which
    // neighbours receive, and what, is known before the first gift.
    template <typename Give>
    void forEachReceiver(NodeNumber number, float potential, Give give) {
        const auto offer = layout_.offer(number, potential);
        for (std::uint32_t mask = offer.mask; mask != 0; mask &= mask - 1) {
            const int k = std::countr_zero(mask);
            give(layout_.neighbour(number, k), offer.gift(k));
        }
    }

    // `gift` is the giver's potential minus the receiver's, in double precision.
    void receive(double gift, NodeNumber receiverNumber) {
        Cell& receiver = layout_[receiverNumber];
        // Written every time, kept only on the first receipt: no branch to mispredict.
        touchedList_[touchedCount_] = receiverNumber;
        touchedCount_ += Layout::touch(receiver) ? 1 : 0;
        receiver.inflow = static_cast<float>(gift + static_cast<double>(receiver.inflow));
        if (Layout::isUnreached(receiver) &&
            static_cast<double>(layout_.potential(receiverNumber)) +
                    static_cast<double>(receiver.inflow) >
                constants_.reachThreshold) {
            frontier_.push_back(receiverNumber);
            Layout::markReached(receiver);
        }
    }

    // Frontier cells pass on what they give. Cells reached during this phase wait for the
    // next step. A giver is never its own receiver, so its potential and inflow stay in
    // registers while it gives.
    void runFrontierPhase() {
        const std::size_t frontierLength = frontier_.size();
        for (std::size_t i = 0; i < frontierLength; ++i) {
            if (i + kPrefetchDistance < frontierLength) {
                layout_.prefetch(frontier_[i + kPrefetchDistance]);
            }
            const NodeNumber giverNumber = frontier_[i];
            Cell& giver = layout_[giverNumber];
            const float potential = layout_.potential(giverNumber);
            float inflow = giver.inflow;
            forEachReceiver(giverNumber, potential, [&](NodeNumber receiver, double gift) {
                inflow = static_cast<float>(static_cast<double>(inflow) - gift);
                receive(gift, receiver);
            });
            giver.inflow = inflow;
        }
    }

    // Sources lose nothing; a source that gave nothing in this step drops out for good.
    void runSourcePhase() {
        std::size_t kept = 0;
        for (NodeNumber source : sources_) {
            bool gave = false;
            forEachReceiver(source, kSourcePotential, [&](NodeNumber receiver, double gift) {
                receive(gift, receiver);
                gave = true;
            });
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
        for (std::size_t i = 0; i < touchedCount_; ++i) {
            if (updateTouchedCell(layout_, touchedList_[i], constants_, currentOrder_)) {
                --remaining_;
                ++switched;
            }
        }
        touchedCount_ = 0;
        return switched;
    }

    // A region the flow can no longer enter: its unswitched cells switch together now, so every
    // cell still ends with exactly one order value.
    void switchTheRestNow() {
        layout_.switchUnswitched(currentOrder_);
        remaining_ = 0;
        ++currentOrder_;
    }

    Layout layout_;
    const AutomatonConstants& constants_;
    std::vector<NodeNumber>& sources_;
    std::vector<NodeNumber>& frontier_;
    AutomatonWorkspace& workspace_;
    NodeNumber* touchedList_ = nullptr;
    std::size_t touchedCount_ = 0;
    std::size_t remaining_;
    std::int32_t currentOrder_ = 1;
    std::int32_t productiveSteps_ = 0;
    std::int64_t givers_ = 0;
};

}  // namespace

std::int32_t orderByAutomaton(RegionWindow& window, const AutomatonConstants& constants,
                              AutomatonWorkspace& workspace) {
    return Automaton<WindowLayout>(WindowLayout(window), constants, workspace).run();
}

std::int32_t orderByAutomaton(AutomatonGrid& grid, const AutomatonConstants& constants,
                              AutomatonWorkspace& workspace) {
    return Automaton<GridLayout>(GridLayout(grid), constants, workspace).run();
}

std::int64_t automatonNeighbourVisits() {
    return neighbourVisits.load();
}

}  // namespace weaver
