/*
 * A small floating window for one window at a time, holding a grip and a layout button. The grip
 * starts a platform drag that carries the window's id under the tab-drag MIME type. The layout
 * button's pointer callbacks are forwarded to the current actions. open stores the id and places
 * the window hidden, setShown(true) shows it at reduced opacity and raises it, and close clears
 * the id and hides it. Every placement lays out both children and rebuilds the window mask, so the
 * window itself is only the grip's capsule plus the button's rounded square.
 */
#include "WindowBadgePanel.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

#include "FloatingPanel.h"
#include "PixelScale.h"
#include "TabStripView.h"
#include "UiText.h"
#include "WindowLayoutDragButton.h"
#include "core/TabDragInitiationPolicy.h"

namespace corvane {

namespace {

// Points.
constexpr double handleWidth = 42;
// Gap in points between the grip and the layout button.
constexpr double spacing = 4;
// Window opacity set on every show, so the badge stays see-through over the window below.
constexpr double shownOpacity = 0.65;
// Corner radius of the button's part of the mask, the same 5 the button uses for its drag
// highlight.
constexpr double buttonRadius = 5;

// Pointer positions are handed to every drag callback in root pixels, converted from the logical
// global position over the current screens.
Point rootPoint(QPointF global) { return PixelScale::toRoot(global, PixelScale::currentScreens()); }

// Sees what a running drag keeps from its source: the pointer's moves, and an Escape.
class DragMonitor final : public QObject {
public:
    explicit DragMonitor(std::function<void(Point)> onMove) : onMove_(std::move(onMove)) {}
    bool escaped = false;

protected:
    // Always returns false, so watching never takes a move or a key away from the drag. Escape
    // only raises the flag here.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove)
            onMove_(rootPoint(static_cast<QMouseEvent*>(event)->globalPosition()));
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escaped = true;
        return false;
    }

private:
    std::function<void(Point)> onMove_;
};

// Paints nothing of its own; with WA_NoSystemBackground set on it, only its children and the mask
// decide what appears.
class BadgeWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {}
};

// Radii of half the height make both ends full semicircles; a 42×22 rect gets radius 11.
QPainterPath capsule(const QRectF& r) {
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    return path;
}

}  // namespace

// The grip of the badge: pressed and moved 8 pixels, it drags the window's id as a tab does.
class WindowBadgeHandle final : public QAbstractButton {
public:
    explicit WindowBadgeHandle(QWidget* parent) : QAbstractButton(parent) {
        // No focus, so pressing the grip never takes the keyboard focus from the window being
        // managed.
        setFocusPolicy(Qt::NoFocus);
        const QString text = qtext(L10n::text("Drag into a Velmora group or onto another window title bar"));
        setToolTip(text);
        setAccessibleName(text);
        setCursor(Qt::OpenHandCursor);
    }

    // Read only when a drag starts, so it carries whichever id open stored last.
    std::function<std::string()> windowID;
    // A copy of the group-drag actions, replaced only by WindowBadgePanel::setActions.
    PointerDragActions actions;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Only a left press arms a drag. Its root-pixel position is what the initiation policy
        // measures the distance from.
        if (event->button() == Qt::LeftButton) pressedAt_ = rootPoint(event->globalPosition());
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        // Any release disarms the press. A mouse grab left by a cancelled drag is let go here, on
        // the release it was waiting for.
        pressedAt_.reset();
        if (awaitingRelease_) {
            awaitingRelease_ = false;
            releaseMouse();
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Moves count only while an armed press still has the left button down.
        if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) return;
        const Point now = rootPoint(event->globalPosition());
        if (!TabDragInitiationPolicy::shouldBeginDrag(*pressedAt_, now)) return;
        // The press is consumed before dragging, so one press starts at most one drag.
        pressedAt_.reset();
        drag(now);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        p.setPen(QPen(QColor(255, 255, 255, 56), 1));
        p.setBrush(palette().color(QPalette::Window));
        // Inset by half a pixel so the 1-pixel outline falls on whole pixels inside the bounds.
        p.drawPath(capsule(bounds.adjusted(0.5, 0.5, -0.5, -0.5)));
        // Two stacked windows and a plus: this window goes into a stack.
        QColor ink = palette().color(QPalette::WindowText);
        p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QPointF c = bounds.center();
        p.drawRoundedRect(QRectF(c.x() - 9, c.y() - 4, 11, 8), 1.5, 1.5);
        p.drawLine(QPointF(c.x() - 7, c.y() - 6), QPointF(c.x() + 3, c.y() - 6));
        p.drawLine(QPointF(c.x() + 7, c.y() - 3), QPointF(c.x() + 7, c.y() + 3));
        p.drawLine(QPointF(c.x() + 4, c.y()), QPointF(c.x() + 10, c.y()));
    }

