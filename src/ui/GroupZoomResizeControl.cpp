/*
 * Turns mouse presses, moves and releases on the zoom button into either a zoom toggle or a live
 * resize. The press records the pointer in root pixels. Each move and the release feed the
 * translation from that point to a GroupZoomResizeGesture, and act() carries out whatever kind of
 * action the gesture returns. Moves and releases without a recorded press are ignored, so the
 * press must come first. The accessible name and tooltip follow the zoomed state, and painting
 * draws two arrows that point outwards when not zoomed and inwards when zoomed.
 */
#include "GroupZoomResizeControl.h"

#include <QMouseEvent>
#include <QPainter>

#include "PixelScale.h"
#include "UiText.h"

namespace corvane {

namespace {

// Diameter of the hover and press disc drawn in paintEvent, in logical pixels; the disc's radius
// is half of it less one.
constexpr double side = 24;  // points

Point rootPointer(const QMouseEvent& event) {
    // Converts the event's global logical position to root pixels using the screens Qt reports at
    // this moment, so translations come out in the same system the resize callback expects.
    return PixelScale::toRoot(event.globalPosition(), PixelScale::currentScreens());
}

// A diagonal arrow from `from` to `to`, its head's strokes along the two axes.
void drawArrow(QPainter& p, QPointF from, QPointF to) {
    constexpr double head = 4;
    p.drawLine(from, to);
    // The head's strokes run back from the tip toward the tail: for an arrow pointing right and
    // down, dx and dy are -4, so the strokes go left and up from `to`.
    const double dx = from.x() < to.x() ? -head : head;
    const double dy = from.y() < to.y() ? -head : head;
    p.drawLine(to, to + QPointF(dx, 0));
    p.drawLine(to, to + QPointF(0, dy));
}

}  // namespace

GroupZoomResizeControl::GroupZoomResizeControl(std::function<void()> onToggleZoom,
                                               std::function<void(Size, bool)> onResize, QWidget* parent)
    : QAbstractButton(parent), onToggleZoom_(std::move(onToggleZoom)), onResize_(std::move(onResize)) {
    // Without focus, a click on the control does not pull keyboard focus off other widgets.
    setFocusPolicy(Qt::NoFocus);
    // Hover events are enabled so the control learns when the pointer enters and leaves, which the
    // underMouse() tint in paintEvent follows.
    setAttribute(Qt::WA_Hover);
    // The mouse is handled below; this is the press of assistive technology.
    connect(this, &QAbstractButton::clicked, this, [this] { onToggleZoom_(); });
    // Sets the texts for the initial, unzoomed state before anything is shown.
    describe();
}

void GroupZoomResizeControl::setZoomed(bool zoomed) {
    // An unchanged state skips both the text update and the repaint.
    if (zoomed == zoomed_) return;
    zoomed_ = zoomed;
    describe();
    update();
}

void GroupZoomResizeControl::describe() {
    setAccessibleName(qtext(zoomed_ ? L10n::text("Restore tab group size") : L10n::text("Maximize tab group")));
    setToolTip(qtext(zoomed_ ? L10n::text("Click to restore original size · Drag to resize")
                             : L10n::text("Click to maximize · Drag to resize")));
}

Size GroupZoomResizeControl::translation(const QMouseEvent& event) const {
    const Point now = rootPointer(event);
    // Requires pressedAt_ to be set; both callers check it first. Example: pressed at (100, 50),
    // now at (130, 40) gives (30, -10).
    return {now.x - pressedAt_->x, now.y - pressedAt_->y};
}

void GroupZoomResizeControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressedAt_ = rootPointer(*event);
    // A fresh gesture for each press, so an earlier drag's state plays no part in whether this one
    // becomes a click or a resize.
    gesture_ = {};
    // The mouse handlers here replace QAbstractButton's own, so the pressed look used by
    // paintEvent is set by hand.
    setDown(true);
}

void GroupZoomResizeControl::mouseMoveEvent(QMouseEvent* event) {
    if (pressedAt_) act(gesture_.update(translation(*event), false));
}

void GroupZoomResizeControl::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a press here is the end of a drag from elsewhere.
    if (event->button() != Qt::LeftButton || !pressedAt_) return;
    // The translation is taken before the press point is cleared, because translation() reads it.
    const Size moved = translation(*event);
    pressedAt_.reset();
    setDown(false);
    // The release goes to the gesture with ended set, so its last action can be the toggle of a
    // click or the end of a resize.
    act(gesture_.update(moved, true));
}

void GroupZoomResizeControl::act(GroupZoomResizeGesture::Action action) {
    switch (action.kind) {
        case GroupZoomResizeGesture::Kind::toggleZoom: onToggleZoom_(); break;
        case GroupZoomResizeGesture::Kind::resize:
            // While a resize runs the cursor shows the diagonal resize shape; the ending action
            // gives the widget its default cursor back.
            if (action.ended)
                unsetCursor();
            else
                setCursor(Qt::SizeFDiagCursor);
            onResize_(action.translation, action.ended);
            break;
        case GroupZoomResizeGesture::Kind::none: break;
    }
}

void GroupZoomResizeControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const QPointF c = bounds.center();
    QColor ink = palette().color(QPalette::WindowText);
    // Pressed gives a stronger tint (16% alpha) than hover alone (8%).
    if (isDown() || underMouse()) {
        ink.setAlphaF(isDown() ? 0.16 : 0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(c, side / 2 - 1, side / 2 - 1);
    }
    ink.setAlphaF(0.65);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF inner(1.5, 1.5), outer(6, 6);
    // Zoomed: each arrow runs from 6 points out to 1.5 points from the centre, pointing inward;
    // otherwise the same arrows point outward.
    if (zoomed_) {
        drawArrow(p, c - outer, c - inner);
        drawArrow(p, c + outer, c + inner);
    } else {
        drawArrow(p, c - inner, c - outer);
        drawArrow(p, c + inner, c + outer);
    }
}

}  // namespace corvane
