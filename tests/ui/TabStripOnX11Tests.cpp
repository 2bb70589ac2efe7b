// Groups with their strips on a real X server under a real window manager: a click on a tab
// (through XTEST, as a person's) brings that window forward, dragging the front window by its
// title bar takes the other member and the strip along, and a tab dragged off its strip or onto
// another group's strip takes its window out of the group or into the other one. Every wait is
// for the state expected, with a bound.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/WindowManager.h"
#include "core/L10n.h"
#include "ui/PixelScale.h"
#include "ui/TabStripPanels.h"
#include "QtOnX11.h"
#include "XTestPointer.h"

namespace corvane {
namespace {

using testing::TestClientProcess;
using testing::waitFor;



using Pointer = testing::XTestPointer;

constexpr xcb_keysym_t escapeKey = 0xff1b, controlKey = 0xffe3, altKey = 0xffe9;

// Counts the drag moves a window takes in.
class DragMoves final : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::DragMove) ++count;
        return false;
    }
};

class StripsOnX11 : public testing::QtOnX11 {
protected:
    void SetUp() override {
        QtOnX11::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        strips = std::make_unique<TabStripPanels>();
    }
    void TearDown() override {
        manager.reset();
        strips.reset();
        QtOnX11::TearDown();
    }

    GroupRef group(std::uint32_t first, std::uint32_t second) {
        for (auto xid : {first, second}) {
            const bool managed = waitFor([&] { return x->frame(WindowElement{xid}).has_value(); });
            EXPECT_TRUE(managed) << xid;
            if (!managed) return nullptr;
        }
        // A window manager that focuses a window as it maps it does so a moment later: grouping
        // before that would see the focus, and the front member, taken away again.
        waitFor([&] { return x->activeWindow() == WindowElement{second}; }, 1000);
        if (!manager) manager = std::make_unique<WindowManager>(x->platform(settings, AppFolders{}), strips.get());
        manager->reloadWindowListPreservingSelection();
        const auto before = manager->groups().size();
        manager->createGroup({listed(first), listed(second)});
        EXPECT_EQ(manager->groups().size(), before + 1) << manager->status();
        return groupOf(first);
    }
    GroupRef groupOf(std::uint32_t xid) const { return testing::groupHolding(*manager, xid); }
    WindowRef listed(std::uint32_t xid) const { return testing::listedWindow(*manager, xid); }
    QAbstractButton* tab(const QString& title) const {
        for (auto* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (auto* button : top->findChildren<QAbstractButton*>())
                    if (button->accessibleName() == title) return button;
        return nullptr;
    }
    Point rootCentre(QWidget* widget) const { return testing::rootCentre(*widget); }
    // The group's members share its frame, and its strip sits on it, shown where the X server has
    // it too: a press is aimed by the strip's place.
    bool settled(std::uint32_t first, std::uint32_t second) {
        return waitFor([&] {
            auto a = x->frame(WindowElement{first}), b = x->frame(WindowElement{second});
            auto g = groupOf(first);
            auto strip = g ? strips->visibleFrame(g->id) : std::nullopt;
            QAbstractButton* anyTab = g ? tab(QString::fromStdString(g->windows.front()->title)) : nullptr;
            auto shown = anyTab ? pointer.shownOrigin(std::uint32_t(anyTab->window()->winId())) : std::nullopt;
            return a && b && a->isApproximatelyEqual(*b, 1) && strip && std::abs(strip->maxY() + 3 - a->minY()) <= 1 &&
                   shown && *shown == strip->origin;
        });
    }
    void dragPointer(Point from, Point to, const std::function<bool()>& readyToRelease) {
        EXPECT_TRUE(testing::dragByHand(pointer, from, to, 15, readyToRelease));
    }
    bool isInFront(std::uint32_t xid, std::uint32_t other) {
        auto order = manager->currentWindowZOrder();
        return order.contains(xid) && order.contains(other) && order[xid] < order[other];
    }

    MemorySettingsStore settings;
    std::unique_ptr<TabStripPanels> strips;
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

TEST_F(StripsOnX11, AGroupFollowsItsFrontMemberToAnotherDesktopWithItsStripShownThereOnly) {
    const auto alpha = client->open("alpha", "title=Alpha x=100 y=150 w=500 h=300");
    const auto beta = client->open("beta", "title=Beta x=250 y=250 w=500 h=300");
    const auto gamma = client->open("gamma", "title=Gamma x=300 y=300 w=500 h=300");
    auto g = group(alpha, beta);
    ASSERT_TRUE(g);
    ASSERT_TRUE(settled(alpha, beta));
    // A busy window manager may still be placing gamma.
    ASSERT_TRUE(waitFor([&] { return listed(gamma) != nullptr; }));
    manager->dropWindow(listed(gamma)->id, g->id, std::nullopt);
    manager->activate(g->id, listed(alpha)->id, false);
    // Velmora has looked at the group's desktops with alpha in front, as it has by the time a
    // person gets to send the window away.
    ASSERT_TRUE(waitFor([&] { return x->activeWindow() == WindowElement{alpha} && g->desktopFrontID == listed(alpha)->id; }));
    QAbstractButton* alphaTab = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alphaTab = tab("Alpha")) != nullptr; }));
    const auto stripWindow = std::uint32_t(alphaTab->window()->winId());
    auto stripOnScreen = [&] {
        auto entries = x->onScreenWindows();
        return entries && std::any_of(entries->begin(), entries->end(), [&](const auto& e) { return e.number == stripWindow; });
    };
    auto switchTo = [&](int desktop) {
        ASSERT_EQ(std::system(("wmctrl -s " + std::to_string(desktop)).c_str()), 0);
        ASSERT_TRUE(waitFor([&] { return x->currentDesktop() == desktop; }));
    };
    // The desktop is shared with the later tests.
    struct FirstDesktopAfterwards {
        ~FirstDesktopAfterwards() { [[maybe_unused]] const int ignored = std::system("wmctrl -s 0"); }
    } firstDesktopAfterwards;
    ASSERT_TRUE(waitFor(stripOnScreen));

    // The window manager sends the front member to the second desktop, as wmctrl -r does.
    ASSERT_EQ(x->moveToDesktop(WindowElement{alpha}, 1), WriteResult::ok);
    ASSERT_TRUE(waitFor([&] { return x->desktop(WindowElement{beta}) == 1 && x->desktop(WindowElement{gamma}) == 1; }))
        << "the others follow";
    EXPECT_EQ(g->desktop, 1);
    EXPECT_TRUE(waitFor([&] { return !stripOnScreen(); })) << "no strip left on the first desktop";
    switchTo(1);
    EXPECT_TRUE(waitFor(stripOnScreen)) << "the strip is where its group is";
    EXPECT_TRUE(waitFor([&] { return x->activeWindow() == WindowElement{alpha}; }))
        << "the front member in front there, not the follower that arrived last";
    switchTo(0);
    EXPECT_TRUE(waitFor([&] { return !stripOnScreen(); })) << "and no request of Velmora's takes the user back";
    switchTo(1);
    EXPECT_TRUE(waitFor(stripOnScreen)) << "back and forth, the strip stays with its group";

    // A back member sent away alone leaves the group where it is. Velmora has seen the members
    // arrive by then, as it has by the time a person gets to it.
    manager->activate(g->id, listed(alpha)->id, false);
    ASSERT_TRUE(waitFor([&] {
        auto seen = g->memberDesktops.find(listed(gamma)->id);
        return x->activeWindow() == WindowElement{alpha} && g->desktopFrontID == listed(alpha)->id &&
               seen != g->memberDesktops.end() && seen->second == 1;
    }));
    ASSERT_EQ(x->moveToDesktop(WindowElement{gamma}, 0), WriteResult::ok);
    ASSERT_TRUE(waitFor([&] { return !groupOf(gamma); })) << "gamma left";
    EXPECT_EQ(groupOf(alpha), g);
    EXPECT_EQ(g->windows.size(), 2u);
    EXPECT_EQ(x->desktop(WindowElement{gamma}), 0);
    EXPECT_EQ(x->desktop(WindowElement{beta}), 1);
}

