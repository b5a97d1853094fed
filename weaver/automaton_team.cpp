#include "weaver/automaton_team.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <bit>
#include <exception>
#include <thread>
#include <vector>

#include "weaver/automaton_grid_layout.h"
#include "weaver/automaton_rules.h"

namespace weaver {
namespace {

using Index = AutomatonGrid::Index;

// Where in the walk something happened: the giver's place in the frontier, then the
// neighbour it gave to.
struct WalkPlace {
    std::uint32_t position = 0;
    std::uint32_t neighbour = 0;
    bool operator<(const WalkPlace& other) const {
        return position != other.position ? position < other.position : neighbour < other.neighbour;
    }
};

// A change of a cell at a cut: a gift received (amount > 0) or given (amount < 0).
struct KeptGift {
    WalkPlace place;
    Index cell = 0;
    double amount = 0.0;
};

struct ReachedCell {
    WalkPlace place;
    Index cell = 0;
};

// One thread's share of a step: the givers of its stripe of columns [first, end), whose cells
// below `cutBelow` and from `cutAbove` on are at a cut.
struct Lane {
    Index first = 0;
    Index end = 0;
    Index cutBelow = 0;
    Index cutAbove = 0;
    std::vector<Index> touched;
    std::vector<KeptGift> kept;
    std::vector<ReachedCell> reached;
    std::size_t switched = 0;

    bool atCut(Index cell) const { return cell < cutBelow || cell >= cutAbove; }
};

class Team {
  public:
    Team(AutomatonGrid& grid, const AutomatonConstants& constants, AutomatonWorkspace& workspace,
         std::int32_t threads, std::size_t sharedFrontier)
        : grid_(grid),
          layout_(grid),
          cells_(&grid[0]),
          constants_(constants),
          sources_(workspace.sources),
          frontier_(workspace.frontier),
          sharedFrontier_(sharedFrontier),
          remaining_(static_cast<std::size_t>(grid.cellCount())) {
        // A stripe is at least two columns wide, so that the cuts of a stripe do not meet.
        const std::int32_t width = static_cast<std::int32_t>(grid.size()) / grid.columnLength();
        const std::int32_t count = std::max(1, std::min(threads, width / 4));
        wideLanes_.resize(static_cast<std::size_t>(count));
        lanes_.resize(static_cast<std::size_t>(count));
        const Index h = grid.columnLength();
        for (std::int32_t t = 0; t < count; ++t) {
            Lane& lane = wideLanes_[static_cast<std::size_t>(t)];
            lane.first = h * static_cast<Index>(static_cast<std::int64_t>(width) * t / count);
            lane.end = h * static_cast<Index>(static_cast<std::int64_t>(width) * (t + 1) / count);
            lane.cutBelow = t == 0 ? lane.first : lane.first + h;
            lane.cutAbove = t == count - 1 ? lane.end : lane.end - h;
        }
    }

    std::int32_t run() {
        sources_.clear();
        layout_.listSeeds(sources_);
        frontier_.clear();
        chooseLanes();
        std::barrier stage(static_cast<std::ptrdiff_t>(lanes_.size()),
                           [this]() noexcept { completeStage(); });
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < lanes_.size(); ++t) {
            helpers.emplace_back([this, t, &stage] { work(t, stage); });
        }
        work(0, stage);
        helpers.clear();
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        return currentOrder_;
    }

  private:
    // Each step: the walk, then (on one thread) the gifts at the cuts and the sources, then
    // the update of the touched cells, then (on one thread) the step's outcome.
    template <typename Barrier>
    void work(std::size_t t, Barrier& stage) {
        while (!done_) {
            guarded([&] { walkFrontier(lanes_[t]); });
            stage.arrive_and_wait();
            if (done_) {
                break;
            }
            guarded([&] {
                applyTouched(lanes_[t].touched, lanes_[t].switched);
                if (t == 0) {
                    applyTouched(touched_, switched_);
                }
            });
            stage.arrive_and_wait();
        }
    }

