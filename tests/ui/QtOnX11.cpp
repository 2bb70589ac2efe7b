/*
 * Starts one private X desktop in main before Qt builds its application, and keeps either that
 * desktop or the reason it failed in file-scope state. It also gives tests lookups in a
 * WindowManager, root-coordinate geometry for widgets, and a fixture. The fixture's SetUp needs
 * that desktop, connects an X11Desktop to its display and starts a test client. TearDown ends the
 * client and waits until its windows are gone.
 */
#include "QtOnX11.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

#include "core/L10n.h"
#include "ui/PixelScale.h"

namespace corvane::testing {

namespace {
// Set once in main; null when the desktop failed to start, with startError then holding why.
std::unique_ptr<TestDesktop> started;
std::string startError;
}  // namespace

TestDesktop* desktop() { return started.get(); }

WindowRef listedWindow(const WindowManager& manager, std::uint32_t xid) {
    for (const auto& w : manager.windows())
        if (w->element.value == xid) return w;
    return nullptr;
}

GroupRef groupHolding(const WindowManager& manager, std::uint32_t xid) {
    for (const auto& g : manager.groups())
        for (const auto& w : g->windows)
            if (w->element.value == xid) return g;
    return nullptr;
}
const std::string& desktopError() { return startError; }

Rect rootFrame(const QWidget& widget) {
    const QPoint corner = widget.window()->geometry().topLeft() + widget.mapTo(widget.window(), QPoint(0, 0));
    return PixelScale::toRoot(QRect(corner, widget.size()), PixelScale::currentScreens());
}

Point rootCentre(const QWidget& widget) {
    const Rect r = rootFrame(widget);
    return {std::floor(r.midX()), std::floor(r.midY())};
}

void QtOnX11::SetUp() {
    L10n::setLanguage("en");
    if (!started) {
        // Without a desktop, a suite that must run on real X fails and any other suite skips.
        if (mustRunRealX()) FAIL() << startError;
        GTEST_SKIP() << startError;
    }
    std::string error;
    x = X11Desktop::connect(started->display(), scheduler, error);
    ASSERT_TRUE(x) << error;
    client = std::make_unique<TestClientProcess>();
}

void QtOnX11::TearDown() {
    if (!client) return;
    // The next test's client gets the same window ids: it starts once these are gone for good.
    const std::int32_t pid = client->pid();
    client.reset();
    EXPECT_TRUE(waitFor([&] {
        auto all = x->allWindows();
        return all && std::none_of(all->begin(), all->end(), [&](const WindowListEntry& e) { return e.pid == pid; });
    }));
}

}  // namespace corvane::testing

// The desktop comes first: Qt connects to its display when the application is made.
int main(int argc, char** argv) {
    using namespace corvane::testing;
    started = TestDesktop::start(startError);
    // Offscreen keeps QApplication constructible when no desktop started, so the tests can still
    // skip.
    qputenv("QT_QPA_PLATFORM", started ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
