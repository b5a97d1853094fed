/*
 * Tests the central cover steps on small drawings and against LiteralCentralCover, a reference
 * that runs each segment's wave again through the grids instead of reading recorded touches. The
 * small tests set endDistance, states or contour marks by hand to pin down ordering and tie rules.
 * The random test runs the whole pipeline, from contour and burn through bridging, segmenting and
 * reach depth, on 300 seeded regions. It requires equal segment states and equal contour marks
 * from both versions.
 */
#include "weaver/skeleton/central_cover_pruning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "weaver/skeleton/bridged_forest.h"
#include "weaver/skeleton/burn_skeleton.h"
#include "weaver/skeleton/coverage_pruning.h"
#include "weaver/skeleton/medial_skeleton.h"
#include "weaver/skeleton/skeleton_extractor.h"
#include "weaver/skeleton/skeleton_fixture.h"
#include "weaver/skeleton/skeleton_graph.h"

namespace weaver {
namespace {

using skeleton_testing::segmentedDrawing;

using Ints = std::vector<std::int32_t>;

// The central cover pruning step by step as first written, every wave run again with the
// stamps kept in the grids: the reference
// for the shared recorded touches.
class LiteralCentralCover {
  public:
    // Works on its own copy of the workspace, because the counting and pruning waves overwrite
    // distanceGrid at contour pixels.
    explicit LiteralCentralCover(SkeletonWorkspace& w) : w_(w) {}

    void run() {
        select();
        prune();
    }

  private:
    // The wave of segment k; `touch` handles a contour neighbour and returns false to stop the
    // wave at once; `afterStep` runs after every wave step and returns false to stop.
    template <typename Touch, typename AfterStep>
    bool wave(std::int32_t k, Touch&& touch, AfterStep&& afterStep) {
        // Seeds the front with the segment's node pixels, stamped so the wave never steps back
        // onto them.
        std::vector<Cell> front;
        for (const std::int32_t node : skeleton_testing::segmentNodes(w_, k)) {
            front.push_back(w_.nodeCell(node));
            w_.markGrid[front.back()] = visitStamp_;
        }
        // Runs at most reachDepth steps. Every offset in steps is tried, and each new region cell
        // gets the current stamp.
        for (std::int32_t step = 0; step < w_.reachDepth; ++step) {
            std::vector<Cell> next;
            for (const Cell cell : front) {
                for (const std::ptrdiff_t offset : w_.steps) {
                    const Cell q = cell + offset;
                    // A negative distanceGrid means the cell is not a region cell. touch may see
                    // the same contour cell from several front cells, so each touch lambda does
                    // its own de-duplication.
                    if (w_.distanceGrid[q] < 0) {
                        if (!touch(q)) {
                            return false;
                        }
                    } else if (w_.markGrid[q] < visitStamp_) {
                        w_.markGrid[q] = visitStamp_;
                        next.push_back(q);
                    }
                }
            }
            front.swap(next);
            if (!afterStep()) {
                return false;
            }
        }
        return true;
    }

    void select() {
        const std::vector<std::int32_t> means = meanEndDistances(w_);
        std::vector<std::int32_t> order(means.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::int32_t a, std::int32_t b) { return means[a] < means[b]; });
        // Only contour marks are compared later: region cells here keep wave stamps, while the
        // shared version leaves kUnmarked.
        w_.forEachFramedCell([&](Cell cell) { w_.markGrid[cell] = -1; });
        std::int32_t remaining = w_.contourCount();
        visitStamp_ = 1;
        for (const std::int32_t k : order) {
            w_.segmentStates[k] = kSegmentSelected;
            const bool completed = wave(
                k,
                [&](Cell q) {
                    // The mark -1 makes each contour pixel count once across all selection waves.
                    if (w_.distanceGrid[q] == -2 && w_.markGrid[q] == -1) {
                        w_.markGrid[q] = -2;
                        --remaining;
                    }
                    return true;
                },
                [&] { return remaining != 0; });
            if (!completed) {
                return;
            }
            // A fresh stamp for each wave: with stamp s, the cells of earlier waves hold values
            // below s.
            ++visitStamp_;
        }
    }

