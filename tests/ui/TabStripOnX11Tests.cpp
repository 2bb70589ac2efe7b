// Groups with their strips on a real X server under a real window manager: a click on a tab
// (through XTEST, as a person's) brings that window forward, dragging the front window by its
// title bar takes the other member and the strip along, and a tab dragged off its strip or onto
// another group's strip takes its window out of the group or into the other one. Every wait is
// for the state expected, with a bound.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QTest>
#include <QTimer>
#include <cmath>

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

// A person at the pointer and the keyboard: XTEST input on a connection of its own.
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
    // Where the X server has a window's top-left corner, in root pixels.
    std::optional<Point> origin(std::uint32_t window) {
        const auto rootWindow = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        auto* reply = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, rootWindow, 0, 0), nullptr);
        if (!reply) return std::nullopt;
        const Point at{double(reply->dst_x), double(reply->dst_y)};
        free(reply);
        return at;
    }
    void tapKey(xcb_keysym_t keysym) {
        const xcb_keycode_t code = keycode(keysym);
        xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }

private:
    xcb_keycode_t keycode(xcb_keysym_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* map = xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, std::uint8_t(count)), nullptr);
        xcb_keycode_t code = 0;
        if (map) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            for (int i = 0; i < count * map->keysyms_per_keycode && !code; ++i)
                if (syms[i] == keysym) code = xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
            free(map);
        }
        return code;
    }

    xcb_connection_t* c_;
};

