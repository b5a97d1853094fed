// The automaton's step, written once for any layout of the cells (see automaton_grid_layout.h
// and automaton_ordering.cpp) and for both drivers: the automaton on one thread and its team.
// A driver calls the phases of a step in the order they run; the rule, and with it every order
// of visits and of float additions, lives here.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "weaver/automaton_ordering.h"

namespace weaver {

// Adds to the count that automatonNeighbourVisits reports.
void addNeighbourVisits(std::int64_t visits);

// Which neighbours some givers of the frontier give to, noted without writing any cell: for
// each giver in frontier order, bit k is set when it gives to its neighbour k. Room for
// `givers` givers is made once, so noting allocates nothing.
struct NotedGivers {
    std::vector<std::uint8_t> masks;

    void makeRoom(std::size_t givers) {
        if (masks.size() < givers) {
            masks.resize(givers);
        }
    }
};

template <typename Layout>
class AutomatonSteps {
    using Cell = typename Layout::Cell;
    static constexpr std::size_t kPrefetchDistance = 16;

  public:
    AutomatonSteps(Layout layout, const AutomatonConstants& constants,
                   AutomatonWorkspace& workspace)
        : layout_(layout),
          constants_(constants),
          sources_(workspace.sources),
          frontier_(workspace.frontier),
          workspace_(workspace),
          remaining_(layout.cellCount()) {}

    // The seeds become the sources; the frontier is empty.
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

    bool finished() const { return remaining_ == 0; }
    // One more than the highest order value given so far.
    std::int32_t orderCount() const { return currentOrder_; }
    std::vector<NodeNumber>& frontier() { return frontier_; }
    std::size_t touchedCount() const { return touchedCount_; }
    // Cells not switched yet: at most this many join the frontier in a step.
    std::size_t unswitchedCount() const { return remaining_; }

    // The step's givers go into the count of neighbour visits.
    void countGivers() { givers_ += static_cast<std::int64_t>(frontier_.size() + sources_.size()); }
    std::int64_t neighbourVisits() const { return 8 * givers_; }

    // Frontier cells [first, end) pass on what they give, in frontier order. Cells reached
    // during this phase join the frontier's end and wait for the next step.
    void giveFromFrontier(std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            if (i + kPrefetchDistance < end) {
                layout_.prefetch(frontier_[i + kPrefetchDistance]);
            }
            const NodeNumber giver = frontier_[i];
            const auto offer = layout_.offer(giver, layout_.potential(giver));
            pass(giver, offer.mask, [&offer](int k) { return offer.gift(k); });
        }
    }

    // Notes which neighbours givers [first, end) of `givers` (the frontier as the step began)
    // will give to. Reads only the layout's mirror of the potentials, which no phase but the
    // update of touched cells changes, so it may run while another thread gives.
    void noteFrontierGivers(const NodeNumber* givers, std::size_t first, std::size_t end,
                            NotedGivers& noted) const {
        for (std::size_t i = first; i < end; ++i) {
            noted.masks[i - first] =
                static_cast<std::uint8_t>(layout_.offerFromMirror(givers[i]).mask);
        }
    }

    // Frontier cells [first, end) give to the neighbours noted for them: the same as
    // giveFromFrontier. A gift is the giver's potential minus the receiver's, read where the
    // receipt is written anyway.
    void giveToNotedReceivers(std::size_t first, std::size_t end, const NotedGivers& noted) {
        for (std::size_t i = first; i < end; ++i) {
            if (i + kPrefetchDistance < end) {
                layout_.prefetch(frontier_[i + kPrefetchDistance]);
            }
            const NodeNumber giver = frontier_[i];
            const auto potential = static_cast<double>(layout_.potential(giver));
            pass(giver, noted.masks[i - first], [&](int k) {
                return potential -
                       static_cast<double>(layout_.potential(layout_.neighbour(giver, k)));
            });
        }
    }

