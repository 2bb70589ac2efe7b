/*
 * Declares the Scheduler backed by Qt. Every task kind returns a TaskId: timers and socket
 * notifiers are kept by id in owned_, and before-wait hooks sit in a separate map that the
 * dispatcher's aboutToBlock signal walks.
 */
#pragma once
// The real scheduler: Qt's event loop on the main thread.
#include <QObject>
#include <chrono>
#include <memory>
#include <unordered_map>

#include "platform/Scheduler.h"

class QTimer;
class QSocketNotifier;

namespace corvane {

class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT

public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    Seconds now() const override;
    std::chrono::system_clock::time_point wallClock() const override;
    TaskId after(Seconds delay, std::function<void()> work) override;
    TaskId every(Seconds interval, std::function<void()> work) override;
    TaskId watchReadable(int fd, std::function<void()> work) override;
    TaskId beforeWait(std::function<void()> work) override;
    void cancel(TaskId id) override;

private:
    void runBeforeWait();

    TaskId nextID_ = 1;
    // Origin of now(), so the monotonic time starts near zero when the scheduler is built.
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::unordered_map<TaskId, QObject*> owned_;  // timers and notifiers
    std::unordered_map<TaskId, std::function<void()>> beforeWait_;
};

}  // namespace corvane
