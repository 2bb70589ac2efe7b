#pragma once
// Waits for a state on real X as the application's loop runs: letting the loop block runs the work
// due just before it, which drains X events read along with replies. QTest::qWaitFor never lets the
// loop block, and such an event could then wait for good.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace corvane::testing {

inline bool waitOnEventLoop(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) return false;
        QEventLoop turn;
        QTimer::singleShot(5, &turn, &QEventLoop::quit);
        turn.exec();
    }
    return true;
}

}  // namespace corvane::testing
