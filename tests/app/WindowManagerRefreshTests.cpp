// The manager's start-up, permission flows and polling cycle on the simulated desktop.
#include <QObject>

#include "ManagerFixture.h"
#include "app/WindowBadgeController.h"

using namespace corvane;
using corvane::testing::ManagerFixture;

namespace {

// Counts each windowsChanged announcement after startCounting() connects, so tests can tell how
// many list reloads a change caused.
class RefreshCycle : public ManagerFixture {
protected:
    int reloads = 0;
    WindowManager& startCounting() {
        auto& m = start();
        QObject::connect(&m, &WindowManager::windowsChanged, [this] { ++reloads; });
        return m;
    }
};

TEST_F(RefreshCycle, StartsWithoutPermissionPromptsOnceAndRefreshesWhenGranted) {
    auto pid = app("Editor", "org.example.editor");
    window(pid, "notes");
    desktop.setTrusted(false, false);

    auto& m = start();
    EXPECT_TRUE(m.windows().empty());
    EXPECT_EQ(m.status(), L10n::text("Accessibility permission is required"));

    clock.advance(Seconds(0.59));
    EXPECT_EQ(desktop.trustPromptCount(), 0);
    clock.advance(Seconds(0.01));
    EXPECT_EQ(desktop.trustPromptCount(), 1);
    EXPECT_EQ(desktop.permissionSettingsOpenCount(), 1);
    EXPECT_EQ(m.status(), L10n::text("Enable Velmora in Accessibility, then return here"));
    // Ten more ticks show neither a second prompt nor any window.
    tick(10);
    EXPECT_EQ(desktop.trustPromptCount(), 1) << "the prompt is shown at most once per run";
    EXPECT_TRUE(m.windows().empty()) << "ticks list nothing while untrusted";

    desktop.setTrusted(true);
    // Granting permission is seen by pending work, which lists the window.
    clock.runPending();
    EXPECT_TRUE(m.trusted());
    ASSERT_EQ(m.windows().size(), 1u);
    EXPECT_EQ(m.status(), "Found 1 windows");
}

// Permission granted before the 0.6 s delay ends means no prompt is shown.
TEST_F(RefreshCycle, NoPromptWhenPermissionArrivesBeforeTheDelay) {
    desktop.setTrusted(false, false);
    start();
    desktop.setTrusted(true, false);
    clock.advance(Seconds(1));
    EXPECT_EQ(desktop.trustPromptCount(), 0);
}

// Revoking permission empties the list and says why on the status line.
TEST_F(RefreshCycle, RevokingPermissionEmptiesTheList) {
    window(app("Editor", "org.example.editor"), "notes");
    auto& m = start();
    ASSERT_EQ(m.windows().size(), 1u);

    desktop.setTrusted(false);
    clock.runPending();
    EXPECT_FALSE(m.trusted());
    EXPECT_TRUE(m.windows().empty());
    EXPECT_EQ(m.status(), L10n::text("Accessibility permission was removed"));
}

TEST_F(RefreshCycle, OneReloadPerInventoryChangeAndNoEnumerationWhenIdle) {
    auto pid = app("Editor", "org.example.editor");
    window(pid, "one");
    startCounting();
    clock.runPending();
    // The count is reset after the start-up reloads, so only the changes below are counted.
    reloads = 0;

    desktop.resetCallCounts();
    tick(5);
    EXPECT_EQ(reloads, 0);
    // Idle ticks neither reload the list nor enumerate any application's windows.
    EXPECT_EQ(desktop.calls().windowsOfApplication, 0) << "an idle tick must not enumerate";

    // One new window makes exactly one reload, and later idle ticks add none.
    window(pid, "two");
    tick();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(manager->windows().size(), 2u);
    tick(5);
    EXPECT_EQ(reloads, 1);

    // A closed window also makes exactly one reload.
    desktop.userClose(manager->windows().front()->element);
    tick();
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(manager->windows().size(), 1u);
}

TEST_F(RefreshCycle, ListsOnlyStandardWindowsLargerThanTheMinimum) {
    auto pid = app("Editor", "org.example.editor");
    // The listing limits show at these edges: 120 wide or 80 tall are left out, while 121 by 81 is
    // listed.
    window(pid, "too narrow", {0, 0, 120, 300});
    window(pid, "too low", {0, 0, 300, 80});
    auto smallest = window(pid, "just enough", {0, 0, 121, 81});
    // Also left out: a window of another kind, a window of an application that is not regular, and
    // one of the manager's own process.
    desktop.openWindow({.pid = pid, .frame = {0, 0, 400, 300}, .title = "dialog", .kind = WindowKind::other});
    auto background = desktop.addApplication({.bundleIdentifier = "org.example.daemon", .name = "Daemon", .isRegular = false});
    window(background, "hidden helper");
    window(desktop.ownPid, "own window");

    auto& m = start();
    ASSERT_EQ(m.windows().size(), 1u);
    EXPECT_EQ(m.windows().front()->element, smallest);
}

TEST_F(RefreshCycle, FallsBackForMissingIdentifierNameAndTitle) {
    // An application with no bundle identifier or name and a window with an empty title.
    auto pid = desktop.addApplication({});
    auto w = window(pid, "");
    auto& m = start();
    auto listedWindow = listed(w);
    ASSERT_TRUE(listedWindow);
    // The fallbacks are "pid." plus the process id, "Application" and "Untitled".
    EXPECT_EQ(listedWindow->bundleIdentifier, "pid." + std::to_string(pid));
    EXPECT_EQ(listedWindow->appName, "Application");
    EXPECT_EQ(listedWindow->title, "Untitled");
    EXPECT_EQ(m.windows().size(), 1u);
}

TEST_F(RefreshCycle, SortsByApplicationNameThenTitle) {
    auto beta = app("Beta", "org.example.beta");
    auto alpha = app("Alpha", "org.example.alpha");
    window(beta, "b");
    window(beta, "a");
    window(alpha, "z");
    auto& m = start();
    std::vector<std::string> order;
    for (const auto& w : m.windows()) order.push_back(w->appName + "/" + w->title);
    // Sorted by application name, then by title within one application.
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha/z", "Beta/a", "Beta/b"}));
}

TEST_F(RefreshCycle, TickedWindowStaysTickedWhenItsApplicationRelaunches) {
    auto pid = app("Editor", "org.example.editor");
    window(pid, "notes", {10, 20, 700, 500});
    auto& m = start();
    // Ticks the only window before its application relaunches.
    m.toggleSelection(m.windows().front());
    const auto oldID = m.windows().front()->id;

    desktop.terminateApplication(pid);
    auto relaunched = desktop.launchApplication({.bundleIdentifier = "org.example.editor", .name = "Editor"});
    // The relaunched window has the same title and a frame two points away.
    window(relaunched, "notes", {12, 20, 700, 500});
    clock.advance(Seconds(1));

    ASSERT_EQ(m.windows().size(), 1u);
    EXPECT_NE(m.windows().front()->id, oldID);
    // The window gets a new id, yet the selection follows it rather than being lost.
    EXPECT_EQ(m.selectedIDs(), std::set<std::string>{m.windows().front()->id});
}

TEST_F(RefreshCycle, LaunchRefreshesAfterEightTenthsAndTerminationAtOnce) {
    auto pid = app("Editor", "org.example.editor");
    window(pid, "notes");
    auto& m = start();
    clock.runPending();

    // A launch refreshes 0.8 s after it: nothing at 0.79 s, the new window at 0.8 s.
    auto launched = desktop.launchApplication({.bundleIdentifier = "org.example.viewer", .name = "Viewer"});
    clock.runPending();
    const auto statusBefore = m.status();
    window(launched, "photo");
    clock.advance(Seconds(0.79));
    EXPECT_EQ(m.status(), statusBefore) << "the launch refresh waits 0.8 s";
    clock.advance(Seconds(0.01));
    EXPECT_EQ(m.status(), "Found 2 windows");

    desktop.terminateApplication(launched);
    // A termination refreshes at once, on pending work rather than after a delay.
    clock.runPending();
    EXPECT_EQ(m.windows().size(), 1u);
    EXPECT_EQ(m.status(), "Found 1 windows");
}

TEST_F(RefreshCycle, PairsWindowNumbersWhenThePlatformCannotTell) {
    auto pid = app("Terminal", "org.example.term");
    // Two windows with the same title but different frames, and the platform reports no numbers,
    // so each number must be paired through the window list.
    auto first = window(pid, "shell", {0, 0, 600, 400});
    auto second = window(pid, "shell", {300, 300, 600, 400});
    desktop.setReportsWindowNumbers(false);
    start();
    EXPECT_EQ(listed(first)->windowNumber, desktop.numberOf(first));
    EXPECT_EQ(listed(second)->windowNumber, desktop.numberOf(second));
}

TEST_F(RefreshCycle, UnavailableWindowListLeavesWindowsWithoutNumbers) {
    window(app("Editor", "org.example.editor"), "notes");
    desktop.setReportsWindowNumbers(false);
    // With no window list either there is nothing to pair, so the window has no number and the
    // stacking order is empty.
    desktop.setWindowListAvailable(false);
    auto& m = start();
    ASSERT_EQ(m.windows().size(), 1u);
    EXPECT_EQ(m.windows().front()->windowNumber, std::nullopt);
    EXPECT_TRUE(m.currentWindowZOrder().empty());
}

TEST_F(RefreshCycle, FocusAndRaiseRestoresActivatesAndReportsDeniedControl) {
    auto pid = app("Editor", "org.example.editor");
    auto back = window(pid, "back");
    window(pid, "front");
    auto& m = start();
    desktop.userMinimize(back, true);

    // focusAndRaise restores the minimised window, activates it and puts it first in the stacking
    // order.
    m.focusAndRaise(listed(back));
    EXPECT_EQ(desktop.activeWindow(), back);
    EXPECT_EQ(desktop.isMinimized(back), false);
    EXPECT_EQ(desktop.stackingOrder().front(), back);
    EXPECT_EQ(m.focusedWindow(), listed(back));

    desktop.setControlDenied(true);
    // A refused control marks the manager untrusted and points to the Accessibility settings.
    m.focusAndRaise(m.windows().front());
    EXPECT_FALSE(m.trusted());
    EXPECT_EQ(m.status(), L10n::text("Window control was denied. Enable Velmora in Accessibility settings."));
}

TEST_F(RefreshCycle, FindsTheScreenAboveThePrimary) {
    desktop.setScreens(SimulatedDesktop::screensWithSecondaryAbove());
    auto& m = start();
    auto screens = SimulatedDesktop::screensWithSecondaryAbove();
    // A point inside either screen finds it; a point outside every screen finds none.
    EXPECT_EQ(m.screen({screens[1].frame.minX() + 5, screens[1].frame.minY() + 5}), screens[1]);
    EXPECT_EQ(m.screen({screens[0].frame.minX() + 5, screens[0].frame.minY() + 5}), screens[0]);
    EXPECT_EQ(m.screen({-50, -50}), std::nullopt);
}

// The ticks poll only while something can change: at rest they sleep, and the desktop's next
// change wakes them with their usual timing.
class RestingTicks : public ManagerFixture {
protected:
    std::int32_t editor = 0;
    WindowElement a, b;

