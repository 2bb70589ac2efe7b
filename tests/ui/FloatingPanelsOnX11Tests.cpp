// The badge, the layout drag, closing and minimising on a real X server under a real window
// manager, driven through XTEST as a person would: a badge dragged onto another window's title
// bar groups the two, a strip's layout button dragged to the left half lays the group out there,
// a tab's close button with its confirmation closes that window only, and a minimised group comes
// back when it is shown. Every wait is for the state expected, with a bound.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "QtOnX11.h"
#include "XTestPointer.h"
#include "app/WindowManager.h"
#include "core/L10n.h"
#include "ui/GroupWindowClosePanel.h"
#include "ui/PixelScale.h"
#include "ui/RegionOutlinePanel.h"
#include "ui/TabStripPanels.h"
#include "ui/UiText.h"
#include "ui/WindowBadgePanel.h"

namespace corvane {
namespace {

using testing::TestClientProcess;
using testing::waitFor;
using testing::rootCentre;
using testing::rootFrame;
using testing::XTestPointer;



class PanelsOnX11 : public testing::QtOnX11 {
protected:
    void SetUp() override {
        QtOnX11::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
    }
    void TearDown() override {
        manager.reset();
        QtOnX11::TearDown();
    }

    // Velmora as it runs: the manager with its strips and panels.
    void startVelmora(std::initializer_list<std::uint32_t> windows) {
        for (auto xid : windows) ASSERT_TRUE(waitFor([&] { return x->frame(WindowElement{xid}).has_value(); })) << xid;
        manager = std::make_unique<WindowManager>(x->platform(settings, AppFolders{}), &strips, nullptr,
                                                  FloatingPanels{&badge, &dropOutline, &layoutPreview, &closePanel, [](Point p) {
                                                                     return PixelScale::rootPixelsPerPoint(p, PixelScale::currentScreens());
                                                                 }});
    }
    GroupRef group(std::initializer_list<std::uint32_t> members) {
        manager->reloadWindowListPreservingSelection();
        std::vector<WindowRef> refs;
        for (auto xid : members) refs.push_back(listed(xid));
        manager->createGroup(refs);
        return groupOf(*members.begin());
    }
    // The group made, shown with its first member in front and its strip on screen.
    GroupRef shownGroup(std::initializer_list<std::uint32_t> members) {
        auto g = group(members);
        if (!g) return nullptr;
        const WindowElement first{*members.begin()};
        // Settled: every member at the group's frame, the strip just above it, the first in front.
        EXPECT_TRUE(waitFor([&] {
            for (auto xid : members)
                if (!x->frame(WindowElement{xid}) || !x->frame(WindowElement{xid})->isApproximatelyEqual(g->frame, 1)) return false;
            auto strip = strips.visibleFrame(g->id);
            return x->activeWindow() == first && strip && std::abs(strip->maxY() + 3 - g->frame.minY()) <= 1 &&
                   serverAgrees(*strip);
        })) << manager->status();
        return g;
    }
    // The X server shows the window where Qt says it is: fluxbox maps a new window in a corner first,
    // and a hand aiming by Qt's word would press on whatever lies there.
    bool serverAgrees(const QWidget& top) {
        const Rect frame = rootFrame(top);
        auto at = pointer.shownOrigin(std::uint32_t(top.winId()));
        return at && std::abs(at->x - frame.minX()) <= 1 && std::abs(at->y - frame.minY()) <= 1;
    }
    bool serverAgrees(const Rect& strip) {
        for (auto* top : QApplication::topLevelWidgets())
            if (top->isVisible() && rootFrame(*top) == strip) return serverAgrees(*top);
        return false;
    }
    GroupRef groupOf(std::uint32_t xid) const { return testing::groupHolding(*manager, xid); }
    WindowRef listed(std::uint32_t xid) const { return testing::listedWindow(*manager, xid); }
    // A visible button of Velmora's, found as assistive technology finds it.
    QAbstractButton* button(const std::string& name) const {
        for (auto* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (auto* b : top->findChildren<QAbstractButton*>())
                    if (b->isVisible() && (b->accessibleName() == qtext(name) || b->text() == qtext(name))) return b;
        return nullptr;
    }
    // Drags the strip's layout button to the left half of `screen` and waits for the group there.
    void layOutToLeftHalf(const Screen& screen, std::uint32_t alpha, std::uint32_t beta) {
        QAbstractButton* layout = nullptr;
        ASSERT_TRUE(waitFor([&] { return (layout = button(L10n::text("Drag to a screen region to arrange"))) != nullptr; }));

        const Rect v = screen.visibleFrame;
        const Rect expected{v.minX(), v.minY() + 43, v.width() / 2, v.height() - 43};
        // A fifth of the way in from the left edge, half-way down: the left half.
        const Point target{screen.frame.minX() + std::floor(screen.frame.width() * 0.2) + 8, screen.frame.midY()};
        Point at = rootCentre(*layout);
        pointer.press(at);
        ASSERT_TRUE(waitFor([&] {
            const double dx = target.x - at.x, dy = target.y - at.y, d = std::hypot(dx, dy);
            at = d <= 6 ? target : Point{at.x + dx / d * 6, at.y + dy / d * 6};
            pointer.motion(at);
            return at == target && layoutPreview.window().isVisible();
        })) << "the preview appears over the left half";
        EXPECT_EQ(layoutPreview.window().accessibleName(), qtext(L10n::text("Left Half")));
        EXPECT_TRUE(rootFrame(layoutPreview.window()).isApproximatelyEqual(expected, 1)) << rootFrame(layoutPreview.window());
        pointer.release();

        ASSERT_TRUE(waitFor([&] {
            auto a = x->frame(WindowElement{alpha}), b = x->frame(WindowElement{beta});
            return a && b && a->isApproximatelyEqual(expected, 2) && b->isApproximatelyEqual(expected, 2);
        })) << "alpha " << x->frame(WindowElement{alpha}).value_or(Rect{}) << " expected " << expected;
        EXPECT_FALSE(layoutPreview.window().isVisible());
    }

    MemorySettingsStore settings;
    TabStripPanels strips;
    WindowBadgePanel badge;
    RegionOutlinePanel dropOutline{RegionOutlinePanel::Style::dropTarget};
    RegionOutlinePanel layoutPreview{RegionOutlinePanel::Style::layoutPreview};
    GroupWindowClosePanel closePanel;
    std::unique_ptr<WindowManager> manager;
    XTestPointer pointer;
};

TEST_F(PanelsOnX11, ABadgeDraggedOntoAnotherWindowsTitleBarGroupsTheTwo) {
    const auto alpha = client->open("alpha", "title=Alpha x=80 y=150 w=500 h=350");
    const auto beta = client->open("beta", "title=Beta x=700 y=200 w=500 h=350");
    ASSERT_NO_FATAL_FAILURE(startVelmora({alpha, beta}));
    x->activate(WindowElement{alpha});
    const Rect alphaFrame = *x->frame(WindowElement{alpha});
    const double titleBar = x->titleBarHeight(WindowElement{alpha}).value_or(0);
    ASSERT_TRUE(waitFor([&] {
        const Rect b = rootFrame(badge.window());
        // beside the centred title, so it never hides it
        return b.minX() > alphaFrame.midX() && b.maxX() <= alphaFrame.maxX() && b.minY() >= alphaFrame.minY() &&
               (titleBar == 0 || b.maxY() <= alphaFrame.minY() + titleBar);
    })) << "the badge sits on alpha's title bar: " << rootFrame(badge.window()) << " in " << alphaFrame;

    // Near it the badge shows; its handle is its left part.
    const Rect b = rootFrame(badge.window());
    const Point handle{b.minX() + 12, std::floor(b.midY())};
    pointer.motion(handle);
    ASSERT_TRUE(waitFor([&] { return badge.window().isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(badge.window().windowHandle())) << "mapped, so the press reaches it";

    const Rect betaFrame = *x->frame(WindowElement{beta});
    const Point betaBar{betaFrame.midX(), betaFrame.minY() + 8};
    // The outline follows the drag's own moves; a hand lets go once it has seen it.
    bool outlined = false;
    EXPECT_TRUE(testing::dragByHand(pointer, handle, betaBar, 6, [&] {
        outlined = dropOutline.window().isVisible() &&
                   dropOutline.window().accessibleName() == qtext(L10n::text("Release to create group"));
        return outlined;
    }));
    EXPECT_TRUE(outlined) << "beta's title bar was outlined before the release";
    ASSERT_TRUE(waitFor([&] { return groupOf(alpha) && groupOf(alpha) == groupOf(beta); })) << manager->status();
    const auto g = groupOf(alpha);
    EXPECT_EQ(g->windows.front()->element, WindowElement{beta}) << "the window dropped on comes first";
    EXPECT_TRUE(waitFor([&] { return !badge.window().isVisible(); })) << "a grouped window has a strip, not a badge";
}

TEST_F(PanelsOnX11, AStripsLayoutButtonDraggedToTheLeftHalfLaysTheGroupOutThere) {
    const auto alpha = client->open("alpha", "title=Alpha x=600 y=200 w=500 h=350");
    const auto beta = client->open("beta", "title=Beta x=650 y=250 w=500 h=350");
    ASSERT_NO_FATAL_FAILURE(startVelmora({alpha, beta}));
    auto g = shownGroup({alpha, beta});
    ASSERT_TRUE(g) << manager->status();
    ASSERT_NO_FATAL_FAILURE(layOutToLeftHalf(x->screens().front(), alpha, beta));
}

TEST_F(PanelsOnX11, OnTheSecondOfTwoMonitorsAGroupIsLaidOutThereAndComesOverWhenThatMonitorGoesAway) {
    // The desktop is shared with the later tests: one monitor again afterwards.
    struct OneMonitorAfterwards {
        ~OneMonitorAfterwards() {
            for (const char* command : {"xrandr --delmonitor RIGHT", "xrandr --delmonitor LEFT"})
                [[maybe_unused]] const int ignored = std::system(command);
        }
    } oneMonitorAfterwards;
    ASSERT_EQ(std::system("xrandr --setmonitor '*LEFT' 640/169x800/212+0+0 screen"), 0);
    ASSERT_EQ(std::system("xrandr --setmonitor RIGHT 640/169x800/212+640+0 none"), 0);
    ASSERT_TRUE(waitFor([&] { return x->screens().size() == 2; })) << "a running connection hears of new monitors";
    const Screen right = x->screens()[1];
    ASSERT_EQ(right.frame, Rect(640, 0, 640, 800));

    const auto alpha = client->open("alpha", "title=Alpha x=760 y=200 w=400 h=350");
    const auto beta = client->open("beta", "title=Beta x=780 y=250 w=400 h=350");
    ASSERT_NO_FATAL_FAILURE(startVelmora({alpha, beta}));
    auto g = shownGroup({alpha, beta});
    ASSERT_TRUE(g) << manager->status();
    ASSERT_NO_FATAL_FAILURE(layOutToLeftHalf(right, alpha, beta));
    EXPECT_EQ(g->frame.minX(), 640) << "the left half of the right monitor";

    ASSERT_EQ(std::system("xrandr --delmonitor RIGHT"), 0);
    EXPECT_TRUE(waitFor([&] {
        auto a = x->frame(WindowElement{alpha}), b = x->frame(WindowElement{beta});
        auto strip = strips.visibleFrame(g->id);
        return g->frame.maxX() <= 640 && a && b && a->isApproximatelyEqual(g->frame, 2) &&
               b->isApproximatelyEqual(g->frame, 2) && strip && strip->maxX() <= 640 &&
               std::abs(strip->maxY() + 3 - g->frame.minY()) <= 1;
    })) << "the group and its strip come onto the monitor that remains: " << g->frame << " alpha "
        << x->frame(WindowElement{alpha}).value_or(Rect{});
}

TEST_F(PanelsOnX11, ClosingATabAfterConfirmingClosesThatWindowOnly) {
    const auto alpha = client->open("alpha", "title=Alpha x=100 y=150 w=600 h=350");
    const auto beta = client->open("beta", "title=Beta x=150 y=200 w=600 h=350");
    const auto gamma = client->open("gamma", "title=Gamma x=200 y=250 w=600 h=350");
    ASSERT_NO_FATAL_FAILURE(startVelmora({alpha, beta, gamma}));
    auto g = shownGroup({alpha, beta, gamma});
    ASSERT_TRUE(g) << manager->status();
    QAbstractButton* close = nullptr;
    ASSERT_TRUE(waitFor([&] { return (close = button(L10n::text("Close %@", {"Beta"}))) != nullptr; }));

    pointer.click(rootCentre(*close));
    ASSERT_TRUE(waitFor([&] { return closePanel.isVisible(); })) << manager->status() << " clicked at " << rootCentre(*close) << " strip " << strips.visibleFrame(g->id).value_or(Rect{});
    EXPECT_TRUE(x->frame(WindowElement{beta})) << "nothing closes before the answer";
    EXPECT_NE(x->activeWindow(), std::optional(WindowElement{std::uint32_t(closePanel.window().winId())}))
        << "the question leaves the focus where it was";
    QAbstractButton* confirm = button(L10n::text("Close window"));
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(closePanel.window().windowHandle()));
    ASSERT_TRUE(waitFor([&] { return serverAgrees(closePanel.window()); }));
    pointer.click(rootCentre(*confirm));
    ASSERT_TRUE(waitFor([&] { return !closePanel.isVisible(); })) << "clicked at " << rootCentre(*confirm) << " panel "
                                                                   << rootFrame(closePanel.window());

    EXPECT_TRUE(client->expectLine("closed beta"));
    ASSERT_TRUE(waitFor([&] { return g->windows.size() == 2; }));
    EXPECT_EQ(g->windows[0]->element, WindowElement{alpha});
    EXPECT_EQ(g->windows[1]->element, WindowElement{gamma});
    EXPECT_TRUE(waitFor([&] { return !x->frame(WindowElement{beta}); }));
    EXPECT_TRUE(x->frame(WindowElement{alpha}));
    EXPECT_TRUE(x->frame(WindowElement{gamma}));
}

// The question holds the keyboard as soon as it is on screen, though it never takes the focus:
// the keys never reach the window in front.
TEST_F(PanelsOnX11, TheCloseQuestionAnswersTheKeyboardAndReturnAloneCancels) {
    const auto alpha = client->open("alpha", "title=Alpha x=100 y=150 w=600 h=350 keys");
    const auto beta = client->open("beta", "title=Beta x=150 y=200 w=600 h=350");
    ASSERT_NO_FATAL_FAILURE(startVelmora({alpha, beta}));
    auto g = shownGroup({alpha, beta});
    ASSERT_TRUE(g) << manager->status();
    auto ask = [&] {
        QAbstractButton* close = nullptr;
        ASSERT_TRUE(waitFor([&] { return (close = button(L10n::text("Close %@", {"Beta"}))) != nullptr; }));
        pointer.click(rootCentre(*close));
        ASSERT_TRUE(waitFor([&] { return closePanel.isVisible(); })) << manager->status();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(closePanel.window().windowHandle()));
        ASSERT_TRUE(waitFor([&] { return serverAgrees(closePanel.window()); }));
    };
    constexpr xcb_keysym_t returnKey = 0xff0d, tabKey = 0xff09;

    ASSERT_NO_FATAL_FAILURE(ask());
    pointer.tapKey(returnKey);
    ASSERT_TRUE(waitFor([&] { return !closePanel.isVisible(); })) << "Return went elsewhere";
    EXPECT_EQ(g->windows.size(), 2u);

    ASSERT_NO_FATAL_FAILURE(ask());
    pointer.tapKey(tabKey);
    pointer.tapKey(returnKey);
    ASSERT_TRUE(waitFor([&] { return !closePanel.isVisible(); }));
    EXPECT_TRUE(client->expectLine("closed beta"));
    EXPECT_TRUE(waitFor([&] { return !x->frame(WindowElement{beta}); }));
    EXPECT_TRUE(x->frame(WindowElement{alpha}));
}

TEST_F(PanelsOnX11, AMinimisedGroupHidesItsWindowsAndStripUntilItIsShown) {
    const auto alpha = client->open("alpha", "title=Alpha x=100 y=150 w=600 h=350");
    const auto beta = client->open("beta", "title=Beta x=150 y=200 w=600 h=350");
    ASSERT_NO_FATAL_FAILURE(startVelmora({alpha, beta}));
    auto g = shownGroup({alpha, beta});
    ASSERT_TRUE(g) << manager->status();
    QAbstractButton* minimize = nullptr;
    ASSERT_TRUE(waitFor([&] { return (minimize = button(L10n::text("Minimize tab group"))) != nullptr; }));

    pointer.click(rootCentre(*minimize));
    ASSERT_TRUE(waitFor([&] {
        return x->isMinimized(WindowElement{alpha}) == true && x->isMinimized(WindowElement{beta}) == true &&
               !strips.visibleFrame(g->id);
    }));
    // The strip stays hidden while the desktop goes on: a window opens and Velmora lists it.
    const auto gamma = client->open("gamma", "title=Gamma x=700 y=150 w=300 h=200");
    ASSERT_TRUE(waitFor([&] { return listed(gamma) != nullptr; }));
    EXPECT_FALSE(strips.visibleFrame(g->id));

    manager->activate(g->id, listed(beta)->id, false);
    ASSERT_TRUE(waitFor([&] {
        return x->isMinimized(WindowElement{beta}) == false && x->activeWindow() == WindowElement{beta} &&
               strips.visibleFrame(g->id);
    }));
}

}  // namespace
}  // namespace corvane
