// The panels over other applications' windows, drawn offscreen: the badge and its layout button,
// the labelled outlines of drops and layouts, and the close confirmation. Frames are root pixels
// whatever Qt's scale; every panel stays out of the focus, and the outlines out of the pointer's
// way.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "UiTestSupport.h"
#include "core/L10n.h"
#include "ui/GroupWindowClosePanel.h"
#include "ui/PixelScale.h"
#include "ui/RegionOutlinePanel.h"
#include "ui/UiText.h"
#include "ui/WindowBadgePanel.h"
#include "ui/WindowLayoutDragButton.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// Converts a widget's geometry in Qt coordinates to root pixels over the current screens, so
// expectations are in root pixels whatever Qt's scale.
Rect rootFrame(const QWidget& w) { return PixelScale::toRoot(w.geometry(), PixelScale::currentScreens()); }
// Dividing a root-pixel distance by this gives Qt coordinates on the primary screen, as the drag
// tests do with their moves.
double ratio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

void sendMouse(QWidget& widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
    // A move reports no button of its own; a press or release reports the left button, while
    // `buttons` gives what is held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget.mapToGlobal(QPointF(0, 0)) + local, button, buttons, {});
    // QWidget::event is protected but QObject::event is public, so the cast lets the event be
    // delivered at once, bypassing the queue, and the call still dispatches virtually.
    static_cast<QObject&>(widget).event(&event);
}

bool staysOutOfTheFocus(const QWidget& w) {
    // All three must hold: no focus accepted, shown without activating and kept above other
    // windows.
    return w.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) && w.testAttribute(Qt::WA_ShowWithoutActivating) &&
           w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Records a drag's callbacks as text in order; an end without a point is written as "cancelled".
