// The tab strips as windows: placement in root pixels under any scale factor, with the same
// physical size at every scale, the grip drag,
// the tab press and the tab drag as the manager hears them, the zoom control, the tab menu, the
// title tip, hiding, and the tabs as assistive technology sees them. The suite also runs with
// QT_SCALE_FACTOR=2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTest>

#include "UiTestSupport.h"
#include "core/L10n.h"
#include "ui/PixelScale.h"
#include "ui/TabStripPanels.h"
#include "ui/TabStripView.h"
#include "ui/TabTitleTip.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

using PixelScale::ScreenScale;

struct ScaleCase {
    const char* layout;
    std::vector<ScreenScale> screens;
    Point root;
    QPointF logical;
};

// Each case is checked in both directions. The traced values show that a scaled screen keeps its
// root origin as its logical origin and only the offset inside it is divided. For example, root
// (100, 600) on the primary at (0, 500) with factor 2 gives (0 + 100/2, 500 + 100/2) = (50, 550).
// A point above every screen, (100, -60), uses the nearest screen at (0, 0) and gives (50, -30).
// With no screens, the mapping is the identity.
TEST(PixelScale, PointsKeepEachScreensOrigin) {
    // Primary screens below and right of another one, as RandR can declare them.
    const std::vector<ScreenScale> above = {{{0, 500, 800, 250}, 2}, {{0, 0, 800, 250}, 2}};
    // The primary lies at root x 1000, right of a smaller screen at the origin. Points on the
    // primary keep logical x 1000 as their base, so (1200, 100) becomes (1100, 50).
    const std::vector<ScreenScale> left = {{{1000, 0, 800, 450}, 2}, {{0, 0, 500, 400}, 2}};
    // The unscaled screen maps one to one. The factor-2 screen starts at x 1000, so (1500, 300)
    // becomes (1000 + 500/2, 300/2) = (1250, 150).
    const std::vector<ScreenScale> mixed = {{{0, 0, 1000, 800}, 1}, {{1000, 0, 1000, 600}, 2}};
    for (const auto& c : std::vector<ScaleCase>{
             {"primary below", above, {100, 600}, {50, 550}},
             {"screen above primary", above, {100, 100}, {50, 50}},
             {"primary right", left, {1200, 100}, {1100, 50}},
             {"screen left of primary", left, {300, 200}, {150, 100}},
             {"unscaled screen", mixed, {700, 300}, {700, 300}},
             {"scaled screen beside unscaled", mixed, {1500, 300}, {1250, 150}},
             {"above every screen: nearest", above, {100, -60}, {50, -30}},
             {"no screens", {}, {7, 9}, {7, 9}},
         }) {
        SCOPED_TRACE(c.layout);
        // A failure in either direction shows the layout name through the trace above.
        EXPECT_EQ(PixelScale::toLogical(c.root, c.screens), c.logical);
        EXPECT_EQ(PixelScale::toRoot(c.logical, c.screens), c.root);
    }
}

// Rectangles map their origin like points and divide their size by the factor. When the division
// leaves a half pixel, the origin goes toward smaller coordinates.
TEST(PixelScale, WindowRectanglesRoundUpAndLeft) {
    const std::vector<ScreenScale> left = {{{1000, 0, 800, 450}, 2}, {{0, 0, 500, 400}, 2}};
    EXPECT_EQ(PixelScale::toLogical(Rect(1200, 100, 280, 40), left), QRect(1100, 50, 140, 20));
    EXPECT_EQ(PixelScale::toRoot(QRect(1100, 50, 140, 20), left), Rect(1200, 100, 280, 40));
    // Half a logical pixel cannot be had: the strip moves up rather than onto the group.
    EXPECT_EQ(PixelScale::toLogical(Rect(1201, 57, 280, 40), left), QRect(1100, 28, 140, 20));
    const std::vector<ScreenScale> threeHalves = {{{0, 0, 1000, 800}, 1.5}};
    // At factor 1.5, 99/1.5 = 66, 57/1.5 = 38, 279/1.5 = 186 and 39/1.5 = 26, all exact. The next
    // line maps them back to the same root pixels.
    EXPECT_EQ(PixelScale::toLogical(Rect(99, 57, 279, 39), threeHalves), QRect(66, 38, 186, 26));
    EXPECT_EQ(PixelScale::toRoot(QRect(66, 38, 186, 26), threeHalves), Rect(99, 57, 279, 39));
    // A size past any screen stays within what Qt can hold, instead of overflowing an int.
    EXPECT_EQ(PixelScale::toLogical(Rect(0, 0, 1e308, 4294967297), threeHalves), QRect(0, 0, 16777215, 16777215));
}

// Shared by every test in the run and starting at 1, so each window made below gets its own
// element number and therefore its own id.
std::atomic<std::uint64_t> nextElement{1};

// Every window shares pid 4242 and the app name "Editor". Its id comes from makeID over that pid
// and the fresh element, so windows differ only by element.
WindowRef makeWindow(const std::string& title) {
    auto w = std::make_shared<AccessibilityWindow>();
    w->element = WindowElement{nextElement++};
    w->pid = 4242;
    w->id = AccessibilityWindow::makeID(w->pid, w->element);
    w->title = title;
    w->appName = "Editor";
    return w;
}

// One window per title, in the given order, under a random group id and the same app name the
// windows carry.
GroupRef makeGroup(const Rect& frame, const std::vector<std::string>& titles) {
    std::vector<WindowRef> windows;
    for (const auto& t : titles) windows.push_back(makeWindow(t));
    return std::make_shared<TabGroup>(Uuid::random(), "Editor", std::move(windows), frame);
}

