/*
 * Runs timers, before-wait callbacks and readable-fd watches on one `poll` loop. All three are
 * kept in maps keyed by ids from a single counter, so one `cancel` removes any kind. Time is
 * counted on the steady clock from construction. A test turns the loop through `waitFor`, which
 * calls `runOnce` in slices of at most 50 ms.
 */
#include "x11/LoopScheduler.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane::testing {

Seconds LoopScheduler::now() const { return std::chrono::steady_clock::now() - start_; }

TaskId LoopScheduler::after(Seconds delay, std::function<void()> work) {
    // Ids start at 1 and are shared by every kind of task. An interval of zero marks a one-shot
    // timer.
    timers_[next_] = {now() + delay, Seconds(0), std::move(work)};
    return next_++;
}

TaskId LoopScheduler::every(Seconds interval, std::function<void()> work) {
    // The first run comes one interval from now, not at once.
    timers_[next_] = {now() + interval, interval, std::move(work)};
    return next_++;
}

TaskId LoopScheduler::watchReadable(int fd, std::function<void()> work) {
    watches_[next_] = {fd, std::move(work)};
    return next_++;
}

TaskId LoopScheduler::beforeWait(std::function<void()> work) {
    beforeWait_[next_] = std::move(work);
    return next_++;
}

void LoopScheduler::cancel(TaskId id) {
    timers_.erase(id);
    watches_.erase(id);
    // An id that is unknown, or already gone, erases nothing.
    beforeWait_.erase(id);
}

void LoopScheduler::runOnce(Seconds maxWait) {
    // Work may cancel or add tasks: look each one up again before running it.
    std::vector<TaskId> due;
    // Due ids are collected first, because the work run below may add or erase timers.
    for (const auto& [id, t] : timers_)
        if (t.deadline <= now()) due.push_back(id);
    for (auto id : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;
        auto work = it->second.work;
        // A repeating timer is rescheduled from now, and a one-shot is erased, before its work
        // runs. That way the work can cancel its own task or add new ones.
        if (it->second.interval > Seconds(0)) {
            it->second.deadline = now() + it->second.interval;
        } else {
            timers_.erase(it);
        }
        work();
    }
    std::vector<TaskId> ids;
    for (const auto& [id, w] : beforeWait_) ids.push_back(id);
    for (auto id : ids)
        if (auto it = beforeWait_.find(id); it != beforeWait_.end()) {
            auto work = it->second;
            work();
        }
    Seconds wait = maxWait;
    // The wait shrinks to the nearest deadline and is never negative.
    for (const auto& [id, t] : timers_) wait = std::min(wait, std::max(Seconds(0), t.deadline - now()));
    std::vector<pollfd> fds;
    ids.clear();
    for (const auto& [id, w] : watches_) {
        fds.push_back({w.fd, POLLIN, 0});
        ids.push_back(id);
    }
    // Rounding up keeps a deadline 0.4 ms away at 1 ms instead of a zero-timeout spin. With no
    // watches, `poll` on an empty set just sleeps.
    const int ms = int(std::ceil(wait.count() * 1000));
    // On a timeout or an error, no watch runs this turn.
    if (poll(fds.data(), fds.size(), ms) <= 0) return;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        // Hang-up and error wake the watcher too, so it can see the end of the fd.
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (auto it = watches_.find(ids[i]); it != watches_.end()) {
            auto work = it->second.work;
            work();
        }
    }
}

bool LoopScheduler::waitFor(const std::function<bool()>& done, Seconds timeout) {
    const Seconds deadline = now() + timeout;
    while (!done()) {
        if (now() >= deadline) return false;
        // Each slice is at most 50 ms, so `done` is checked at least that often even when nothing
        // happens. The result is false only when the deadline passes with `done` still false.
        runOnce(std::min(Seconds(0.05), deadline - now()));
    }
    return true;
}

}  // namespace corvane::testing
