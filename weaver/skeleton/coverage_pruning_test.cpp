/*
 * Checks pruneByCoverage on hand-drawn skeletons and against a literal reference that reruns a
 * segment's wave at each removal test. The reference keeps contour stamps in distanceGrid and
 * visit stamps in markGrid, so it runs on a copy of the workspace. The random trial compares the
 * final states and contour counts of both.
 */
#include "weaver/skeleton/coverage_pruning.h"

#include <gtest/gtest.h>

#include <random>

#include "weaver/skeleton/medial_skeleton.h"
#include "weaver/skeleton/skeleton_extractor.h"
#include "weaver/skeleton/skeleton_fixture.h"
#include "weaver/skeleton/skeleton_graph.h"

namespace weaver {
namespace {

using skeleton_testing::segmentNodes;

using Ints = std::vector<std::int32_t>;

// The default method with the skeleton drawn instead of detected and not thinned.
SkeletonWorkspace prunedDrawing(const std::vector<std::string>& rows) {
    SkeletonWorkspace w = skeleton_testing::segmentedDrawing(rows);
    pruneByCoverage(w);
    return w;
}

// The coverage pruning step by step as first written: every test runs the segment's wave again,
// with the stamps kept in distanceGrid and markGrid. The reference for the recorded-touch
// implementation.
class LiteralCoveragePruning {
  public:
    explicit LiteralCoveragePruning(SkeletonWorkspace& w) : w_(w) {}

    void run() {
        // Every box cell starts at -1, below the first visit stamp of 0, so region pixels count as
        // not yet entered; contour pixels then start at a count of 0.
        w_.forEachBoxCell([&](Cell cell) { w_.markGrid[cell] = -1; });
        for (const Cell cell : w_.contourList) {
            w_.markGrid[cell] = 0;
        }
        for (std::int32_t k = 0; k < w_.segmentCount(); ++k) {
            w_.segmentStates[k] = kSegmentKept;
            // The counting waves never stop early: the touch returns true after adding one to the
            // pixel's count.
            wave(k, [&](Cell cell) {
                ++w_.markGrid[cell];
                return true;
            });
            nextStamps();
        }
        nextStamps();
        for (bool removed = true; removed;) {
            removed = false;
            for (std::int32_t k = 0; k < w_.segmentCount(); ++k) {
                if (w_.segmentStates[k] != kSegmentKept ||
                    (isHeldAt(w_, k, w_.firstNodeOf(k)) && isHeldAt(w_, k, w_.lastNodeOf(k)))) {
                    continue;
                }
                std::vector<Cell> touched;
                // The touch returns false at the first contour pixel whose count is 1, which ends
                // the wave and fails the test as removeWhenCovered does; the counts are lowered
                // only when the whole wave passes.
                const bool passed = wave(k, [&](Cell cell) {
                    touched.push_back(cell);
                    return w_.markGrid[cell] != 1;
                });
                if (passed) {
                    w_.segmentStates[k] = kSegmentUnselected;
                    for (const Cell cell : touched) {
                        --w_.markGrid[cell];
                    }
                    removed = true;
                }
                nextStamps();
            }
        }
    }

  private:
    template <typename Touch>
    bool wave(std::int32_t k, Touch&& touch) {
        std::vector<Cell> front;
        for (const std::int32_t node : segmentNodes(w_, k)) {
            front.push_back(w_.nodeCell(node));
            w_.markGrid[front.back()] = visitStamp_;
        }
        for (std::int32_t step = 0; step < w_.reachDepth; ++step) {
            std::vector<Cell> next;
            for (const Cell cell : front) {
                for (const std::ptrdiff_t offset : w_.steps) {
                    const Cell q = cell + offset;
                    // A distanceGrid value below -1 marks a contour pixel (-2) or one already
                    // stamped by an earlier wave; a stamp above contourStamp_ means this wave has
                    // not touched it yet.
                    if (w_.distanceGrid[q] < -1) {
                        if (w_.distanceGrid[q] > contourStamp_) {
                            w_.distanceGrid[q] = contourStamp_;
                            if (!touch(q)) {
                                return false;
                            }
                        }
                    } else if (w_.markGrid[q] < visitStamp_) {
                        // Region pixels are entered once per wave, when markGrid is still below
                        // visitStamp_; contour pixels never join the front, so the wave does not
                        // pass through them.
                        w_.markGrid[q] = visitStamp_;
                        next.push_back(q);
                    }
                }
            }
            front.swap(next);
        }
        return true;
    }

    void nextStamps() {
        // After every wave the contour stamp falls and the visit stamp rises, so each new wave
        // finds all pixels untouched; contourStamp_ starts at -3, just below the contour's -2.
        --contourStamp_;
        ++visitStamp_;
    }

