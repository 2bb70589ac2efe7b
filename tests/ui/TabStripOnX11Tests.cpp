// Groups with their strips on a real X server under a real window manager: a click on a tab
// (through XTEST, as a person's) brings that window forward, and dragging the front window by its
// title bar takes the other member and the strip along. Every wait is for the state expected,
// with a bound.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "app/QtScheduler.h"
#include "app/WindowManager.h"
#include "core/L10n.h"
#include "ui/PixelScale.h"
#include "ui/TabStripPanels.h"
#include "x11/TestClientProcess.h"
#include "x11/TestDesktop.h"
#include "x11/X11Desktop.h"

namespace corvane {
namespace {

using testing::TestClientProcess;
using testing::TestDesktop;

TestDesktop* desktop = nullptr;
std::string desktopError;

bool waitFor(const std::function<bool()>& done, int milliseconds = 5000) { return QTest::qWaitFor(done, milliseconds); }

// A person at the pointer: XTEST input on a connection of its own.
class Pointer {
public:
    Pointer() : c_(xcb_connect(nullptr, nullptr)) {}
    ~Pointer() { xcb_disconnect(c_); }
    void motion(Point root) {
        const auto rootWindow = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, rootWindow, std::int16_t(root.x),
                            std::int16_t(root.y), 0);
        xcb_flush(c_);
    }
    void press(Point root) {
        motion(root);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }
    void release() {
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }
    void click(Point root) {
        press(root);
        release();
    }

private:
    xcb_connection_t* c_;
};

class StripsOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setLanguage("en");
        if (!desktop) {
            if (testing::mustRunRealX()) FAIL() << desktopError;
            GTEST_SKIP() << desktopError;
        }
        std::string error;
        x = X11Desktop::connect(desktop->display(), scheduler, error);
        ASSERT_TRUE(x) << error;
        strips = std::make_unique<TabStripPanels>();
        client = std::make_unique<TestClientProcess>();
    }
    void TearDown() override {
        manager.reset();
        strips.reset();
    }

    GroupRef group(std::uint32_t first, std::uint32_t second) {
        for (auto xid : {first, second})
            EXPECT_TRUE(waitFor([&] { return x->frame(WindowElement{xid}).has_value(); })) << xid;
        manager = std::make_unique<WindowManager>(x->platform(settings, AppFolders{}), strips.get());
        manager->createGroup({listed(first), listed(second)});
        EXPECT_EQ(manager->groups().size(), 1u) << manager->status();
        return manager->groups().empty() ? nullptr : manager->groups().front();
    }
    WindowRef listed(std::uint32_t xid) const {
        for (const auto& w : manager->windows())
            if (w->element.value == xid) return w;
        return nullptr;
    }
    QAbstractButton* tab(const QString& title) const {
        for (auto* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (auto* button : top->findChildren<QAbstractButton*>())
                    if (button->accessibleName() == title) return button;
        return nullptr;
    }
    Point rootCentre(QWidget* widget) const {
        const auto screens = PixelScale::currentScreens();
        return PixelScale::toRoot(widget->mapToGlobal(QPointF(widget->width() / 2.0, widget->height() / 2.0)), screens);
    }
    bool isInFront(std::uint32_t xid, std::uint32_t other) {
        auto order = manager->currentWindowZOrder();
        return order.contains(xid) && order.contains(other) && order[xid] < order[other];
    }

    QtScheduler scheduler;
    MemorySettingsStore settings;
    std::unique_ptr<X11Desktop> x;
    std::unique_ptr<TabStripPanels> strips;
    std::unique_ptr<TestClientProcess> client;
    std::unique_ptr<WindowManager> manager;
    Pointer pointer;
};

TEST_F(StripsOnX11, ClickingTheOtherTabMakesItsWindowActiveAndOnTop) {
    const auto alpha = client->open("alpha", "title=Alpha x=100 y=150 w=500 h=350");
    const auto beta = client->open("beta", "title=Beta x=250 y=250 w=500 h=350");
    auto g = group(alpha, beta);
    ASSERT_TRUE(g);
    ASSERT_TRUE(waitFor([&] { return x->activeWindow() == WindowElement{alpha} && isInFront(alpha, beta); }))
        << "the new group shows its selected member";
    QAbstractButton* betaTab = nullptr;
    ASSERT_TRUE(waitFor([&] { return (betaTab = tab("Beta")) && betaTab->isVisible(); }));

    pointer.click(rootCentre(betaTab));
    ASSERT_TRUE(waitFor([&] { return x->activeWindow() == WindowElement{beta} && isInFront(beta, alpha); }));
    EXPECT_EQ(g->selectedID, listed(beta)->id);
    EXPECT_NE(x->activeWindow(), std::optional(WindowElement{std::uint32_t(betaTab->window()->winId())}))
        << "the strip never takes the focus";
}

TEST_F(StripsOnX11, DraggingTheFrontWindowBringsTheOtherMemberAndTheStrip) {
    const auto alpha = client->open("alpha", "title=Alpha x=100 y=150 w=500 h=350");
    const auto beta = client->open("beta", "title=Beta x=250 y=250 w=500 h=350");
    auto g = group(alpha, beta);
    ASSERT_TRUE(g);
    ASSERT_TRUE(waitFor([&] {
        auto a = x->frame(WindowElement{alpha}), b = x->frame(WindowElement{beta});
        return a && b && a->isApproximatelyEqual(*b, 1) && x->activeWindow() == WindowElement{alpha};
    }));
    const Rect before = *x->frame(WindowElement{alpha});

    // A person drags the front window by its title bar, a few pixels at a time as a hand does,
    // until the window manager has carried it far enough.
    const Point grab{before.minX() + 150, before.minY() + 8};
    pointer.press(grab);
    Point at = grab;
    ASSERT_TRUE(waitFor([&] {
        at = {at.x + 10, at.y + 6};
        pointer.motion(at);
        return x->frame(WindowElement{alpha})->minX() >= before.minX() + 150;
    })) << "the window manager moved the window";
    pointer.release();

    ASSERT_TRUE(waitFor([&] {
        auto a = x->frame(WindowElement{alpha}), b = x->frame(WindowElement{beta});
        return a && b && a->isApproximatelyEqual(*b, 1) && g->frame.isApproximatelyEqual(*a, 1);
    })) << "alpha " << *x->frame(WindowElement{alpha}) << " beta " << *x->frame(WindowElement{beta}) << " group "
        << g->frame;
    const Rect moved = *x->frame(WindowElement{alpha});
    ASSERT_TRUE(waitFor([&] {
        auto strip = strips->visibleFrame(g->id);
        return strip && std::abs(strip->minX() - moved.minX()) <= 1 && std::abs(strip->maxY() + 3 - moved.minY()) <= 1;
    })) << "strip " << strips->visibleFrame(g->id).value_or(Rect{}) << " group " << moved;
}

}  // namespace
}  // namespace corvane

// The desktop comes first: Qt connects to its display when the application is made.
int main(int argc, char** argv) {
    auto started = corvane::testing::TestDesktop::start(corvane::desktopError);
    corvane::desktop = started.get();
    qputenv("QT_QPA_PLATFORM", started ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
