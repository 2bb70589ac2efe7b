// The badge of the focused ungrouped window: where it sits, when it shows, whom it follows, and
// the outline and flash its drag brings.
#include "ManagerFixture.h"
#include "app/WindowBadgeController.h"
#include "core/TabStripVisibilityPolicy.h"

using namespace corvane;
using corvane::testing::ManagerFixture;
using corvane::testing::RecordingBadge;
using corvane::testing::RecordingCloseConfirmation;
using corvane::testing::RecordingOutline;

namespace {

// Title bar height given to the windows other and loose; the geometry test uses the same value.
constexpr double xfwm4TitleBar = 29;

class Badges : public ManagerFixture {
protected:
    std::int32_t editor = 0, viewer = 0;
    WindowElement a, b, other, loose;

    // loose opens last and the pointer is parked at the far corner, so the badge starts on loose
    // and hidden.
    void SetUp() override {
        editor = app("Editor", "org.example.editor");
        viewer = app("Viewer", "org.example.viewer");
        a = window(editor, "a", {100, 600, 600, 300});
        b = window(editor, "b", {150, 620, 600, 300});
        other = desktop.openWindow({.pid = viewer, .frame = {1000, 100, 600, 400}, .title = "other", .titleBarHeight = xfwm4TitleBar});
        loose = desktop.openWindow({.pid = editor, .frame = {100, 50, 800, 500}, .title = "loose", .titleBarHeight = xfwm4TitleBar});
        desktop.setPointerLocation({1900, 1000});
        start();
        clock.runPending();
    }
    // The expected frame comes from the same static function, applied to the window's current
    // frame and title bar.
    Rect badgeOn(WindowElement w) { return WindowBadgeController::badgeFrame(*desktop.frame(w), *desktop.titleBarHeight(w)); }
    RecordingBadge& badge() { return panels.badge; }
    void pointerAt(Point p, bool buttonHeld = false) {
        desktop.setPointerLocation(p);
        desktop.setPressedMouseButtons(buttonHeld ? 1 : 0);
        // Each move is followed by 0.05 s on the clock before the test reads the badge.
        clock.advance(Seconds(0.05));
    }
};

TEST(WindowBadgeGeometry, SitsOnTheTitleBarTheWindowManagerDrawsOrNearTheTopOfAWindowThatDrawsItsOwn) {
    const Rect window{100, 50, 800, 600};
    struct Case { const char* name; double titleBar; Rect expected; };
    // Worked numbers for an 800 px window at x 100 and y 50: the badge's 72 px centre at 700 lies
    // halfway between the middle 500 and the right end 900, giving x 664. Below 22 px height, a
    // bar too short for it, the badge sits 3 px below the top; 29 centres it, 50 + (29 − 22) / 2 =
    // 53.5; 20 shrinks it to 18 and centres it at 51.
    for (const auto& c : std::vector<Case>{
             {"client-side decoration", 0, {664, 53, 72, 22}},
             {"a border, not a title bar", 5, {664, 53, 72, 22}},
             {"xfwm4's 29", 29, {664, 53.5, 72, 22}},
             {"openbox's 20: fitted inside", 20, {664, 51, 72, 18}},
         })
        EXPECT_EQ(WindowBadgeController::badgeFrame(window, c.titleBar), c.expected) << c.name;
    // Halfway between a centred title and the buttons at the right end; centred on a narrow window.
    EXPECT_EQ(WindowBadgeController::badgeFrame({100, 50, 200, 300}, 20), (Rect{164, 51, 72, 18}));
}

TEST_F(Badges, TheFocusedUngroupedWindowCarriesTheBadgeShownOnlyWithThePointerNear) {
    ASSERT_EQ(badge().frame, badgeOn(loose));
    EXPECT_FALSE(badge().shown) << "invisible and click-through until the pointer comes near";

    const Rect f = *badge().frame;
    // 20 px to the left counts as near while 12 px above does not, so the near zone reaches
    // further sideways than upward.
    pointerAt({f.minX() - 20, f.midY()});
    EXPECT_TRUE(badge().shown);
    pointerAt({f.midX(), f.minY() - 12});
    EXPECT_FALSE(badge().shown);

    pointerAt({f.midX(), f.midY()}, true);
    EXPECT_FALSE(badge().shown) << "a drag passing over it does not bring it up";
    pointerAt({1900, 1000});
    pointerAt({f.midX(), f.midY()});
    ASSERT_TRUE(badge().shown);
    // The button is held after the pointer was over the badge, so this counts as the badge's own
    // drag.
    pointerAt({1900, 1000}, true);
    EXPECT_TRUE(badge().shown) << "it stays under its own drag";
    pointerAt({1900, 1000});
    EXPECT_FALSE(badge().shown);
}

TEST_F(Badges, TheBadgeFollowsTheFocusAndTheWindowAndLeavesAGroupedOrMinimisedOne) {
    desktop.userActivate(other);
    clock.advance(Seconds(0.4));
    EXPECT_EQ(badge().frame, badgeOn(other));

    // A frame change by the user moves the badge with the window.
    desktop.userSetFrame(other, {1100, 160, 600, 400});
    clock.advance(Seconds(0.4));
    EXPECT_EQ(badge().frame, badgeOn(other));

    desktop.userActivate(a);
    clock.advance(Seconds(0.4));
    ASSERT_EQ(badge().frame, badgeOn(a));
    makeGroup({a, b});
    clock.runPending();
    EXPECT_EQ(badge().frame, std::nullopt) << "a grouped window has its strip instead";
    clock.advance(Seconds(0.5));  // the activation and its checks are done

    desktop.userActivate(loose);
    clock.advance(Seconds(0.4));
    ASSERT_EQ(badge().frame, badgeOn(loose));
    // Once loose is minimised the badge no longer sits on it.
    desktop.userMinimize(loose, true);
    clock.advance(Seconds(0.4));
    EXPECT_NE(badge().frame, badgeOn(loose));
    manager->refresh();
    clock.runPending();
    desktop.userActivate(other);
    // Focus no longer falls back to another window, so minimising other leaves nothing focused.
    desktop.setFocusFallsBack(false);
    desktop.userMinimize(other, true);
    clock.advance(Seconds(0.4));
    EXPECT_EQ(badge().frame, std::nullopt) << "no window in focus";
}

TEST_F(Badges, DraggingTheBadgeOutlinesWhatAReleaseWouldDoAndADropOnATitleBarGroups) {
    auto g = makeGroup({a, b});
    const Rect strip = TabStripVisibilityPolicy::frame(g->frame);
    // The strip's area is registered as a panel mapped to g, so drops over it count as the strip.
    strips.panelNumbers[desktop.addPanel(strip)] = g->id;
    clock.advance(Seconds(0.5));  // the activation and its checks are done
    desktop.userActivate(loose);
    clock.advance(Seconds(0.4));
    ASSERT_TRUE(badge().frame);
    const Point start{badge().frame->midX(), badge().frame->midY()};
    auto& outline = panels.dropFeedback;

    // The drag starts over loose itself, which offers no target.
    badge().actions().groupDrag.onBegin(start);
    EXPECT_EQ(outline.current, std::nullopt) << "its own window is no target";
    badge().actions().groupDrag.onMove({1100, 110});
    // Over other's title bar the outline covers the top 28 px of that window.
    EXPECT_EQ(outline.current, (RecordingOutline::Shown{{1000, 100, 600, 28}, L10n::text("Release to create group")}));
    badge().actions().groupDrag.onMove({1700, 800});
    EXPECT_EQ(outline.current, std::nullopt) << "the bare desktop";
    badge().actions().groupDrag.onMove({strip.midX(), strip.midY()});
    EXPECT_EQ(outline.current, (RecordingOutline::Shown{strip, L10n::text("Release to join group")}));
    badge().actions().groupDrag.onMove({g->frame.midX(), g->frame.minY() + 5});
    EXPECT_EQ(outline.current, std::nullopt) << "a member's own title bar is no target";
    badge().actions().groupDrag.onMove({1100, 110});
    // The release over other's title bar makes a new group of other and loose.
    badge().actions().groupDrag.onEnd(Point{1100, 110});
    EXPECT_EQ(outline.current, std::nullopt);

    clock.runPending();
    ASSERT_EQ(manager->groups().size(), 2u);
    const auto joined = manager->groups().back();
    EXPECT_EQ(joined->windows.front()->element, other) << "the window dropped on comes first";
    EXPECT_EQ(joined->windows.back()->element, loose);
    ASSERT_TRUE(outline.current);
    EXPECT_EQ(outline.current->title, L10n::text("Grouped"));
    // After the drop the outline flashes "Grouped" over the new group's strip and is gone 0.45 s
    // later.
    EXPECT_EQ(outline.current->frame, strips.visibleFrame(joined->id));
    clock.advance(Seconds(0.45));
    EXPECT_EQ(outline.current, std::nullopt);
}

TEST_F(Badges, ABadgeLetGoOverTheDesktopOrOverVelmoraGroupsNothing) {
    ASSERT_TRUE(badge().frame);
    const Point start{badge().frame->midX(), badge().frame->midY()};
    // The first release is over the bare desktop; the second, over one of the application's own
    // windows, is also refused.
    badge().dragHandle({start, {1700, 800}});
    badge().dragHandle({start, {1100, 110}}, false);  // let go over one of Velmora's windows
    clock.runPending();
    EXPECT_TRUE(manager->groups().empty());
    EXPECT_EQ(panels.dropFeedback.current, std::nullopt);
}

TEST_F(Badges, ALaterFlashIsNotCutShortByTheTimerOfAnEarlierOne) {
    auto g = makeGroup({a, b});
    auto& outline = panels.dropFeedback;
    // A drop on a group's strip flashes the outline, as the badge's drop does.
    strips.dropTab(g->id, id(other));
    clock.runPending();
    ASSERT_TRUE(outline.current);
    clock.advance(Seconds(0.3));
    // The second flash begins 0.3 s after the first; the first's timer must not clear it, and it
    // ends between 0.2 s and 0.5 s after it began.
    strips.dropTab(g->id, id(loose));
    clock.runPending();
    clock.advance(Seconds(0.2));
    EXPECT_TRUE(outline.current) << "0.5 s after the first flash, 0.2 s after the second";
    clock.advance(Seconds(0.3));
    EXPECT_EQ(outline.current, std::nullopt);
}

}  // namespace
