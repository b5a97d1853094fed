#include "weaver/automaton_team.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "weaver/automaton_grid_layout.h"
#include "weaver/automaton_rules.h"

namespace weaver {
namespace {

// How long the leader waits for a chunk a helper is noting: about what the helper needs for a
// chunk, less than the leader needs to give for it itself.
constexpr std::chrono::microseconds kChunkPatience{20};

void pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Waits, spinning briefly before it sleeps, until `ready` holds: the team meets a few times a
// step, mostly for microseconds.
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

// One chunk of the frontier past the leader's own part: who takes it, and what a helper noted.
struct alignas(64) Chunk {
    enum State : std::uint8_t { kFree, kNoting, kNoted, kTakenByLeader };
    std::atomic<std::uint8_t> state{kFree};
    NotedGivers noted;
};

// Each helper's count of cells it switched, on a cache line of its own.
struct alignas(64) HelperTally {
    std::size_t switched = 0;
};

std::unique_ptr<float[]> mirrorOfPotentials(AutomatonGrid& grid) {
    auto mirror = std::make_unique_for_overwrite<float[]>(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        mirror[i] = grid.potential(static_cast<AutomatonGrid::Index>(i));
    }
    return mirror;
}

class Team {
    using Steps = AutomatonSteps<GridLayout>;

    enum class Task : std::uint8_t { kNoteReceivers, kUpdateTouched, kStop };

  public:
    Team(AutomatonGrid& grid, const AutomatonConstants& constants, AutomatonWorkspace& workspace,
         std::int32_t threads, TeamSharing sharing)
        : mirror_(mirrorOfPotentials(grid)),
          steps_(GridLayout(grid, mirror_.get()), constants, workspace),
          threads_(static_cast<std::size_t>(threads)),
          sharing_(sharing),
          tallies_(threads_) {}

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
            steps_.countGivers();
            giveFromFrontier();
            steps_.runSourcePhase();
            if (steps_.touchedCount() == 0) {
                // Nothing received anything, so no later step can change anything either.
                steps_.switchTheRestNow();
                break;
            }
            steps_.endStep(updateTouched());
        }
        addNeighbourVisits(steps_.neighbourVisits());
        return steps_.orderCount();
    }

  private:
    // The leader gives for the frontier's first part in full; helpers note the receivers of
    // the rest chunk by chunk, and the leader gives to them, in frontier order, so every
    // inflow adds up its gifts, and the frontier grows, exactly as on one thread. A chunk no
    // helper has taken yet when the leader comes to it, the leader gives for in full.
    void giveFromFrontier() {
        const std::size_t length = steps_.frontier().size();
        if (threads_ == 1 || length < sharing_.sharedFrontier) {
            steps_.giveFromFrontier(0, length);
            return;
        }
        prepareChunks(length);
        startHelpers(Task::kNoteReceivers);
        steps_.giveFromFrontier(0, split_);
        std::size_t takenByLeader = 0;
        for (std::size_t j = 0; j < chunkCount_; ++j) {
            Chunk& chunk = *chunks_[j];
            const std::size_t first = split_ + j * sharing_.chunkGivers;
            const std::size_t end = std::min(length, first + sharing_.chunkGivers);
            if (notedInTime(chunk)) {
                steps_.giveToNotedReceivers(first, end, chunk.noted);
            } else {
                steps_.giveFromFrontier(first, end);
                ++takenByLeader;
            }
        }
        awaitHelpers();
        balanceSplit(takenByLeader);
    }

    // True when a helper has noted the chunk, or does so soon; false when the leader is to give
    // for it itself: no helper had taken it, or its helper is slow to finish (on a busy machine
    // it may have lost its core), and giving is surer than waiting.
    static bool notedInTime(Chunk& chunk) {
        std::uint8_t free = Chunk::kFree;
        if (chunk.state.compare_exchange_strong(free, Chunk::kTakenByLeader,
                                                std::memory_order_relaxed)) {
            return false;
        }
        auto noted = [&] { return chunk.state.load(std::memory_order_acquire) == Chunk::kNoted; };
        const auto deadline = std::chrono::steady_clock::now() + kChunkPatience;
        while (!noted()) {
            for (int spin = 0; spin < 64; ++spin) {
                pause();
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return noted();
            }
        }
        return true;
    }

