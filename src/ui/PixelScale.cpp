/*
 * Converts between X root pixels and Qt's logical pixels one screen at a time. Each conversion
 * first picks the screen that holds the point, using the coordinate system the point is in, or
 * else the nearest screen. It then scales the offset from that screen's top-left corner by the
 * screen's device pixel ratio. Rectangles are converted by their top-left corner and a scaled
 * size, clamped to Qt's size bound on the way to QRect. With no screens every conversion keeps the
 * numbers apart from rounding.
 */
#include "PixelScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane::PixelScale {

namespace {

// Qt's own bound on a window's size; an int past it overflows in QRect's arithmetic.
int wholePixels(double v) { return std::isnan(v) ? 0 : int(std::clamp(v, -16777215.0, 16777215.0)); }

double distance(Point p, const Rect& r) {
    // Along each axis the distance is zero within the span and the overshoot outside it. Example:
    // x = 5 against a span from 10 to 20 gives max(5, 0, -15) = 5.
    const double dx = std::max({r.minX() - p.x, 0.0, p.x - r.maxX()});
    const double dy = std::max({r.minY() - p.y, 0.0, p.y - r.maxY()});
    return std::hypot(dx, dy);
}

// The screen holding `p` in the system `geometry` gives, else the nearest; null without screens.
template <class Geometry>
const ScreenScale* screenFor(Point p, std::span<const ScreenScale> screens, Geometry geometry) {
    // Returns the first screen containing p; otherwise the nearest, and the earlier one on a tie,
    // since only a strictly smaller distance replaces it.
    const ScreenScale* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& s : screens) {
        const Rect r = geometry(s);
        if (r.contains(p)) return &s;
        if (double d = distance(p, r); d < best) {
            best = d;
            nearest = &s;
        }
    }
    return nearest;
}

Rect logicalRect(const ScreenScale& s) {
    const QRect& g = s.logicalGeometry;
    // The logical geometry as it is, without scaling, for matching logical points.
    return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

const ScreenScale* screenForRoot(Point p, std::span<const ScreenScale> screens) {
    // Root points are matched against each screen's geometry in root pixels.
    return screenFor(p, screens, [](const ScreenScale& s) { return s.rootGeometry(); });
}

const ScreenScale* screenForLogical(Point p, std::span<const ScreenScale> screens) {
    return screenFor(p, screens, logicalRect);
}

}  // namespace

Rect ScreenScale::rootGeometry() const {
    const QRect& g = logicalGeometry;
    // Only the size is scaled; the corner stays where X has it. Example: a screen at (1920, 0)
    // sized 1280 by 720 at ratio 1.5 covers root x 1920 to 3840 and y 0 to 1080.
    return {double(g.x()), double(g.y()), g.width() * devicePixelRatio, g.height() * devicePixelRatio};
}

std::vector<ScreenScale> currentScreens() {
    std::vector<ScreenScale> screens;
    // Screens and ratios are read at each call, so a change of screen layout shows up on the next
    // call.
    for (const QScreen* s : QGuiApplication::screens()) screens.push_back({s->geometry(), s->devicePixelRatio()});
    return screens;
}

QPointF toLogical(Point root, std::span<const ScreenScale> screens) {
    const ScreenScale* s = screenForRoot(root, screens);
    if (!s) return {root.x, root.y};
    const QPointF origin = s->logicalGeometry.topLeft();
    // Example: on the screen above, root (2070, 150) lies 150 and 150 into it, which divides to
    // logical (2020, 100).
    return origin + (QPointF(root.x, root.y) - origin) / s->devicePixelRatio;
}

Point toRoot(QPointF logical, std::span<const ScreenScale> screens) {
    const ScreenScale* s = screenForLogical({logical.x(), logical.y()}, screens);
    // With no screen the coordinates stay as they are, rounded to whole root pixels.
    if (!s) return {std::round(logical.x()), std::round(logical.y())};
    const QPointF origin = s->logicalGeometry.topLeft();
    // Root pixels are whole; a fraction here is only the ratio's rounding error.
    const QPointF root = origin + (logical - origin) * s->devicePixelRatio;
    return {std::round(root.x()), std::round(root.y())};
}

QRect toLogical(const Rect& root, std::span<const ScreenScale> screens) {
    // The ratio comes from the screen of the top-left corner, so a rectangle spanning two screens
    // is sized by that screen alone.
    const ScreenScale* s = screenForRoot(root.origin, screens);
    const double ratio = s ? s->devicePixelRatio : 1;
    const QPointF corner = toLogical(root.origin, screens);
    // The tolerance keeps 57 / 1.5 from flooring to 37.
    constexpr double tolerance = 1e-6;
    // The corner floors toward up and left while width and height round to nearest; at ratio 1.5 a
    // root width of 300 gives 200.
    return {wholePixels(std::floor(corner.x() + tolerance)), wholePixels(std::floor(corner.y() + tolerance)),
            wholePixels(std::round(root.width() / ratio)), wholePixels(std::round(root.height() / ratio))};
}

Rect toRoot(const QRect& logical, std::span<const ScreenScale> screens) {
    const ScreenScale* s = screenForLogical({double(logical.x()), double(logical.y())}, screens);
    const double ratio = s ? s->devicePixelRatio : 1;
    // The size is scaled by the ratio of the corner's screen and rounded to whole root pixels.
    return {toRoot(QPointF(logical.topLeft()), screens),
            Size{std::round(logical.width() * ratio), std::round(logical.height() * ratio)}};
}

bool showsAt(const QWidget& window, Point root) {
    // Converts the window's logical geometry with the current screens; a hidden window covers no
    // point.
    return window.isVisible() && toRoot(window.geometry(), currentScreens()).contains(root);
}

double rootPixelsPerPoint(Point root, std::span<const ScreenScale> screens) {
    // Unlike the conversions, a point off every screen takes the first screen's ratio, not the
    // nearest one's.
    for (const auto& s : screens)
        if (s.rootGeometry().contains(root)) return s.devicePixelRatio;
    return screens.empty() ? 1 : screens.front().devicePixelRatio;
}

}  // namespace corvane::PixelScale