    SkeletonWorkspace& w_;
    std::int32_t contourStamp_ = -3;
    std::int32_t visitStamp_ = 0;
};

TEST(CoveragePruningTest, OneSegmentStays) {
    SkeletonWorkspace w = prunedDrawing({"#####", "#SSS#", "#####"});
    ASSERT_EQ(w.segmentCount(), 1);
    EXPECT_EQ(w.segmentStates, Ints({kSegmentKept}));
    for (const Cell cell : w.contourList) {
        EXPECT_EQ(w.markGrid[cell], 1);
    }
}

TEST(CoveragePruningTest, OfTwoFreeSegmentsReachingTheSameContourTheLowerIndexGoes) {
    // Two lone pixels in opposite corners; each reaches the whole 3 x 3 region and its contour.
    SkeletonWorkspace w = prunedDrawing({"S##", "###", "##S"});
    ASSERT_EQ(w.segmentCount(), 2);
    EXPECT_EQ(w.reachDepth, 3);
    // Every contour pixel starts with a count of 2, so segment 0 is tested first and passes; that
    // leaves counts of 1, which make segment 1 fail.
    EXPECT_EQ(w.segmentStates, Ints({kSegmentUnselected, kSegmentKept}));
    for (const Cell cell : w.contourList) {
        EXPECT_EQ(w.markGrid[cell], 1);
    }
}

TEST(CoveragePruningTest, FreeSegmentReachingContourAloneStays) {
    // The same two pixels in a long region: each alone reaches its own end.
    SkeletonWorkspace w = prunedDrawing({"S##########", "##########S"});
    ASSERT_EQ(w.segmentCount(), 2);
    EXPECT_EQ(w.segmentStates, Ints({kSegmentKept, kSegmentKept}));
}

TEST(CoveragePruningTest, BranchesFreedByAPruningArePrunedInALaterPass) {
    // A line with a junction at each end; reachDepth covers the whole 3-row region from any
    // segment, so only the last segment that nothing else covers remains.
    SkeletonWorkspace w = prunedDrawing({
        "S.....S",
        ".SSSSS.",
        "S.....S",
    });
    ASSERT_EQ(w.segmentCount(), 5);
    std::int32_t kept = 0;
    for (const std::int32_t state : w.segmentStates) {
        kept += state == kSegmentKept ? 1 : 0;
    }
    EXPECT_EQ(kept, 1);
    for (std::int32_t k = 0; k < w.segmentCount(); ++k) {
        EXPECT_GE(segmentNodes(w, k).size(), 2U);
    }
}

TEST(CoveragePruningTest, RegionPixelsHoldNoMarkBelowMinusOne) {
    SkeletonWorkspace w = prunedDrawing({"S##", "###", "##S"});
    w.forEachBoxCell([&](Cell cell) {
        // A distanceGrid value above 0 selects region pixels; the recorded-touch waves keep their
        // stamps in their own grid, so markGrid holds no contour-style stamps there.
        if (w.distanceGrid[cell] > 0) {
            EXPECT_GE(w.markGrid[cell], -1);
        }
    });
}

TEST(CoveragePruningTest, RecordedTouchesDecideAsTheLiteralWavesDo) {
    std::mt19937 random(4242);
    std::uniform_int_distribution<std::int32_t> size(2, 60);
    std::uniform_real_distribution<double> density(0.5, 0.97);
    std::int32_t pruned = 0;
    for (int trial = 0; trial < 300; ++trial) {
        SkeletonWorkspace w;
        // The full default method up to pruning: contour, levels, squared distances, ridges,
        // thinning, segments and the reach depth the waves use.
        prepareWorkspace(w, skeleton_testing::randomRegion(random, size(random), density(random)));
        collectContour(w);
        w.reachDepth = propagateLevels(w);
        refineDistances(w);
        w.skeletonCount = detectRidges(w);
        w.skeletonCount = thinSkeleton(w);
        listSkeletonPixels(w);
        buildSkeletonForest(w);
        splitIntoSegments(w);
        w.reachDepth = measureReachDepth(w);
        // The copy is taken before either pruning, since both rewrite markGrid and the literal one
        // also rewrites distanceGrid.
        SkeletonWorkspace literal = w;
        pruneByCoverage(w);
        LiteralCoveragePruning(literal).run();
        ASSERT_EQ(w.segmentStates, literal.segmentStates) << "trial " << trial;
        for (const Cell cell : w.contourList) {
            ASSERT_EQ(w.markGrid[cell], literal.markGrid[cell]);
        }
        for (const std::int32_t state : w.segmentStates) {
            pruned += state == kSegmentUnselected ? 1 : 0;
        }
    }
    // Over 300 trials, more than 300 pruned segments show that the comparison covered removals,
    // not only results where every segment is kept.
    EXPECT_GT(pruned, 300);  // the comparison saw many removals
}

}  // namespace
}  // namespace weaver