constexpr xcb_keysym_t escapeKey = 0xff1b;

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
        for (auto xid : {first, second}) {
            const bool managed = waitFor([&] { return x->frame(WindowElement{xid}).has_value(); });
            EXPECT_TRUE(managed) << xid;
            if (!managed) return nullptr;
        }
        if (!manager) manager = std::make_unique<WindowManager>(x->platform(settings, AppFolders{}), strips.get());
        manager->reloadWindowListPreservingSelection();
        const auto before = manager->groups().size();
        manager->createGroup({listed(first), listed(second)});
        EXPECT_EQ(manager->groups().size(), before + 1) << manager->status();
        return groupOf(first);
    }
    GroupRef groupOf(std::uint32_t xid) const {
        for (const auto& g : manager->groups())
            for (const auto& w : g->windows)
                if (w->element.value == xid) return g;
        return nullptr;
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
    // The group's members share its frame, and its strip sits on it, where the X server has it
    // too: a press is aimed by the strip's place.
    bool settled(std::uint32_t first, std::uint32_t second) {
        return waitFor([&] {
            auto a = x->frame(WindowElement{first}), b = x->frame(WindowElement{second});
            auto g = groupOf(first);
            auto strip = g ? strips->visibleFrame(g->id) : std::nullopt;
            QAbstractButton* anyTab = g ? tab(QString::fromStdString(g->windows.front()->title)) : nullptr;
            auto shown = anyTab ? pointer.origin(std::uint32_t(anyTab->window()->winId())) : std::nullopt;
            return a && b && a->isApproximatelyEqual(*b, 1) && strip && std::abs(strip->maxY() + 3 - a->minY()) <= 1 &&
                   shown && *shown == strip->origin;
        });
    }
    // Presses at `from`, moves to `to` a handful of pixels at a time, runs `beforeRelease` and releases.
    // The moves come from a timer: once a tab drag runs, Qt is in a loop of its own where only
    // timers and events get a turn, not a waiting predicate.
    void dragPointer(Point from, Point to, std::function<void()> beforeRelease = {}) {
        pointer.press(from);
        const int steps = std::max(1, int(std::hypot(to.x - from.x, to.y - from.y) / 15));
        int step = 0;
        bool released = false;
        QTimer hand;
        QObject::connect(&hand, &QTimer::timeout, [&] {
            if (step < steps) {
                ++step;
                pointer.motion({from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
            } else if (beforeRelease) {
                beforeRelease();
                beforeRelease = {};
            } else if (!released) {
                pointer.release();
                released = true;
                hand.stop();
            }
        });
        hand.start(10);
        EXPECT_TRUE(waitFor([&] { return released; }, 30000));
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

TEST_F(StripsOnX11, ATabDraggedOffItsStripLeavesTheGroup) {
    const auto alpha = client->open("alpha", "title=Alpha x=100 y=150 w=500 h=300");
    const auto beta = client->open("beta", "title=Beta x=250 y=250 w=500 h=300");
    auto g = group(alpha, beta);
    ASSERT_TRUE(g);
    ASSERT_TRUE(settled(alpha, beta));
    QAbstractButton* betaTab = nullptr;
    ASSERT_TRUE(waitFor([&] { return (betaTab = tab("Beta")) && betaTab->isVisible(); }));

    // Down past the windows, onto the bare desktop.
    const Point release{700, 700};
    dragPointer(rootCentre(betaTab), release);
    ASSERT_TRUE(waitFor([&] { return manager->groups().empty(); }, 10000)) << "the group of two dissolved";
    ASSERT_TRUE(waitFor([&] {
        auto b = x->frame(WindowElement{beta});
        return b && std::abs(b->midX() - release.x) <= 2;
    })) << "beta is centred below the release point: " << x->frame(WindowElement{beta}).value_or(Rect{});
}

TEST_F(StripsOnX11, ATabDroppedOnAnotherStripMovesItsWindowThere) {
    const auto alpha = client->open("alpha", "title=Alpha x=40 y=150 w=500 h=300");
    const auto beta = client->open("beta", "title=Beta x=60 y=170 w=500 h=300");
    const auto gamma = client->open("gamma", "title=Gamma x=660 y=150 w=500 h=300");
    const auto delta = client->open("delta", "title=Delta x=680 y=170 w=500 h=300");
    ASSERT_TRUE(group(alpha, beta));
    auto target = group(gamma, delta);
    ASSERT_TRUE(target);
    ASSERT_TRUE(settled(alpha, beta) && settled(gamma, delta));
    QAbstractButton *betaTab = nullptr, *gammaTab = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (betaTab = tab("Beta")) && betaTab->isVisible() && (gammaTab = tab("Gamma")) && gammaTab->isVisible();
    }));

    dragPointer(rootCentre(betaTab), rootCentre(gammaTab));
    ASSERT_TRUE(waitFor([&] { return target->windows.size() == 3; }, 10000));
    EXPECT_EQ(target->windows[0]->element, WindowElement{beta}) << "in front of the tab it was dropped on";
    EXPECT_EQ(manager->groups().size(), 1u) << "alpha's group dissolved";
    EXPECT_EQ(groupOf(alpha), nullptr);
}

TEST_F(StripsOnX11, EscapeCancelsATabDrag) {
    const auto alpha = client->open("alpha", "title=Alpha x=100 y=150 w=500 h=300");
    const auto beta = client->open("beta", "title=Beta x=250 y=250 w=500 h=300");
    auto g = group(alpha, beta);
    ASSERT_TRUE(g);
    ASSERT_TRUE(settled(alpha, beta));
    QAbstractButton *alphaTab = nullptr, *betaTab = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (alphaTab = tab("Alpha")) && alphaTab->isVisible() && (betaTab = tab("Beta")) && betaTab->isVisible();
    }));

    bool dragging = false;
    dragPointer(rootCentre(betaTab), {700, 700}, [&] {
        dragging = betaTab->window()->findChild<QDrag*>() != nullptr;
        pointer.tapKey(escapeKey);
    });
    EXPECT_TRUE(dragging) << "the tab was being dragged when Escape came";
    // Whatever the release did has been handled once a later click has; under xfwm4 the first
    // click after the drag was once swallowed.
    pointer.click(rootCentre(alphaTab));
    ASSERT_TRUE(waitFor([&] { return x->activeWindow() == WindowElement{alpha}; }));
    EXPECT_EQ(manager->groups().size(), 1u);
    EXPECT_EQ(g->windows.size(), 2u);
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