// Each callback only appends to a vector. A test reads what the strips reported to the manager,
// and in what order, by inspecting these vectors after driving the widgets.
class TabStripTest : public ::testing::Test {
protected:
    TabStripTest() {
        // English is set first because several tests compare tooltips, accessible names and menu
        // texts against English strings.
        L10n::setLanguage("en");
        TabStripCallbacks callbacks;
        callbacks.onSelect = [this](const Uuid& id, const std::string& windowID) { selections.push_back({id, windowID}); };
        callbacks.onMoveGroup = [this](const Uuid& id, Point origin) { moves.push_back({id, origin}); };
        callbacks.onDetachTab = [this](const Uuid& id, const std::string& windowID, std::optional<Point> point) {
            detaches.push_back({id, windowID, point});
        };
        callbacks.onDropWindow = [this](const Uuid& id, const std::string& windowID, const std::optional<std::string>& before) {
            drops.push_back({id, windowID, before});
        };
        callbacks.onToggleZoomGroup = [this](const Uuid& id) { zoomToggles.push_back(id); };
        callbacks.onResizeGroup = [this](const Uuid& id, Size translation, bool ended) {
            resizes.push_back({id, translation, ended});
        };
        // The callbacks are installed before any strip is shown, so every report from the first
        // show on is recorded.
        panels.setCallbacks(std::move(callbacks));
    }

    // The strip's window, found as the manager finds it: by its window number.
    QWidget* strip(const GroupRef& group) const {
        // Only visible windows are considered, and the panels are asked which group owns each
        // window number. A hidden or closed strip therefore yields nullptr.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && panels.visibleGroupID(std::uint32_t(w->winId())) == group->id) return w;
        return nullptr;
    }
    QAbstractButton* tab(const GroupRef& group, const std::string& title) const {
        QWidget* s = strip(group);
        // Tabs are found as buttons named by their window's title. An unknown title or a missing
        // strip gives nullptr.
        return s ? named<QAbstractButton>(*s, QString::fromStdString(title)) : nullptr;
    }
    // The fixed grip: 28 points wide left of the layout button (26), the zoom control (24)
    // and the minimise and close buttons (18 each), inside the strip's inset of 5, 4 apart.
    QWidget* grip(const GroupRef& group) const {
        QWidget* s = strip(group);
        // From the right edge: inset 5, close 18, gap 4, minimise 18, gap 4, zoom 24, gap 4,
        // layout 26, gap 4. That adds up to 107, and half the 28-wide grip adds 14, giving the
        // grip's centre at width - 121.
        return s ? s->childAt(s->width() - 121, s->height() / 2) : nullptr;
    }
    // The primary screen's factor: 1 normally and 2 when the suite runs with QT_SCALE_FACTOR=2.
    // Root-pixel expectations are scaled by it.
    static double ratio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }
    // The root y of a strip whose group's top is `groupTop`: whole logical pixels, rounded up.
    static double stripTop(double groupTop) { return std::floor((groupTop - 43 * ratio()) / ratio()) * ratio(); }
    // A point of `widget` in its strip's coordinates.
    static QPointF inStrip(const QWidget& widget, QPointF local) { return widget.mapTo(widget.window(), local); }
    static QPointF centre(const QWidget& widget) { return QRectF(widget.rect()).center(); }
    static void sendMouse(QWidget& widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
        // Presses and releases carry the left button as the changed button. Moves carry none, with
        // the held state passed in `buttons`.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // Straight to the widget, at a point between two logical pixels if need be: mapToGlobal
        // and the application's delivery would round it.
        QMouseEvent event(type, local, widget.mapToGlobal(QPointF(0, 0)) + local, button, buttons, {});
        // Calling event() directly skips event filters and the application's routing as well as
        // rounding, so the widget sees the fractional point as sent.
        static_cast<QObject&>(widget).event(&event);
    }

    // One onDetachTab report. `point` is empty when the tab left through its menu rather than by a
    // drag, and it prints as (-1, -1) in failure messages.
    struct Detach {
        Uuid group;
        std::string windowID;
        std::optional<Point> point;
        friend bool operator==(const Detach&, const Detach&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Detach& d) {
            return os << d.group << " " << d.windowID << " at " << (d.point ? *d.point : Point{-1, -1});
        }
    };
    // One onDropWindow report. An empty `before` means the window goes to the end of the group.
    struct Drop {
        Uuid group;
        std::string windowID;
        std::optional<std::string> before;
        friend bool operator==(const Drop&, const Drop&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Drop& d) {
            return os << d.group << " " << d.windowID << " before " << d.before.value_or("none");
        }
    };
    // One onResizeGroup report: the translation since the press, and whether the gesture has
    // ended.
    struct Resize {
        Uuid group;
        Size translation;
        bool ended;
        friend bool operator==(const Resize&, const Resize&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Resize& r) {
            return os << r.group << " " << r.translation << (r.ended ? " ended" : "");
        }
    };

    // Owns the strips for the whole test. The vectors below collect each callback's calls in the
    // order they arrived.
    TabStripPanels panels;
    std::vector<std::pair<Uuid, std::string>> selections;
    std::vector<std::pair<Uuid, Point>> moves;
    std::vector<Detach> detaches;
    std::vector<Drop> drops;
    std::vector<Uuid> zoomToggles;
    std::vector<Resize> resizes;
};

