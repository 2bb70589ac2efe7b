#pragma once
// Velmora's Qt side on the private X server of the real-X suites: the desktop started before Qt
// connects to it, waits that run the loop as the application does, and a fixture with the X
// backend and a test client.
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "EventLoopWait.h"
#include "app/QtScheduler.h"
#include "app/WindowManager.h"
#include "x11/TestClientProcess.h"
#include "x11/TestDesktop.h"
#include "x11/X11Desktop.h"

namespace corvane::testing {

// Null when no desktop could be started; `desktopError` then says why.
TestDesktop* desktop();
const std::string& desktopError();

// The manager's entry for X window `xid`, and the group holding it; null when there is none.
WindowRef listedWindow(const WindowManager& manager, std::uint32_t xid);
GroupRef groupHolding(const WindowManager& manager, std::uint32_t xid);

// Where a widget of a shown top-level lies on the root, from the top-level's geometry that Qt
// keeps from the window manager's answers. QWidget::mapToGlobal asks the server, and a moment
// after a window manager's reparenting that answer can be the window's place in its frame.
Rect rootFrame(const QWidget& widget);
Point rootCentre(const QWidget& widget);

inline bool waitFor(const std::function<bool()>& done, int milliseconds = 5000) {
    return waitOnEventLoop(done, milliseconds);
}

class QtOnX11 : public ::testing::Test {
protected:
    void SetUp() override;
    // Subclasses drop what they built on the backend first.
    void TearDown() override;

    QtScheduler scheduler;
    std::unique_ptr<X11Desktop> x;
    std::unique_ptr<TestClientProcess> client;
};

}  // namespace corvane::testing
