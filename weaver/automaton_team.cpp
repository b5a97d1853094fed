#include "weaver/automaton_team.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/tick_counter.h"
#include "weaver/automaton_grid_layout.h"
#include "weaver/automaton_rules.h"
#include "weaver/sharing_pace.h"

namespace weaver {
namespace {

// Givers of the frontier looked at to place the cuts: enough for stripes within a few percent
// of each other, few enough to cost little against a shared step.
constexpr std::size_t kCutSamples = 1024;
constexpr std::size_t kNoLimit = SIZE_MAX;

void pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Waits, spinning briefly before it sleeps, until `ready` holds: the team meets twice a step,
// mostly for microseconds.
template <typename Ready, typename Sleep>
void waitUntil(Ready ready, Sleep sleep) {
    for (int spin = 0; spin < 4096; ++spin) {
        if (ready()) {
            return;
        }
        pause();
    }
    while (!ready()) {
        sleep();
    }
}

// One thread's receipts on cache lines of its own.
struct alignas(64) StripeWork {
    StripeReceipts receipts;
};

class Team {
    using Steps = AutomatonSteps<GridLayout>;

    enum class Task : std::uint8_t { kStep, kStop };

  public:
    Team(AutomatonGrid& grid, const AutomatonConstants& constants, AutomatonWorkspace& workspace,
         std::int32_t threads, TeamSharing sharing)
        : steps_(GridLayout(grid), constants, workspace),
          gridSize_(static_cast<NodeNumber>(grid.size())),
          threads_(static_cast<std::size_t>(threads)),
          sharing_(sharing),
          work_(threads_) {
        // A stripe's cells are touched at most once a step; only region cells receive.
        const std::size_t room = static_cast<std::size_t>(grid.cellCount()) + 1;
        for (StripeWork& work : work_) {
            work.receipts.touchedList = std::make_unique_for_overwrite<NodeNumber[]>(room);
            stripes_.push_back(&work.receipts);
        }
    }

    std::int32_t run() {
        steps_.start();
        std::vector<std::jthread> helpers;
        // Declared after the helpers, so it sends them home before they are joined, on a
        // failure too.
        struct Dismissal {
            Team& team;
            ~Dismissal() { team.startHelpers(Task::kStop); }
        } dismissal{*this};
        for (std::size_t t = 1; t < threads_; ++t) {
            helpers.emplace_back([this, t] { help(t); });
        }
        while (!steps_.finished()) {
            const std::size_t givers = steps_.frontier().size();
            if (givers < sharing_.sharedFrontier) {
                if (!steps_.runAlone(kNoLimit, sharing_.sharedFrontier).goesOn) {
                    break;
                }
                continue;
            }
            const std::uint64_t start = platform::readNanosecondCounter();
            if (sharing_.followsPace && !pace_.sharesNext()) {
                const StepsAlone alone = steps_.runAlone(pace_.stepsLeftInRound(), kNoLimit);
                if (!alone.goesOn) {
                    break;
                }
                pace_.record(alone.givers, platform::readNanosecondCounter() - start, alone.steps);
                continue;
            }
            steps_.countGivers();
            if (!runSharedStep(givers)) {
                break;
            }
            pace_.record(givers, platform::readNanosecondCounter() - start);
        }
        addNeighbourVisits(steps_.neighbourVisits());
        return steps_.orderCount();
    }

  private:
    // A step with the first `givers` cells of the frontier as givers, every thread on its
    // stripe; the same as a step taken alone. Returns false when nothing received anything,
    // so no later step could change anything either, and the rest has switched.
    bool runSharedStep(std::size_t givers) {
        givers_ = givers;
        placeCuts();
        sourcesGave_.assign(steps_.sourceCount(), 0);
        startHelpers(Task::kStep);
        doShare(0);
        awaitHelpers();
        std::size_t touched = 0;
        std::size_t switched = 0;
        for (const StripeReceipts* receipts : stripes_) {
            touched += receipts->touchedCount;
            switched += receipts->switched;
        }
        if (touched == 0) {
            steps_.switchTheRestNow();
            return false;
        }
        steps_.joinReached(stripes_, givers);
        steps_.keepGivingSources(sourcesGave_.data());
        steps_.endStep(switched);
        return true;
    }

