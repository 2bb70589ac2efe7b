// Groups on virtual desktops, which stay on their front member's desktop, and on monitors.
#include "ManagerFixture.h"

using namespace corvane;
using corvane::testing::EditorAndViewer;

namespace {

using Titles = std::vector<std::string>;
// The simulated desktop's value for a window shown on every desktop; the cases below use it as a
// desktop number.
constexpr int sticky = SimulatedDesktop::allDesktops;

class Desktops : public EditorAndViewer {
protected:
    void SetUp() override {
        openWindows();
        start();
    }
    // The desktop of each given window, in the order given, as the simulated desktop reports it.
    std::vector<std::optional<int>> desktopsOf(std::initializer_list<WindowElement> windows) {
        std::vector<std::optional<int>> out;
        for (auto w : windows) out.push_back(desktop.desktop(w));
        return out;
    }
};

// Each case rebuilds the same start: desktop 0 in view, a, b and c on it and grouped with a in
// front; then one member is moved and the group is checked two ticks later.
TEST_F(Desktops, FrontMemberTakesTheGroupAlongAndOthersMovedAloneLeave) {
    struct Case {
        const char* what;
        char moved;  // 'a' is in front; 'b' and 'c' behind
        int to;
        Titles members;
        std::vector<std::optional<int>> desktops;  // of a, b, c afterwards
        std::optional<int> groupDesktop;
    };
    for (const auto& k : std::vector<Case>{
             {"the front member goes: the group follows", 'a', 1, {"a", "b", "c"}, {1, 1, 1}, 1},
             {"a back member goes alone: it leaves", 'b', 2, {"a", "c"}, {0, 2, 0}, 0},
             {"a back member made sticky stays", 'c', sticky, {"a", "b", "c"}, {0, 0, sticky}, 0},
             {"a sticky front shows the group everywhere", 'a', sticky, {"a", "b", "c"}, {sticky, 0, 0}, sticky},
         }) {
        SCOPED_TRACE(k.what);
        desktop.setRaisePullsWindowHere(true);  // as under xfwm4
        desktop.userSwitchDesktop(0);
        for (auto w : {a, b, c}) desktop.userMoveToDesktop(w, 0);
        auto g = makeGroup({a, b, c});
        manager->activate(g->id, id(a), true);
        tick();
        ASSERT_EQ(g->desktop, 0);
        const Rect frame = g->frame;

        desktop.userMoveToDesktop(k.moved == 'a' ? a : k.moved == 'b' ? b : c, k.to);
        tick(2);
        EXPECT_EQ(titles(*g), k.members);
        EXPECT_EQ(desktopsOf({a, b, c}), k.desktops);
        EXPECT_EQ(g->desktop, k.groupDesktop);
        EXPECT_EQ(strips.find(g->id)->desktop, k.groupDesktop) << "the strip goes where the group is";
        // b keeps the frame it had in every case, whether it followed, left or stayed.
        EXPECT_EQ(desktop.frame(b), frame) << "a member leaving stays where the user put it";
        // The next case reuses a, b and c, so the group ends here without closing them.
        manager->closeGroup(g->id, false);
    }
}

// b goes to desktop 1 and leaves, which leaves a alone: the group, strip and saved record go,
// while the focus and the current desktop stay.
TEST_F(Desktops, MemberLeavingByDesktopIsDetachedAndTheLastOneDissolvesTheGroup) {
    auto g = makeGroup({a, b});
    manager->activate(g->id, id(a), true);
    tick();
    desktop.userMoveToDesktop(b, 1);
    tick();
    EXPECT_TRUE(manager->groups().empty());
    EXPECT_TRUE(strips.strips.empty());
    EXPECT_TRUE(savedFile().empty());
    EXPECT_EQ(desktop.activeWindow(), a) << "leaving does not take the focus or switch desktops";
    EXPECT_EQ(desktop.currentDesktop(), 0);
    EXPECT_EQ(manager->status(), L10n::text("Removed %@ and dissolved the tab group", {"b"}));
}

TEST_F(Desktops, WindowsJoiningAGroupMoveToItsDesktop) {
    // b and photo start on desktops 2 and 3, away from a on desktop 0.
    desktop.userMoveToDesktop(b, 2);
    desktop.userMoveToDesktop(photo, 3);
    auto g = makeGroup({a, b});
    EXPECT_EQ(desktopsOf({a, b}), (std::vector<std::optional<int>>{0, 0})) << "a new group gathers at once";
    EXPECT_EQ(strips.find(g->id)->desktop, 0);

    // photo joins by a drop and is on desktop 0 two ticks later.
    strips.dropTab(g->id, id(photo));
    tick(2);
    EXPECT_EQ(titles(*g), (Titles{"a", "b", "photo"}));
    EXPECT_EQ(desktop.desktop(photo), 0);
}

TEST_F(Desktops, AGroupWhoseMemberTheWindowManagerHasNotMovedYetKeepsIt) {
    auto g = makeGroup({a, b});
    manager->activate(g->id, id(a), true);
    tick();
    // b now ignores desktop moves, so when a goes to desktop 1 b stays behind for three ticks
    // without being counted as leaving.
    desktop.faults(b).ignoresDesktopMoves = true;
    desktop.userMoveToDesktop(a, 1);
    tick(3);
    EXPECT_EQ(titles(*g), (Titles{"a", "b"})) << "b waits for the window manager, it did not leave";
    desktop.faults(b).ignoresDesktopMoves = false;
    desktop.userSwitchDesktop(1);  // any change of the desktop wakes the passes
    tick();
    EXPECT_EQ(desktop.desktop(b), 1);
}

}  // namespace