TEST_F(StripsOnX11, ATabDraggedOffItsStripLeavesTheGroup) {
    const auto alpha = client->open("alpha", "title=Alpha x=100 y=150 w=500 h=300");
    const auto beta = client->open("beta", "title=Beta x=250 y=250 w=500 h=300");
    auto g = group(alpha, beta);
    ASSERT_TRUE(g);
    ASSERT_TRUE(settled(alpha, beta));
    QAbstractButton* betaTab = nullptr;
    ASSERT_TRUE(waitFor([&] { return (betaTab = tab("Beta")) && betaTab->isVisible(); }));

    // Down past the windows, onto the bare desktop. A release before a busy machine has begun
    // the drag would be a mere click on the tab.
    const Point release{700, 700};
    int turnsSince = 0;
    dragPointer(rootCentre(betaTab), release,
                [&] { return betaTab->window()->findChild<QDrag*>() != nullptr && ++turnsSince > 2; });
    ASSERT_TRUE(waitFor([&] { return manager->groups().empty(); }, 10000)) << "the group of two dissolved";
    ASSERT_TRUE(waitFor([&] {
        auto b = x->frame(WindowElement{beta});
        return b && std::abs(b->midX() - release.x) <= 2;
    })) << "beta is centred below the release point: " << x->frame(WindowElement{beta}).value_or(Rect{});

    // Ctrl+Alt+Z, as a person types it, takes the drag back.
    for (auto key : {controlKey, altKey}) pointer.key(key, true);
    pointer.tapKey('z');
    for (auto key : {altKey, controlKey}) pointer.key(key, false);
    ASSERT_TRUE(waitFor([&] { return groupOf(beta) && groupOf(alpha) == groupOf(beta); }, 5000)) << manager->status();
    EXPECT_TRUE(settled(alpha, beta)) << "beta is back at the group's frame, under its strip";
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

    // A hand lets go once the strip under it has taken the drag in, and its answer had a turn to
    // reach the drag: a release before that would be a drop nowhere.
    DragMoves seen;
    gammaTab->window()->installEventFilter(&seen);
    int turnsSince = 0;
    dragPointer(rootCentre(betaTab), rootCentre(gammaTab), [&] { return seen.count > 0 && ++turnsSince > 2; });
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

    bool dragging = false, escaped = false;
    int ticksWithoutDrag = 0;
    dragPointer(rootCentre(betaTab), {700, 700}, [&] {
        if (!escaped) {
            // A busy machine may take a few ticks to start the drag after the last move.
            dragging = betaTab->window()->findChild<QDrag*>() != nullptr;
            if (!dragging && ++ticksWithoutDrag < 300) return false;
            pointer.tapKey(escapeKey);
            escaped = true;
        }
        // A hand lets go a moment later, when the drag is over.
        return !betaTab->window()->findChild<QDrag*>();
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
