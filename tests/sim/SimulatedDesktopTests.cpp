/*
 * Exercises SimulatedDesktop driven by a VirtualScheduler. The fixture registers two applications
 * and opens three windows, leaving e2 active and frontmost. Writes take effect at once and report
 * ok, failed or controlDenied, while application notifications and some closes arrive only when
 * the clock runs pending work. Fault switches per window, per application or global make reads
 * return nullopt or writes misbehave. Trust, process probing, panels of the own process and
 * per-call counters are covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim/SimulatedDesktop.h"

using namespace corvane;
using namespace std::chrono_literals;

namespace {

// value() throws when the list is unavailable, so a test that expected a list fails there instead
// of comparing an empty vector.
std::vector<std::uint32_t> numbers(const std::optional<std::vector<WindowListEntry>>& entries) {
    std::vector<std::uint32_t> out;
    for (const auto& e : entries.value()) out.push_back(e.number);
    return out;
}

// Opening order e1, t1, e2 puts e2 in front and active; the stacking and focus expectations below
// rely on it.
struct DesktopFixture : ::testing::Test {
    VirtualScheduler clock;
    SimulatedDesktop desktop{clock};
    std::int32_t editor = desktop.addApplication({.bundleIdentifier = "code", .name = "Code"});
    std::int32_t terminal = desktop.addApplication({.bundleIdentifier = "xterm", .name = "XTerm"});
    WindowElement e1 = desktop.openWindow({.pid = editor, .frame = {0, 0, 800, 600}, .title = "one"});
    WindowElement t1 = desktop.openWindow({.pid = terminal, .frame = {50, 50, 600, 400}, .title = "shell"});
    WindowElement e2 = desktop.openWindow({.pid = editor, .frame = {100, 100, 800, 600}, .title = "two"});
    std::vector<std::int32_t> activated;

    // Handlers are installed after construction, so running pending work and clearing the log
    // drops the setup's own activations and leaves each test only its own.
    void SetUp() override {
        DesktopEvents events;
        events.applicationActivated = [this](const RunningApplication& a) { activated.push_back(a.pid); };
        desktop.setEventHandlers(events);
        clock.runPending();
        activated.clear();
    }
};

}  // namespace

TEST_F(DesktopFixture, ActivateUnminimisesFocusesAndRaisesWhileRaiseOnlyRestacks) {
    ASSERT_EQ(desktop.activeWindow(), e2);
    // Minimising t1 first sends it to the back, so raising e1 gives e1, e2, t1.
    ASSERT_EQ(desktop.setMinimized(t1, true), WriteResult::ok);

    EXPECT_EQ(desktop.raise(e1), WriteResult::ok);
    EXPECT_EQ(desktop.stackingOrder(), (std::vector{e1, e2, t1}));
    EXPECT_EQ(desktop.activeWindow(), e2);

    // Activation unminimises, focuses, raises and makes the owning application frontmost, all
    // before the clock runs.
    EXPECT_EQ(desktop.activate(t1), WriteResult::ok);
    EXPECT_EQ(desktop.isMinimized(t1), false);
    EXPECT_EQ(desktop.activeWindow(), t1);
    EXPECT_EQ(desktop.frontmostApplication(), terminal);
    EXPECT_EQ(desktop.stackingOrder().front(), t1);
    EXPECT_TRUE(activated.empty()) << "notifications arrive on the next turn, like real ones";
    clock.runPending();
    EXPECT_EQ(activated, std::vector{terminal});

    // Activating another window of the frontmost application is no application activation.
    desktop.activate(e1);
    // e1 switches the frontmost application from terminal to editor, producing one notification;
    // e2 belongs to the same application, so it produces none.
    desktop.activate(e2);
    clock.runPending();
    EXPECT_EQ(activated, (std::vector{terminal, editor}));
}

TEST_F(DesktopFixture, MinimisingOrClosingTheActiveWindowHandsFocusToTheNextViewableOne) {
    // Focus passes to t1, the next viewable window in stacking order, and the on-screen list runs
    // front to back.
    desktop.setMinimized(e2, true);
    EXPECT_EQ(desktop.activeWindow(), t1);
    auto onScreen = numbers(desktop.onScreenWindows());
    EXPECT_EQ(onScreen, (std::vector{*desktop.numberOf(t1), *desktop.numberOf(e1)}));
    EXPECT_EQ(desktop.allWindows()->size(), 3u) << "a minimised window is unmapped, not gone";

    // ok only means the close button was pressed; the window disappears when pending work runs,
    // and focus then falls to e1.
    EXPECT_EQ(desktop.pressClose(t1), WriteResult::ok);
    EXPECT_TRUE(desktop.exists(t1)) << "the application closes its window on its own time";
    clock.runPending();
    EXPECT_FALSE(desktop.exists(t1));
    EXPECT_EQ(desktop.activeWindow(), e1);

    // With fallback off, closing the last viewable window leaves neither an active window nor a
    // frontmost application.
    desktop.setFocusFallsBack(false);
    desktop.userClose(e1);
    EXPECT_EQ(desktop.activeWindow(), std::nullopt);
    EXPECT_EQ(desktop.frontmostApplication(), std::nullopt);
}

TEST_F(DesktopFixture, WindowsOnAnotherDesktopAreOffScreenUntilActivated) {
    // Moving to another desktop hides e2 from the on-screen list without minimising it, and focus
    // moves to t1.
    ASSERT_EQ(desktop.moveToDesktop(e2, 1), WriteResult::ok);
    EXPECT_EQ(desktop.isMinimized(e2), false);
    EXPECT_EQ(desktop.activeWindow(), t1);
    EXPECT_EQ(desktop.onScreenWindows()->size(), 2u);
    // Activating a window on another desktop switches the current desktop to it.
    desktop.activate(e2);
    EXPECT_EQ(desktop.currentDesktop(), 1);
    EXPECT_EQ(numbers(desktop.onScreenWindows()), std::vector{*desktop.numberOf(e2)});
    desktop.userSwitchDesktop(0);
    EXPECT_EQ(desktop.activeWindow(), t1) << "the focus stays on the desktop being shown";
}

TEST_F(DesktopFixture, SizesAreClampedByHintsLikeAWindowManager) {
    struct Case {
        SizeHints hints;
        Size requested;
        Size expected;
    };
    // Worked case: with base 4 and increment 6, width 600 becomes 4 + 6*99 = 598; with increment
    // 13, height 400 becomes 4 + 13*30 = 394. In the last case 195 rounds down to 190, then the
    // minimum lifts it to 200.
    for (const auto& c : std::vector<Case>{
             {{.increment = Size{6, 13}, .base = {4, 4}}, {600, 400}, {598, 394}},  // xterm under openbox
             {{.minimum = {300, 200}}, {100, 250}, {300, 250}},
             {{.maximum = Size{500, 500}}, {900, 300}, {500, 300}},
             {{.minimum = {300, 200}, .increment = Size{10, 10}, .base = {0, 0}}, {305, 195}, {300, 200}},
         }) {
        // Hints are replaced on each pass, and every case requests an explicit size, so earlier
        // cases do not leak into later ones.
        desktop.setSizeHints(t1, c.hints);
        ASSERT_EQ(desktop.setSize(t1, c.requested), WriteResult::ok) << "a clamped write is still accepted";
        EXPECT_EQ(desktop.frame(t1)->size, c.expected) << c.requested;
    }
}

TEST_F(DesktopFixture, LateFramesApplyWhenTheClockPassesTheDelay) {
    // Both writes are queued for 0.2 s, so at 0.19 s the old frame is still reported and at 0.2 s
    // both apply together.
    desktop.faults(t1).frameDelay = 0.2s;
    EXPECT_EQ(desktop.setPosition(t1, {300, 300}), WriteResult::ok);
    EXPECT_EQ(desktop.setSize(t1, {700, 500}), WriteResult::ok);
    clock.advance(0.19s);
    EXPECT_EQ(desktop.frame(t1), (Rect{50, 50, 600, 400}));
    clock.advance(0.01s);
    EXPECT_EQ(desktop.frame(t1), (Rect{300, 300, 700, 500}));

    // The queued position cannot land after the close: frame reads nullopt for a window that is
    // gone.
    desktop.setPosition(t1, {0, 0});
    desktop.userClose(t1);
    clock.advance(1s);  // a late frame for a window that went away is dropped
    EXPECT_EQ(desktop.frame(t1), std::nullopt);
}

TEST_F(DesktopFixture, ZoomFillsTheVisibleFrameOfItsScreenAndTogglesBack) {
    desktop.setScreens(SimulatedDesktop::screensWithSecondaryAbove());
    desktop.userSetFrame(t1, {200, 100, 600, 400});  // on the screen above the primary
    // Zoom sets the frame to the visible frame of the screen holding the window; a second press
    // restores the frame from before.
    ASSERT_EQ(desktop.pressZoom(t1), WriteResult::ok);
    EXPECT_EQ(desktop.frame(t1), (Rect{160, 0, 1600, 900}));
    EXPECT_TRUE(desktop.isZoomed(t1));
    desktop.pressZoom(t1);
    EXPECT_EQ(desktop.frame(t1), (Rect{200, 100, 600, 400}));
    EXPECT_FALSE(desktop.isZoomed(t1));
    for (const auto& s : desktop.screens()) EXPECT_GE(s.frame.minY(), 0) << "X root coordinates are never negative";
}

TEST_F(DesktopFixture, ReadFaultsMakeReadsAbsentPerWindowOrEverywhere) {
    // Both fault kinds make the read return nullopt, and only for the window they are set on.
    desktop.faults(t1).frame = ReadFault::fails;
    desktop.faults(t1).title = ReadFault::wrongType;
    EXPECT_EQ(desktop.frame(t1), std::nullopt);
    EXPECT_EQ(desktop.title(t1), std::nullopt);
    EXPECT_TRUE(desktop.frame(e1).has_value());

    desktop.globalFaults().kind = ReadFault::wrongType;
    EXPECT_EQ(desktop.kind(e1), std::nullopt);

    // The application-level fault hides only that application's window list.
    desktop.setWindowsReadFault(editor, ReadFault::fails);
    EXPECT_EQ(desktop.windows(editor), std::nullopt);
    EXPECT_EQ(desktop.windows(terminal), std::vector{t1});

    // With the list switched off, both the full and the on-screen lists are absent.
    desktop.setWindowListAvailable(false);
    EXPECT_EQ(desktop.allWindows(), std::nullopt);
    EXPECT_EQ(desktop.onScreenWindows(), std::nullopt);
}

TEST_F(DesktopFixture, WritesFailForGoneOrRefusingWindowsAndAreDeniedWithoutControl) {
    // An ignored write still reports ok; only the next frame read shows that nothing moved.
    desktop.faults(e1).ignoresFrameWrites = true;
    EXPECT_EQ(desktop.setPosition(e1, {9, 9}), WriteResult::ok) << "an ignored request shows only in the next read";
    EXPECT_EQ(desktop.frame(e1)->origin, (Point{0, 0}));

    desktop.faults(t1).refusesFrameWrites = true;
    EXPECT_EQ(desktop.setPosition(t1, {0, 0}), WriteResult::failed);
    // Refusing frame writes does not block restacking.
    EXPECT_EQ(desktop.raise(t1), WriteResult::ok);
    desktop.faults(e2).refusesClose = true;
    EXPECT_EQ(desktop.pressClose(e2), WriteResult::failed);
    clock.runPending();
    EXPECT_TRUE(desktop.exists(e2)) << "a refused close leaves the window open";
    // An unknown element, a zero dimension and a NaN coordinate each fail, and e2's frame stays
    // unchanged through all of them.
    EXPECT_EQ(desktop.setSize(WindowElement{999}, {10, 10}), WriteResult::failed);
    EXPECT_EQ(desktop.setSize(e2, {0, 10}), WriteResult::failed) << "X rejects a zero size";
    EXPECT_EQ(desktop.setPosition(e2, {std::nan(""), 0}), WriteResult::failed);
    EXPECT_EQ(desktop.frame(e2), (Rect{100, 100, 800, 600}));

    // While control is denied every kind of write reports controlDenied instead of failed.
    desktop.setControlDenied(true);
    EXPECT_EQ(desktop.activate(e1), WriteResult::controlDenied);
    EXPECT_EQ(desktop.pressClose(e2), WriteResult::controlDenied);
    EXPECT_EQ(desktop.setPosition(e1, {0, 0}), WriteResult::controlDenied);
    desktop.setControlDenied(false);

    desktop.setTrusted(false);
    EXPECT_EQ(desktop.raise(e1), WriteResult::controlDenied) << "no window manager to work with";
}

TEST_F(DesktopFixture, TrustGrantedLaterArrivesWithItsNotification) {
    int changes = 0;
    DesktopEvents events;
    events.trustMayHaveChanged = [&] { ++changes; };
    desktop.setEventHandlers(events);
    desktop.setTrusted(false, false);
    // Trust turns on two seconds after the request, and the change handler fires exactly once, at
    // that moment.
    desktop.setTrustGrantedAfterRequest(2s);

    EXPECT_FALSE(desktop.requestTrust());
    desktop.openPermissionSettings();
    clock.advance(1.9s);
    EXPECT_FALSE(desktop.isTrusted());
    clock.advance(0.1s);
    EXPECT_TRUE(desktop.isTrusted());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(desktop.trustPromptCount(), 1);
    EXPECT_EQ(desktop.permissionSettingsOpenCount(), 1);
}

TEST_F(DesktopFixture, LaunchAndTerminationAreNotifiedOnTheNextTurn) {
    std::vector<std::string> seen;
    DesktopEvents events;
    events.applicationLaunched = [&](const RunningApplication& a) { seen.push_back("launched " + *a.name); };
    events.applicationTerminated = [&](const RunningApplication& a) {
        seen.push_back("terminated " + *a.name + (a.isTerminated ? " (dead)" : ""));
    };
    desktop.setEventHandlers(events);
    // Both events are queued and delivered in the order they happened; the terminated application
    // is reported already marked terminated.
    auto pid = desktop.launchApplication({.name = "Files"});
    desktop.terminateApplication(terminal);
    EXPECT_TRUE(seen.empty());
    // Windows of a terminated application vanish at once, and its window list reads as absent.
    EXPECT_FALSE(desktop.exists(t1)) << "its windows go with it";
    EXPECT_EQ(desktop.windows(terminal), std::nullopt);
    clock.runPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"launched Files", "terminated XTerm (dead)"}));
    std::vector<std::int32_t> running;
    for (const auto& a : desktop.runningApplications()) running.push_back(a.pid);
    EXPECT_EQ(running, (std::vector{editor, pid}));
}

TEST_F(DesktopFixture, OpeningAnInstalledApplicationLaunchesItAndUnknownOnesFail) {
    // Every identifier asked for is recorded, even one that fails; only the installed one
    // launches, appended at the end of the running list.
    desktop.addInstalledApplication({.bundleIdentifier = "org.example.viewer", .name = "Viewer"});
    EXPECT_TRUE(desktop.openApplication("org.example.viewer"));
    EXPECT_FALSE(desktop.openApplication("org.example.missing"));
    EXPECT_EQ(desktop.openedApplications(), (std::vector<std::string>{"org.example.viewer", "org.example.missing"}));
    auto running = desktop.runningApplications();
    EXPECT_EQ(running.back().name, "Viewer");
}

TEST_F(DesktopFixture, ProcessStateNeverProbesPidsBelowOneAndTellsGoneFromUnknown) {
    auto lingering = desktop.addApplication({.name = "Lingering"});
    desktop.terminateApplication(lingering, true);
    desktop.terminateApplication(terminal);
    // Pids 0 and -1 report gone despite being set alive, so they are never probed.
    desktop.setProcessState(0, ProcessState::alive);
    desktop.setProcessState(-1, ProcessState::alive);
    desktop.setProcessState(4000, ProcessState::unknown);  // another user's process: EPERM
    struct Case {
        std::int32_t pid;
        ProcessState expected;
    };
    // A pid never registered (4001) reports gone, while 4000 was explicitly set to unknown; the
    // application terminated with true still reports alive.
    for (const auto& c : std::vector<Case>{{0, ProcessState::gone},
                                           {-1, ProcessState::gone},
                                           {editor, ProcessState::alive},
                                           {terminal, ProcessState::gone},
                                           {lingering, ProcessState::alive},
                                           {4000, ProcessState::unknown},
                                           {4001, ProcessState::gone},
                                           {SimulatedDesktop::ownPid, ProcessState::alive}})
        EXPECT_EQ(desktop.processState(c.pid), c.expected) << c.pid;
}

TEST_F(DesktopFixture, WindowListPairsWithoutNumbersAndKeepsOwnPanelsInFront) {
    // With numbers unreported, windowNumber is nullopt, yet the list still pairs each entry with
    // the number from numberOf.
    desktop.setReportsWindowNumbers(false);
    EXPECT_EQ(desktop.windowNumber(e1), std::nullopt);
    auto panel = desktop.addPanel({0, 0, 300, 28}, "strip");
    // Even after activating e1, the panel of the own process stays first in the on-screen list.
    desktop.activate(e1);
    auto onScreen = desktop.onScreenWindows().value();
    ASSERT_EQ(onScreen.size(), 4u);
    EXPECT_EQ(onScreen[0].number, panel);
    EXPECT_EQ(onScreen[0].pid, desktop.ownProcessIdentifier());
    EXPECT_EQ(onScreen[1], (WindowListEntry{*desktop.numberOf(e1), editor, 0, {0, 0, 800, 600}, "one"}));
}

TEST_F(DesktopFixture, CountsCallsSoAnIdleTickCanBeShownNotToEnumerate) {
    // Resetting first isolates the counts; frame and window-list calls count as reads, setPosition
    // as a write, and allWindows stays at zero.
    desktop.resetCallCounts();
    desktop.frame(e1);
    desktop.windows(editor);
    desktop.setPosition(e1, {1, 1});
    EXPECT_EQ(desktop.calls().frame, 1);
    EXPECT_EQ(desktop.calls().windowsOfApplication, 1);
    EXPECT_EQ(desktop.calls().allWindows, 0);
    EXPECT_EQ(desktop.calls().reads(), 2);
    EXPECT_EQ(desktop.calls().writes(), 1);
}