TEST_F(TabStripTest, StripSitsAboveTheGroupInRootPixels) {
    // Each case records where the strip should be in root pixels and in logical pixels at both
    // supported scales.
    struct Case {
        const char* name;
        Rect groupFrame;
        Rect strip;
        QRect logicalAtOne;
        QRect logicalAtTwo;
        Rect stripAtTwo;  // where a whole logical pixel puts it
    };
    for (const auto& c : std::vector<Case>{
             {"narrow group grows to 280",
              {100, 100, 200, 300},
              {100, 57, 280, 40},
              {100, 57, 280, 40},
              {50, 7, 280, 40},
              {100, 14, 560, 80}},
             {"wide group", {40, 250, 640, 400}, {40, 207, 640, 40}, {40, 207, 640, 40}, {20, 82, 320, 40}, {40, 164, 640, 80}},
             {"even corner", {300, 143, 250, 200}, {300, 100, 280, 40}, {300, 100, 280, 40}, {150, 28, 280, 40}, {300, 56, 560, 80}},
         }) {
        SCOPED_TRACE(c.name);
        auto group = makeGroup(c.groupFrame, {"Notes"});
        panels.show(group);
        QWidget* s = strip(group);
        ASSERT_NE(s, nullptr);
        // Expectations exist only for scales 1 and 2. Any other factor fails the case instead of
        // passing unchecked.
        if (ratio() == 1) {
            EXPECT_EQ(s->geometry(), c.logicalAtOne);
            EXPECT_EQ(panels.visibleFrame(group->id), c.strip);
        } else if (ratio() == 2) {
            EXPECT_EQ(s->geometry(), c.logicalAtTwo);
            EXPECT_EQ(panels.visibleFrame(group->id), c.stripAtTwo);
        } else {
            FAIL() << "no expectations for scale " << ratio();
        }
        // Closing lets the next case show a fresh strip for a new group.
        panels.close(group->id);
    }
}

TEST_F(TabStripTest, OnlyTheGripDragReportsMoves) {
    auto group = makeGroup({100, 143, 200, 300}, {"Notes", "Mail"});
    panels.show(group);
    // The group moves and widens before any grip input. Re-placing the strip must not itself count
    // as a move.
    group->frame = {160, 203, 500, 300};
    panels.updateFrame(*group);
    const double r = ratio();
    // At ratio 1 this is (160, 160, 500, 40). At ratio 2 it is (160, 116, 560, 80), because 280
    // points outgrow the 500-pixel group.
    const Rect placed{160, stripTop(203), std::max(500.0, 280 * r), 40 * r};
    EXPECT_EQ(panels.visibleFrame(group->id), placed);
    EXPECT_TRUE(moves.empty());

    QWidget* handle = grip(group);
    ASSERT_NE(handle, nullptr);
    const QPoint press = handle->rect().center();
    const QPoint step(15, 10);  // logical pixels
    QTest::mousePress(handle, Qt::LeftButton, {}, press);
    // A press alone reports nothing; only motion does.
    EXPECT_TRUE(moves.empty());
    QTest::mouseMove(handle, press + step);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].first, group->id);
    // The reported origin is the group's new top-left: the strip's new root position plus the
    // 43-point gap. At ratio 1 this is (175, 160 + 10 + 43) = (175, 213).
    EXPECT_EQ(moves[0].second, Point(160 + 15 * r, placed.minY() + 10 * r + 43 * r));
    EXPECT_EQ(panels.visibleFrame(group->id), Rect(160 + 15 * r, placed.minY() + 10 * r, placed.width(), placed.height()));
    // The grip has moved with the strip: the same spot on it is now twice the step from the press.
    QTest::mouseMove(handle, press + step);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].second, Point(160 + 30 * r, placed.minY() + 20 * r + 43 * r));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, press + step);

    // The manager answers a move by placing the strip itself; that is not the user's move.
    group->frame.origin = moves.back().second;
    panels.updateFrame(*group);
    EXPECT_EQ(moves.size(), 2u);
}

TEST_F(TabStripTest, TheEmptyRestOfTheRowIsAGripToo) {
    auto group = makeGroup({100, 143, 700, 300}, {"Notes"});
    panels.show(group);
    QWidget* s = strip(group);
    ASSERT_NE(s, nullptr);
    // In a 700-wide strip with one tab, the middle of the row is empty filler. It is a different
    // widget from the fixed grip but offers the same drag.
    QWidget* rest = s->childAt(s->width() / 2, s->height() / 2);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->toolTip(), "Drag to move the tab group");
    EXPECT_NE(rest, grip(group));
    QTest::mousePress(rest, Qt::LeftButton, {}, rest->rect().center());
    QTest::mouseMove(rest, rest->rect().center() + QPoint(0, 5));
    QTest::mouseRelease(rest, Qt::LeftButton);
    ASSERT_EQ(moves.size(), 1u);
    // Five logical pixels down moves the group by 5 * ratio root pixels. At ratio 1 the origin is
    // (100, 100 + 5 + 43) = (100, 148).
    EXPECT_EQ(moves[0].second, Point(100, stripTop(143) + 5 * ratio() + 43 * ratio()));
}