    template <typename Run>
    void guarded(Run run) {
        try {
            run();
        } catch (...) {
            failed_.test_and_set();
        }
    }

    void completeStage() noexcept {
        try {
            if (failed_.test()) {
                throw std::bad_alloc();
            }
            if (afterWalk_) {
                giveAtCutsAndFromSources();
            } else {
                finishStep();
            }
            afterWalk_ = !afterWalk_;
        } catch (...) {
            if (!failure_) {
                failure_ = std::current_exception();
            }
            done_ = true;
        }
    }

    // Every step's lanes: all the wide lanes, or one lane over the whole grid for a short
    // frontier.
    void chooseLanes() {
        frontierLength_ = frontier_.size();
        const bool shared = frontierLength_ >= sharedFrontier_;
        for (std::size_t t = 0; t < lanes_.size(); ++t) {
            Lane& lane = lanes_[t];
            lane.first = shared ? wideLanes_[t].first : 0;
            lane.end = shared ? wideLanes_[t].end : (t == 0 ? static_cast<Index>(grid_.size()) : 0);
            lane.cutBelow = shared ? wideLanes_[t].cutBelow : lane.first;
            lane.cutAbove = shared ? wideLanes_[t].cutAbove : lane.end;
        }
    }

    void walkFrontier(Lane& lane) {
        lane.touched.clear();
        lane.kept.clear();
        lane.reached.clear();
        lane.switched = 0;
        if (lane.first == lane.end) {
            return;
        }
        for (std::size_t i = 0; i < frontierLength_; ++i) {
            const Index giverIndex = frontier_[i];
            if (giverIndex < lane.first || giverIndex >= lane.end) {
                continue;
            }
            GridCell& giver = cells_[giverIndex];
            const float potential = layout_.potential(giverIndex);
            const bool giverAtCut = lane.atCut(giverIndex);
            float inflow = giver.inflow;
            const GridLayout::Offer offer = layout_.offer(giverIndex, potential);
            for (std::uint32_t mask = offer.mask; mask != 0; mask &= mask - 1) {
                const auto k = static_cast<std::uint32_t>(std::countr_zero(mask));
                const Index receiverIndex = layout_.neighbour(giverIndex, static_cast<int>(k));
                GridCell& receiver = cells_[receiverIndex];
                const double gift = offer.gift(static_cast<int>(k));
                const WalkPlace place{static_cast<std::uint32_t>(i), k};
                if (giverAtCut) {
                    lane.kept.push_back({place, giverIndex, -gift});
                } else {
                    inflow = static_cast<float>(static_cast<double>(inflow) - gift);
                }
                if (lane.atCut(receiverIndex)) {
                    lane.kept.push_back({place, receiverIndex, gift});
                } else if (receive(receiver, gift, receiverIndex, lane.touched)) {
                    lane.reached.push_back({place, receiverIndex});
                }
            }
            if (!giverAtCut) {
                giver.inflow = inflow;
            }
        }
    }

    // Adds `gift` to the cell's inflow; true when the cell is reached by it.
    bool receive(GridCell& cell, double gift, Index index, std::vector<Index>& touched) {
        if (GridLayout::touch(cell)) {
            touched.push_back(index);
        }
        cell.inflow = static_cast<float>(gift + static_cast<double>(cell.inflow));
        if (GridLayout::isUnreached(cell) &&
            static_cast<double>(layout_.potential(index)) + static_cast<double>(cell.inflow) >
                constants_.reachThreshold) {
            GridLayout::markReached(cell);
            return true;
        }
        return false;
    }