private:
    void drag(Point start) {
        // The drag is parented to the handle, and it takes ownership of the MIME data once that is
        // set on it.
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData(TabStripView::tabDragMimeType, QByteArray::fromStdString(windowID()));
        drag->setMimeData(data);
        // The callbacks are copied before exec, so this drag reports to the same actions even if
        // setActions runs during its nested loop.
        const PointerDragActions reported = actions;
        if (reported.onBegin) reported.onBegin(start);
        // The drag takes every move and key from its own filter, installed once it runs; ours goes
        // in after it, so it sees them first.
        DragMonitor monitor([&reported](Point at) {
            if (reported.onMove) reported.onMove(at);
        });
        // The monitor lives on this stack and is the timer's context, so the lambda cannot run
        // after it is gone.
        QTimer::singleShot(0, &monitor, [&monitor] { qApp->installEventFilter(&monitor); });
        // The panel never has the focus, so Escape reaches the application only through this grab.
        grabKeyboard();
        // Blocks in a nested event loop until the drop or the cancel; only a move is offered.
        const Qt::DropAction action = drag->exec(Qt::MoveAction);
        releaseKeyboard();
        // Removed before the monitor leaves scope, so the application never keeps a filter that
        // points at it.
        qApp->removeEventFilter(&monitor);
        if (monitor.escaped) {
            // The button is still down: its release is taken here, not left to the window below.
            awaitingRelease_ = true;
            grabMouse();
        }
        // A strip took the drop itself; over another window of Velmora nothing happens.
        const QPoint end = QCursor::pos();
        // A point is reported only when nothing accepted the drop, it was not cancelled, and no
        // top-level window of this application lies under the cursor. A drop on a strip, an
        // Escape, and a release over one of the application's own windows all end with nullopt.
        const bool outside = action == Qt::IgnoreAction && !monitor.escaped && !QApplication::topLevelAt(end);
        if (reported.onEnd) reported.onEnd(outside ? std::optional(rootPoint(QPointF(end))) : std::nullopt);
    }

    // Root pixels of the arming left press, cleared by any release or when a drag begins.
    std::optional<Point> pressedAt_;
    bool awaitingRelease_ = false;  // of the button held through a cancelled drag
};

// The grip reads windowID_ through a lambda, and the layout button's lambdas read actions_ on each
// call. A later setActions therefore reaches the button without rebuilding it; only the grip needs
// its copy replaced.
WindowBadgePanel::WindowBadgePanel() : window_(std::make_unique<BadgeWindow>()) {
    makeFloatingPanel(*window_, true);
    window_->setAttribute(Qt::WA_NoSystemBackground);
    window_->setAccessibleName(qtext(L10n::text("Drag into a Velmora group or onto another window title bar")));
    handle_ = new WindowBadgeHandle(window_.get());
    handle_->windowID = [this] { return windowID_; };
    layoutButton_ = new WindowLayoutDragButton(
        PointerDragActions{
            .onBegin = [this](Point p) { if (actions_.layoutDrag.onBegin) actions_.layoutDrag.onBegin(p); },
            .onMove = [this](Point p) { if (actions_.layoutDrag.onMove) actions_.layoutDrag.onMove(p); },
            .onEnd = [this](std::optional<Point> p) { if (actions_.layoutDrag.onEnd) actions_.layoutDrag.onEnd(p); },
        },
        window_.get());
    // Filled with the window colour, so the button's masked square shows on the otherwise
    // unpainted window.
    layoutButton_->setAutoFillBackground(true);
}

// Destroying window_ also deletes the grip and the button, which are its children.
WindowBadgePanel::~WindowBadgePanel() = default;

void WindowBadgePanel::setActions(WindowBadgeActions actions) {
    actions_ = std::move(actions);
    // The grip takes a copy, so it sees new group-drag actions only through this assignment.
    handle_->actions = actions_.groupDrag;
}

void WindowBadgePanel::open(const Rect& frame, const std::string& windowID) {
    windowID_ = windowID;
    // Hidden first, so a badge moved to another window never shows at its old place; it appears
    // again only through setShown(true).
    window_->hide();
    setFrame(frame);
}

void WindowBadgePanel::setFrame(const Rect& frame) {
    // The frame arrives in root pixels and is placed in logical ones.
    placeFloatingPanel(*window_, PixelScale::toLogical(frame, PixelScale::currentScreens()));
    layOut();
}

void WindowBadgePanel::layOut() {
    // The grip is 42 points wide at x 0, and the button starts at x 46, as wide as
    // WindowLayoutDragButton::pointSize; both take the window's full height, and every value is
    // rounded to whole pixels.
    const double height = window_->height();
    const auto place = [](QWidget& w, double x, double y, double width, double height) {
        w.setGeometry(int(std::lround(x)), int(std::lround(y)), int(std::lround(width)), int(std::lround(height)));
    };
    place(*handle_, 0, 0, handleWidth, height);
    place(*layoutButton_, handleWidth + spacing, 0, WindowLayoutDragButton::pointSize.width, height);
    // Only the capsule and the button's rounded square are the window: without a compositor the
    // rest would be painted black.
    QPainterPath button;
    button.addRoundedRect(QRectF(layoutButton_->geometry()), buttonRadius, buttonRadius);
    // The mask is the union of the two shapes, so the 4-point gap between them is outside the
    // window and clicks there reach what lies below.
    window_->setMask(QRegion(capsule(QRectF(handle_->geometry())).toFillPolygon().toPolygon()) +
                     QRegion(button.toFillPolygon().toPolygon()));
}

void WindowBadgePanel::setShown(bool shown) {
    if (!shown) {
        window_->hide();
        return;
    }
    window_->setWindowOpacity(shownOpacity);
    window_->show();
    window_->raise();
}

void WindowBadgePanel::close() {
    // Clearing the id means a grip dragged before the next open carries an empty id.
    windowID_.clear();
    window_->hide();
}

}  // namespace corvane