TEST_F(TabStripTest, TabsThatDoNotFitScrollAndLeaveTheGripFree) {
    // Four tabs in a 280-wide group cannot all fit, so the tab row must scroll while the grip
    // keeps its place.
    auto group = makeGroup({100, 143, 280, 300}, {"Notes", "Mail", "Calendar", "Terminal"});
    panels.show(group);
    QWidget* s = strip(group);
    ASSERT_NE(s, nullptr);
    QWidget* handle = grip(group);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->toolTip(), "Drag to move the tab group");
    // 28 x 26 is in logical units, so the grip keeps its physical size at ratio 1 and 2 alike.
    EXPECT_EQ(handle->size(), QSize(28, 26)) << "points: the same to the eye at every scale";
    // With the row full of tabs, the test requires that the grip is the only visible child with
    // the move tooltip.
    for (QWidget* w : s->findChildren<QWidget*>()) {
        if (w != handle && w->isVisible()) {
            EXPECT_NE(w->toolTip(), "Drag to move the tab group");
        }
    }
    // Selecting a tab out of sight scrolls it in.
    QAbstractButton* last = tab(group, "Terminal");
    ASSERT_NE(last, nullptr);
    // Before selection the last tab is scrolled wholly out of view. Selecting it through the
    // panels must bring at least part of it in.
    EXPECT_TRUE(last->visibleRegion().isEmpty());
    panels.select(group->windows[3]->id, group->id);
    EXPECT_FALSE(last->visibleRegion().isEmpty());
}

TEST_F(TabStripTest, EveryTabOfACrowdedStripIsReachableAndShownWhole) {
    // A tab is shown whole, right of the strip's edge and left of the grip, or not at all.
    auto shownWhole = [&](const GroupRef& group, QAbstractButton* t) {
        QWidget* s = strip(group);
        const QRect inStrip(t->mapTo(s, QPoint(0, 0)), t->size());
        return t->isVisible() && t->visibleRegion() == QRegion(t->rect()) && inStrip.left() >= 0 &&
               inStrip.right() < grip(group)->mapTo(s, QPoint(0, 0)).x();
    };
    // Three tabs shrink to fit, their titles cut with an ellipsis, each close button on its tab.
    // Widths in points, so the strip looks the same at every scale.
    auto three = makeGroup({100, 143, 490 * ratio(), 300}, {"Terminal one", "Terminal two", "Terminal three"});
    panels.show(three);
    ASSERT_NE(strip(three), nullptr);
    for (const auto& w : three->windows) {
        QAbstractButton* t = tab(three, w->title);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(shownWhole(three, t)) << w->title;
        auto* close = named<QAbstractButton>(*t, QString::fromStdString("Close " + w->title));
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(t->rect().contains(close->geometry()));
    }
    auto* noArrow = named<QAbstractButton>(*strip(three), "Scroll tabs right");
    // The right arrow may not exist at all when nothing overflows, or may exist but be hidden.
    // Either passes.
    EXPECT_TRUE(!noArrow || !noArrow->isVisible()) << "all three fit: nothing to scroll";

    // Eight at 400 pixels: as many as fit at once, the arrows and the wheel bring in the rest.
    std::vector<std::string> titles;
    for (int i = 1; i <= 8; ++i) titles.push_back("Terminal " + std::to_string(i));
    auto eight = makeGroup({100, 143, 400 * ratio(), 300}, titles);
    panels.show(eight);
    QWidget* s = strip(eight);
    ASSERT_NE(s, nullptr);
    auto* back = named<QAbstractButton>(*s, "Scroll tabs left");
    auto* forward = named<QAbstractButton>(*s, "Scroll tabs right");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    // At the start the row shows its first tabs, so there is nothing to scroll back to.
    EXPECT_FALSE(back->isEnabled());
    std::set<std::string> reached;
    // Each round records every wholly shown tab and checks that no visible tab is clipped, then
    // advances while the right arrow allows. Eight rounds are enough to pass all eight tabs.
    for (int click = 0; click < 8; ++click) {
        for (const auto& title : titles)
            if (shownWhole(eight, tab(eight, title))) reached.insert(title);
        for (const auto& title : titles) {
            QAbstractButton* t = tab(eight, title);
            EXPECT_TRUE(!t->isVisible() || shownWhole(eight, t)) << title << " is cut";
        }
        if (forward->isEnabled()) forward->click();
    }
    EXPECT_EQ(reached.size(), 8u);
    EXPECT_FALSE(forward->isEnabled());
    EXPECT_TRUE(back->isEnabled());

    QAbstractButton* last = tab(eight, "Terminal 8");
    QWidget* row = last->parentWidget();
    // An angle delta of 8 * 120 is eight standard wheel notches toward the user's top. It is sent
    // to the tabs' own row, not the strip.
    QWheelEvent up(QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)), {}, {0, 8 * 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(row, &up);
    EXPECT_TRUE(shownWhole(eight, tab(eight, "Terminal 1"))) << "the wheel scrolls back to the first";
    // Scrolled back to the start, the last tab is hidden rather than left partly visible.
    EXPECT_FALSE(last->isVisible());
    // Selecting a tab out of sight brings it in.
    panels.select(eight->windows[6]->id, eight->id);
    EXPECT_TRUE(shownWhole(eight, tab(eight, "Terminal 7")));
}

TEST_F(TabStripTest, PressingATabSelectsItAndReportsIt) {
    auto group = makeGroup({100, 143, 600, 300}, {"Notes", "Mail", "Calendar"});
    panels.show(group);
    QAbstractButton* mail = tab(group, "Mail");
    ASSERT_NE(mail, nullptr);
    QTest::mousePress(mail, Qt::LeftButton);
    // Reported on the press, before any release.
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].first, group->id);
    EXPECT_EQ(selections[0].second, group->windows[1]->id);
    EXPECT_EQ(group->selectedID, group->windows[1]->id);
    QTest::mouseRelease(mail, Qt::LeftButton);
    // The release adds no second report.
    EXPECT_EQ(selections.size(), 1u);
}

