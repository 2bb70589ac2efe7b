/*
 * Checks VirtualScheduler, a clock that moves only when advanced and runs due tasks in deadline
 * order, first-in first-out at equal deadlines. nextTurn queues work at the current instant, every
 * repeats at exact multiples of its period, and cancel or a TaskScope's destruction stops pending
 * work. Further cases cover beforeWait hooks run once per step, a wall clock offset by virtual
 * time, readable watches and runUntilIdle with a time limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/VirtualScheduler.h"

using namespace corvane;
using namespace std::chrono_literals;

TEST(VirtualScheduler, RunsDueWorkInDeadlineOrderFifoAtTiesIncludingWorkScheduledOnTheWay) {
    VirtualScheduler clock;
    std::vector<std::string> ran;
    // Each entry records the virtual time at which it ran, so the expected list checks both order
    // and time.
    auto log = [&](std::string name) { return [&ran, &clock, name] { ran.push_back(name + "@" + std::to_string(clock.now().count())); }; };
    clock.after(0.3s, log("a"));
    clock.after(0.1s, [&] {
        log("b")();
        // Work added while advancing still runs in the same advance when it falls inside the span.
        clock.after(0.1s, log("nested"));      // due at 0.2, inside the span
        clock.after(0.5s, log("late"));        // due at 0.6, outside it
        clock.nextTurn(log("b-next-turn"));    // same instant, after b
    });
    clock.after(0.3s, log("c"));
    // d is due at time zero, so it runs before anything scheduled later.
    clock.nextTurn(log("d"));

    clock.advance(0.5s);
    EXPECT_EQ(ran, (std::vector<std::string>{"d@0.000000", "b@0.100000", "b-next-turn@0.100000", "nested@0.200000",
                                             "a@0.300000", "c@0.300000"}));
    EXPECT_EQ(clock.now(), Seconds(0.5));
    clock.advance(0.1s);
    EXPECT_EQ(ran.back(), "late@0.600000");
}

TEST(VirtualScheduler, RepeatingTimersLandOnExactMultiplesUntilCancelledFromInside) {
    VirtualScheduler clock;
    std::vector<double> ticks;
    // Ticks compare exactly with 0.7 and 1.05, so each deadline must be computed as a multiple of
    // the period rather than added up.
    clock.every(0.35s, [&] { ticks.push_back(clock.now().count()); });
    clock.advance(1.05s);
    EXPECT_EQ(ticks, (std::vector<double>{0.35, 0.7, 1.05}));

    int runs = 0;
    TaskId self = 0;
    // self is assigned before the clock advances, so the lambda reads the real id when it cancels
    // itself on its second run.
    self = clock.every(0.1s, [&] {
        if (++runs == 2) clock.cancel(self);
    });
    clock.advance(1s);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(clock.isScheduled(self));
}

TEST(VirtualScheduler, CancelStopsWorkDueAtTheSameInstantAndTaskScopeCancelsOnDestruction) {
    VirtualScheduler clock;
    bool victimRan = false, scopedRan = false;
    TaskId victim = 0;
    // This task was queued first at 0.1 s, so it runs before the victim due at the same instant
    // and cancels it.
    clock.after(0.1s, [&] { clock.cancel(victim); });
    victim = clock.after(0.1s, [&] { victimRan = true; });
    {
        // Leaving the block destroys the scope, cancelling both its one-shot and repeating tasks
        // before they run.
        TaskScope scope(clock);
        scope.after(0.1s, [&] { scopedRan = true; });
        scope.every(0.05s, [&] { scopedRan = true; });
    }
    clock.advance(1s);
    EXPECT_FALSE(victimRan);
    EXPECT_FALSE(scopedRan);
    EXPECT_EQ(clock.pendingTimerCount(), 0u);
}

TEST(VirtualScheduler, BeforeWaitHooksRunOncePerStepAndWallClockFollowsTheVirtualClock) {
    VirtualScheduler clock;
    auto start = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    clock.setWallClockStart(start);
    int hooks = 0;
    auto hook = clock.beforeWait([&] { ++hooks; });
    clock.after(0.1s, [] {});
    clock.after(0.2s, [] {});
    clock.advance(2.5s);
    // One hook per step with due work: at 0, 0.1 and 0.2; the idle stretch to 2.5 s adds none.
    EXPECT_EQ(hooks, 3);  // at 0, 0.1 and 0.2
    EXPECT_EQ(clock.wallClock(), start + 2500ms);
    // The hook handle cancels it like any task, so later steps run no hook.
    clock.cancel(hook);
    clock.runPending();
    EXPECT_EQ(hooks, 3);
}

TEST(VirtualScheduler, ReadableWatchesRunWhenSignalledWithTheWorkTheyPost) {
    VirtualScheduler clock;
    std::vector<std::string> ran;
    clock.watchReadable(7, [&] {
        ran.push_back("drain");
        clock.nextTurn([&] { ran.push_back("handled"); });
    });
    // An unwatched descriptor reports false; a watched one runs its callback and the work it
    // posted before returning.
    EXPECT_FALSE(clock.signalReadable(8));
    EXPECT_TRUE(clock.signalReadable(7));
    EXPECT_EQ(ran, (std::vector<std::string>{"drain", "handled"}));
}

TEST(VirtualScheduler, RunUntilIdleFinishesOneShotWorkButStopsAtItsLimit) {
    VirtualScheduler clock;
    clock.every(0.35s, [] {});
    int chain = 0;
    std::function<void()> step = [&] {
        if (++chain < 3) clock.after(0.8s, step);
    };
    clock.after(0.8s, step);
    // The repeating timer does not keep the clock busy; the three-step chain ends at 3 * 0.8 = 2.4
    // s.
    EXPECT_TRUE(clock.runUntilIdle());
    EXPECT_EQ(chain, 3);
    EXPECT_EQ(clock.now(), Seconds(2.4));

    std::function<void()> forever = [&] { clock.after(1s, forever); };
    clock.nextTurn(forever);
    // A chain that always reschedules never goes idle, so the 10 s limit stops it and reports
    // false.
    EXPECT_FALSE(clock.runUntilIdle(10s));
}
