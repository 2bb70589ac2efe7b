// Members sharing one frame: following the front window, the strip's move, resize and zoom,
// layouts, joins settling, and strips stepping aside for an ungrouped window in focus.
#include "ManagerFixture.h"

using namespace corvane;
using corvane::testing::ManagerFixture;

namespace {

class Frames : public ManagerFixture {
protected:
    std::int32_t editor = 0, viewer = 0;
    WindowElement notes, todo, photo;
    // The group made in SetUp, which every test in this file works on.
    GroupRef g;

    void SetUp() override {
        editor = app("Editor", "org.example.editor");
        viewer = app("Viewer", "org.example.viewer");
        notes = window(editor, "notes", {100, 143, 800, 600});
        todo = window(editor, "todo", {150, 150, 800, 600});
        photo = window(viewer, "photo", {1000, 500, 600, 400});
        start();
        g = makeGroup({notes, todo});
        clock.advance(Seconds(0.3));
    }
    // The group frame the strip was last given, compared in the tests with the members' frames.
    Rect stripFrame() { return strips.find(g->id)->groupFrame; }
};

TEST_F(Frames, MovingTheFrontWindowByTwoPointsCarriesTheGroupAndOneDoesNot) {
    const Rect start = g->frame;
    desktop.userSetFrame(notes, {start.minX() + 1, start.minY(), start.width(), start.height()});
    tick();
    EXPECT_EQ(g->frame, start) << "jitter of one point is ignored";
    EXPECT_EQ(desktop.frame(todo), start);

    const Rect moved{start.minX() + 2, start.minY() + 40, start.width(), start.height()};
    desktop.userSetFrame(notes, moved);
    tick();
    EXPECT_EQ(g->frame, moved);
    EXPECT_EQ(desktop.frame(todo), moved);
    EXPECT_EQ(stripFrame(), moved);
    EXPECT_EQ(manager->status(), L10n::text("Synchronized resized window across tab group"));
}

TEST_F(Frames, AFrontWindowMovedAtRestTakesTheOthersAlongAtOnce) {
    // After 3 s idle the periodic ticks have stopped, so this checks that a frame change is picked
    // up at once, within 0.01 s.
    clock.advance(Seconds(3));  // the ticks have gone to sleep
    const Rect moved{g->frame.minX() + 60, g->frame.minY() + 40, g->frame.width(), g->frame.height()};
    desktop.userSetFrame(notes, moved);
    clock.advance(Seconds(0.01));
    EXPECT_EQ(desktop.frame(todo), moved) << "not a whole tick later";
    EXPECT_EQ(stripFrame(), moved);
}

TEST_F(Frames, ResizingTheFrontWindowResizesTheOthers) {
    const Rect resized{g->frame.minX(), g->frame.minY(), 1000, 700};
    desktop.userSetFrame(notes, resized);
    tick();
    EXPECT_EQ(desktop.frame(todo), resized);
    EXPECT_EQ(g->frame, resized);
}

TEST_F(Frames, AMemberKeptSmallerLeavesTheGroupSizeButItsMovesAreFollowed) {
    const Size requested = g->frame.size;
    desktop.setSizeHints(todo, {.maximum = Size{700, requested.height}});
    strips.click(g->id, id(todo));
    clock.advance(Seconds(0.3));
    tick(2);
    EXPECT_EQ(desktop.frame(todo)->size, (Size{700, requested.height}));
    EXPECT_EQ(g->frame.size, requested);

    desktop.userSetFrame(todo, {300, 200, 700, requested.height});
    tick();
    EXPECT_EQ(g->frame, (Rect{{300, 200}, requested}));
    EXPECT_EQ(desktop.frame(notes), (Rect{{300, 200}, requested}));

    desktop.userSetFrame(todo, {300, 200, 650, 500});  // now the user resizes it
    tick();
    EXPECT_EQ(g->frame, (Rect{300, 200, 650, 500}));
    EXPECT_EQ(desktop.frame(notes), (Rect{300, 200, 650, 500}));
}

TEST_F(Frames, AWriteNotYetAppliedIsNotTakenForTheUsersMove) {
    // notes applies each frame written to it 0.5 s late, so the tick in between reads its old
    // frame and must not undo the drag.
    desktop.faults(notes).frameDelay = Seconds(0.5);
    strips.drag(g->id, {400, 300});
    tick();  // the front window still reports where it was
    EXPECT_EQ(g->frame.origin, (Point{400, 300}));
    clock.advance(Seconds(0.5));
    tick();
    EXPECT_EQ(g->frame.origin, (Point{400, 300}));
    EXPECT_EQ(desktop.frame(notes)->origin, (Point{400, 300}));
}

TEST_F(Frames, DraggingTheStripMovesTheMembersButNotTheStrip) {
    const Rect stripBefore = stripFrame();
    // The strip drag writes the new origin to every member; the strip frame is left where it is.
    strips.drag(g->id, {300, 250});
    EXPECT_EQ(desktop.frame(notes), (Rect{{300, 250}, g->frame.size}));
    EXPECT_EQ(desktop.frame(todo), (Rect{{300, 250}, g->frame.size}));
    EXPECT_EQ(stripFrame(), stripBefore) << "the strip is where the user dragged it already";
    EXPECT_EQ(manager->status(), L10n::text("Moved tab group"));
}

TEST_F(Frames, ResizeDragKeepsTheCornerAndAMinimumSize) {
    const Rect start = g->frame;
    const Point corner = start.origin;
    // With false the drag is still under way and the front window's frame is ignored; the group
    // grows by 100 × 50 from the same corner.
    manager->resizeGroup(g->id, {100, 50}, false);
    desktop.userSetFrame(notes, {0, 0, 500, 500});
    tick();
    EXPECT_EQ(g->frame, (Rect{corner, {start.width() + 100, start.height() + 50}}))
        << "the drag ignores the front window meanwhile";
    // A shrink by 5000 each way, in the call with true, stops at the 320 × 180 minimum.
    manager->resizeGroup(g->id, {-5000, -5000}, true);
    EXPECT_EQ(g->frame, (Rect{corner, {320, 180}}));
    EXPECT_EQ(manager->status(), L10n::text("Resized tab group to %@ × %@", {"320", "180"}));
}

TEST_F(Frames, ZoomThereAndBack) {
    const Rect before = g->frame;
    manager->toggleZoomGroup(g->id);
    // Zoom fills the usable area {0, 32, 1920, 1048} less 43 for the strip: y 32 + 43 = 75 and
    // height 1048 − 43 = 1005.
    EXPECT_EQ(g->frame, (Rect{0, 32 + 43, 1920, 1048 - 43}));
    EXPECT_TRUE(g->isZoomed);
    EXPECT_EQ(desktop.frame(todo), g->frame);
    manager->toggleZoomGroup(g->id);
    EXPECT_EQ(g->frame, before);
    EXPECT_FALSE(g->isZoomed);
    EXPECT_EQ(manager->status(), L10n::text("Restored tab group size"));
}

TEST_F(Frames, LayoutsRememberTheFrameBeforeTheFirst) {
    const Rect before = g->frame;
    const Rect visible{0, 32, 1920, 1048};
    // Left half of the usable area below the strip room: {0, 75, 960, 1005}; the right half starts
    // at x 960.
    manager->layoutGroup(g->id, GroupLayout::left, g->frame, visible);
    EXPECT_EQ(g->frame, (Rect{0, 75, 960, 1005}));
    EXPECT_EQ(manager->status(), L10n::text("Left Half"));
    manager->layoutGroup(g->id, GroupLayout::right, g->frame, visible);
    EXPECT_EQ(g->frame, (Rect{960, 75, 960, 1005}));
    // Zoom toggled after two layouts returns to the frame from before the first one, not to the
    // left half.
    manager->toggleZoomGroup(g->id);
    EXPECT_EQ(g->frame, before);
}

TEST_F(Frames, UngroupedLayoutSkipsAWindowThatJoinedAGroup) {
    const Rect visible{0, 32, 1920, 1048};
    // An ungrouped window is laid out on the usable area with no strip room: its right half is
    // {960, 32, 960, 1048}.
    manager->layoutUngroupedWindow(listed(photo), GroupLayout::right, desktop.frame(photo).value(), visible);
    EXPECT_EQ(desktop.frame(photo), (Rect{960, 32, 960, 1048}));
    EXPECT_EQ(manager->status(), L10n::text("Window layout applied"));

    manager->layoutUngroupedWindow(listed(notes), GroupLayout::left, g->frame, visible);
    EXPECT_EQ(desktop.frame(notes), g->frame) << "a member is laid out with its group only";
}

TEST_F(Frames, AJoiningWindowHoldsTheGroupFrameUntilItSettlesAndEveryProtectionEnds) {
    const Rect frame = g->frame;
    // Tells the manager that notes is joining the group at this frame, so its frames on the way
    // there are not taken as the user's.
    manager->expectGroupJoinFrame(frame, g->id, listed(notes));
    desktop.userSetFrame(notes, {frame.minX(), frame.minY(), 500, 400});  // half-way there
    tick();
    EXPECT_EQ(g->frame, frame);
    desktop.userSetFrame(notes, frame);
    clock.advance(Seconds(3));
    EXPECT_EQ(clock.pendingTimerCount(), 0u) << "settled: the ticks rest";

    // A terminal a character cell short of the group's size has not refused it.
    const auto term = window(editor, "term", {300, 300, 640, 480});
    // term resizes in steps of 7 by 15, so it cannot match the group exactly; a size rounded to
    // its cells is accepted and no refusal is reported.
    desktop.setSizeHints(term, {.increment = Size{7, 15}});
    tick();
    manager->dropWindow(id(term), g->id, std::nullopt);
    clock.advance(Seconds(3.5));
    EXPECT_NE(desktop.frame(term), frame) << "rounded to its cells";
    EXPECT_NE(manager->status(), L10n::text("Could not resize %@ to the tab group size; the group size was preserved", {"Editor"}));

    // A window that keeps refusing the group's size: the group keeps its size, and the
    // protection ends all the same, or the ticks would never rest again.
    desktop.setSizeHints(photo, {.maximum = Size{500, 400}});
    // photo's 500 × 400 maximum is below the group's size; after 3 s the status names Viewer, and
    // 3 s later no timer is left while the group and notes keep their frame.
    manager->dropWindow(id(photo), g->id, std::nullopt);
    clock.advance(Seconds(3));
    EXPECT_EQ(manager->status(),
              L10n::text("Could not resize %@ to the tab group size; the group size was preserved", {"Viewer"}));
    clock.advance(Seconds(3));
    EXPECT_EQ(clock.pendingTimerCount(), 0u);
    EXPECT_EQ(g->frame, frame);
    EXPECT_EQ(desktop.frame(notes), frame);
}

TEST_F(Frames, AMemberMaximisedByTheWindowManagerMaximisesTheGroupBelowItsStrip) {
    const Rect before = g->frame;
    const Rect visible{0, 32, 1920, 1048};
    // notes given the whole usable area counts as a maximise: every member gets {0, 75, 1920,
    // 1005}, below the strip, and the group is marked zoomed.
    desktop.userSetFrame(notes, visible);
    tick(2);
    const Rect below{0, 32 + 43, 1920, 1048 - 43};
    EXPECT_EQ(g->frame, below);
    EXPECT_EQ(desktop.frame(notes), below) << "the front window makes room for the strip too";
    EXPECT_EQ(desktop.frame(todo), below);
    // The strip's top, 43 above the group at y 75, is at 32, still inside the usable area.
    EXPECT_GE(stripFrame().minY() - 43, visible.minY()) << "the whole strip is on screen";
    EXPECT_TRUE(g->isZoomed);
    manager->toggleZoomGroup(g->id);
    EXPECT_EQ(g->frame, before) << "the strip's zoom control restores the frame from before";

    // Dragged up into the strip's band: the group comes down below it, keeping its size.
    tick(4);  // past the restore's own writes
    // y 40 lies in the strip's band from 32 to 75, so the group is put at y 75 with x 300 and its
    // size of 800 × 600 kept.
    desktop.userSetFrame(notes, {300, 40, 800, 600});
    tick(2);
    EXPECT_EQ(g->frame, (Rect{300, 75, 800, 600}));
    EXPECT_EQ(desktop.frame(todo), g->frame);
}

// fluxbox maximises the height first and the width a moment later; read in between, the tall
// frame is not a move into the strip's band that would leave the group tall and narrow.
TEST_F(Frames, AMaximiseInTwoStepsMaximisesTheGroupAndAOneWayMaximiseIsFollowedAfterAMoment) {
    const Rect before = g->frame;
    const Rect visible{0, 32, 1920, 1048};
    // Height first: one tick with notes at full height but its old width leaves the group
    // unchanged.
    desktop.userSetFrame(notes, {before.minX(), visible.minY(), before.width(), visible.height()});
    tick();
    EXPECT_EQ(g->frame, before);
    EXPECT_EQ(desktop.frame(todo), before);
    desktop.userSetFrame(notes, visible);
    tick(2);
    const Rect below{0, 32 + 43, 1920, 1048 - 43};
    EXPECT_EQ(g->frame, below);
    EXPECT_EQ(desktop.frame(todo), below);
    EXPECT_TRUE(g->isZoomed);

    manager->toggleZoomGroup(g->id);
    tick(4);
    ASSERT_EQ(g->frame, before);
    // Maximised in height only, and left so: the group follows, below its strip.
    desktop.userSetFrame(notes, {before.minX(), visible.minY(), before.width(), visible.height()});
    tick(2);
    // Left at full height only for two ticks, the front window is followed: x and width stay, y
    // and height become 75 and 1005.
    EXPECT_EQ(g->frame, (Rect{before.minX(), 75, before.width(), 1005}));
    EXPECT_EQ(desktop.frame(todo), g->frame);
}

TEST_F(Frames, AMemberBehindMaximisedByTheWindowManagerMaximisesTheGroupToo) {
    ASSERT_EQ(g->selectedID, id(notes));
    const Rect visible{0, 32, 1920, 1048};
    desktop.userSetFrame(todo, visible);
    tick(2);
    const Rect below{0, 32 + 43, 1920, 1048 - 43};
    EXPECT_EQ(g->frame, below);
    EXPECT_EQ(desktop.frame(notes), below);
    EXPECT_EQ(desktop.frame(todo), below) << "not left maximised behind the group";
    EXPECT_TRUE(g->isZoomed);

    // A member behind that keeps a size of its own (a terminal's cells) is no reason to move.
    tick(4);
    // 1900 × 990 against the group's 1920 × 1005 is 20 and 15 short, and the group frame stays.
    desktop.userSetFrame(todo, {0, 75, 1900, 990});
    tick(4);
    EXPECT_EQ(g->frame, below);
}

TEST_F(Frames, AFullScreenMemberHidesTheStripAndTheGroupKeepsItsFrame) {
    const Rect frame = g->frame;
    desktop.userActivate(notes);
    desktop.userSetFullScreen(notes, true);
    tick(2);
    clock.advance(Seconds(0.1));
    EXPECT_TRUE(strips.find(g->id)->hidden);
    EXPECT_EQ(g->frame, frame);
    EXPECT_EQ(desktop.frame(todo), frame) << "the others stay where the group is";

    // Leaving full screen brings the strip back, and notes is at the group frame again.
    desktop.userSetFullScreen(notes, false);
    tick(2);
    clock.advance(Seconds(0.1));
    EXPECT_FALSE(strips.find(g->id)->hidden);
    EXPECT_EQ(g->frame, frame);
    EXPECT_EQ(desktop.frame(notes), frame);
}

TEST_F(Frames, AMemberBehindGoingFullScreenIsShownOnlyWhenTheWindowManagerBringsItForward) {
    desktop.userSetFullScreen(todo, true);
    tick(2);
    EXPECT_EQ(g->selectedID, id(notes)) << "still behind: the front member and its strip stay";
    desktop.userSetFullScreen(todo, false);
    tick(4);

    desktop.userSetFullScreen(todo, true, true);
    tick(2);
    clock.advance(Seconds(0.1));
    EXPECT_EQ(g->selectedID, id(todo));
    EXPECT_EQ(desktop.activeWindow(), todo) << "the keys go to the window in front";
    EXPECT_TRUE(strips.find(g->id)->hidden);
}

TEST_F(Frames, AMemberLargerThanTheGroupIsKeptOnTheScreen) {
    auto big = window(viewer, "big", {1500, 300, 300, 300});
    // big needs at least 1200 × 500; at x 1500 that width would end at 2700, past 1920, so it is
    // placed with its right edge at most 1920, and small and the group share its origin.
    desktop.setSizeHints(big, {.minimum = {1200, 500}});
    tick();
    auto small = window(viewer, "small", {1500, 300, 300, 300});
    tick();
    manager->createGroup({listed(small), listed(big)});
    clock.advance(Seconds(0.3));
    auto group = manager->groups().back();
    const auto bigFrame = desktop.frame(big).value();
    EXPECT_LE(bigFrame.maxX(), 1920);
    EXPECT_EQ(group->frame.origin, bigFrame.origin);
    EXPECT_EQ(desktop.frame(small)->origin, bigFrame.origin);

    std::vector<std::string> statuses;
    // Every status change is recorded, so the refusal is found even if a later status replaces it
    // before the check.
    QObject::connect(manager.get(), &WindowManager::statusChanged, [&] { statuses.push_back(manager->status()); });
    strips.click(group->id, id(big));
    tick(3);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                        L10n::text("Could not resize %@ to the tab group size; the group size was preserved", {"Viewer"})),
              statuses.end());
    // Selecting big does not grow the group to big's minimum: the refusal names Viewer and the
    // width stays under 1200.
    EXPECT_LT(group->frame.width(), 1200) << "the group keeps its own size";
}