TEST_F(TabStripTest, TabWidthsFollowTheirTitles) {
    const std::string longTitle = "A very long document title that no strip could ever show in full.txt";
    auto group = makeGroup({100, 143, 1200, 300}, {"Mail", longTitle});
    panels.show(group);
    // A short title asks for 120 and a long one for more than 280.
    EXPECT_EQ(TabStripPanels::idealTabWidth(*group->windows[0]), 120);
    EXPECT_GT(TabStripPanels::idealTabWidth(*group->windows[1]), 280);
    ASSERT_NE(tab(group, "Mail"), nullptr);
    ASSERT_NE(tab(group, longTitle), nullptr);
    EXPECT_EQ(tab(group, "Mail")->width(), 120);
    // Even with 1200 pixels of room, the long title's tab is held at 280, while Mail gets exactly
    // its 120.
    EXPECT_EQ(tab(group, longTitle)->width(), 280);
}

TEST_F(TabStripTest, HiddenStripsStayHiddenUntilUnhidden) {
    auto group = makeGroup({100, 143, 300, 300}, {"Notes", "Mail"});
    panels.show(group);
    QWidget* s = strip(group);
    ASSERT_NE(s, nullptr);
    const auto number = std::uint32_t(s->winId());

    // While hidden, selecting, raising and moving the group must neither show the strip nor make
    // the panels report it.
    panels.hide(group->id);
    panels.select(group->windows[1]->id, group->id);
    panels.bringToFront(group->id);
    group->frame.origin.x = 180;
    panels.updateFrame(*group);
    EXPECT_FALSE(s->isVisible());
    // A hidden strip's window number maps to no group and it has no frame, as though it were gone,
    // yet the window object survives for unhide.
    EXPECT_EQ(panels.visibleGroupID(number), std::nullopt);
    EXPECT_EQ(panels.visibleFrame(group->id), std::nullopt);
    // The selection made while hidden still reaches the group itself.
    EXPECT_EQ(group->selectedID, group->windows[1]->id);

    panels.unhide(group->id);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(panels.visibleGroupID(number), group->id);
    // A hidden strip kept following its group.
    EXPECT_EQ(panels.visibleFrame(group->id), Rect(180, stripTop(143), std::max(300.0, 280 * ratio()), 40 * ratio()));

    panels.hide(group->id);
    // show() on a hidden strip brings it back too, with no need for unhide().
    panels.show(group);
    EXPECT_TRUE(s->isVisible());

    panels.close(group->id);
    // After close, the old window number and the group's frame are both forgotten.
    EXPECT_EQ(panels.visibleGroupID(number), std::nullopt);
    EXPECT_EQ(panels.visibleFrame(group->id), std::nullopt);
}

TEST_F(TabStripTest, ShowRedrawsAnExistingStripFromItsGroup) {
    auto group = makeGroup({100, 143, 600, 300}, {"Notes", "Mail"});
    panels.show(group);
    QWidget* s = strip(group);
    group->windows[0]->title = "Notes — draft";
    group->windows.push_back(makeWindow("Calendar"));
    group->selectedID = group->windows[2]->id;
    // A second show for the same group reuses its window and rebuilds the tabs from the group's
    // current titles, windows and selection.
    panels.show(group);
    EXPECT_EQ(strip(group), s);
    EXPECT_EQ(tab(group, "Notes"), nullptr);
    ASSERT_NE(tab(group, "Notes — draft"), nullptr);
    ASSERT_NE(tab(group, "Calendar"), nullptr);
    group->windows.erase(group->windows.begin() + 1);
    panels.show(group);
    EXPECT_EQ(tab(group, "Mail"), nullptr);
    // The tab left over is gone, not hidden beside the one that now shows its window.
    EXPECT_EQ(allNamed<QAbstractButton>(*s, "Calendar").size(), 1);
}

TEST_F(TabStripTest, TabsAreButtonsNamedByTheirTitles) {
    auto group = makeGroup({100, 143, 600, 300}, {"Notes", "Mail"});
    panels.show(group);
    QWidget* s = strip(group);
    ASSERT_NE(s, nullptr);
    // Walk the tree as a screen reader does.
    QAccessibleInterface* found = nullptr;
    // Depth-first walk over accessible interfaces with an explicit stack, starting at the strip.
    // It stops at the first button whose accessible name is Mail.
    std::vector<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(s)};
    while (!pending.empty() && !found) {
        QAccessibleInterface* node = pending.back();
        pending.pop_back();
        if (node->role() == QAccessible::Button && node->text(QAccessible::Name) == "Mail") found = node;
        for (int i = 0; i < node->childCount(); ++i) pending.push_back(node->child(i));
    }
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->actionInterface(), nullptr);
    // The assistive press must report a selection exactly as a mouse press does.
    found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].second, group->windows[1]->id);
}