    // Two overlapping Editor windows, opened before start() in each test.
    void SetUp() override {
        editor = app("Editor", "org.example.editor");
        a = window(editor, "a", {100, 100, 800, 600});
        b = window(editor, "b", {300, 250, 700, 500});
    }
    // Three seconds of the clock, enough in these tests for the ticks to come to rest.
    void settle() { clock.advance(Seconds(3)); }
};

TEST_F(RestingTicks, WithoutGroupsNothingIsScheduledAtRestAndANewWindowWakesTheList) {
    start();
    settle();
    // At rest with no group, no timer is pending and the pointer is watched for the badge instead.
    EXPECT_EQ(clock.pendingTimerCount(), 0u) << "no tick, no badge poll: the pointer is watched instead";
    EXPECT_TRUE(desktop.watchesPointer());

    desktop.resetCallCounts();
    clock.advance(Seconds(30));
    // Thirty seconds at rest read nothing from the desktop.
    EXPECT_EQ(desktop.calls().reads(), 0);

    window(editor, "c");
    // A new window schedules a timer again, and the first tick lists it.
    EXPECT_GT(clock.pendingTimerCount(), 0u);
    tick();
    EXPECT_EQ(manager->windows().size(), 3u) << "on the first tick after the change";
    settle();
    EXPECT_EQ(clock.pendingTimerCount(), 0u);
}

TEST_F(RestingTicks, GroupsAtRestLetTheTicksSleepAndAMoveBySomeoneElseWakesThem) {
    start();
    auto g = makeGroup({a, b});
    settle();
    // Once the members sit on the group's frame, no timer is pending.
    EXPECT_EQ(clock.pendingTimerCount(), 0u) << "the members settled on the group's frame";
    desktop.resetCallCounts();
    clock.advance(Seconds(30));
    EXPECT_EQ(desktop.calls().reads(), 0);

    // front is whichever member the group shows and back is the other.
    const auto front = g->selectedID == id(a) ? a : b, back = front == a ? b : a;
    const Rect moved{400, 300, 900, 650};
    desktop.userSetFrame(front, moved);
    tick();
    // A move of the shown member by someone else wakes the ticks, and the other member follows
    // within one tick.
    EXPECT_EQ(desktop.frame(back), moved) << "the group follows within one tick, as when the ticks never slept";
    EXPECT_EQ(g->frame, moved);
    settle();
    EXPECT_EQ(clock.pendingTimerCount(), 0u);
}

TEST_F(RestingTicks, ABadgeAtRestShowsWhenThePointerComesNear) {
    // The pointer starts far from the badge, so no badge shows at rest.
    desktop.setPointerLocation({1900, 1000});
    start();
    settle();
    ASSERT_EQ(clock.pendingTimerCount(), 0u);
    // Badge frame of window b, from its frame and title bar height; the pointer is put at its
    // centre.
    const Rect badge = WindowBadgeController::badgeFrame(*desktop.frame(b), *desktop.titleBarHeight(b));
    desktop.setPointerLocation({badge.midX(), badge.midY()});
    // Within 0.05 s the badge shows, with no timer pending before; moving the pointer away hides
    // it as fast.
    clock.advance(Seconds(0.05));
    EXPECT_TRUE(panels.badge.shown);
    desktop.setPointerLocation({1900, 1000});
    clock.advance(Seconds(0.05));
    EXPECT_FALSE(panels.badge.shown);
    settle();
    EXPECT_EQ(clock.pendingTimerCount(), 0u);
}

}  // namespace