    // Cuts the frontier of `length` givers into the leader's part and the chunks, and makes
    // sure the frontier grows in place while helpers read it.
    void prepareChunks(std::size_t length) {
        std::vector<NodeNumber>& frontier = steps_.frontier();
        // A giver reaches at most 8 cells, and only unswitched ones.
        const std::size_t growth = std::min(8 * length, steps_.unswitchedCount());
        if (frontier.capacity() < length + growth) {
            frontier.reserve(std::max(length + growth, 2 * frontier.capacity()));
        }
        givers_ = frontier.data();
        length_ = length;
        split_ = static_cast<std::size_t>(splitShare_ * static_cast<double>(length));
        chunkCount_ = (length - split_ + sharing_.chunkGivers - 1) / sharing_.chunkGivers;
        while (chunks_.size() < chunkCount_) {
            chunks_.push_back(std::make_unique<Chunk>());
            chunks_.back()->noted.makeRoom(sharing_.chunkGivers);
        }
        for (std::size_t j = 0; j < chunkCount_; ++j) {
            chunks_[j]->state.store(Chunk::kFree, std::memory_order_relaxed);
        }
        nextChunk_.store(0, std::memory_order_relaxed);
    }

    // The leader's part is right when the leader comes to the helpers' chunks just as they
    // are noted: taking chunks itself means the helpers had too much, finding them all noted
    // means they waited. The bytes do not depend on it.
    void balanceSplit(std::size_t takenByLeader) {
        const double change = takenByLeader > 0 ? 0.01 : -0.01;
        splitShare_ = std::clamp(splitShare_ + change, 0.0, 0.9);
    }

    // The touched cells are independent of each other: every thread updates a part.
    std::size_t updateTouched() {
        const std::size_t count = steps_.touchedCount();
        if (threads_ == 1 || count < sharing_.sharedFrontier) {
            return steps_.updateTouched(0, count);
        }
        startHelpers(Task::kUpdateTouched);
        std::size_t switched = steps_.updateTouched(0, count / threads_);
        awaitHelpers();
        for (std::size_t t = 1; t < threads_; ++t) {
            switched += tallies_[t].switched;
        }
        return switched;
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
            if (task_ == Task::kNoteReceivers) {
                noteChunks();
            } else {
                const std::size_t count = steps_.touchedCount();
                tallies_[t].switched =
                    steps_.updateTouched(count * t / threads_, count * (t + 1) / threads_);
            }
            done_.fetch_add(1, std::memory_order_acq_rel);
        }
    }

    // Notes chunks in order, skipping those the leader took.
    void noteChunks() {
        for (std::size_t j = nextChunk_.fetch_add(1, std::memory_order_relaxed); j < chunkCount_;
             j = nextChunk_.fetch_add(1, std::memory_order_relaxed)) {
            Chunk& chunk = *chunks_[j];
            std::uint8_t free = Chunk::kFree;
            if (!chunk.state.compare_exchange_strong(free, Chunk::kNoting,
                                                     std::memory_order_relaxed)) {
                continue;
            }
            const std::size_t first = split_ + j * sharing_.chunkGivers;
            steps_.noteFrontierGivers(givers_, first,
                                      std::min(length_, first + sharing_.chunkGivers), chunk.noted);
            chunk.state.store(Chunk::kNoted, std::memory_order_release);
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

    // The potentials as the helpers read them, apart from the cells the leader writes.
    std::unique_ptr<float[]> mirror_;
    Steps steps_;
    std::size_t threads_;
    TeamSharing sharing_;
    // The leader's share of a shared frontier, adjusted step by step.
    double splitShare_ = 0.3;
    // The step's shared frontier: its givers as the step began, the leader's part [0, split_),
    // and the chunks after it.
    const NodeNumber* givers_ = nullptr;
    std::size_t length_ = 0;
    std::size_t split_ = 0;
    std::size_t chunkCount_ = 0;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    alignas(64) std::atomic<std::size_t> nextChunk_{0};
    // The leader's call: a new round of `task_` for the helpers, and how many have finished it.
    alignas(64) std::atomic<std::uint32_t> round_{0};
    Task task_ = Task::kNoteReceivers;
    alignas(64) std::atomic<std::size_t> done_{0};
    std::vector<HelperTally> tallies_;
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
