/*
 * Runs scheduled work against a virtual clock kept in integer nanoseconds that moves only when a
 * test advances it. Every task lives in tasks_ under its id, and one-shot and repeating timers
 * also sit in queue_, an ordered set keyed by (deadline, sequence, id), so the earliest deadline
 * comes first and ties run in the order they were queued. advance walks from deadline to deadline,
 * running due timers and then the beforeWait hooks at each stop. runPending, runUntilIdle and
 * signalReadable all drive the clock through advance, while watches and hooks run only through
 * runTasks.
 */
#include "sim/VirtualScheduler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane {

namespace {
// A repeating timer below this would never let the clock move; real timers have a resolution too.
constexpr std::int64_t minimumIntervalNanos = 1'000'000;
}  // namespace

// Rounds to the nearest nanosecond, so 0.35 s becomes 350000000; the negated comparison also
// catches NaN, since every comparison with NaN is false.
VirtualScheduler::Nanos VirtualScheduler::toNanos(Seconds s) {
    if (!(s.count() > 0)) return 0;  // negative and NaN delays mean "now"
    return static_cast<Nanos>(std::llround(s.count() * 1e9));
}

Seconds VirtualScheduler::now() const { return Seconds(static_cast<double>(now_) / 1e9); }

std::chrono::system_clock::time_point VirtualScheduler::wallClock() const {
    return wallClockStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(now_));
}

// Ids start at 1 and only grow, so an id is never reused after cancel; watches and hooks are
// stored but never queued.
TaskId VirtualScheduler::add(Task task) {
    TaskId id = nextId_++;
    auto& stored = tasks_.emplace(id, std::move(task)).first->second;
    if (stored.kind == Kind::once || stored.kind == Kind::repeating) enqueue(id, stored);
    return id;
}

// A fresh sequence on every enqueue puts a re-queued repeating timer behind tasks already waiting
// at the same deadline.
void VirtualScheduler::enqueue(TaskId id, Task& task) {
    task.sequence = nextSequence_++;
    queue_.emplace(task.deadline, task.sequence, id);
}

TaskId VirtualScheduler::after(Seconds delay, std::function<void()> work) {
    return add({Kind::once, now_ + toNanos(delay), 0, 0, -1, std::make_shared<std::function<void()>>(std::move(work))});
}

TaskId VirtualScheduler::every(Seconds interval, std::function<void()> work) {
    // Clamped to 1 ms, so every(0) fires at 1 ms, 2 ms, 3 ms and so on.
    Nanos step = std::max(toNanos(interval), minimumIntervalNanos);
    return add({Kind::repeating, now_ + step, step, 0, -1, std::make_shared<std::function<void()>>(std::move(work))});
}

TaskId VirtualScheduler::watchReadable(int fd, std::function<void()> work) {
    return add({Kind::watch, 0, 0, 0, fd, std::make_shared<std::function<void()>>(std::move(work))});
}

TaskId VirtualScheduler::beforeWait(std::function<void()> work) {
    return add({Kind::hook, 0, 0, 0, -1, std::make_shared<std::function<void()>>(std::move(work))});
}

void VirtualScheduler::cancel(TaskId id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    // The erase matches the exact key; watches and hooks have no queue entry, so it removes
    // nothing for them.
    queue_.erase({it->second.deadline, it->second.sequence, id});
    tasks_.erase(it);  // a running task keeps its own reference to the work
}

// Copying the shared work pointer keeps it alive when the task is erased here or cancelled by its
// own work. A repeating timer is re-queued before it runs, so its work can cancel it. Its next
// deadline counts from the old deadline, not from the time it ran: 350, 700, 1050 ms.
void VirtualScheduler::runDueAt(Nanos instant) {
    while (!queue_.empty() && std::get<0>(*queue_.begin()) <= instant) {
        auto [deadline, sequence, id] = *queue_.begin();
        queue_.erase(queue_.begin());
        auto& task = tasks_.at(id);
        auto work = task.work;
        if (task.kind == Kind::repeating) {
            task.deadline += task.interval;
            enqueue(id, task);
        } else {
            tasks_.erase(id);
        }
        (*work)();
    }
}

void VirtualScheduler::runTasks(Kind kind, int fd) {
    // Snapshot first: work may add or cancel tasks of the same kind.
    std::vector<TaskId> ids;
    for (const auto& [id, task] : tasks_)
        if (task.kind == kind && task.fd == fd) ids.push_back(id);
    // Ids cancelled by earlier work in this round are skipped.
    for (auto id : ids) {
        auto it = tasks_.find(id);
        if (it == tasks_.end()) continue;
        auto work = it->second.work;
        (*work)();
    }
}

void VirtualScheduler::runHooks() { runTasks(Kind::hook, -1); }

void VirtualScheduler::advance(Seconds span) {
    const Nanos target = now_ + toNanos(span);
    while (true) {
        runDueAt(now_);
        runHooks();
        if (queue_.empty()) break;
        Nanos next = std::get<0>(*queue_.begin());
        if (next > target) break;
        now_ = std::max(now_, next);
    }
    now_ = target;
}

bool VirtualScheduler::runUntilIdle(Seconds limit) {
    const Nanos end = now_ + toNanos(limit);
    auto oneShotPending = [this] {
        return std::any_of(tasks_.begin(), tasks_.end(), [](const auto& entry) { return entry.second.kind == Kind::once; });
    };
    runPending();
    // A one-shot task is always queued, so queue_ cannot be empty here. The earliest entry may be
    // a repeating timer, which fires on the way. With only repeating timers left, the result is
    // true at once.
    while (oneShotPending()) {
        Nanos next = std::get<0>(*queue_.begin());
        if (next > end) return false;
        advance(Seconds(static_cast<double>(next - now_) / 1e9));
    }
    return true;
}

bool VirtualScheduler::signalReadable(int fd) {
    // Checked before the watchers run, because their work may cancel them.
    bool watched = std::any_of(tasks_.begin(), tasks_.end(),
                               [fd](const auto& entry) { return entry.second.kind == Kind::watch && entry.second.fd == fd; });
    runTasks(Kind::watch, fd);
    runPending();
    return watched;
}

}  // namespace corvane
