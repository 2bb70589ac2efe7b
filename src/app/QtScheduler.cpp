/*
 * Runs the scheduler on the current thread's Qt event loop. One-shot and repeating tasks are
 * precise QTimers and read watches are QSocketNotifiers, each kept in owned_ under an id from one
 * increasing counter so cancel can find it. Before-wait hooks are plain functions in their own
 * map, run each time the thread's event dispatcher is about to block. All created objects are
 * children of the scheduler.
 */
#include "QtScheduler.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace corvane {

namespace {
// Rounds to the nearest millisecond and clamps below at zero: 0.0004 s gives 0, 0.0016 s gives 2
// and -1 s gives 0, so a delay already past fires as soon as the loop runs.
int toMilliseconds(Seconds s) { return std::max(0, int(std::lround(s.count() * 1000))); }
}  // namespace

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {
    // Without a dispatcher on this thread, hooks given to beforeWait are stored but never run.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &QtScheduler::runBeforeWait);
}

QtScheduler::~QtScheduler() {
    for (auto& [id, object] : owned_) delete object;
}

Seconds QtScheduler::now() const { return std::chrono::steady_clock::now() - start_; }

std::chrono::system_clock::time_point QtScheduler::wallClock() const { return std::chrono::system_clock::now(); }

TaskId QtScheduler::after(Seconds delay, std::function<void()> work) {
    const TaskId id = nextID_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, work = std::move(work)] {
        // Forget the timer before running, so the work may schedule or cancel freely.
        if (auto it = owned_.find(id); it != owned_.end()) {
            it->second->deleteLater();
            owned_.erase(it);
        }
        work();
    });
    owned_[id] = timer;
    timer->start(toMilliseconds(delay));
    return id;
}

TaskId QtScheduler::every(Seconds interval, std::function<void()> work) {
    const TaskId id = nextID_++;
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    // The work stays connected until cancel; unlike after, a firing leaves the entry in owned_.
    connect(timer, &QTimer::timeout, this, std::move(work));
    owned_[id] = timer;
    timer->start(toMilliseconds(interval));
    return id;
}

TaskId QtScheduler::watchReadable(int fd, std::function<void()> work) {
    const TaskId id = nextID_++;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, std::move(work));
    owned_[id] = notifier;
    return id;
}

TaskId QtScheduler::beforeWait(std::function<void()> work) {
    const TaskId id = nextID_++;
    beforeWait_[id] = std::move(work);
    return id;
}

void QtScheduler::cancel(TaskId id) {
    if (auto it = owned_.find(id); it != owned_.end()) {
        it->second->deleteLater();
        // Stopping and disabling at once keeps a queued timeout or read from running the work
        // before the deferred deletion happens.
        if (auto* timer = qobject_cast<QTimer*>(it->second)) timer->stop();
        if (auto* notifier = qobject_cast<QSocketNotifier*>(it->second)) notifier->setEnabled(false);
        owned_.erase(it);
    }
    beforeWait_.erase(id);
}

void QtScheduler::runBeforeWait() {
    // Copy: a hook may cancel itself or add another.
    auto hooks = beforeWait_;
    for (auto& [id, work] : hooks)
        if (beforeWait_.contains(id)) work();
}

}  // namespace corvane