namespace {

class Monitors : public EditorAndViewer {
protected:
    void SetUp() override {
        // Two screens, each given with its full frame and its usable area: left is 1920 × 1080
        // with the usable area starting at y 32, right is 1280 × 1024 at x 1920 and usable in
        // full.
        desktop.setScreens({{"left", {0, 0, 1920, 1080}, {0, 32, 1920, 1048}}, {"right", {1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}}});
        openWindows();
        start();
    }
};

TEST_F(Monitors, AGroupOnAMonitorThatGoesAwayMovesOntoTheOneThatRemains) {
    // a is moved onto the right screen and the list reloaded, so the group made from a and b
    // starts there.
    desktop.userSetFrame(a, {2200, 300, 700, 500});
    manager->reloadWindowListPreservingSelection();
    auto onRight = makeGroup({a, b});
    auto onLeft = makeGroup({c, photo});
    const Rect leftFrame = onLeft->frame;
    tick();
    ASSERT_GT(onRight->frame.minX(), 1920);

    desktop.setScreens({{"left", {0, 0, 1920, 1080}, {0, 32, 1920, 1048}}});
    tick();
    // Traced: a at {2200, 300, 700, 500} gave the group {2200, 343, 700, 457}, with 43 of room
    // above it; with the right screen gone it keeps y and size and moves in x to 1920 − 700 =
    // 1220, against the left screen's right edge.
    const Rect expected{1220, 343, 700, 457};
    EXPECT_EQ(onRight->frame, expected) << "at the remaining monitor's edge nearest to where it was";
    EXPECT_EQ(desktop.frame(a), expected);
    EXPECT_EQ(desktop.frame(b), expected);
    EXPECT_EQ(strips.find(onRight->id)->groupFrame, expected);
    EXPECT_EQ(onLeft->frame, leftFrame) << "a group on the remaining monitor stays";
}

}  // namespace