    // The gifts at the cuts in walk order, the reached cells in the order of the gifts that
    // reached them, then the sources as on one thread.
    void giveAtCutsAndFromSources() {
        kept_.clear();
        reached_.clear();
        touched_.clear();
        switched_ = 0;
        for (Lane& lane : lanes_) {
            kept_.insert(kept_.end(), lane.kept.begin(), lane.kept.end());
            reached_.insert(reached_.end(), lane.reached.begin(), lane.reached.end());
        }
        auto byPlace = [](const auto& a, const auto& b) { return a.place < b.place; };
        std::stable_sort(kept_.begin(), kept_.end(), byPlace);
        for (const KeptGift& gift : kept_) {
            GridCell& cell = cells_[gift.cell];
            if (gift.amount < 0.0) {
                cell.inflow = static_cast<float>(static_cast<double>(cell.inflow) + gift.amount);
            } else if (receive(cell, gift.amount, gift.cell, touched_)) {
                reached_.push_back({gift.place, gift.cell});
            }
        }
        std::stable_sort(reached_.begin(), reached_.end(), byPlace);
        for (const ReachedCell& reached : reached_) {
            frontier_.push_back(reached.cell);
        }
        giveFromSources();
        std::size_t touched = touched_.size();
        for (const Lane& lane : lanes_) {
            touched += lane.touched.size();
        }
        if (touched == 0) {
            // Nothing received anything, so no later step can change anything either.
            layout_.switchUnswitched(currentOrder_);
            ++currentOrder_;
            done_ = true;
        }
    }

    // Sources lose nothing; a source that gave nothing in this step drops out for good.
    void giveFromSources() {
        std::size_t kept = 0;
        for (Index source : sources_) {
            const GridLayout::Offer offer = layout_.offer(source, kSourcePotential);
            for (std::uint32_t left = offer.mask; left != 0; left &= left - 1) {
                const int k = std::countr_zero(left);
                const Index receiverIndex = layout_.neighbour(source, k);
                GridCell& receiver = cells_[receiverIndex];
                const double gift = offer.gift(k);
                if (receive(receiver, gift, receiverIndex, touched_)) {
                    frontier_.push_back(receiverIndex);
                }
            }
            if (offer.mask != 0) {
                sources_[kept++] = source;
            }
        }
        sources_.resize(kept);
    }

    void applyTouched(const std::vector<Index>& touched, std::size_t& switched) {
        for (Index index : touched) {
            switched += updateTouchedCell(layout_, index, constants_, currentOrder_) ? 1 : 0;
        }
    }

    void finishStep() {
        std::size_t switched = switched_;
        for (const Lane& lane : lanes_) {
            switched += lane.switched;
        }
        remaining_ -= switched;
        if (switched > 0) {
            ++productiveSteps_;
            if (productiveSteps_ % constants_.promotionInterval == 0) {
                promoteFilledCells(layout_, frontier_, sources_, constants_);
            }
            ++currentOrder_;
        }
        done_ = remaining_ == 0;
        chooseLanes();
    }

    AutomatonGrid& grid_;
    GridLayout layout_;
    GridCell* cells_;
    const AutomatonConstants& constants_;
    std::vector<Index>& sources_;
    std::vector<Index>& frontier_;
    std::size_t sharedFrontier_;
    std::vector<Lane> wideLanes_;
    std::vector<Lane> lanes_;
    // The step's work on one thread: gifts at the cuts, cells reached by them, and the cells
    // touched by them and by the sources.
    std::vector<KeptGift> kept_;
    std::vector<ReachedCell> reached_;
    std::vector<Index> touched_;
    std::size_t switched_ = 0;
    std::size_t frontierLength_ = 0;
    std::size_t remaining_;
    std::int32_t currentOrder_ = 1;
    std::int32_t productiveSteps_ = 0;
    bool afterWalk_ = true;
    bool done_ = false;
    std::atomic_flag failed_;
    std::exception_ptr failure_;
};

}  // namespace

std::int32_t orderByAutomatonTeam(AutomatonGrid& grid, const AutomatonConstants& constants,
                                  AutomatonWorkspace& workspace, std::int32_t threads,
                                  std::size_t sharedFrontier) {
    if (threads <= 1) {
        return orderByAutomaton(grid, constants, workspace);
    }
    return Team(grid, constants, workspace, threads, sharedFrontier).run();
}

}  // namespace weaver