    // Sources lose nothing; a source that gave nothing in this step drops out for good.
    void runSourcePhase() {
        std::size_t kept = 0;
        for (NodeNumber source : sources_) {
            const auto offer = layout_.offer(source, kSourcePotential);
            for (std::uint32_t mask = offer.mask; mask != 0; mask &= mask - 1) {
                const int k = std::countr_zero(mask);
                receive(offer.gift(k), layout_.neighbour(source, k));
            }
            if (offer.mask != 0) {
                sources_[kept++] = source;
            }
        }
        sources_.resize(kept);
    }

    // The update of touched cells [first, end) of the step's list: each one's inflow flows into
    // its potential. Cells are independent of each other here. Returns how many switched.
    std::size_t updateTouched(std::size_t first, std::size_t end) {
        std::size_t switched = 0;
        for (std::size_t i = first; i < end; ++i) {
            switched += updateTouchedCell(touchedList_[i]) ? 1 : 0;
        }
        return switched;
    }

    // Closes a step in which `switched` cells switched: a productive step uses an order value,
    // and every few productive steps well-filled switched cells become sources.
    void endStep(std::size_t switched) {
        touchedCount_ = 0;
        remaining_ -= switched;
        if (switched > 0) {
            ++productiveSteps_;
            if (productiveSteps_ % constants_.promotionInterval == 0) {
                promoteFilledCells();
            }
            ++currentOrder_;
        }
    }

    // A region the flow can no longer enter: its unswitched cells switch together now, so every
    // cell still ends with exactly one order value.
    void switchTheRestNow() {
        layout_.switchUnswitched(currentOrder_);
        remaining_ = 0;
        ++currentOrder_;
    }

  private:
    // The giver passes the gifts of `mask` to its neighbours, in neighbour order; `giftTo(k)`
    // is its potential minus neighbour k's, in double precision. A giver is never its own
    // receiver, so its inflow stays in a register while it gives.
    template <typename GiftTo>
    void pass(NodeNumber giverNumber, std::uint32_t mask, GiftTo giftTo) {
        Cell& giver = layout_[giverNumber];
        float inflow = giver.inflow;
        for (; mask != 0; mask &= mask - 1) {
            const int k = std::countr_zero(mask);
            const double gift = giftTo(k);
            inflow = static_cast<float>(static_cast<double>(inflow) - gift);
            receive(gift, layout_.neighbour(giverNumber, k));
        }
        giver.inflow = inflow;
    }

    // Every receipt is rounded to single precision; the gift that first lifts potential and
    // inflow above the reach threshold puts the cell on the frontier.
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

    // Returns true when the cell switches now, taking the current order value; a cell below
    // the switched state moves one state on when its potential passes the threshold, and only
    // a reached cell can.
    bool updateTouchedCell(NodeNumber number) {
        auto& cell = layout_[number];
        Layout::clearTouched(cell);
        const auto potential = static_cast<float>(static_cast<double>(constants_.diffusionRate) *
                                                      static_cast<double>(cell.inflow) +
                                                  static_cast<double>(layout_.potential(number)));
        layout_.setPotential(number, potential);
        cell.inflow = 0.0f;
        if (Layout::isBelowSwitched(cell) && potential > constants_.switchThreshold) {
            layout_.stepOn(number, currentOrder_);
            return true;
        }
        return false;
    }

    // Switched cells that are well filled leave the frontier, keeping the order of the others,
    // and become sources at its end, in frontier order.
    void promoteFilledCells() {
        std::size_t kept = 0;
        for (NodeNumber number : frontier_) {
            if (Layout::isSwitched(layout_[number]) &&
                static_cast<double>(layout_.potential(number)) > constants_.promotionThreshold) {
                layout_.makeSource(number);
                sources_.push_back(number);
            } else {
                frontier_[kept++] = number;
            }
        }
        frontier_.resize(kept);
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

}  // namespace weaver
