// The tab strips as windows: placement in root pixels under any scale factor, the grip drag and
// the tab press as the manager hears them, hiding, and the tabs as assistive technology sees
// them. The suite also runs with QT_SCALE_FACTOR=2.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QScreen>
#include <QTest>

#include "UiTestSupport.h"
#include "core/L10n.h"
#include "ui/PixelScale.h"
#include "ui/TabStripPanels.h"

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

TEST(PixelScale, PointsKeepEachScreensOrigin) {
    // Primary screens below and right of another one, as RandR can declare them.
    const std::vector<ScreenScale> above = {{{0, 500, 800, 250}, 2}, {{0, 0, 800, 250}, 2}};
    const std::vector<ScreenScale> left = {{{1000, 0, 800, 450}, 2}, {{0, 0, 500, 400}, 2}};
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
        EXPECT_EQ(PixelScale::toLogical(c.root, c.screens), c.logical);
        EXPECT_EQ(PixelScale::toRoot(c.logical, c.screens), c.root);
    }
}

TEST(PixelScale, WindowRectanglesRoundUpAndLeft) {
    const std::vector<ScreenScale> left = {{{1000, 0, 800, 450}, 2}, {{0, 0, 500, 400}, 2}};
    EXPECT_EQ(PixelScale::toLogical(Rect(1200, 100, 280, 40), left), QRect(1100, 50, 140, 20));
    EXPECT_EQ(PixelScale::toRoot(QRect(1100, 50, 140, 20), left), Rect(1200, 100, 280, 40));
    // Half a logical pixel cannot be had: the strip moves up rather than onto the group.
    EXPECT_EQ(PixelScale::toLogical(Rect(1201, 57, 280, 40), left), QRect(1100, 28, 140, 20));
    const std::vector<ScreenScale> threeHalves = {{{0, 0, 1000, 800}, 1.5}};
    EXPECT_EQ(PixelScale::toLogical(Rect(99, 57, 279, 39), threeHalves), QRect(66, 38, 186, 26));
    EXPECT_EQ(PixelScale::toRoot(QRect(66, 38, 186, 26), threeHalves), Rect(99, 57, 279, 39));
}

std::atomic<std::uint64_t> nextElement{1};

WindowRef makeWindow(const std::string& title) {
    auto w = std::make_shared<AccessibilityWindow>();
    w->element = WindowElement{nextElement++};
    w->pid = 4242;
    w->id = AccessibilityWindow::makeID(w->pid, w->element);
    w->title = title;
    w->appName = "Editor";
    return w;
}

GroupRef makeGroup(const Rect& frame, const std::vector<std::string>& titles) {
    std::vector<WindowRef> windows;
    for (const auto& t : titles) windows.push_back(makeWindow(t));
    return std::make_shared<WindowCorvane>(Uuid::random(), "Editor", std::move(windows), frame);
}

class TabStripTest : public ::testing::Test {
protected:
    TabStripTest() {
        L10n::setLanguage("en");
        TabStripCallbacks callbacks;
        callbacks.onSelect = [this](const Uuid& id, const std::string& windowID) { selections.push_back({id, windowID}); };
        callbacks.onMoveGroup = [this](const Uuid& id, Point origin) { moves.push_back({id, origin}); };
        panels.setCallbacks(std::move(callbacks));
    }

    // The strip's window, found as the manager finds it: by its window number.
    QWidget* strip(const GroupRef& group) const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && panels.visibleGroupID(std::uint32_t(w->winId())) == group->id) return w;
        return nullptr;
    }
    QAbstractButton* tab(const GroupRef& group, const std::string& title) const {
        QWidget* s = strip(group);
        return s ? named<QAbstractButton>(*s, QString::fromStdString(title)) : nullptr;
    }
    // The fixed grip: 28 root pixels wide at the strip's right end, inside its inset of 5.
    QWidget* grip(const GroupRef& group) const {
        QWidget* s = strip(group);
        return s ? s->childAt(s->width() - int(19 / ratio()), s->height() / 2) : nullptr;
    }
    static double ratio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

    TabStripPanels panels;
    std::vector<std::pair<Uuid, std::string>> selections;
    std::vector<std::pair<Uuid, Point>> moves;
};

TEST_F(TabStripTest, StripSitsAboveTheGroupInRootPixels) {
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
              {50, 28, 140, 20},
              {100, 56, 280, 40}},
             {"wide group", {40, 250, 640, 400}, {40, 207, 640, 40}, {40, 207, 640, 40}, {20, 103, 320, 20}, {40, 206, 640, 40}},
             {"even corner", {300, 143, 250, 200}, {300, 100, 280, 40}, {300, 100, 280, 40}, {150, 50, 140, 20}, {300, 100, 280, 40}},
         }) {
        SCOPED_TRACE(c.name);
        auto group = makeGroup(c.groupFrame, {"Notes"});
        panels.show(group);
        QWidget* s = strip(group);
        ASSERT_NE(s, nullptr);
        if (ratio() == 1) {
            EXPECT_EQ(s->geometry(), c.logicalAtOne);
            EXPECT_EQ(panels.visibleFrame(group->id), c.strip);
        } else if (ratio() == 2) {
            EXPECT_EQ(s->geometry(), c.logicalAtTwo);
            EXPECT_EQ(panels.visibleFrame(group->id), c.stripAtTwo);
        } else {
            FAIL() << "no expectations for scale " << ratio();
        }
        panels.close(group->id);
    }
}

