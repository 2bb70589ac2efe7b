#pragma once
// Every timed thing goes through here, so tests run a virtual clock instead of sleeping.
// Work runs on the one main loop; tasks never overlap.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

namespace corvane {

using Seconds = std::chrono::duration<double>;
using TaskId = std::uint64_t;

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Monotonic time since an arbitrary start.
    virtual Seconds now() const = 0;
    // Calendar time, for timestamps and usage dates.
    virtual std::chrono::system_clock::time_point wallClock() const = 0;

    virtual TaskId after(Seconds delay, std::function<void()> work) = 0;
    virtual TaskId every(Seconds interval, std::function<void()> work) = 0;
    // Runs `work` whenever `fd` becomes readable, until cancelled.
    virtual TaskId watchReadable(int fd, std::function<void()> work) = 0;
    // Runs `work` each time just before the loop waits for events, until cancelled.
    virtual TaskId beforeWait(std::function<void()> work) = 0;
    virtual void cancel(TaskId) = 0;

    TaskId nextTurn(std::function<void()> work) { return after(Seconds(0), std::move(work)); }
};

// Cancels whatever its owner scheduled when the owner goes away, so no callback outlives it.
class TaskScope {
public:
    explicit TaskScope(Scheduler& scheduler) : scheduler_(scheduler) {}
    ~TaskScope() { cancelAll(); }
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    TaskId after(Seconds delay, std::function<void()> work) {
        auto holder = std::make_shared<TaskId>(0);
        TaskId id = scheduler_.after(delay, [this, holder, work = std::move(work)] {
            live_.erase(*holder);
            work();
        });
        *holder = id;
        live_.insert(id);
        return id;
    }
    TaskId nextTurn(std::function<void()> work) { return after(Seconds(0), std::move(work)); }
    TaskId every(Seconds interval, std::function<void()> work) { return track(scheduler_.every(interval, std::move(work))); }
    TaskId watchReadable(int fd, std::function<void()> work) { return track(scheduler_.watchReadable(fd, std::move(work))); }
    TaskId beforeWait(std::function<void()> work) { return track(scheduler_.beforeWait(std::move(work))); }

    void cancel(TaskId id) {
        if (live_.erase(id)) scheduler_.cancel(id);
    }
    void cancelAll() {
        for (auto id : live_) scheduler_.cancel(id);
        live_.clear();
    }
    Scheduler& scheduler() const { return scheduler_; }

private:
    TaskId track(TaskId id) {
        live_.insert(id);
        return id;
    }
    Scheduler& scheduler_;
    std::unordered_set<TaskId> live_;
};

}  // namespace corvane
