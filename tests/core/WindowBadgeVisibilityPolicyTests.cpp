/*
 * Checks that the window badge is shown while the pointer is within a margin around its rectangle.
 * While a mouse button is held, the previous visibility is kept whatever the pointer does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/WindowBadgeVisibilityPolicy.h"

using namespace corvane;

TEST(WindowBadgeVisibilityPolicy, ShowsNearTheBadgeAndKeepsItsStateWhileAButtonIsHeld) {
    // The left edge is 464 − 24 = 440 and the right edge is 464 + 72 + 24 = 560; the top is 53 − 8
    // = 45 and the bottom is 53 + 22 + 8 = 83. So 439, 560, 44 and 83 all fall outside.
    const Rect badge{464, 53, 72, 22};  // reach: x 440 to 560, y 45 to 83 (far edges outside)
    struct Case { const char* name; Point pointer; bool wasVisible, isMouseDown, expected; };
    for (const auto& c : std::vector<Case>{
             {"on the badge", {500, 60}, false, false, true},
             {"24 to the left", {440, 60}, false, false, true},
             {"25 to the left", {439, 60}, false, false, false},
             {"23 to the right", {559, 60}, false, false, true},
             {"24 to the right", {560, 60}, true, false, false},
             {"8 above", {500, 45}, false, false, true},
             {"9 above", {500, 44}, true, false, false},
             {"7 below", {500, 82}, false, false, true},
             {"8 below", {500, 83}, true, false, false},
             {"far away", {1000, 700}, true, false, false},
             {"pressed while moving onto it", {500, 60}, false, true, false},
             {"pressed while moving away", {1000, 700}, true, true, true},
         })
        EXPECT_EQ(WindowBadgeVisibilityPolicy::shouldShow(c.pointer, badge, c.wasVisible, c.isMouseDown), c.expected)
            << c.name;
}