    void prune() {
        const std::vector<std::int32_t> thickness = meanThicknesses(w_);
        std::int32_t remaining = w_.contourCount();
        ++visitStamp_;
        while (remaining > 0) {
            std::int32_t current = -1;
            for (std::int32_t k = 0; k < w_.segmentCount(); ++k) {
                if (w_.segmentStates[k] == kSegmentSelected &&
                    (current < 0 || thickness[k] > thickness[current])) {
                    current = k;
                }
            }
            // ASSERT_GE returns from prune if no selected segment is left while pixels are
            // uncovered.
            ASSERT_GE(current, 0);
            w_.segmentStates[current] = kSegmentKept;
            while (true) {
                wave(
                    current,
                    [&](Cell q) {
                        // Turns a covered pixel (-2) into kept cover (-3) once, however often the
                        // kept waves reach it.
                        if (w_.distanceGrid[q] == -2 && w_.markGrid[q] == -2) {
                            w_.markGrid[q] = -3;
                            --remaining;
                        }
                        return true;
                    },
                    [] { return true; });
                ++visitStamp_;
                std::int32_t best = -1;
                // As in the shared version, the thickest selected neighbour of the segment just
                // kept is taken next, the first one on equal thickness.
                for (const std::int32_t t : skeleton_testing::segmentNeighbours(w_, current)) {
                    if (w_.segmentStates[t] == kSegmentSelected &&
                        (best < 0 || thickness[t] > thickness[best])) {
                        best = t;
                    }
                }
                if (best < 0) {
                    break;
                }
                w_.segmentStates[best] = kSegmentKept;
                current = best;
            }
        }
        for (const Cell cell : w_.contourList) {
            w_.markGrid[cell] = 0;
        }
        // Contour pixels hold -2 in distanceGrid, so starting at -3 and lowering the stamp after
        // each kept wave counts each pixel at most once per segment.
        std::int32_t contourStamp = -3;
        ++visitStamp_;
        for (std::int32_t k = 0; k < w_.segmentCount(); ++k) {
            if (w_.segmentStates[k] != kSegmentKept) {
                continue;
            }
            wave(
                k,
                [&](Cell q) {
                    if (w_.distanceGrid[q] > contourStamp) {
                        w_.distanceGrid[q] = contourStamp;
                        ++w_.markGrid[q];
                    }
                    return true;
                },
                [] { return true; });
            --contourStamp;
            ++visitStamp_;
        }
        // The extra decrement keeps the pruning stamps below every counting stamp.
        --contourStamp;
        ++visitStamp_;
        for (bool pruned = true; pruned;) {
            pruned = false;
            for (std::int32_t k = 0; k < w_.segmentCount(); ++k) {
                if (w_.segmentStates[k] != kSegmentKept ||
                    isHeldAt(w_, k, w_.firstNodeOf(k)) == isHeldAt(w_, k, w_.lastNodeOf(k))) {
                    continue;
                }
                std::vector<Cell> listed;
                const bool passed = wave(
                    k,
                    [&](Cell q) {
                        // A count of 1 means this segment is the only kept one covering the pixel,
                        // so the wave fails and the segment stays kept.
                        if (w_.markGrid[q] == 1) {
                            return false;
                        }
                        if (w_.distanceGrid[q] > contourStamp) {
                            w_.distanceGrid[q] = contourStamp;
                            listed.push_back(q);
                        }
                        return true;
                    },
                    [] { return true; });
                // Counts are lowered only after the whole wave has passed, each listed pixel once.
                if (passed) {
                    w_.segmentStates[k] = kSegmentSelected;
                    for (const Cell q : listed) {
                        --w_.markGrid[q];
                    }
                    pruned = true;
                }
                // Stamps advance for every tested segment, whether or not it was pruned.
                --contourStamp;
                ++visitStamp_;
            }
        }
    }