TEST_F(Frames, StripStepsAsideForAFocusedUngroupedWindowOverIt) {
    desktop.userActivate(photo);
    // photo, focused, is placed 30 above the group's top and 20 high, over the strip, so the strip
    // hides and the group is listed as auto-hidden.
    desktop.userSetFrame(photo, {g->frame.minX(), g->frame.minY() - 30, 300, 20});
    clock.advance(Seconds(0.1));
    EXPECT_TRUE(strips.find(g->id)->hidden);
    EXPECT_TRUE(manager->autoHiddenGroupIDs().contains(g->id));
    // A member's new title redraws the strip where it is, out of sight.
    desktop.userSetTitle(todo, "todo (2)");
    // The strip's tabs take the new title while it stays hidden, and shownAgain at 0 shows it was
    // never put up meanwhile.
    tick(2);
    EXPECT_EQ(strips.find(g->id)->tabs.back(), "todo (2)");
    EXPECT_TRUE(strips.find(g->id)->hidden);
    EXPECT_EQ(strips.find(g->id)->shownAgain, 0) << "never put up only to be taken down again";

    // Moved away from the group, photo no longer covers the strip, and the strip returns.
    desktop.userSetFrame(photo, {1000, 800, 300, 200});
    clock.advance(Seconds(0.1));
    EXPECT_FALSE(strips.find(g->id)->hidden);

    desktop.userSetFrame(photo, {g->frame.minX(), g->frame.minY() - 30, 300, 20});
    clock.advance(Seconds(0.1));
    desktop.userActivate(todo);  // a grouped window in focus: strips come back
    clock.advance(Seconds(0.1));
    EXPECT_FALSE(strips.find(g->id)->hidden);
    EXPECT_TRUE(manager->autoHiddenGroupIDs().empty());
}

TEST_F(Frames, StripStepsAsideForAWindowInFrontOfItsGroupThoughAnotherHasTheFocus) {
    auto elsewhere = window(viewer, "elsewhere", {1300, 900, 200, 100});
    tick();
    desktop.userActivate(photo);
    desktop.userSetFrame(photo, {g->frame.minX(), g->frame.minY() - 30, 300, 20});
    // The focus goes to elsewhere, far from the group, while photo still covers the strip.
    desktop.userActivate(elsewhere);
    clock.advance(Seconds(0.1));
    EXPECT_TRUE(strips.find(g->id)->hidden) << "photo lies in front of the group, over its strip";

    desktop.userActivate(todo);
    clock.advance(Seconds(0.1));
    EXPECT_FALSE(strips.find(g->id)->hidden) << "the group came forward";
}

TEST_F(Frames, ClosingTheGroupClosesItsStrip) {
    manager->closeGroup(g->id, false);
    EXPECT_EQ(strips.find(g->id), nullptr);
}

}  // namespace
