#include "StripSymbolButton.h"

#include <QPainter>

#include "PixelScale.h"

namespace corvane {

namespace {
const QColor minimizeYellow(0xf5, 0xbf, 0x4f);
const QColor closeRed(0xec, 0x6a, 0x5e);
}  // namespace

// Paints the strip's symbol buttons itself: scroll arrows, a tab's close cross, and filled discs
// for minimising or closing a group. setName feeds one string to both the tool tip and the
// accessible name. paintEvent picks a drawing by symbol_, and each branch returns before the next
// one starts.
StripSymbolButton::StripSymbolButton(Symbol symbol, QWidget* parent) : QAbstractButton(parent), symbol_(symbol) {
    // NoFocus keeps a click from taking keyboard focus; WA_Hover makes the widget repaint on enter
    // and leave, so the underMouse checks below take effect.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void StripSymbolButton::setName(const QString& name) {
    setToolTip(name);
    setAccessibleName(name);
}

void StripSymbolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    QColor ink = palette().color(QPalette::WindowText);
    // Scroll arrows get a hover circle only while enabled, at alpha 0.08, or 0.16 while pressed; a
    // disabled arrow is drawn at 0.2 instead of 0.7.
    if (symbol_ == Symbol::scrollBack || symbol_ == Symbol::scrollForward) {
        if (isEnabled() && (underMouse() || isDown())) {
            ink.setAlphaF(isDown() ? 0.16 : 0.08);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            // With side 18 the radius is 8, so the circle stays one point inside the button's
            // square.
            p.drawEllipse(c, side / 2 - 1, side / 2 - 1);
        }
        ink.setAlphaF(isEnabled() ? 0.7 : 0.2);
        p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The sign of dx flips the chevron: for scrollBack the points are (2,-4.5), (-2,0),
        // (2,4.5), so the tip points left.
        const double dx = symbol_ == Symbol::scrollBack ? -2 : 2;
        p.drawPolyline(QPolygonF({c + QPointF(-dx, -4.5), c + QPointF(dx, 0), c + QPointF(-dx, 4.5)}));
        return;
    }
    if (symbol_ == Symbol::closeTab) {
        if (underMouse() || isDown()) {
            ink.setAlphaF(isDown() ? 0.16 : 0.08);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(c, side / 2 - 1, side / 2 - 1);
        }
        ink.setAlphaF(0.6);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Each stroke runs 3.2 points from the centre in both directions along a diagonal.
        constexpr double arm = 3.2;
        p.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
        p.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
        return;
    }
    // A filled disc in the colour window managers give these acts, its mark cut in dark.
    QColor disc = symbol_ == Symbol::minimizeGroup ? minimizeYellow : closeRed;
    // A pressed disc is drawn 20% darker than its colour.
    if (isDown()) disc = disc.darker(120);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    constexpr double radius = 7;
    p.drawEllipse(c, radius, radius);
    // The mark is black at alpha 170 under the mouse and 110 otherwise.
    p.setPen(QPen(QColor(0, 0, 0, underMouse() ? 170 : 110), 1.5, Qt::SolidLine, Qt::RoundCap));
    constexpr double arm = 3;
    if (symbol_ == Symbol::minimizeGroup) {
        p.drawLine(c + QPointF(-arm, 0), c + QPointF(arm, 0));
    } else {
        // Arms scaled by 0.8, 2.4 points along each axis, so the diagonal strokes reach about as
        // far from the centre as the 3-point minus bar.
        p.drawLine(c + QPointF(-arm * 0.8, -arm * 0.8), c + QPointF(arm * 0.8, arm * 0.8));
        p.drawLine(c + QPointF(-arm * 0.8, arm * 0.8), c + QPointF(arm * 0.8, -arm * 0.8));
    }
}

}  // namespace corvane
