/*
 * Tests the policies that decide a group's frame. The first set reconciles the frame the window
 * manager reports with the one the group holds, including a protected frame while a window joins.
 * The rest handle zoom and maximise with room kept for the strip above the windows, the
 * press-or-drag gesture on the zoom control, fitting a member onto the visible area, and turning a
 * saved frame into a usable one. The last moves a group whose monitor went away. Most tests share
 * one visible area and a reserved strip height of 43 points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <string>
#include <vector>

#include "core/GroupFrameSyncPolicy.h"
#include "core/GroupJoinFrameProtection.h"
#include "core/GroupScreenFitPolicy.h"
#include "core/GroupZoomPolicy.h"
#include "core/GroupZoomResizeGesture.h"
#include "core/SavedGroupFramePolicy.h"

using namespace corvane;

namespace {

// The group's current frame, against which each observed frame in the sync cases is compared.
const Rect group{100, 100, 800, 600};

// Builds the action that takes the given frame as the group's new frame.
GroupFrameSyncAction adopt(Rect frame) { return {GroupFrameSyncKind::adoptObservedFrame, frame}; }
// A default action is what an unchanged observation is expected to produce, so it stands for "do
// nothing".
const GroupFrameSyncAction none{};
const GroupFrameSyncAction hold{GroupFrameSyncKind::holdProgrammaticFrame};

}  // namespace

// A pending frame equal to the group frame makes any other observation hold that protected frame,
// while a pending frame that differs lets the observation through. A pending size marks an
// observed size as stale. In "stale size" the observation {150, 120, 700, 600} is adopted as {150,
// 120, 800, 600}, taking only the move. A size within 1 point of the request counts as reached and
// is adopted as observed, but 1.5 off is still stale.
TEST(GroupFrameSyncPolicy, Action) {
    struct Case {
        const char* name;
        Rect observed;
        std::optional<Rect> pendingFrame;
        std::optional<Size> pendingSize;
        GroupFrameSyncAction expected;
    };
    for (const auto& c : std::vector<Case>{
             {"unchanged", group, {}, {}, none},
             {"moved", {150, 120, 800, 600}, {}, {}, adopt({150, 120, 800, 600})},
             {"resized", {100, 100, 900, 700}, {}, {}, adopt({100, 100, 900, 700})},
             {"joining window holds the protected group frame", {130, 140, 500, 400}, group, {}, hold},
             {"protection for another frame no longer holds", {130, 140, 500, 400}, Rect{0, 0, 800, 600}, {},
              adopt({130, 140, 500, 400})},
             {"stale size: only the move is taken", {150, 120, 700, 600}, {}, Size{800, 600}, adopt({150, 120, 800, 600})},
             {"stale size without a move", {100, 100, 700, 600}, {}, Size{800, 600}, none},
             {"stale height alone", {150, 120, 800, 602}, {}, Size{800, 600}, adopt({150, 120, 800, 600})},
             {"requested size reached within 1", {100, 100, 901, 699}, {}, Size{900, 700}, adopt({100, 100, 901, 699})},
             {"1.5 off the requested size is stale", {150, 120, 801.5, 600}, {}, Size{800, 600},
              adopt({150, 120, 800, 600})},
         }) {
        auto action = GroupFrameSyncPolicy::action(group, c.observed, c.pendingFrame, c.pendingSize);
        EXPECT_EQ(action, c.expected) << c.name << ": got kind " << static_cast<int>(action.kind) << ' ' << action.frame;
    }
}

// Protection is kept per group key, and beginning again replaces that group's frame rather than
// adding a second entry. Ending an unknown key changes nothing, and ending the real one empties
// the map.
TEST(GroupJoinFrameProtection, ALaterJoinReplacesTheFrameAndEndEndsIt) {
    const Rect first{0, 0, 800, 600}, latest{10, 20, 900, 700};
    GroupJoinFrameProtection<std::string> protection;
    protection.begin("g", first);
    EXPECT_EQ(protection.targetFrame("g"), first);
    EXPECT_EQ(protection.targetFrame("other"), std::nullopt);

    protection.begin("g", latest);
    EXPECT_EQ(protection.targetFrame("g"), latest);
    EXPECT_EQ(protection.frames.size(), 1u);

    protection.end("other");
    EXPECT_EQ(protection.frames.size(), 1u);
    protection.end("g");
    EXPECT_TRUE(protection.frames.empty());
}

// The visible top is 32 and 43 points are reserved, so content may start no higher than 75. A
// frame at y 40 comes down to 75 at the same size. A frame at y 0 that is 1080 high keeps the
// visible bottom at 1080, so it becomes 1005 high. A frame at y -500 ends up 180 high, the
// minimum. A frame matching the visible area, even with a stray border or stale extents, counts as
// a window-manager maximise and becomes the maximised content frame, remembering the current frame
// unless a restore frame is already held. Being 12 points above the top counts as a move.
TEST(GroupZoomPolicy, AWindowFrameIsAdoptedWithRoomForTheStripAbove) {
    const Rect visible{0, 32, 1920, 1048}, current{100, 200, 800, 600}, earlier{50, 60, 700, 500};
    struct Case { Rect observed; std::optional<Rect> restore; GroupZoomTransition expected; };
    for (const auto& c : std::vector<Case>{
             {{300, 400, 800, 600}, std::nullopt, {{300, 400, 800, 600}, std::nullopt}},
             {{300, 400, 800, 600}, earlier, {{300, 400, 800, 600}, earlier}},
             {{300, 75, 800, 600}, std::nullopt, {{300, 75, 800, 600}, std::nullopt}},   // just fits
             {{300, 40, 800, 600}, std::nullopt, {{300, 75, 800, 600}, std::nullopt}},   // comes down, same size
             {{300, 0, 800, 1080}, std::nullopt, {{300, 75, 800, 1005}, std::nullopt}},  // shortened at the bottom
             {{300, -500, 800, 100}, std::nullopt, {{300, 75, 800, 180}, std::nullopt}},
             {visible, std::nullopt, {{0, 75, 1920, 1005}, current}},  // maximised by the window manager
             {{0.5, 32, 1920, 1047.5}, earlier, {{0, 75, 1920, 1005}, earlier}},
             {{-1, 32, 1922, 1048}, std::nullopt, {{0, 75, 1920, 1005}, current}},  // a border off the screen
             {{-1, 31, 1922, 1054}, std::nullopt, {{0, 75, 1920, 1005}, current}},  // read with stale extents
             {{0, 20, 1920, 1060}, std::nullopt, {{0, 75, 1920, 1005}, std::nullopt}},  // 12 above: a move
         })
        EXPECT_EQ(GroupZoomPolicy::adoptWindowFrame(c.observed, current, visible, 43, c.restore), c.expected) << c.observed;

    // Maximised again by the window manager while the group is: the maximise toggles back.
    const Rect maximized{0, 75, 1920, 1005};
    // The group is already at its maximised frame and a restore frame exists, so a second
    // window-manager maximise returns to that frame and clears it.
    EXPECT_EQ(GroupZoomPolicy::adoptWindowFrame(visible, maximized, visible, 43, earlier),
              (GroupZoomTransition{earlier, std::nullopt}));
    // With nothing to restore, the group keeps the maximised frame and records it as its restore
    // frame too.
    EXPECT_EQ(GroupZoomPolicy::adoptWindowFrame(visible, maximized, visible, 43, std::nullopt),
              (GroupZoomTransition{maximized, maximized}))
        << "with nothing to go back to it stays";
}

// The reserved band comes off the top: 900 high at y 0 with 43 reserved gives y 43 and 857 high. A
// 200 high area would leave 157, so the height is held at 180.
TEST(GroupZoomPolicy, MaximizedContentFrameLeavesTheStripBandAndKeeps180) {
    struct Case { Rect visible; double reserved; Rect expected; };
    for (const auto& c : std::vector<Case>{
             {{0, 0, 1440, 900}, 43, {0, 43, 1440, 857}},
             {{0, 30, 1440, 870}, 43, {0, 73, 1440, 827}},
             {{1440, 0, 1920, 1080}, 0, {1440, 0, 1920, 1080}},
             {{0, 0, 1440, 200}, 43, {0, 43, 1440, 180}},
         })
        EXPECT_EQ(GroupZoomPolicy::maximizedContentFrame(c.visible, c.reserved), c.expected) << c.visible;
}

// Only frames pressed against the top of the visible area, within a few points (y 36 still
// counts), and not yet full in both directions may be a maximise still in progress. A frame as
// wide as the area but below the top, a full maximise, and frames away from the top do not.
TEST(GroupZoomPolicy, FramesAMaximiseInStepsPassesThroughAreToldFromAFullOneAndAMove) {
    const Rect visible{0, 32, 1920, 1048};
    struct Case { Rect frame; bool halfway; };
    for (const auto& c : std::vector<Case>{
             {{300, 32, 800, 1048}, true},     // the height first, as fluxbox maximises
             {{-1, 69, 1922, 1011}, false},    // as wide, below the top: openbox restoring
             {visible, false},                 // both: a maximise
             {{-1, 31, 1922, 1054}, false},    // both, with stale extents
             {{300, 75, 800, 1005}, false},    // down to the bottom but from below the top
             {{300, 200, 800, 600}, false},
             {{300, 32, 800, 600}, true},      // up against the top first, the size to come
             {{300, 36, 800, 600}, true},
         })
        EXPECT_EQ(GroupZoomPolicy::mayBeHalfwayMaximized(c.frame, visible), c.halfway) << c.frame;
}

// A fractional frame survives a zoom in and out exactly. The toggle remembers the frame going in
// and hands it back, clearing the restore frame, coming out.
TEST(GroupZoomPolicy, ZoomingInAndOutReturnsTheExactFrame) {
    const Rect current{123.5, 77.25, 640, 480};
    const Rect maximized = GroupZoomPolicy::maximizedContentFrame({0, 30, 1440, 870}, 43);

    const auto in = GroupZoomPolicy::toggle(current, maximized, std::nullopt);
    EXPECT_EQ(in.targetFrame, maximized);
    EXPECT_EQ(in.nextRestoreFrame, current);

    const auto out = GroupZoomPolicy::toggle(in.targetFrame, maximized, in.nextRestoreFrame);
    EXPECT_EQ(out.targetFrame, current);
    EXPECT_EQ(out.nextRestoreFrame, std::nullopt);
}

// A move replaces only the origin. Size and the remembered restore frame, present or absent, carry
// over unchanged.
TEST(GroupZoomPolicy, MoveKeepsSizeAndRestoreFrame) {
    const Rect current{10, 20, 300, 200}, restore{5, 5, 640, 480};
    EXPECT_EQ(GroupZoomPolicy::move(current, {50, 60}, restore), (GroupZoomTransition{{50, 60, 300, 200}, restore}));
    EXPECT_EQ(GroupZoomPolicy::move(current, {-40, 0}, std::nullopt), (GroupZoomTransition{{-40, 0, 300, 200}, std::nullopt}));
}

// The translation is measured from the press. While neither component has reached 6, nothing
// happens until release, and release toggles zoom, so (5, 5) still toggles. Once a component
// reaches 6, the drag resizes to its end, even at smaller offsets later. The ended flag passes
// through to the resize action. A release that already lies 6 away resizes straight away.
TEST(GroupZoomResizeGesture, ShortPressTogglesLongDragResizes) {
    using Action = GroupZoomResizeGesture::Action;
    using Kind = GroupZoomResizeGesture::Kind;
    struct Step { Size translation; bool ended; Action expected; };
    const std::vector<Step> steps{
        // a press that drifts 5 points toggles zoom
        {{3, 2}, false, {}},
        {{5, -5}, false, {}},
        {{5, 5}, true, {Kind::toggleZoom}},
        // reaching 6 points resizes for the rest of the drag, even back near the start
        {{0, -6}, false, {Kind::resize, {0, -6}, false}},
        {{2, 1}, false, {Kind::resize, {2, 1}, false}},
        {{2, 1}, true, {Kind::resize, {2, 1}, true}},
        // the next press starts afresh
        {{1, 1}, true, {Kind::toggleZoom}},
        {{-6, 0}, true, {Kind::resize, {-6, 0}, true}},
    };
    GroupZoomResizeGesture gesture;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto action = gesture.update(steps[i].translation, steps[i].ended);
        EXPECT_EQ(action, steps[i].expected) << "step " << i << ": got kind " << static_cast<int>(action.kind);
        // The gesture reports dragging only between a resize step and the end of that drag, and is
        // reset for the next press.
        EXPECT_EQ(gesture.isDragging, !steps[i].ended && action.kind == Kind::resize) << "step " << i;
    }
}

// The visible area spans x 0 to 1440 and y 30 to 900. A 600 wide member at x 1000 would reach
// 1600, so it is pulled back to 1440 − 600 = 840. Anything wider than the area is pinned to its
// left edge. Height follows the same rule, giving 900 − 500 = 400, or the top at 30.
TEST(GroupScreenFitPolicy, FittedOrigin) {
    const Rect visible{0, 30, 1440, 870};
    struct Case { const char* name; Rect group; Size member; Point expected; };
    for (const auto& c : std::vector<Case>{
             {"fits", {100, 100, 800, 600}, {800, 600}, {100, 100}},
             {"fits exactly at the far edges", {640, 300, 800, 600}, {800, 600}, {640, 300}},
             {"too wide", {1000, 100, 300, 600}, {600, 600}, {840, 100}},
             {"wider than the visible frame", {1000, 100, 300, 600}, {2000, 600}, {0, 100}},
             {"too tall", {100, 500, 800, 300}, {800, 500}, {100, 400}},
             {"taller than the visible frame", {100, 500, 800, 300}, {800, 1000}, {100, 30}},
         })
        EXPECT_EQ(GroupScreenFitPolicy::fittedOrigin(c.group, c.member, visible), c.expected) << c.name;
}

// A frame spanning both screens goes to the screen holding its centre. For x 1500 and width 800
// the centre is 1900, on the first screen, so x becomes 1920 − 800 = 1120. A frame wider than its
// screen is cut to that screen. Sizes below 200 by 150 are raised to it and fractions are rounded.
// A frame on no screen, or one made of NaNs, lands on the primary screen's origin.
TEST(SavedGroupFramePolicy, Usable) {
    const std::vector<Rect> twoScreens{{0, 40, 1920, 1040}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* name;
        Rect wish;
        std::vector<Rect> areas;
        Rect expected;
    };
    // Non-finite inputs: NaN and infinity must still yield a finite frame on the primary screen.
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& c : std::vector<Case>{
             {"fits", {100, 100, 800, 600}, twoScreens, {100, 100, 800, 600}},
             {"on the second screen", {2000, 100, 800, 600}, twoScreens, {2000, 100, 800, 600}},
             {"across both: into the screen of its centre", {1500, 100, 800, 600}, twoScreens, {1120, 100, 800, 600}},
             {"wider than its screen", {2000, 0, 5000, 600}, twoScreens, {1920, 0, 1280, 600}},
             {"centre off screen: the screen it overlaps most", {1700, -500, 300, 700}, twoScreens, {1620, 40, 300, 700}},
             {"overlapping the second more", {1800, -500, 300, 700}, twoScreens, {1920, 0, 300, 700}},
             {"nowhere: the primary", {-9000, -9000, 800, 600}, twoScreens, {0, 40, 800, 600}},
             {"tiny", {10, 50, 1, 1}, twoScreens, {10, 50, 200, 150}},
             {"negative", {10, 50, -1, -600}, twoScreens, {10, 50, 200, 150}},
             {"fractions become pixels", {10.4, 50.6, 800.5, 600.2}, twoScreens, {10, 51, 801, 600}},
             {"not numbers", {nan, nan, nan, nan}, twoScreens, {0, 40, 200, 150}},
             {"infinite", {-inf, inf, inf, inf}, twoScreens, {0, 40, 1920, 1040}},
             {"area smaller than the minimum", {0, 0, 800, 600}, {{0, 0, 150, 100}}, {0, 0, 150, 100}},
             {"no screens: the X coordinate range", {-50, 1e308, 1e308, 10}, {}, {0, 32767 - 150, 32767, 150}},
         }) {
        EXPECT_EQ(SavedGroupFramePolicy::usable(c.wish, c.areas), c.expected) << c.name;
    }
}

// A group whose middle still lies on a remaining screen stays put. One on the removed monitor is
// moved to the nearest edge, 1440 − 800 = 640. The top must leave room for the strip, 30 + 43 =
// 73. A group too large for what remains is shrunk to the 900 − 73 = 827 left below that.
TEST(GroupScreenFitPolicy, RelocatedFrameWhenItsMonitorIsGone) {
    // The primary monitor remains; the one right of it, 1440..2880, was removed.
    const std::vector<Rect> screens{{0, 0, 1440, 900}};
    const Rect visible{0, 30, 1440, 870};
    struct Case { const char* name; Rect group; std::optional<Rect> expected; };
    for (const auto& c : std::vector<Case>{
             {"on a remaining monitor: stays", {100, 100, 800, 600}, std::nullopt},
             {"half over the edge but its middle on screen: stays", {1000, 100, 800, 600}, std::nullopt},
             {"on the removed monitor: to the nearest edge", {1600, 200, 800, 600}, Rect(640, 200, 800, 600)},
             {"too high for the strip's room", {1600, 10, 800, 600}, Rect(640, 73, 800, 600)},
             {"larger than what remains: shrunk", {1500, 0, 2000, 1200}, Rect(0, 73, 1440, 827)},
         })
        EXPECT_EQ(GroupScreenFitPolicy::relocatedFrame(c.group, screens, visible, 43), c.expected) << c.name;
    EXPECT_EQ(GroupScreenFitPolicy::relocatedFrame({5000, 0, 100, 100}, {}, visible, 43), std::nullopt)
        << "no screens known: nothing to go by";
}