    // Thread t's share of a step: gifts for its stripe, then, once every thread has given,
    // the update of its touched cells, which changes potentials other stripes' givers read.
    void doShare(std::size_t t) {
        StripeReceipts& receipts = *stripes_[t];
        receipts.touchedCount = 0;
        receipts.reachedBy.clear();
        steps_.giveFromFrontierInStripe(givers_, receipts);
        steps_.runSourcePhaseInStripe(givers_, receipts, sourcesGave_.data());
        const std::size_t arrivals = given_.fetch_add(1, std::memory_order_acq_rel) + 1;
        const std::size_t everyone = (arrivals + threads_ - 1) / threads_ * threads_;
        waitUntil([&] { return given_.load(std::memory_order_acquire) >= everyone; },
                  [] { std::this_thread::yield(); });
        receipts.switched = steps_.updateTouchedInStripe(receipts);
    }

    // Cuts the grid so that every stripe holds about as many of the step's givers, judged
    // from an even sample of the frontier. The bytes do not depend on where the cuts fall.
    void placeCuts() {
        const std::vector<NodeNumber>& frontier = steps_.frontier();
        const std::size_t stride = std::max<std::size_t>(1, givers_ / kCutSamples);
        sample_.clear();
        for (std::size_t i = 0; i < givers_; i += stride) {
            sample_.push_back(frontier[i]);
        }
        NodeNumber cut = 0;
        for (std::size_t t = 0; t < threads_; ++t) {
            stripes_[t]->stripe.first = cut;
            if (t + 1 == threads_) {
                cut = gridSize_;
            } else if (sample_.empty()) {
                // Only sources give: any cut will do.
                cut =
                    gridSize_ / static_cast<NodeNumber>(threads_) * static_cast<NodeNumber>(t + 1);
            } else {
                const auto quantile = sample_.begin() + static_cast<std::ptrdiff_t>(
                                                            sample_.size() * (t + 1) / threads_);
                std::nth_element(sample_.begin(), quantile, sample_.end());
                cut = std::max(cut, *quantile / sharing_.cutAlignment * sharing_.cutAlignment);
            }
            stripes_[t]->stripe.end = cut;
        }
    }

    // A helper waits for a task, does its share, and says so.
    void help(std::size_t t) {
        std::uint32_t seen = 0;
        for (;;) {
            waitUntil([&] { return round_.load(std::memory_order_acquire) != seen; },
                      [&] { round_.wait(seen, std::memory_order_acquire); });
            seen = round_.load(std::memory_order_acquire);
            if (task_ == Task::kStop) {
                return;
            }
            doShare(t);
            done_.fetch_add(1, std::memory_order_acq_rel);
        }
    }

    void startHelpers(Task task) {
        task_ = task;
        done_.store(0, std::memory_order_relaxed);
        round_.fetch_add(1, std::memory_order_release);
        round_.notify_all();
    }

    void awaitHelpers() {
        waitUntil([&] { return done_.load(std::memory_order_acquire) == threads_ - 1; },
                  [] { std::this_thread::yield(); });
    }

    Steps steps_;
    NodeNumber gridSize_;
    std::size_t threads_;
    TeamSharing sharing_;
    SharingPace pace_;
    std::vector<StripeWork> work_;
    std::vector<StripeReceipts*> stripes_;
    // The step's givers, the first of the frontier, and which sources gave in it.
    std::size_t givers_ = 0;
    std::vector<std::uint8_t> sourcesGave_;
    std::vector<NodeNumber> sample_;
    // The leader's call: a new round of `task_` for the helpers, and how many have finished it.
    alignas(64) std::atomic<std::uint32_t> round_{0};
    Task task_ = Task::kStep;
    alignas(64) std::atomic<std::size_t> done_{0};
    // Threads that have given their gifts, over all steps: a step's last gives a multiple of
    // the team's size.
    alignas(64) std::atomic<std::size_t> given_{0};
};

}  // namespace

std::int32_t orderByAutomatonTeam(AutomatonGrid& grid, const AutomatonConstants& constants,
                                  AutomatonWorkspace& workspace, std::int32_t threads,
                                  TeamSharing sharing) {
    if (threads <= 1) {
        return orderByAutomaton(grid, constants, workspace);
    }
    return Team(grid, constants, workspace, threads, sharing).run();
}

}  // namespace weaver