TEST_F(TabStripTest, APressBecomesATabDragAfterEightPoints) {
    // The offscreen platform ends every drag at once without a target, as a release outside
    // Velmora's windows does; the window leaves its group at the pointer unless the pointer is on
    // one of Velmora's windows.
    struct Case {
        const char* name;
        // Travel is given in root pixels and divided by the ratio before sending, so each case
        // covers the same physical distance at either scale.
        Point travel;  // root pixels
        bool pointerOnStrip;
        bool detaches;
    };
    for (const auto& c : std::vector<Case>{
             {"7 across stays a press", {7, 0}, false, false},
             {"7 diagonally stays a press", {5, 5}, false, false},
             {"8 across drags", {8, 0}, false, true},
             {"8 upwards drags", {0, -8}, false, true},
             {"released on its own strip", {8, 0}, true, false},
         }) {
        SCOPED_TRACE(c.name);
        detaches.clear();
        auto group = makeGroup({100, 143, 600 * ratio(), 300}, {"Notes", "Mail"});
        panels.show(group);
        QAbstractButton* mail = tab(group, "Mail");
        ASSERT_NE(mail, nullptr);
        // Either the strip's own centre, or root (390, 290) converted to logical. That point is
        // inside the group's frame but below its strip at both scales.
        const QPoint release = c.pointerOnStrip ? strip(group)->geometry().center() : QPoint(int(390 / ratio()), int(290 / ratio()));
        // The offscreen drag ends at once, at the cursor, so the cursor is placed beforehand where
        // the release should land.
        QCursor::setPos(release);

        const QPointF press = centre(*mail);
        sendMouse(*mail, QEvent::MouseButtonPress, press, Qt::LeftButton);
        sendMouse(*mail, QEvent::MouseMove, press + QPointF(c.travel.x, c.travel.y) / ratio(), Qt::LeftButton);
        // The release carries the press point, so only the earlier move's travel decides whether a
        // drag began.
        sendMouse(*mail, QEvent::MouseButtonRelease, press, Qt::NoButton);

        ASSERT_EQ(selections.size(), 1u) << "selected on the press, drag or not";
        selections.clear();
        if (c.detaches) {
            // A detach report carries the release point in root pixels, obtained by mapping the
            // cursor position back through the current screens.
            const Point at = PixelScale::toRoot(QPointF(release), PixelScale::currentScreens());
            EXPECT_EQ(detaches, (std::vector<Detach>{{group->id, group->windows[1]->id, at}}));
        } else {
            EXPECT_TRUE(detaches.empty());
        }
        panels.close(group->id);
    }
}

// A tab drag as the strip receives it: Velmora's own kind of drag, carrying `windowID`.
std::unique_ptr<QMimeData> tabDrag(const std::string& windowID) {
    auto data = std::make_unique<QMimeData>();
    data->setData(TabStripView::tabDragMimeType, QByteArray::fromStdString(windowID));
    return data;
}