namespace {

TEST_F(Desktops, TheGroupFollowsItsFrontMemberEvenWhenAnotherMemberTookTheFocusFirst) {
    auto g = makeGroup({a, b, c});
    manager->activate(g->id, id(a), true);
    tick();
    // The window manager sends the front member away and focuses the next member at once; the
    // manager notices the focus before it looks at desktops again.
    desktop.userMoveToDesktop(a, 1);
    desktop.userActivate(b);
    clock.runPending();
    // The manager selects b after b took the focus, yet two ticks later the whole group is on
    // desktop 1 with a, the member that moved.
    manager->activate(g->id, id(b), false);
    desktop.userSwitchDesktop(0);
    tick(2);
    EXPECT_EQ(titles(*g), (Titles{"a", "b", "c"}));
    EXPECT_EQ(g->desktop, 1);
    EXPECT_EQ(desktopsOf({a, b, c}), (std::vector<std::optional<int>>{1, 1, 1}));
}

TEST_F(Desktops, AGroupThatFollowedOutOfSightShowsItsFrontMemberWhenItsDesktopIsShown) {
    struct Case {
        const char* what;
        bool focusElsewhere;  // the window manager focuses a window outside the group on arrival
        std::optional<WindowElement> active;
    };
    for (const auto& k : std::vector<Case>{
             {"the follower on top got the focus: the front member takes it back", false, a},
             {"another window got it: it keeps it", true, photo},
         }) {
        SCOPED_TRACE(k.what);
        desktop.userSwitchDesktop(0);
        for (auto w : {a, b, c, photo}) desktop.userMoveToDesktop(w, 0);
        auto g = makeGroup({a, b, c});
        manager->activate(g->id, id(a), true);
        tick();
        // photo goes to desktop 1 first, so the second case has a window outside the group waiting
        // there.
        desktop.userMoveToDesktop(photo, 1);
        desktop.userMoveToDesktop(a, 1);
        tick(2);
        ASSERT_EQ(desktopsOf({a, b, c}), (std::vector<std::optional<int>>{1, 1, 1}));
        const auto stacking = desktop.stackingOrder();
        ASSERT_NE(stacking.front(), a) << "the followers arrived on top of it";

        // The window manager shows the desktop and focuses a window there in one go.
        desktop.userActivate(k.focusElsewhere ? photo : stacking.front());
        // Activating a window on desktop 1 has put that desktop in view.
        ASSERT_EQ(desktop.currentDesktop(), 1);
        tick(2);
        EXPECT_EQ(desktop.activeWindow(), k.active);
        // Only when a follower took the focus does the manager hand it back to a and select a; a
        // focus outside the group is left alone.
        if (!k.focusElsewhere) {
            EXPECT_EQ(desktop.stackingOrder().front(), a);
            EXPECT_EQ(g->selectedID, id(a)) << "the strip shows what is in front";
        }
        desktop.userSwitchDesktop(0);
        tick(3);
        EXPECT_EQ(desktop.currentDesktop(), 0) << "a quick switch away again is not undone";
        // Ended without closing its windows, which the next case groups again.
        manager->closeGroup(g->id, false);
    }
}

TEST_F(Desktops, AGroupRestoredOnADesktopOutOfSightStaysThereUntilItIsShown) {
    auto g = makeGroup({a, b});
    // b is made the front member before it moves to desktop 1, taking a along.
    manager->activate(g->id, id(b), true);
    tick();
    desktop.userMoveToDesktop(b, 1);
    tick(2);
    ASSERT_EQ(desktopsOf({a, b}), (std::vector<std::optional<int>>{1, 1}));
    const auto groupID = g->id;
    // g.reset() releases the test's reference to the group; only its id is used after restart().
    g.reset();

    restart();
    tick(2);
    EXPECT_EQ(desktop.currentDesktop(), 0) << "a restart takes no one to another desktop";
    EXPECT_EQ(desktopsOf({a, b}), (std::vector<std::optional<int>>{1, 1}));
    EXPECT_FALSE(strips.find(groupID)) << "its strip is made where it is seen";
    desktop.userActivate(a);  // the window manager shows the desktop and focuses a window there
    tick();
    // Activating a on desktop 1 brings b forward, the member that was in front, and the strip is
    // made then.
    EXPECT_EQ(desktop.activeWindow(), b) << "the front member comes forward";
    EXPECT_TRUE(strips.find(groupID));
}

}  // namespace

namespace {

// No SetUp: each pass of the test below drops the manager and starts a new one at its own scale.
class Scales : public EditorAndViewer {};

TEST_F(Scales, TheRoomForTheStripKeepsItsPhysicalSize) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        manager.reset();
        panels.rootPixelsPerPoint = scale;
        // Windows are opened on the first pass only; the second pass reuses them.
        if (!editor) openWindows();
        desktop.userSetFrame(a, {100, 100, 800, 600});
        start();
        auto g = makeGroup({a, b});
        // The room is 43 at scale 1 and 86 at scale 2, so the new group is {100, 143, 800, 557}
        // and then {100, 186, 800, 514}.
        const double room = 43 * scale;
        EXPECT_EQ(g->frame, Rect(100, 100 + room, 800, 600 - room)) << "a new group leaves room above it";
        manager->layoutGroup(g->id, GroupLayout::left, g->frame, {0, 32, 1920, 1048});
        // The left layout of {0, 32, 1920, 1048} takes half the width and the same room: {0, 75,
        // 960, 1005} at scale 1 and {0, 118, 960, 962} at scale 2.
        EXPECT_EQ(g->frame, Rect(0, 32 + room, 960, 1048 - room)) << "so does a layout";
        manager->closeGroup(g->id, false);
    }
}

}  // namespace