TEST_F(TabStripTest, OnlyTheGripDragReportsMoves) {
    auto group = makeGroup({100, 143, 200, 300}, {"Notes", "Mail"});
    panels.show(group);
    group->frame = {160, 203, 500, 300};
    panels.updateFrame(*group);
    EXPECT_EQ(panels.visibleFrame(group->id), Rect(160, 160, 500, 40));
    EXPECT_TRUE(moves.empty());

    QWidget* handle = grip(group);
    ASSERT_NE(handle, nullptr);
    const QPoint press = handle->rect().center();
    const QPoint step(15, 10);  // logical pixels
    const double r = ratio();
    QTest::mousePress(handle, Qt::LeftButton, {}, press);
    EXPECT_TRUE(moves.empty());
    QTest::mouseMove(handle, press + step);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].first, group->id);
    EXPECT_EQ(moves[0].second, Point(160 + 15 * r, 160 + 10 * r + 43));
    EXPECT_EQ(panels.visibleFrame(group->id), Rect(160 + 15 * r, 160 + 10 * r, 500, 40));
    // The grip has moved with the strip: the same spot on it is now twice the step from the press.
    QTest::mouseMove(handle, press + step);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].second, Point(160 + 30 * r, 160 + 20 * r + 43));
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
    QWidget* rest = s->childAt(s->width() / 2, s->height() / 2);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->toolTip(), "Drag to move the tab group");
    EXPECT_NE(rest, grip(group));
    QTest::mousePress(rest, Qt::LeftButton, {}, rest->rect().center());
    QTest::mouseMove(rest, rest->rect().center() + QPoint(0, 5));
    QTest::mouseRelease(rest, Qt::LeftButton);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].second, Point(100, 143 + 5 * ratio()));
}

TEST_F(TabStripTest, TabsThatDoNotFitScrollAndLeaveTheGripFree) {
    auto group = makeGroup({100, 143, 280, 300}, {"Notes", "Mail", "Calendar", "Terminal"});
    panels.show(group);
    QWidget* s = strip(group);
    ASSERT_NE(s, nullptr);
    QWidget* handle = grip(group);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->toolTip(), "Drag to move the tab group");
    EXPECT_EQ(handle->size() * ratio(), QSize(28, 26));
    for (QWidget* w : s->findChildren<QWidget*>()) {
        if (w != handle && w->isVisible()) {
            EXPECT_NE(w->toolTip(), "Drag to move the tab group");
        }
    }
    // Selecting a tab out of sight scrolls it in.
    QAbstractButton* last = tab(group, "Terminal");
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->visibleRegion().isEmpty());
    panels.select(group->windows[3]->id, group->id);
    EXPECT_FALSE(last->visibleRegion().isEmpty());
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
    EXPECT_EQ(selections.size(), 1u);
}

TEST_F(TabStripTest, TabWidthsFollowTheirTitles) {
    const std::string longTitle = "A very long document title that no strip could ever show in full.txt";
    auto group = makeGroup({100, 143, 1200, 300}, {"Mail", longTitle});
    panels.show(group);
    EXPECT_EQ(TabStripPanels::idealTabWidth(*group->windows[0]), 120);
    EXPECT_GT(TabStripPanels::idealTabWidth(*group->windows[1]), 280);
    ASSERT_NE(tab(group, "Mail"), nullptr);
    ASSERT_NE(tab(group, longTitle), nullptr);
    EXPECT_EQ(tab(group, "Mail")->width() * ratio(), 120);
    EXPECT_EQ(tab(group, longTitle)->width() * ratio(), 280);
}

TEST_F(TabStripTest, HiddenStripsStayHiddenUntilUnhidden) {
    auto group = makeGroup({100, 143, 300, 300}, {"Notes", "Mail"});
    panels.show(group);
    QWidget* s = strip(group);
    ASSERT_NE(s, nullptr);
    const auto number = std::uint32_t(s->winId());

    panels.hide(group->id);
    panels.select(group->windows[1]->id, group->id);
    panels.bringToFront(group->id);
    group->frame.origin.x = 180;
    panels.updateFrame(*group);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(panels.visibleGroupID(number), std::nullopt);
    EXPECT_EQ(panels.visibleFrame(group->id), std::nullopt);
    EXPECT_EQ(group->selectedID, group->windows[1]->id);

    panels.unhide(group->id);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(panels.visibleGroupID(number), group->id);
    // A hidden strip kept following its group.
    EXPECT_EQ(panels.visibleFrame(group->id), Rect(180, 100, 300, 40));

    panels.hide(group->id);
    panels.show(group);
    EXPECT_TRUE(s->isVisible());

    panels.close(group->id);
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
    panels.show(group);
    EXPECT_EQ(strip(group), s);
    EXPECT_EQ(tab(group, "Notes"), nullptr);
    ASSERT_NE(tab(group, "Notes — draft"), nullptr);
    ASSERT_NE(tab(group, "Calendar"), nullptr);
    group->windows.erase(group->windows.begin() + 1);
    panels.show(group);
    EXPECT_EQ(tab(group, "Mail"), nullptr);
    EXPECT_EQ(s->findChildren<QAbstractButton*>().size(), 2);
}

TEST_F(TabStripTest, TabsAreButtonsNamedByTheirTitles) {
    auto group = makeGroup({100, 143, 600, 300}, {"Notes", "Mail"});
    panels.show(group);
    QWidget* s = strip(group);
    ASSERT_NE(s, nullptr);
    // Walk the tree as a screen reader does.
    QAccessibleInterface* found = nullptr;
    std::vector<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(s)};
    while (!pending.empty() && !found) {
        QAccessibleInterface* node = pending.back();
        pending.pop_back();
        if (node->role() == QAccessible::Button && node->text(QAccessible::Name) == "Mail") found = node;
        for (int i = 0; i < node->childCount(); ++i) pending.push_back(node->child(i));
    }
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->actionInterface(), nullptr);
    found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].second, group->windows[1]->id);
}

}  // namespace
