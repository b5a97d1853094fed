// The automaton's step, written once for any layout of the cells (see automaton_grid_layout.h
// and automaton_ordering.cpp) and for both drivers: the automaton on one thread and its team.
// A driver calls the phases of a step in the order they run; the rule, and with it every order
// of visits and of float additions, lives here. A thread of a team gives and receives through
// passInStripe and receiveInStripe, the rule of pass and receive for the cells of its stripe:
// one template for both cost the walk on one thread 3 to 8 % of its time, as the compiler laid
// out its hottest loop worse.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "weaver/automaton_ordering.h"

namespace weaver {

// Adds to the count that automatonNeighbourVisits reports.
void addNeighbourVisits(std::int64_t visits);

// The cells one thread of a team looks after in a step: grid indices [first, end). Their
// inflows, marks and receipts are the thread's own; every other cell it only reads, and only
// the potentials, which no thread changes while gifts are given.
struct Stripe {
    NodeNumber first = 0;
    NodeNumber end = 0;

    bool owns(NodeNumber cell) const { return cell >= first && cell < end; }
};

// What one thread of a team gathers while a step's gifts are given: the cells of its stripe
// that received, and for each cell of its stripe that was reached, the place in the step of
// the gift that reached it. The gifts of a step come in one order on one thread: the frontier's
// givers in frontier order, then the sources in list order, each giver's gifts in neighbour
// order; a gift's place is its giver's place in that order times 8 plus the neighbour.
struct StripeReceipts {
    Stripe stripe;
    std::unique_ptr<NodeNumber[]> touchedList;
    std::size_t touchedCount = 0;
    std::vector<std::uint64_t> reachedBy;
    std::size_t switched = 0;
};

// What a run of steps on one thread did.
struct StepsAlone {
    std::size_t steps = 0;
    std::size_t givers = 0;
    // False when a step found nothing to receive anything: no later step could change
    // anything either, and the cells not switched yet have switched together.
    bool goesOn = true;
};

template <typename Layout>
class AutomatonSteps {
    using Cell = typename Layout::Cell;
    static constexpr std::size_t kPrefetchDistance = 16;

    // Where the receipts of one thread of a team go while it gives for its stripe. A walk works
    // on a copy of its own, which the compiler keeps in registers.
    struct StripeWalk {
        Stripe stripe;
        NodeNumber* list = nullptr;
        std::size_t count = 0;
        std::vector<std::uint64_t>* reachedBy = nullptr;
        std::uint64_t giftPlace = 0;

        explicit StripeWalk(StripeReceipts& receipts)
            : stripe(receipts.stripe),
              list(receipts.touchedList.get()),
              count(receipts.touchedCount),
              reachedBy(&receipts.reachedBy) {}
        bool owns(NodeNumber cell) const { return stripe.owns(cell); }
        void placeGift(std::uint64_t place) { giftPlace = place; }
        void reach(NodeNumber) { reachedBy->push_back(giftPlace); }
    };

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

    // Steps of a team's leader on its own, until the region is done, `most` steps have run,
    // or a step would begin with `frontierFrom` givers or more. They run on a copy on the
    // stack, whose counters the compiler keeps in registers through the walk: reached through
    // the team they made the walk a sixth slower. The automaton on one thread keeps its own
    // loop, which ran 3 to 5 % faster than a call of this one.
    StepsAlone runAlone(std::size_t most, std::size_t frontierFrom) {
        AutomatonSteps local(*this);
        StepsAlone done;
        while (!local.finished() && done.steps < most && local.frontier_.size() < frontierFrom) {
            local.countGivers();
            done.givers += local.frontier_.size();
            ++done.steps;
            local.giveFromFrontier(0, local.frontier_.size());
            local.runSourcePhase();
            if (local.touchedCount_ == 0) {
                local.switchTheRestNow();
                done.goesOn = false;
                break;
            }
            local.endStep(local.updateTouched(0, local.touchedCount_));
        }
        // Back from the copy: every member a step changes.
        touchedList_ = local.touchedList_;
        touchedCount_ = local.touchedCount_;
        remaining_ = local.remaining_;
        currentOrder_ = local.currentOrder_;
        productiveSteps_ = local.productiveSteps_;
        givers_ = local.givers_;
        return done;
    }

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

