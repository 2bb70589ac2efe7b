/*
 * Measures a tab's title, places a small window with the whole title beside the tab on its screen,
 * and shows it. `calculate` lays the title out twice: once at a very wide line width to find its
 * natural width, then at that width clamped to the allowed range to find the wrapped height.
 * `origin` turns the tab's rectangle, the tip's size and the screen's usable area into the tip's
 * corner. `TabTitleTipPresenter` keeps at most one tip, deleting the previous one before each new
 * one, and sizes it from `calculate`. The tip lays out its text with the same font and wrapping as
 * the measurement, so the measured size holds.
 */
#include "TabTitleTip.h"

#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "PixelScale.h"
#include "TabStripView.h"
#include "X11WindowHints.h"

namespace corvane {

namespace {

constexpr double minimumTextWidth = 120;
constexpr double maximumTextWidth = 420;
constexpr double cornerRadius = 7;

QTextOption wrapping() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

struct Lines {
    double width = 0;  // of the longest line
    double height = 0;
};

// Each line is given `width`, placed below the previous one and adds its height; the result's
// width is the longest line's natural width, which is never more than `width`.
Lines layOut(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    layout.setTextOption(wrapping());
    Lines lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition({0, lines.height});
        lines.height += line.height();
        lines.width = std::max(lines.width, line.naturalTextWidth());
    }
    layout.endLayout();
    return lines;
}

// Drawn in points like the strip it belongs to, with its corners cut by a window shape for
// desktops without a compositor.
class TitleTipWindow final : public QWidget {
public:
    // The tip is a child of the strip, so it is deleted with the strip; its size is the measured
    // text plus padding on both sides, rounded up to whole pixels.
    TitleTipWindow(const QString& title, Size text, QWidget& parent) : QWidget(&parent), title_(title), text_(text) {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                       Qt::WindowTransparentForInput);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(title);
        markAsOwnWindow(*this);
        keepOutOfTaskbars(*this);
        resize(int(std::ceil(text.width + 2 * TabTitleTipLayout::horizontalPadding)),
               int(std::ceil(text.height + 2 * TabTitleTipLayout::verticalPadding)));
        // The mask cuts the corners from the rectangle along the same radius the border is drawn
        // with.
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        p.setPen(QPen(palette().color(QPalette::Mid), 1));
        p.setBrush(palette().color(QPalette::Window));
        // The inset of half a pixel puts the 1-pixel pen fully inside the widget, and the smaller
        // radius keeps the border on the masked outline.
        p.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
        // This must stay the font `show` measures with, or the text would wrap differently from
        // the size it was given.
        p.setFont(TabStripView::titleFont(false));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(TabTitleTipLayout::horizontalPadding, TabTitleTipLayout::verticalPadding, text_.width, text_.height),
                   title_, wrapping());
    }

private:
    QString title_;
    Size text_;
};

}  // namespace

namespace TabTitleTipLayout {

Size calculate(const QString& title, const QFont& font) {
    // The width is a hundred times the maximum, so an ordinary title lies on one line and its
    // natural width can be read; a natural width of 80 becomes 120 and one of 600 becomes 420.
    const double natural = std::ceil(layOut(title, font, maximumTextWidth * 100).width);
    const double width = std::clamp(natural, minimumTextWidth, maximumTextWidth);
    return {width, std::ceil(layOut(title, font, width).height)};
}

Point origin(const Rect& tab, Size size, const Rect& visible) {
    // The tab's left edge is kept on screen, then moved left if the tip would pass the right edge:
    // a tab at 1900 on a screen 1920 wide with a 300-wide tip gives 1620.
    const double x = std::min(std::max(tab.minX(), visible.minX()), visible.maxX() - size.width);
    double y = tab.minY() - gap - size.height;
    // A tab at y 5 with a tip 40 high would give -41, above a screen starting at 0, so the tip
    // goes below the tab instead.
    if (y < visible.minY()) y = tab.maxY() + gap;
    return {x, std::min(y, visible.maxY() - size.height)};
}

}  // namespace TabTitleTipLayout

TabTitleTipPresenter::~TabTitleTipPresenter() {
    hide();
}

void TabTitleTipPresenter::show(const QString& title, QWidget& tab) {
    QWidget* strip = tab.window();
    // A strip that is not on screen gets no tip, and a tip already shown is left as it is.
    if (!strip->isVisible()) return;
    hide();
    auto* tip = new TitleTipWindow(title, TabTitleTipLayout::calculate(title, TabStripView::titleFont(false)), *strip);
    // From the strip's geometry: mapToGlobal can lag behind a window manager's reparenting.
    const QPointF corner = strip->geometry().topLeft() + tab.mapTo(strip, QPoint(0, 0));
    const Rect tabRect{corner.x(), corner.y(), double(tab.width()), double(tab.height())};
    // The usable area excludes panels, so the tip is not put under them.
    const QRect screen = tab.screen()->availableGeometry();
    const Rect visible{double(screen.x()), double(screen.y()), double(screen.width()), double(screen.height())};
    const Point at = TabTitleTipLayout::origin(tabRect, {double(tip->width()), double(tip->height())}, visible);
    tip->move(int(std::lround(at.x)), int(std::lround(at.y)));
    tip->show();
    tip_ = tip;
}

void TabTitleTipPresenter::hide() {
    // `QPointer` yields null once the tip is gone, for example with its strip, so this deletes
    // only a live tip and deleting null does nothing.
    delete tip_.data();
}

}  // namespace corvane
