/*
 * A press-and-drag button whose whole drag runs through its own mouse and key events. A left press
 * arms it, and a move at least minimumDistance away begins the drag and grabs the keyboard. Every
 * later move is reported. A left release or Escape ends the drag through end, the one place that
 * releases the keyboard and calls onEnd. Every callback gets root pixels; onEnd gets the release
 * point, or nullopt when Escape cancelled.
 */
#include "WindowLayoutDragButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "PixelScale.h"
#include "UiText.h"

namespace corvane {

namespace {
Point rootPointer(const QMouseEvent& event) {
    return PixelScale::toRoot(event.globalPosition(), PixelScale::currentScreens());
}
}  // namespace

WindowLayoutDragButton::WindowLayoutDragButton(PointerDragActions actions, QWidget* parent)
    : QAbstractButton(parent), actions_(std::move(actions)) {
    setFocusPolicy(Qt::NoFocus);
    const QString text = qtext(L10n::text("Drag to a screen region to arrange"));
    setToolTip(text);
    setAccessibleName(text);
}

void WindowLayoutDragButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressedAt_ = rootPointer(*event);
}

void WindowLayoutDragButton::mouseMoveEvent(QMouseEvent* event) {
    // Unlike the grip, no button check: an armed press is cleared only by a left release or
    // Escape.
    if (!pressedAt_) return;
    const Point now = rootPointer(*event);
    if (dragging_) {
        if (actions_.onMove) actions_.onMove(now);
        return;
    }
    // The straight-line distance decides: a move of (2, 2) is 2.83, under 3, so it is still a
    // click; a move of (3, 0) begins the drag.
    if (std::hypot(now.x - pressedAt_->x, now.y - pressedAt_->y) < minimumDistance) return;
    dragging_ = true;
    // The panel never has the focus: Escape reaches the drag only through a grab.
    grabKeyboard();
    // Repaints with the drag highlight.
    update();
    if (actions_.onBegin) actions_.onBegin(now);
}

void WindowLayoutDragButton::mouseReleaseEvent(QMouseEvent* event) {
    // Other buttons' releases neither disarm the press nor end a drag.
    if (event->button() != Qt::LeftButton) return;
    pressedAt_.reset();
    if (dragging_) end(rootPointer(*event));
}

void WindowLayoutDragButton::keyPressEvent(QKeyEvent* event) {
    // Keys matter only while dragging, and only Escape.
    if (!dragging_ || event->key() != Qt::Key_Escape) return;
    // The rest of the press is ignored; its release applies nothing.
    pressedAt_.reset();
    end(std::nullopt);
}

void WindowLayoutDragButton::end(std::optional<Point> releasedAt) {
    dragging_ = false;
    // Every ending passes here, so the grab taken at the drag's start is always let go.
    releaseKeyboard();
    update();
    if (actions_.onEnd) actions_.onEnd(releasedAt);
}

void WindowLayoutDragButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (dragging_) {
        QColor accent = palette().color(QPalette::Highlight);
        // The drag highlight is the palette's highlight colour at 25% opacity.
        accent.setAlphaF(0.25);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(bounds, 5, 5);
    }
    // Four panes: the screen cut into regions.
    QColor ink = palette().color(QPalette::WindowText);
    ink.setAlphaF(0.75);
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    // A 12×10 frame centred on the button; the two lines through its centre cut it into four
    // panes.
    const QRectF glyph(bounds.center().x() - 6, bounds.center().y() - 5, 12, 10);
    p.drawRoundedRect(glyph, 1.5, 1.5);
    p.drawLine(QPointF(glyph.center().x(), glyph.top()), QPointF(glyph.center().x(), glyph.bottom()));
    p.drawLine(QPointF(glyph.left(), glyph.center().y()), QPointF(glyph.right(), glyph.center().y()));
}

}  // namespace corvane
