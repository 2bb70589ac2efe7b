/*
 * Draws three round buttons side by side in a fixed-size strip and turns a left-button release
 * over one into its action. The order of the `buttons` table fixes each button's slot: button i
 * covers [i × hitSize, (i + 1) × hitSize) along the strip's orientation. `buttonAt` maps a point
 * to that index, and clicks, tooltips and painting all rely on it. Presses are accepted, so they
 * stay with the strip.
 */
#include "WindowPreviewControls.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <array>

#include "UiText.h"

namespace corvane {

namespace {

struct Button {
    WindowPreviewControlAction action;
    QColor colour;
    enum class Symbol { cross, minus, plus } symbol;
};

// The order here is the on-screen order and the index `buttonAt` returns. The constructor sizes
// the strip from `buttons.size()`, so another entry lengthens it.
const std::array<Button, 3> buttons{{
    {WindowPreviewControlAction::closeWindow, QColor(0xFF, 0x5F, 0x57), Button::Symbol::cross},
    {WindowPreviewControlAction::minimizeWindow, QColor(0xFE, 0xBC, 0x2E), Button::Symbol::minus},
    {WindowPreviewControlAction::toggleZoomWindow, QColor(0x28, 0xC8, 0x40), Button::Symbol::plus},
}};

// Any action other than close or minimize falls to the default and gets the maximize-or-restore
// text. The shortcut suffix is appended untranslated.
QString toolTipFor(WindowPreviewControlAction action) {
    switch (action) {
    case WindowPreviewControlAction::closeWindow: return qtext(L10n::text("Close window")) + QStringLiteral(" (Alt+W)");
    case WindowPreviewControlAction::minimizeWindow: return qtext(L10n::text("Minimize window")) + QStringLiteral(" (Alt+M)");
    default: return qtext(L10n::text("Maximize or restore window")) + QStringLiteral(" (Alt+F)");
    }
}

}  // namespace

WindowPreviewControls::WindowPreviewControls(std::function<void(WindowPreviewControlAction)> onAction,
                                             Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), onAction_(std::move(onAction)), orientation_(orientation) {
    // Example: 3 buttons × 22 = 66, so the strip is 66×22 when horizontal and 22×66 when vertical.
    const int length = hitSize * int(buttons.size());
    if (orientation_ == Qt::Horizontal)
        setFixedSize(length, hitSize);
    else
        setFixedSize(hitSize, length);
    // The strip sets its own cursor, so it does not inherit whatever cursor the parent card shows.
    setCursor(Qt::ArrowCursor);
}

int WindowPreviewControls::buttonAt(QPointF at) const {
    // Points outside the strip are rejected before dividing. Otherwise a coordinate such as −5
    // would truncate to slot 0 and hit the first button.
    if (!rect().contains(at.toPoint())) return -1;
    // Example: horizontal at x = 50 gives 50 / 22 = 2, the third button.
    const int index = int(orientation_ == Qt::Horizontal ? at.x() : at.y()) / hitSize;
    return index >= 0 && index < int(buttons.size()) ? index : -1;
}

void WindowPreviewControls::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Centres sit mid-slot: i = 1 gives 22 × 1.5 = 33. The 6.5 radius leaves a margin inside
        // each 11-pixel half slot.
        const double along = hitSize * (double(i) + 0.5);
        const QPointF centre = orientation_ == Qt::Horizontal ? QPointF(along, hitSize / 2.0) : QPointF(hitSize / 2.0, along);
        p.setPen(Qt::NoPen);
        p.setBrush(buttons[i].colour);
        p.drawEllipse(centre, buttonSize / 2.0, buttonSize / 2.0);
        p.setPen(QPen(QColor(0, 0, 0, 166), 1.4));
        const double arm = 2.6;
        switch (buttons[i].symbol) {
        case Button::Symbol::cross:
            p.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
            p.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
            break;
        // Plus draws its vertical stroke and falls through to minus for the horizontal one. Both
        // strokes are 0.5 longer than the cross's arms.
        case Button::Symbol::plus: p.drawLine(centre + QPointF(0, -arm - 0.5), centre + QPointF(0, arm + 0.5)); [[fallthrough]];
        case Button::Symbol::minus: p.drawLine(centre + QPointF(-arm - 0.5, 0), centre + QPointF(arm + 0.5, 0)); break;
        }
    }
}

void WindowPreviewControls::mousePressEvent(QMouseEvent* event) { event->accept(); }

void WindowPreviewControls::mouseReleaseEvent(QMouseEvent* event) {
    // Only the release position counts. Dragging off the strip fires nothing, and a press on one
    // button released over another fires the second.
    const int index = buttonAt(event->position());
    if (event->button() == Qt::LeftButton && index >= 0 && onAction_)
        onAction_(buttons[std::size_t(index)].action);
}

bool WindowPreviewControls::event(QEvent* event) {
    // Tooltips are chosen per button. Returning true in both branches keeps the base widget's own
    // tooltip from appearing, and a point between or beyond buttons hides any shown tooltip.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = buttonAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), toolTipFor(buttons[std::size_t(index)].action), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace corvane