    SkeletonWorkspace& w_;
    std::int32_t visitStamp_ = 1;
};

TEST(CentralCoverPruningTest, OneSegmentIsKeptAndNeverTested) {
    // A one-row region gives a single segment, and the extractor pipeline leaves it kept.
    skeleton_testing::InspectedExtractor extractor;
    extractor.prepareRegion(skeleton_testing::regionFromText({"#######"}));
    extractor.extractBurnSkeleton();
    extractor.pruneBurnSkeleton();
    EXPECT_EQ(extractor.workspace().segmentStates, Ints({kSegmentKept}));
}

TEST(CentralCoverPruningTest, SelectionStopsOnceTheContourIsCovered) {
    // Two lone pixels, each reaching the whole contour; the second is the more central.
    SkeletonWorkspace w = segmentedDrawing({"S##", "###", "##S"});
    ASSERT_EQ(w.segmentCount(), 2);
    // Overriding endDistance puts segment 1 first. Its touches cover the whole contour, so segment
    // 0 is never selected.
    w.skeletonNodes[0].endDistance = 5;
    w.skeletonNodes[1].endDistance = 0;
    EXPECT_EQ(meanEndDistances(w), Ints({5, 0}));
    SegmentTouches touches(w);
    selectCentralCover(w, touches);
    EXPECT_EQ(w.segmentStates, Ints({kSegmentUnselected, kSegmentSelected}));
    for (const Cell cell : w.contourList) {
        EXPECT_EQ(w.markGrid[cell], -2);
    }
    pruneByThickCover(w, touches);
    EXPECT_EQ(w.segmentStates, Ints({kSegmentUnselected, kSegmentKept}));
}

TEST(CentralCoverPruningTest, EqualMeanEndDistancesKeepIndexOrder) {
    SkeletonWorkspace w = segmentedDrawing({"S##", "###", "##S"});
    SegmentTouches touches(w);
    selectCentralCover(w, touches);
    // With equal means, stable ordering selects segment 0 first, and it alone covers the contour.
    EXPECT_EQ(w.segmentStates, Ints({kSegmentSelected, kSegmentUnselected}));
}

TEST(CentralCoverPruningTest, EqualMeanThicknessIsTakenByTheLowerIndex) {
    SkeletonWorkspace w = segmentedDrawing({"S##", "###", "##S"});
    EXPECT_EQ(meanThicknesses(w), Ints({1, 1}));
    SegmentTouches touches(w);
    // Both selected, every contour pixel reached by the selection.
    w.segmentStates = {kSegmentSelected, kSegmentSelected};
    for (const Cell cell : w.contourList) {
        w.markGrid[cell] = -2;
    }
    pruneByThickCover(w, touches);
    // Segment 0 wins the tie and covers everything. Segment 1 is never reached as a neighbour, and
    // only kept segments are tested for pruning, so it stays selected.
    EXPECT_EQ(w.segmentStates, Ints({kSegmentKept, kSegmentSelected}));
}

TEST(CentralCoverPruningTest, ThickestSegmentIsKeptFirst) {
    // A lone pixel at the thick centre of a 5 x 5 square and one in a corner; the corner pixel's
    // wave reaches nothing the centre does not, and the centre is kept.
    SkeletonWorkspace w = segmentedDrawing({"S####", "#####", "##S##", "#####", "#####"});
    // Squared distances: the corner pixel is 1 from the contour and the centre 3, so 3 * 3 = 9.
    EXPECT_EQ(meanThicknesses(w), Ints({1, 9}));
    SegmentTouches touches(w);
    w.segmentStates = {kSegmentSelected, kSegmentSelected};
    for (const Cell cell : w.contourList) {
        w.markGrid[cell] = -2;
    }
    pruneByThickCover(w, touches);
    EXPECT_EQ(w.segmentStates, Ints({kSegmentSelected, kSegmentKept}));
}

TEST(CentralCoverPruningTest, RecordedTouchesDecideAsTheLiteralWavesDo) {
    std::mt19937 random(31337);
    std::uniform_int_distribution<std::int32_t> size(2, 60);
    std::uniform_real_distribution<double> density(0.5, 0.97);
    std::int32_t prunedBack = 0;
    for (int trial = 0; trial < 300; ++trial) {
        SkeletonWorkspace w;
        prepareWorkspace(w, skeleton_testing::randomRegion(random, size(random), density(random)));
        collectContour(w);
        w.reachDepth = propagateLevels(w);
        w.skeletonCount = burnSkeleton(w);
        refineSkeletonDistances(w);
        w.skeletonCount = thinSkeleton(w);
        listSkeletonPixels(w);
        BridgeChains chains = buildBridgedForest(w);
        measureEndDistances(w, chains);
        removeBridges(chains);
        splitIntoSegments(w);
        w.reachDepth = measureReachDepth(w);
        // The copy is taken before SegmentTouches is built, so both versions start from the same
        // grids.
        SkeletonWorkspace literal = w;
        SegmentTouches touches(w);
        selectCentralCover(w, touches);
        pruneByThickCover(w, touches);
        LiteralCentralCover(literal).run();
        ASSERT_EQ(w.segmentStates, literal.segmentStates) << "trial " << trial;
        for (const Cell cell : w.contourList) {
            ASSERT_EQ(w.markGrid[cell], literal.markGrid[cell]);
        }
        for (std::int32_t k = 0; k < w.segmentCount(); ++k) {
            prunedBack += w.segmentStates[k] == kSegmentSelected ? 1 : 0;
        }
    }
    // prunedBack counts segments that end in the selected state, either never kept or pruned back,
    // so the comparison is known to have exercised those paths.
    EXPECT_GT(prunedBack, 50);  // the comparison saw segments left selected or pruned back
}

}  // namespace
}  // namespace weaver
