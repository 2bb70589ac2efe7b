// The strip's buttons as the manager hears them: a close button on every tab, minimise and close
// for the group, and the layout button's drag; each a button named by its tool tip.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTest>

#include "UiTestSupport.h"
#include "core/L10n.h"
#include "ui/PixelScale.h"
#include "ui/TabStripPanels.h"
#include "ui/UiText.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// Every window gets the same pid, so the id derived from the pid and the element differs only by
// the element.
WindowRef makeWindow(const std::string& title, std::uint64_t element) {
    auto w = std::make_shared<AccessibilityWindow>();
    w->element = WindowElement{element};
    w->pid = 4343;
    w->id = AccessibilityWindow::makeID(w->pid, w->element);
    w->title = title;
    w->appName = "Editor";
    return w;
}

// Calls the widget's event() directly. A move reports no button of its own but carries the held
// buttons, and its global position is the widget's origin plus `local`.
void sendMouse(QWidget& widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget.mapToGlobal(QPointF(0, 0)) + local, button, buttons, {});
    static_cast<QObject&>(widget).event(&event);
}

class TabStripButtons : public ::testing::Test {
protected:
    TabStripButtons() {
        // English is set first, so the tool tips match the L10n texts the tests look up.
        L10n::setLanguage("en");
        TabStripCallbacks callbacks;
        callbacks.onSelect = [this](const Uuid&, const std::string& windowID) { heard.push_back("select " + windowID); };
        callbacks.onCloseTab = [this](const Uuid& id, const std::string& windowID) {
            // Each callback records whether it was called for this group. A different id records
            // "other" or the "other " prefix.
            heard.push_back(std::string(id == group->id ? "" : "other ") + "close " + windowID);
        };
        callbacks.onMinimizeGroup = [this](const Uuid& id) { heard.push_back(id == group->id ? "minimize" : "other"); };
        callbacks.onCloseGroup = [this](const Uuid& id) { heard.push_back(id == group->id ? "close group" : "other"); };
        callbacks.onBeginLayoutDrag = [this](const Uuid& id, Point) { heard.push_back(id == group->id ? "layout begin" : "other"); };
        callbacks.onMoveLayoutDrag = [this](Point) { heard.push_back("layout move"); };
        // The drag's end records its point when it has one, or a cancel when the point is empty.
        callbacks.onEndLayoutDrag = [this](std::optional<Point> at) { heard.push_back(at ? "layout end" : "layout cancelled"); };
        panels.setCallbacks(std::move(callbacks));
        group = std::make_shared<TabGroup>(
            Uuid::random(), "Editor", std::vector<WindowRef>{makeWindow("Notes", 1), makeWindow("Mail", 2)}, Rect{100, 143, 800, 300});
        panels.show(group);
    }
    // Finds the visible top-level window that the panels map to this group. It throws if there is
    // none, so a missing strip fails the test instead of returning a dangling reference.
    QWidget& strip() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && panels.visibleGroupID(std::uint32_t(w->winId())) == group->id) return *w;
        throw std::runtime_error("no strip");
    }
    // A button is found by its translated name.
    QAbstractButton* button(const std::string& name) const { return named<QAbstractButton>(strip(), qtext(name)); }

    TabStripPanels panels;
    GroupRef group;
    std::vector<std::string> heard;
};

TEST_F(TabStripButtons, EachIsAButtonNamedByItsToolTipAndReportsForItsGroup) {
    for (const auto& name : {L10n::text("Close %@", {"Notes"}), L10n::text("Close %@", {"Mail"}),
                             L10n::text("Minimize tab group"), L10n::text("Close all windows in tab group"),
                             L10n::text("Drag to a screen region to arrange")}) {
        auto* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->toolTip(), qtext(name));
    }
    QTest::mouseClick(button(L10n::text("Close %@", {"Mail"})), Qt::LeftButton);
    QTest::mouseClick(button(L10n::text("Minimize tab group")), Qt::LeftButton);
    QTest::mouseClick(button(L10n::text("Close all windows in tab group")), Qt::LeftButton);
    // Clicking a tab's close button closes that tab without selecting it, so no "select" entry
    // comes before the close.
    EXPECT_EQ(heard, (std::vector<std::string>{"close " + group->windows[1]->id, "minimize", "close group"}))
        << "a tab's close button does not select its tab";
}

TEST_F(TabStripButtons, TheButtonsSitRightOfTheTabsAndTheTabsCloseButtonAtItsTrailingEdge) {
    const auto screens = PixelScale::currentScreens();
    const auto rootRect = [&](const QWidget& w) { return PixelScale::toRoot(QRect(w.mapToGlobal(QPoint()), w.size()), screens); };
    const Rect s = rootRect(strip());
    const Rect close = rootRect(*button(L10n::text("Close all windows in tab group")));
    const Rect minimize = rootRect(*button(L10n::text("Minimize tab group")));
    const Rect layout = rootRect(*button(L10n::text("Drag to a screen region to arrange")));
    // Points, each `r` root pixels; within a root pixel, as edges fall on whole logical pixels.
    const double r = QGuiApplication::primaryScreen()->devicePixelRatio();
    // The group's close button is 18 logical pixels square, 5 from the strip's right edge and 11
    // from its top. At r = 2 its left edge is at s.maxX() - 46 and its side is 36.
    EXPECT_TRUE(close.isApproximatelyEqual(Rect(s.maxX() - (5 + 18) * r, s.minY() + 11 * r, 18 * r, 18 * r), 1)) << close;
    EXPECT_NEAR(minimize.maxX() + 4 * r, close.minX(), 1);
    EXPECT_TRUE(layout.isApproximatelyEqual({layout.origin, {26 * r, 22 * r}}, 1)) << layout;
    // The gap is 4 + 24 + 4 = 32 logical pixels, 64 root pixels at r = 2.
    EXPECT_NEAR(layout.maxX() + (4 + 24 + 4) * r, minimize.minX(), 1) << "the zoom control between them";

    auto* notes = named<QAbstractButton>(strip(), "Notes");
    ASSERT_TRUE(notes);
    const Rect tab = rootRect(*notes);
    const Rect tabClose = rootRect(*button(L10n::text("Close %@", {"Notes"})));
    // A tab's close button ends 5 logical pixels before the tab's right edge and is centred on the
    // tab's height.
    EXPECT_NEAR(tabClose.maxX(), tab.maxX() - 5 * r, 1);
    EXPECT_NEAR(tabClose.midY(), tab.midY(), 1);
}

TEST_F(TabStripButtons, TheLayoutButtonsDragIsReportedWithTheGroup) {
    auto* layout = button(L10n::text("Drag to a screen region to arrange"));
    ASSERT_TRUE(layout);
    const QPointF press = QRectF(layout->rect()).center();
    sendMouse(*layout, QEvent::MouseButtonPress, press, Qt::LeftButton);
    // A short move followed by a long one. The release carries a point, so the end is reported as
    // "layout end" and not as a cancel.
    sendMouse(*layout, QEvent::MouseMove, press + QPointF(0, 30), Qt::LeftButton);
    sendMouse(*layout, QEvent::MouseMove, press + QPointF(-200, 300), Qt::LeftButton);
    sendMouse(*layout, QEvent::MouseButtonRelease, press + QPointF(-200, 300), Qt::NoButton);
    EXPECT_EQ(heard, (std::vector<std::string>{"layout begin", "layout move", "layout end"}));
}

}  // namespace
