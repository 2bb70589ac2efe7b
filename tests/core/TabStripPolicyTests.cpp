/*
 * Checks the geometry of a group's tab strip. It covers where the strip sits relative to the
 * group's frame and when it should hide for a focused window overlapping it. It also checks how
 * far a pointer must move on a tab before a drag starts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/TabDragInitiationPolicy.h"
#include "core/TabStripVisibilityPolicy.h"

using namespace corvane;

TEST(TabStripVisibilityPolicy, FrameSitsAboveTheGroupAndIsAtLeast280Wide) {
    struct Case { Rect group; double scale; Rect expected; };
    // Rect is x, y, width, height. At scale 1 the strip is 40 high with a gap of 3, so y is 100 -
    // 43 = 57, and its width is raised to at least 280. At scale 2 the height is 80, the gap 6, y
    // is 100 - 86 = 14 and the minimum width is 560.
    for (const auto& c : std::vector<Case>{
             {{100, 100, 200, 300}, 1, {100, 57, 280, 40}},
             {{100, 100, 800, 600}, 1, {100, 57, 800, 40}},
             {{-300, 20, 280, 100}, 1, {-300, -23, 280, 40}},
             {{100, 100, 200, 300}, 2, {100, 14, 560, 80}},  // every length in points doubles
         })
        EXPECT_EQ(TabStripVisibilityPolicy::frame(c.group, c.scale), c.expected) << c.group << " at " << c.scale;
}

TEST(TabStripVisibilityPolicy, HidesOnlyForAnOverlappingUngroupedWindow) {
    // The default scale gives the same frame as scale 1 in the previous test.
    const Rect strip = TabStripVisibilityPolicy::frame({100, 100, 800, 600});  // {100, 57, 800, 40}
    struct Case { const char* name; Rect focused; bool belongsToGroup; bool expected; };
    // The table expects an overlap of positive area: windows that only touch an edge, or have zero
    // width, never hide the strip, while 0.5 into it does. A window that belongs to the group
    // never hides it.
    for (const auto& c : std::vector<Case>{
             {"ungrouped window over the band", {50, 30, 300, 200}, false, true},
             {"ungrouped window inside the band", {400, 60, 10, 10}, false, true},
             {"grouped window over the band", {50, 30, 300, 200}, true, false},
             {"window in the gap below the band", {100, 97, 800, 600}, false, false},
             {"window touching the band's top edge", {100, 0, 800, 57}, false, false},
             {"window touching the band's right edge", {900, 57, 100, 40}, false, false},
             {"window 0.5 into the band", {100, 0, 800, 57.5}, false, true},
             {"window elsewhere", {1000, 500, 300, 200}, false, false},
             {"empty window frame", {400, 60, 0, 10}, false, false},
         })
        EXPECT_EQ(TabStripVisibilityPolicy::shouldAutoHide(strip, c.focused, c.belongsToGroup), c.expected) << c.name;
    // A strip of zero width never hides.
    EXPECT_FALSE(TabStripVisibilityPolicy::shouldAutoHide({100, 57, 0, 40}, {50, 30, 300, 200}, false));
}

TEST(TabDragInitiationPolicy, BeginsAtEightPoints) {
    struct Case { Point from, to; bool expected; };
    // The drag begins once the straight-line distance reaches 8: a move of 7 does not start it, 8
    // does, and (5, 5) is only about 7.07.
    for (const auto& c : std::vector<Case>{
             {{100, 100}, {107, 100}, false},
             {{100, 100}, {108, 100}, true},
             {{100, 100}, {100, 92}, true},
             {{100, 100}, {105, 105}, false},  // 7.07 along the diagonal
             {{100, 100}, {106, 106}, true},   // 8.49
             {{100, 100}, {100, 100}, false},
         })
        EXPECT_EQ(TabDragInitiationPolicy::shouldBeginDrag(c.from, c.to), c.expected) << c.from << " to " << c.to;
}