TEST_F(TabStripTest, DraggingATabOverItsStripReordersItLive) {
    auto group = makeGroup({100, 143, 700 * ratio(), 300}, {"Notes", "Mail", "Calendar"});
    panels.show(group);
    QWidget* s = strip(group);
    ASSERT_NE(s, nullptr);
    const auto& notes = group->windows[0]->id;
    const auto& calendar = group->windows[2]->id;
    // Notes is dragged over its own strip, so the first expected report moves it before Calendar.
    const auto dragged = tabDrag(notes);
    const QPointF onNotes = inStrip(*tab(group, "Notes"), centre(*tab(group, "Notes")));
    const QPointF onCalendar = inStrip(*tab(group, "Calendar"), centre(*tab(group, "Calendar")));
    const QPointF onGrip = inStrip(*grip(group), centre(*grip(group)));

    QDragEnterEvent enter(onNotes.toPoint(), Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(s, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Entering over the dragged tab itself reports nothing.
    EXPECT_TRUE(drops.empty()) << "over its own tab";
    // The second move stays on Calendar, 3 logical pixels further right. It must not add a second
    // report.
    for (QPointF at : {onCalendar, onCalendar + QPointF(3, 0)}) {
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
        QApplication::sendEvent(s, &move);
        EXPECT_TRUE(move.isAccepted());
    }
    // Reported on entering the other tab, once, before any release.
    EXPECT_EQ(drops, (std::vector<Drop>{{group->id, notes, calendar}}));

    QDragMoveEvent toGrip(onGrip.toPoint(), Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(s, &toGrip);
    // A drop over the grip, clear of every tab, sends the window to the end: `before` is empty.
    QDropEvent drop(onGrip, Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(s, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[1], (Drop{group->id, notes, std::nullopt})) << "off the tabs: to the end";
}

TEST_F(TabStripTest, ATabFromAnotherStripJoinsWhereItIsDropped) {
    auto source = makeGroup({100, 143, 600 * ratio(), 300}, {"Notes", "Mail"});
    auto target = makeGroup({100, 543, 600 * ratio(), 300}, {"Calendar", "Terminal"});
    panels.show(source);
    panels.show(target);
    QWidget* s = strip(target);
    ASSERT_NE(s, nullptr);
    const auto& mail = source->windows[1]->id;
    const auto dragged = tabDrag(mail);
    QAbstractButton* terminal = tab(target, "Terminal");
    const QPointF onTerminal = inStrip(*terminal, centre(*terminal));

    QDragEnterEvent enter(onTerminal.toPoint(), Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(s, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Unlike a tab from its own strip, a foreign tab reorders nothing while it merely hovers.
    EXPECT_TRUE(drops.empty()) << "hovering another strip's tabs moves nothing";
    // A drop on Terminal asks for Mail to join the target before Terminal, as the first expected
    // report shows.
    QDropEvent onTab(onTerminal, Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(s, &onTab);
    EXPECT_TRUE(onTab.isAccepted());

    const QPointF onGrip = inStrip(*grip(target), centre(*grip(target)));
    QDragEnterEvent again(onGrip.toPoint(), Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(s, &again);
    QDropEvent offTabs(onGrip, Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(s, &offTabs);
    // The two drops give two reports: before Terminal (target->windows[1]), then to the end for
    // the drop over the grip.
    EXPECT_EQ(drops, (std::vector<Drop>{{target->id, mail, target->windows[1]->id}, {target->id, mail, std::nullopt}}));
}

TEST_F(TabStripTest, OnlyVelmorasTabDragsAreTaken) {
    auto group = makeGroup({100, 143, 600, 300}, {"Notes", "Mail"});
    panels.show(group);
    QWidget* s = strip(group);
    ASSERT_NE(s, nullptr);
    QAbstractButton* notes = tab(group, "Notes");
    const QPointF onNotes = inStrip(*notes, centre(*notes));
    // Text from another application that happens to be a window id.
    QMimeData text;
    text.setText(QString::fromStdString(group->windows[1]->id));
    QDragEnterEvent enter(onNotes.toPoint(), Qt::MoveAction | Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(s, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDragMoveEvent move(onNotes.toPoint(), Qt::MoveAction | Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(s, &move);
    EXPECT_FALSE(move.isAccepted());
    QDropEvent drop(onNotes, Qt::MoveAction | Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(s, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_TRUE(drops.empty());

    const auto ours = tabDrag(group->windows[1]->id);
    QDragEnterEvent ownEnter(onNotes.toPoint(), Qt::MoveAction, ours.get(), Qt::LeftButton, {});
    QApplication::sendEvent(s, &ownEnter);
    EXPECT_TRUE(ownEnter.isAccepted());
    // The strip's own drag type is accepted as a move, the only action offered here.
    EXPECT_EQ(ownEnter.dropAction(), Qt::MoveAction);
}

TEST_F(TabStripTest, TheZoomControlTogglesOnAClickAndResizesOnADrag) {
    auto group = makeGroup({100, 143, 600, 300}, {"Notes", "Mail"});
    panels.show(group);
    QWidget* s = strip(group);
    ASSERT_NE(s, nullptr);
    auto* zoom = named<QAbstractButton>(*s, "Maximize tab group");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->toolTip(), "Click to maximize · Drag to resize");
    // 24 x 24 logical, matching the zoom control's width used in the grip's position.
    EXPECT_EQ(zoom->size(), QSize(24, 24));

    const QPoint press = zoom->rect().center();
    const double r = ratio();
    QTest::mouseMove(zoom, press);
    QTest::mousePress(zoom, Qt::LeftButton, {}, press);
    // A hand's wobble stays a click.
    QTest::mouseMove(zoom, press + QPoint(int(4 / r), int(2 / r)));
    QTest::mouseRelease(zoom, Qt::LeftButton, {}, press + QPoint(int(4 / r), int(2 / r)));
    EXPECT_EQ(zoomToggles, std::vector<Uuid>{group->id});
    EXPECT_TRUE(resizes.empty());

    QTest::mousePress(zoom, Qt::LeftButton, {}, press);
    QTest::mouseMove(zoom, press + QPoint(int(4 / r), int(2 / r)));
    // The same wobble at the start of the second gesture reports no resize yet.
    EXPECT_TRUE(resizes.empty());
    QTest::mouseMove(zoom, press + QPoint(int(10 / r), int(4 / r)));
    QTest::mouseMove(zoom, press + QPoint(int(20 / r), int(-8 / r)));
    QTest::mouseRelease(zoom, Qt::LeftButton, {}, press + QPoint(int(20 / r), int(-8 / r)));
    // Translations are in root pixels from the press: (10, 4) at ratio 2 was sent as (5, 2)
    // logical. The release repeats the last translation with ended set.
    EXPECT_EQ(resizes, (std::vector<Resize>{{group->id, {10, 4}, false}, {group->id, {20, -8}, false}, {group->id, {20, -8}, true}}));
    // A gesture that became a resize does not toggle zoom on release.
    EXPECT_EQ(zoomToggles.size(), 1u);

    // The manager places the strip after a zoom; the control then offers the way back.
    group->isZoomed = true;
    panels.updateFrame(*group);
    EXPECT_EQ(zoom->accessibleName(), "Restore tab group size");
    EXPECT_EQ(zoom->toolTip(), "Click to restore original size · Drag to resize");
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(zoom);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->role(), QAccessible::Button);
    ASSERT_NE(control->actionInterface(), nullptr);
    control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press is animated: the click follows a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return zoomToggles.size() == 2; }, 2000));
    group->isZoomed = false;
    // show() with isZoomed cleared puts back the maximise name.
    panels.show(group);
    EXPECT_EQ(zoom->accessibleName(), "Maximize tab group");
}

TEST_F(TabStripTest, TheTabMenuTakesTheWindowOutOfItsGroup) {
    auto group = makeGroup({100, 143, 600, 300}, {"Notes", "Mail"});
    panels.show(group);
    QAbstractButton* mail = tab(group, "Mail");
    ASSERT_NE(mail, nullptr);
    const QPoint at = mail->rect().center();
    // A mouse-kind context menu request at the tab's centre opens the tab's menu as the active
    // popup.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, mail->mapToGlobal(at));
    QApplication::sendEvent(mail, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Remove from Tab Group");
    // Opening the menu on Mail leaves the selection untouched.
    EXPECT_TRUE(selections.empty()) << "the menu does not select";
    menu->actions()[0]->trigger();
    menu->close();
    // Removal through the menu reports a detach with no point, unlike a drag that ends off the
    // strips.
    EXPECT_EQ(detaches, (std::vector<Detach>{{group->id, group->windows[1]->id, std::nullopt}}));
}

TEST(TabTitleTipLayout, TheTipGoesAboveTheTabAndStaysOnTheScreen) {
    struct Case {
        const char* name;
        Rect tab;
        Rect visible;
        Point origin;
    };
    // A 300 x 40 tip. The traced origins show a gap of 6 between tab and tip: 300 - 40 - 6 = 254
    // above, 5 + 30 + 6 = 41 below.
    const Size tip{300, 40};
    // A tab ending at 1600 pushes the tip left to 1600 - 300 = 1300. A tab at y 5 has no room
    // above, since 5 - 46 < 0, so the tip goes below. A tab starting at x -40 is clamped to 0.
    for (const auto& c : std::vector<Case>{
             {"above, at the tab's left edge", {200, 300, 150, 30}, {0, 0, 1600, 900}, {200, 254}},
             {"near the right edge: ends at the edge", {1450, 300, 150, 30}, {0, 0, 1600, 900}, {1300, 254}},
             {"at the top: below the tab", {200, 5, 150, 30}, {0, 0, 1600, 900}, {200, 41}},
             {"left of the screen", {-40, 300, 150, 30}, {0, 0, 1600, 900}, {0, 254}},
             {"screen below another, near its top", {200, 905, 150, 30}, {0, 900, 1600, 900}, {200, 941}},
             {"no room below either: up from the bottom edge", {200, 5, 150, 30}, {0, 0, 1600, 60}, {200, 20}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TabTitleTipLayout::origin(c.tab, tip, c.visible), c.origin);
    }
}

TEST(TabTitleTipLayout, LongTitlesWrapWithinTheWidestTip) {
    const QFont font = TabStripView::titleFont(false);
    const Size shortTitle = TabTitleTipLayout::calculate("Mail", font);
    // A short title gets a 120-wide tip, the same width a short title's tab gets.
    EXPECT_EQ(shortTitle.width, 120);
    // The unbroken path at the end has no spaces, so wrapping within 420 must still break it and
    // keep every line of the title.
    const QString longTitle = QString("A very long document title ").repeated(6) + "/with/a/path/that/has/no/spaces/at/all/for/breaking";
    const Size wrapped = TabTitleTipLayout::calculate(longTitle, font);
    EXPECT_EQ(wrapped.width, 420);
    EXPECT_GE(wrapped.height, 3 * shortTitle.height) << "every line is kept";
}

TEST_F(TabStripTest, HoveringATabShowsItsWholeTitleAfterAMoment) {
    const std::string longTitle = "A very long document title that no strip could ever show in full.txt";
    // At the top of the screen: the tip has to go below the tabs.
    auto group = makeGroup({0, 43, 1200, 300}, {"Mail", longTitle, "Notes"});
    panels.show(group);
    // A tip is a visible top-level window named by the title. Buttons are excluded so that the
    // tabs themselves never match.
    auto tipWith = [](const std::string& title) -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->accessibleName() == QString::fromStdString(title) && !qobject_cast<QAbstractButton*>(w))
                return w;
        return nullptr;
    };
    auto hover = [](QWidget& tab) {
        const QPointF at = centre(tab);
        // Enter events are sent directly, with no real pointer movement, so hover timing alone
        // drives the tips.
        QEnterEvent enter(at, at, tab.mapToGlobal(at));
        QApplication::sendEvent(&tab, &enter);
    };
    auto leave = [](QWidget& tab) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&tab, &event);
    };
    QAbstractButton* mail = tab(group, "Mail");  // selected
    QAbstractButton* cut = tab(group, longTitle);
    QAbstractButton* notes = tab(group, "Notes");
    ASSERT_TRUE(mail && cut && notes);

    // Tips come in the order their tabs were hovered: by the time the cut-short title shows, the
    // tab whose title fits would have shown one.
    QElapsedTimer clock;
    clock.start();
    hover(*notes);
    hover(*cut);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tipWith(longTitle) != nullptr; }, 5000));
    // The long title's tip comes no sooner than 600 ms after hovering began.
    EXPECT_GE(clock.elapsed(), 600);
    EXPECT_EQ(tipWith("Notes"), nullptr);
    const QRect tip = tipWith(longTitle)->geometry();
    // The tip's top is at or below the tab's bottom edge in global coordinates.
    EXPECT_GE(tip.top(), cut->mapToGlobal(QPoint(0, cut->height())).y()) << "below the tab";
    leave(*notes);
    leave(*cut);
    // Leaving the tabs removes the shown tip at once, without a delay.
    EXPECT_EQ(tipWith(longTitle), nullptr);

    // A press cancels a pending tip; the selected tab shows its title even when it fits, until
    // another tab is selected.
    hover(*cut);
    const QPointF onCut = centre(*cut);
    // A middle-button press on the hovered tab cancels its pending tip, so the long title's tip
    // must never show.
    QMouseEvent middle(QEvent::MouseButtonPress, onCut, cut->mapToGlobal(onCut), Qt::MiddleButton, Qt::MiddleButton, {});
    QApplication::sendEvent(cut, &middle);
    hover(*mail);
    // Mail's title fits, but as the selected tab it still gets a tip.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tipWith("Mail") != nullptr; }, 5000));
    EXPECT_EQ(tipWith(longTitle), nullptr);
    // Selecting Notes through the panels removes Mail's tip.
    panels.select(group->windows[2]->id, group->id);
    EXPECT_EQ(tipWith("Mail"), nullptr);
}

}  // namespace