struct DragReport {
    std::vector<std::string> events;
    PointerDragActions actions() {
        return {
            .onBegin = [this](Point p) { events.push_back("begin " + text(p)); },
            .onMove = [this](Point p) { events.push_back("move " + text(p)); },
            .onEnd = [this](std::optional<Point> p) { events.push_back(p ? "end " + text(*p) : "cancelled"); },
        };
    }
    // Coordinates are truncated to whole numbers, e.g. (12.7, 3.2) gives "12,3".
    static std::string text(Point p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
};

class FloatingPanels : public ::testing::Test {
protected:
    // English text, so buttons can be found by their L10n names.
    void SetUp() override { L10n::setLanguage("en"); }
};

TEST_F(FloatingPanels, TheBadgeSitsWhereItIsToldAndShowsOnlyWhenAsked) {
    WindowBadgePanel badge;
    QWidget& window = badge.window();
    EXPECT_TRUE(staysOutOfTheFocus(window));
    // The manager sizes the badge for the screen's scale, 72 by 22 points.
    const double r = ratio();
    // The frame is in root pixels: 72 by 22 points scaled by the ratio.
    badge.open({464, 54, 72 * r, 22 * r}, "4242-7");
    EXPECT_FALSE(window.isVisible()) << "invisible until the pointer comes near";
    EXPECT_EQ(rootFrame(window), Rect(464, 54, 72 * r, 22 * r));
    badge.setShown(true);
    EXPECT_TRUE(window.isVisible());
    EXPECT_NEAR(window.windowOpacity(), 0.65, 0.01);

    // The badge's two buttons are found by their accessible names.
    auto* handle = named<QAbstractButton>(window, qtext(L10n::text("Drag into a Velmora group or onto another window title bar")));
    auto* layout = named<QAbstractButton>(window, qtext(L10n::text("Drag to a screen region to arrange")));
    ASSERT_TRUE(handle && layout);
    // The handle is the left 42 points, the layout button the last 26 from 46, and the 4 points
    // between lie outside the window's mask.
    EXPECT_EQ(PixelScale::toRoot(QRect(window.mapToGlobal(handle->pos()), handle->size()), PixelScale::currentScreens()),
              Rect(464, 54, 42 * r, 22 * r));
    EXPECT_EQ(PixelScale::toRoot(QRect(window.mapToGlobal(layout->pos()), layout->size()), PixelScale::currentScreens()),
              Rect(464 + 46 * r, 54, 26 * r, 22 * r));
    EXPECT_FALSE(window.mask().contains(QPoint(44, window.height() / 2))) << "the gap is not the window";

    // A new frame is applied as given.
    badge.setFrame({600, 80, 72, 18});
    EXPECT_EQ(rootFrame(window), Rect(600, 80, 72, 18));
    badge.setShown(false);
    EXPECT_FALSE(window.isVisible());
    // close hides the badge whether or not it was shown.
    badge.open({10, 10, 72, 22}, "4242-8");
    badge.close();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(FloatingPanels, TheBadgeHandleDragsAfterEightPointsAndTellsWhereItWasLetGo) {
    // The offscreen platform ends every drag at once without a target, as a release outside
    // Velmora's windows does.
    WindowBadgePanel badge;
    DragReport group;
    // Only group-drag actions are given; the layout button has none to report.
    badge.setActions({.groupDrag = group.actions(), .layoutDrag = {}});
    badge.open({464, 54, 72 * ratio(), 22 * ratio()}, "4242-7");
    badge.setShown(true);
    auto* handle = named<QAbstractButton>(badge.window(), qtext(L10n::text("Drag into a Velmora group or onto another window title bar")));
    ASSERT_TRUE(handle);
    const QPointF press = QRectF(handle->rect()).center();
    const QPoint release(int(900 / ratio()), int(700 / ratio()));
    // Where the cursor is when the drag ends is the point the end reports.
    QCursor::setPos(release);
    sendMouse(*handle, QEvent::MouseButtonPress, press, Qt::LeftButton);
    sendMouse(*handle, QEvent::MouseMove, press + QPointF(7, 0) / ratio(), Qt::LeftButton);
    EXPECT_TRUE(group.events.empty()) << "7 points is still a press";
    sendMouse(*handle, QEvent::MouseMove, press + QPointF(8, 0) / ratio(), Qt::LeftButton);
    // Begin and end both arrive during the eight-point move, since the offscreen drag returns at
    // once.
    ASSERT_EQ(group.events.size(), 2u);
    EXPECT_EQ(group.events[0].rfind("begin ", 0), 0u);
    EXPECT_EQ(group.events[1], "end " + DragReport::text(PixelScale::toRoot(QPointF(release), PixelScale::currentScreens())));

    group.events.clear();
    // With the cursor over the badge itself, the end has no point and is reported as cancelled.
    QCursor::setPos(badge.window().geometry().center());
    sendMouse(*handle, QEvent::MouseButtonPress, press, Qt::LeftButton);
    sendMouse(*handle, QEvent::MouseMove, press + QPointF(0, 9) / ratio(), Qt::LeftButton);
    ASSERT_EQ(group.events.size(), 2u);
    EXPECT_EQ(group.events[1], "cancelled") << "let go over Velmora's own window";
}

TEST_F(FloatingPanels, TheLayoutButtonFollowsItsOwnPressAndEscapeCancels) {
    DragReport report;
    QWidget parent;
    parent.setGeometry(100, 100, 200, 100);
    // The parent gives the button a window; its geometry places the button 10 points in.
    WindowLayoutDragButton button(report.actions(), &parent);
    button.setGeometry(10, 10, 26, 22);
    parent.show();
    const QPointF press(13, 11);
    const auto root = [&](QPointF local) { return PixelScale::toRoot(button.mapToGlobal(local), PixelScale::currentScreens()); };

    sendMouse(button, QEvent::MouseButtonPress, press, Qt::LeftButton);
    sendMouse(button, QEvent::MouseMove, press + QPointF(2, 2) / ratio(), Qt::LeftButton);
    EXPECT_TRUE(report.events.empty()) << "less than 3 points";
    EXPECT_FALSE(button.isDragging());
    // Three points is the threshold here, and begin reports this crossing point rather than the
    // press.
    const QPointF started = press + QPointF(3, 0) / ratio();
    sendMouse(button, QEvent::MouseMove, started, Qt::LeftButton);
    EXPECT_TRUE(button.isDragging());
    const QPointF far(-90, 400);  // the press holds the pointer: moves off the button still come
    sendMouse(button, QEvent::MouseMove, far, Qt::LeftButton);
    // The release ends the drag at its own position, after the move there was reported.
    sendMouse(button, QEvent::MouseButtonRelease, far, Qt::NoButton);
    EXPECT_EQ(report.events, (std::vector<std::string>{"begin " + DragReport::text(root(started)),
                                                       "move " + DragReport::text(root(far)),
                                                       "end " + DragReport::text(root(far))}));
    EXPECT_FALSE(button.isDragging());

    report.events.clear();
    sendMouse(button, QEvent::MouseButtonPress, press, Qt::LeftButton);
    // A single far move crosses the threshold, so begin reports `far`.
    sendMouse(button, QEvent::MouseMove, far, Qt::LeftButton);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&button, &escape);
    sendMouse(button, QEvent::MouseMove, press, Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, press, Qt::NoButton);
    EXPECT_EQ(report.events, (std::vector<std::string>{"begin " + DragReport::text(root(far)), "cancelled"}))
        << "after Escape the rest of the press does nothing";
}

TEST_F(FloatingPanels, OutlinesCoverTheirRegionButOnlyTheirEdgeAndLabelAreWindow) {
    struct Case { const char* name; RegionOutlinePanel::Style style; bool labelCentred; };
    // The drop target centres its label; the layout preview puts it near the top, around y 25.
    for (const auto& c : std::vector<Case>{
             {"drop target", RegionOutlinePanel::Style::dropTarget, true},
             {"layout preview", RegionOutlinePanel::Style::layoutPreview, false},
         }) {
        SCOPED_TRACE(c.name);
        RegionOutlinePanel outline(c.style);
        QWidget& window = outline.window();
        EXPECT_TRUE(staysOutOfTheFocus(window));
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTransparentForInput)) << "drops go through to the strips";
        // The frame is given in root pixels, with a label that also becomes the accessible name.
        outline.show({200, 120, 600, 400}, "Release to join group");
        ASSERT_TRUE(window.isVisible());
        EXPECT_EQ(rootFrame(window), Rect(200, 120, 600, 400));
        EXPECT_EQ(window.accessibleName(), "Release to join group");
        const QRegion mask = window.mask();
        const int midX = window.width() / 2;
        // Only the edge and the label belong to the mask: a point on the left edge is in, one 40
        // in from a corner is out.
        EXPECT_TRUE(mask.contains(QPoint(0, window.height() / 2))) << "the left edge";
        EXPECT_FALSE(mask.contains(QPoint(40, window.height() - 40))) << "inside";
        const int labelY = c.labelCentred ? window.height() / 2 : 25;
        EXPECT_TRUE(mask.contains(QPoint(midX, labelY))) << "the label";
        // The window's centre is in the mask only when the label sits there.
        EXPECT_EQ(mask.contains(QPoint(midX, window.height() / 2)), c.labelCentred);
        outline.hide();
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(FloatingPanels, TheCloseQuestionCancelsOnReturnOrEscapeAndConfirmsOnAClickOrOnceCloseIsChosen) {
    GroupWindowClosePanel panel;
    QWidget& window = panel.window();
    EXPECT_TRUE(staysOutOfTheFocus(window));
    int confirmed = 0;
    // A detail of about 400 characters forces truncation of the label.
    const std::string longDetail = "Editor — " + std::string(400, 'x');
    panel.show("Close this group window?", longDetail, [&] { ++confirmed; });
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(window.width(), GroupWindowClosePanel::width);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred on the primary screen's available area, within one unit.
    EXPECT_LE((window.geometry().center() - available.center()).manhattanLength(), 1) << "centred";
    bool truncatedDetail = false;
    for (auto* label : window.findChildren<QLabel*>())
        if (label->toolTip() == QString::fromStdString(longDetail))
            truncatedDetail = label->text().endsWith(QChar(0x2026)) && label->text().size() < int(longDetail.size());
    EXPECT_TRUE(truncatedDetail) << "three lines at most, the whole in the tool tip";

    // While a question is open, a second show leaves the first question's text on screen.
    panel.show("Another question", "", [&] { confirmed += 10; });
    for (auto* label : window.findChildren<QLabel*>())
        EXPECT_NE(label->text(), "Another question") << "one question at a time";
    // Return, Escape or Space alone cancel; Tab or Right moves to Close, after which Return or
    // Space confirms; Escape still cancels after Tab, and Backtab moves back so Return cancels.
    const std::vector<std::pair<std::vector<int>, bool>> answers{
        {{Qt::Key_Return}, false},
        {{Qt::Key_Escape}, false},
        {{Qt::Key_Space}, false},
        {{Qt::Key_Tab, Qt::Key_Return}, true},
        {{Qt::Key_Right, Qt::Key_Space}, true},
        {{Qt::Key_Tab, Qt::Key_Escape}, false},
        {{Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return}, false},
    };
    for (const auto& [keys, confirms] : answers) {
        confirmed = 0;
        panel.show("Close this group window?", "b", [&] { ++confirmed; });
        for (int key : keys) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // Keys go to the panel's window, not to a button inside it.
            QApplication::sendEvent(&window, &press);
        }
        // Every sequence closes the panel, whether it confirms or cancels.
        EXPECT_FALSE(panel.isVisible()) << keys.size() << " keys ending in " << keys.back();
        EXPECT_EQ(confirmed, confirms ? 1 : 0) << keys.size() << " keys ending in " << keys.back();
    }
    confirmed = 0;

    panel.show("Close all windows in this group?", "This will close all 2 windows in Editor.", [&] { ++confirmed; });
    QPushButton* close = nullptr;
    for (auto* b : window.findChildren<QPushButton*>())
        if (b->text() == qtext(L10n::text("Close window"))) close = b;
    ASSERT_TRUE(close);
    // A mouse click on the Close window button confirms once and hides the panel.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(panel.isVisible());
}

}  // namespace
