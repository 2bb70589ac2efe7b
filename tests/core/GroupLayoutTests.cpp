/*
 * Tests the named group layouts. The checks cover their stored and region names, their translated
 * titles, the frame each layout gives a group or a lone window, the centre and restore layouts,
 * and which layout a pointer position near a screen edge selects. The shared rectangles below are
 * a full screen, the area under a top panel, and a starting frame.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/GroupLayout.h"
#include "core/GroupLayoutPolicy.h"
#include "core/L10n.h"
#include "core/ScreenSnapPolicy.h"

using namespace corvane;

using enum GroupLayout;

// Stored names and region names must both map back to their layout. Collecting names, region names
// and titles into sets and comparing sizes shows that no two layouts share any of them. The
// lookups match exactly, so "Left", the empty string, or a stored name used as a region name all
// fail.
TEST(GroupLayout, NamesRoundTripAndTitlesAreTranslated) {
    std::set<std::string_view> names, regionNames, titles;
    for (auto layout : allGroupLayouts) {
        EXPECT_EQ(groupLayoutNamed(name(layout)), layout) << name(layout);
        EXPECT_EQ(groupLayoutForRegion(regionName(layout)), layout) << regionName(layout);
        regionNames.insert(regionName(layout));
        EXPECT_TRUE(L10n::hasTranslation(title(layout), L10n::simplifiedChinese)) << title(layout);
        names.insert(name(layout));
        titles.insert(title(layout));
    }
    EXPECT_EQ(names.size(), allGroupLayouts.size());
    EXPECT_EQ(regionNames.size(), allGroupLayouts.size());
    EXPECT_EQ(titles.size(), allGroupLayouts.size());
    EXPECT_EQ(name(leftTwoThirds), "leftTwoThirds");
    EXPECT_EQ(title(leftTwoThirds), "Left 2/3");
    EXPECT_EQ(title(restore), "Restore Group Layout");
    EXPECT_EQ(allGroupLayouts.front(), left);
    EXPECT_EQ(allGroupLayouts.back(), restore);
    EXPECT_EQ(groupLayoutNamed("Left"), std::nullopt);
    EXPECT_EQ(groupLayoutNamed(""), std::nullopt);
    EXPECT_EQ(regionName(rightThird), "right-third");
    EXPECT_EQ(groupLayoutForRegion("left"), std::nullopt) << "scripts use region names, not stored names";
}

namespace {

const Rect screen{0, 0, 1440, 900};
const Rect belowPanel{0, 30, 1440, 870};  // a panel takes the top 30 points
const Rect current{100, 100, 800, 600};

}  // namespace

// A group keeps its 43-point strip band at the top of each region. "top" is 900 / 2 − 43 = 407
// high at y 43, and "bottom" starts at 450 + 43 = 493. A lone window under a 30-point panel splits
// 870 instead, giving 435 each. Thirds and quarters are compared approximately, and each layout
// remembers the starting frame for restore.
TEST(GroupLayoutPolicy, RegionsLessTheStripBand) {
    // Each layout for a group (43 points kept for its strip) on the whole screen, and for an
    // ungrouped window (nothing kept) below a top panel.
    struct Case { GroupLayout layout; Rect group, window; };
    for (const auto& c : std::vector<Case>{
             {left, {0, 43, 720, 857}, {0, 30, 720, 870}},
             {right, {720, 43, 720, 857}, {720, 30, 720, 870}},
             {top, {0, 43, 1440, 407}, {0, 30, 1440, 435}},
             {bottom, {0, 493, 1440, 407}, {0, 465, 1440, 435}},
             {topLeft, {0, 43, 720, 407}, {0, 30, 720, 435}},
             {topRight, {720, 43, 720, 407}, {720, 30, 720, 435}},
             {bottomLeft, {0, 493, 720, 407}, {0, 465, 720, 435}},
             {bottomRight, {720, 493, 720, 407}, {720, 465, 720, 435}},
             {leftTwoThirds, {0, 43, 960, 857}, {0, 30, 960, 870}},
             {rightThird, {960, 43, 480, 857}, {960, 30, 480, 870}},
             {leftThird, {0, 43, 480, 857}, {0, 30, 480, 870}},
             {rightTwoThirds, {480, 43, 960, 857}, {480, 30, 960, 870}},
             {leftThreeQuarters, {0, 43, 1080, 857}, {0, 30, 1080, 870}},
             {rightQuarter, {1080, 43, 360, 857}, {1080, 30, 360, 870}},
             {leftQuarter, {0, 43, 360, 857}, {0, 30, 360, 870}},
             {rightThreeQuarters, {360, 43, 1080, 857}, {360, 30, 1080, 870}},
             {fill, {0, 43, 1440, 857}, {0, 30, 1440, 870}},
         }) {
        const auto forGroup = GroupLayoutPolicy::transition(c.layout, current, screen, 43, std::nullopt);
        EXPECT_TRUE(forGroup.targetFrame.isApproximatelyEqual(c.group, 1e-9)) << name(c.layout) << ' ' << forGroup.targetFrame;
        EXPECT_EQ(forGroup.nextRestoreFrame, current) << name(c.layout);
        const auto forWindow = GroupLayoutPolicy::transition(c.layout, current, belowPanel, 0, std::nullopt);
        EXPECT_TRUE(forWindow.targetFrame.isApproximatelyEqual(c.window, 1e-9)) << name(c.layout) << ' ' << forWindow.targetFrame;
    }
}

// The strip and the window are centred as one block. The group's block of 43 + 600 is centred in
// 900 from 128.5, putting the window at 171.5. The lone window sits at 30 + (870 − 600) / 2 = 165.
// A block larger than the area is cut to the region, and a reserve of −10 acts as 0, giving (900 −
// 600) / 2 = 150.
TEST(GroupLayoutPolicy, CenterPutsTheStripAndWindowBlockInTheMiddleCappedToTheRegion) {
    struct Case { const char* name; Rect visible; double reserved; Rect current, expected; };
    for (const auto& c : std::vector<Case>{
             {"group", screen, 43, current, {320, 171.5, 800, 600}},
             {"window below a panel", belowPanel, 0, current, {320, 165, 800, 600}},
             {"too large a group is capped", screen, 43, {-50, -50, 2000, 1000}, {0, 43, 1440, 857}},
             {"too large a window is capped", belowPanel, 0, {-50, -50, 2000, 1000}, belowPanel},
             {"negative reservation counts as none", screen, -10, current, {320, 150, 800, 600}},
         }) {
        const auto t = GroupLayoutPolicy::transition(center, c.current, c.visible, c.reserved, std::nullopt);
        EXPECT_EQ(t.targetFrame, c.expected) << c.name;
        EXPECT_EQ(t.nextRestoreFrame, c.current) << c.name;
    }
}

// The second layout is passed the first layout's restore frame and keeps it, so restore goes back
// to the frame from before any layout and clears the remembered one.
TEST(GroupLayoutPolicy, RestoreGoesBackToTheFrameBeforeTheFirstLayout) {
    const auto first = GroupLayoutPolicy::transition(left, current, screen, 43, std::nullopt);
    const auto second = GroupLayoutPolicy::transition(right, first.targetFrame, screen, 43, first.nextRestoreFrame);
    EXPECT_EQ(second.nextRestoreFrame, current);

    EXPECT_EQ(GroupLayoutPolicy::transition(restore, second.targetFrame, screen, 43, second.nextRestoreFrame),
              (GroupZoomTransition{current, std::nullopt}));
    // Without a remembered frame the group stays at the frame the drag began with.
    EXPECT_EQ(GroupLayoutPolicy::transition(restore, current, screen, 43, std::nullopt),
              (GroupZoomTransition{current, std::nullopt}));
    // The zoom control after layouts also restores the frame before the first one.
    const auto zoomed = GroupZoomPolicy::toggle(second.targetFrame, GroupZoomPolicy::maximizedContentFrame(screen, 43),
                                                second.nextRestoreFrame);
    EXPECT_EQ(zoomed, (GroupZoomTransition{current, std::nullopt}));
}

// Corners pick quarter layouts. The top edge down to y 64 picks fill, while 65 picks nothing.
// Along the left edge the layout grows with x: a quarter at 50, a third at 150, half at 300,
// two-thirds at 400 and three-quarters at 500. The right edge mirrors this, and the middle band,
// 576 to 864 here, picks nothing. Points outside the area, or an area of zero width or height,
// give nothing. An area offset to x 1440 is read from its own left edge. The failure message
// prints restore's name in place of an empty result.
TEST(ScreenSnapPolicy, Selection) {
    struct Case { Point p; Rect area; std::optional<GroupLayout> expected; };
    for (const auto& c : std::vector<Case>{
             {{10, 10}, screen, topLeft},
             {{1430, 10}, screen, topRight},
             {{720, 5}, screen, fill},
             {{720, 64}, screen, fill},
             {{720, 65}, screen, std::nullopt},
             {{10, 890}, screen, bottomLeft},
             {{1430, 890}, screen, bottomRight},
             {{720, 895}, screen, bottom},
             {{720, 800}, screen, std::nullopt},
             {{400, 800}, screen, leftTwoThirds},
             {{50, 450}, screen, leftQuarter},
             {{150, 450}, screen, leftThird},
             {{300, 450}, screen, left},
             {{400, 450}, screen, leftTwoThirds},
             {{500, 450}, screen, leftThreeQuarters},
             {{720, 450}, screen, std::nullopt},
             {{576, 450}, screen, std::nullopt},
             {{864, 450}, screen, std::nullopt},
             {{900, 450}, screen, rightThreeQuarters},
             {{1300, 450}, screen, rightThird},
             {{1430, 450}, screen, rightQuarter},
             {{1440, 900}, screen, bottomRight},
             {{1441, 450}, screen, std::nullopt},
             {{-1, 450}, screen, std::nullopt},
             {{720, -1}, screen, std::nullopt},
             {{1450, 540}, {1440, 0, 1920, 1080}, leftQuarter},
             {{1450, 40}, {1440, 0, 1920, 1080}, topLeft},
             {{0, 0}, {0, 0, 0, 900}, std::nullopt},
             {{0, 0}, {0, 0, 1440, 0}, std::nullopt},
         })
        EXPECT_EQ(ScreenSnapPolicy::selection(c.p, c.area), c.expected)
            << c.p << " in " << c.area << ": got " << name(ScreenSnapPolicy::selection(c.p, c.area).value_or(restore));
}