    // The first `givers` cells of the frontier give as giveFromFrontier, but only what the
    // stripe's cells give or receive is done; the rest is left to the threads that own it.
    // Each cell of the stripe thus adds up its gifts in the order of one thread.
    void giveFromFrontierInStripe(std::size_t givers, StripeReceipts& receipts) {
        StripeWalk walk(receipts);
        const NodeNumber reach = layout_.neighbourReach();
        const NodeNumber first = walk.stripe.first - reach;
        const NodeNumber end = walk.stripe.end + reach;
        auto isNear = [&](NodeNumber cell) { return cell >= first && cell < end; };
        // Other threads read the frontier too: it does not move until every thread has given.
        const NodeNumber* frontier = frontier_.data();
        for (std::size_t i = 0; i < givers; ++i) {
            if (i + kPrefetchDistance < givers && isNear(frontier[i + kPrefetchDistance])) {
                layout_.prefetch(frontier[i + kPrefetchDistance]);
            }
            const NodeNumber giver = frontier[i];
            if (!isNear(giver)) {
                continue;
            }
            const auto offer = layout_.offer(giver, layout_.potential(giver));
            passInStripe(
                giver, offer.mask, [&offer](int k) { return offer.gift(k); }, walk, i);
        }
        receipts.touchedCount = walk.count;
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

    // The sources give as in runSourcePhase, after the first `givers` cells of the frontier,
    // only to the stripe's cells. `gave[s]` tells, for each source s of the stripe, whether it
    // gave anything at all; keepGivingSources drops the others once every stripe is done.
    void runSourcePhaseInStripe(std::size_t givers, StripeReceipts& receipts, std::uint8_t* gave) {
        StripeWalk walk(receipts);
        const NodeNumber reach = layout_.neighbourReach();
        for (std::size_t s = 0; s < sources_.size(); ++s) {
            const NodeNumber source = sources_[s];
            if (source < walk.stripe.first - reach || source >= walk.stripe.end + reach) {
                continue;
            }
            const auto offer = layout_.offer(source, kSourcePotential);
            for (std::uint32_t mask = offer.mask; mask != 0; mask &= mask - 1) {
                const int k = std::countr_zero(mask);
                const NodeNumber receiver = layout_.neighbour(source, k);
                if (walk.owns(receiver)) {
                    walk.placeGift((givers + s) * 8 + static_cast<std::uint64_t>(k));
                    receiveInStripe(offer.gift(k), receiver, walk);
                }
            }
            if (walk.owns(source)) {
                gave[s] = offer.mask != 0 ? 1 : 0;
            }
        }
        receipts.touchedCount = walk.count;
    }

    // After a step given in stripes: the cells reached join the frontier in the order of the
    // gifts that reached them, as on one thread. `givers` is the frontier's length as the step
    // began; the sources must still be those that gave.
    void joinReached(std::span<StripeReceipts* const> stripes, std::size_t givers) {
        std::vector<std::size_t> next(stripes.size(), 0);
        for (;;) {
            StripeReceipts* earliest = nullptr;
            std::size_t which = 0;
            for (std::size_t t = 0; t < stripes.size(); ++t) {
                const auto& reached = stripes[t]->reachedBy;
                if (next[t] < reached.size() &&
                    (earliest == nullptr || reached[next[t]] < earliest->reachedBy[next[which]])) {
                    earliest = stripes[t];
                    which = t;
                }
            }
            if (earliest == nullptr) {
                return;
            }
            const std::uint64_t place = earliest->reachedBy[next[which]++];
            const std::size_t giverPlace = place / 8;
            const NodeNumber giver =
                giverPlace < givers ? frontier_[giverPlace] : sources_[giverPlace - givers];
            frontier_.push_back(layout_.neighbour(giver, static_cast<int>(place % 8)));
        }
    }

    // Drops the sources that gave nothing in the step, keeping the order of the others.
    void keepGivingSources(const std::uint8_t* gave) {
        std::size_t kept = 0;
        for (std::size_t s = 0; s < sources_.size(); ++s) {
            if (gave[s] != 0) {
                sources_[kept++] = sources_[s];
            }
        }
        sources_.resize(kept);
    }

    std::size_t sourceCount() const { return sources_.size(); }

    // The update of touched cells [first, end) of the step's list: each one's inflow flows into
    // its potential. Cells are independent of each other here. Returns how many switched.
    std::size_t updateTouched(std::size_t first, std::size_t end) {
        std::size_t switched = 0;
        for (std::size_t i = first; i < end; ++i) {
            switched += updateTouchedCell(touchedList_[i]) ? 1 : 0;
        }
        return switched;
    }

    // The same for the cells a stripe touched.
    std::size_t updateTouchedInStripe(const StripeReceipts& receipts) {
        std::size_t switched = 0;
        for (std::size_t i = 0; i < receipts.touchedCount; ++i) {
            switched += updateTouchedCell(receipts.touchedList[i]) ? 1 : 0;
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

    // The same as pass and receive for one thread of a team: only what `walk`'s stripe owns is
    // written, and a cell reached notes the place of the gift that reached it, the giver's
    // place `place` times 8 plus the neighbour.
    template <typename GiftTo>
    void passInStripe(NodeNumber giverNumber, std::uint32_t mask, GiftTo giftTo, StripeWalk& walk,
                      std::size_t place) {
        const bool ownsGiver = walk.owns(giverNumber);
        Cell& giver = layout_[giverNumber];
        float inflow = ownsGiver ? giver.inflow : 0.0f;
        for (; mask != 0; mask &= mask - 1) {
            const int k = std::countr_zero(mask);
            const double gift = giftTo(k);
            inflow = static_cast<float>(static_cast<double>(inflow) - gift);
            const NodeNumber receiver = layout_.neighbour(giverNumber, k);
            if (walk.owns(receiver)) {
                walk.placeGift(static_cast<std::uint64_t>(place) * 8 +
                               static_cast<std::uint64_t>(k));
                receiveInStripe(gift, receiver, walk);
            }
        }
        if (ownsGiver) {
            giver.inflow = inflow;
        }
    }

    void receiveInStripe(double gift, NodeNumber receiverNumber, StripeWalk& walk) {
        Cell& receiver = layout_[receiverNumber];
        walk.list[walk.count] = receiverNumber;
        walk.count += Layout::touch(receiver) ? 1 : 0;
        receiver.inflow = static_cast<float>(gift + static_cast<double>(receiver.inflow));
        if (Layout::isUnreached(receiver) &&
            static_cast<double>(layout_.potential(receiverNumber)) +
                    static_cast<double>(receiver.inflow) >
                constants_.reachThreshold) {
            walk.reach(receiverNumber);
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
