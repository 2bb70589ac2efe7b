#pragma once
// A scheduler whose clock moves only when a test says so. Time is kept in whole nanoseconds so
// that repeating timers land exactly on their multiples (0.35 s three times is 1.05 s, not 1.0499…).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "platform/Scheduler.h"

namespace corvane {

class VirtualScheduler final : public Scheduler {
public:
    // Calendar time at virtual time 0 unless the test sets another.
    static constexpr std::chrono::system_clock::time_point defaultWallClockStart{std::chrono::seconds(1'780'000'000)};

    Seconds now() const override;
    std::chrono::system_clock::time_point wallClock() const override;

    TaskId after(Seconds delay, std::function<void()> work) override;
    TaskId every(Seconds interval, std::function<void()> work) override;
    TaskId watchReadable(int fd, std::function<void()> work) override;
    TaskId beforeWait(std::function<void()> work) override;
    void cancel(TaskId) override;

    // Test controls.
    void setWallClockStart(std::chrono::system_clock::time_point start) { wallClockStart_ = start; }
    // Moves the clock forward by `span`, running every task that falls due on the way in deadline
    // order (FIFO at equal deadlines), including tasks scheduled by those tasks. The loop "waits"
    // at the start and after each instant at which work ran: one round of beforeWait hooks each.
    void advance(Seconds span);
    // Runs what is due now, next-turn work included, without moving the clock.
    void runPending() { advance(Seconds(0)); }
    // Advances from deadline to deadline until no one-shot task is left (repeating timers fire
    // on the way) or `limit` has passed; true when idle.
    bool runUntilIdle(Seconds limit = Seconds(60));
    // The fd became readable: runs its watchers, then what is due now.
    bool signalReadable(int fd);

    bool isScheduled(TaskId id) const { return tasks_.contains(id); }
    // Timers only (one-shot and repeating); watches and hooks are not counted.
    std::size_t pendingTimerCount() const { return queue_.size(); }

private:
    using Nanos = std::int64_t;
    enum class Kind { once, repeating, watch, hook };
    struct Task {
        Kind kind;
        Nanos deadline = 0;
        Nanos interval = 0;
        std::uint64_t sequence = 0;
        int fd = -1;
        std::shared_ptr<std::function<void()>> work;
    };
    using QueueKey = std::tuple<Nanos, std::uint64_t, TaskId>;

    static Nanos toNanos(Seconds s);
    TaskId add(Task task);
    void enqueue(TaskId id, Task& task);
    void runDueAt(Nanos instant);
    void runHooks();
    void runTasks(Kind kind, int fd);

    Nanos now_ = 0;
    std::chrono::system_clock::time_point wallClockStart_ = defaultWallClockStart;
    TaskId nextId_ = 1;
    std::uint64_t nextSequence_ = 0;
    std::map<TaskId, Task> tasks_;
    std::set<QueueKey> queue_;
};

}  // namespace corvane
