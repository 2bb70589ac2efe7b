#pragma once
// A minimal real-time scheduler for the real-X tests: timers, fd watches and before-wait work on
// one poll loop that the test turns with `waitFor`.
#include <chrono>
#include <functional>
#include <map>
#include <memory>  // before Scheduler.h, which uses std::make_shared without including it

#include "platform/Scheduler.h"

namespace corvane::testing {

class LoopScheduler final : public Scheduler {
public:
    Seconds now() const override;
    std::chrono::system_clock::time_point wallClock() const override { return std::chrono::system_clock::now(); }
    TaskId after(Seconds delay, std::function<void()> work) override;
    TaskId every(Seconds interval, std::function<void()> work) override;
    TaskId watchReadable(int fd, std::function<void()> work) override;
    TaskId beforeWait(std::function<void()> work) override;
    void cancel(TaskId id) override;

    // Runs the loop until `done` holds or `timeout` passes; returns `done()`.
    bool waitFor(const std::function<bool()>& done, Seconds timeout = Seconds(5));
    // One turn: due timers, before-wait work, then at most `maxWait` waiting for a watched fd.
    void runOnce(Seconds maxWait);

private:
    struct Timer {
        Seconds deadline;
        Seconds interval;  // zero: once
        std::function<void()> work;
    };
    struct Watch {
        int fd;
        std::function<void()> work;
    };
    TaskId next_ = 1;
    std::map<TaskId, Timer> timers_;
    std::map<TaskId, Watch> watches_;
    std::map<TaskId, std::function<void()>> beforeWait_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace corvane::testing
